// The program's start-up and shut-down steps: each calls into the subsystem
// that owns it.
#pragma once

#include "launch/ARVStartupSteps.h"

class ARVGameStartupSteps final : public ARVStartupSteps
{
public:
    void SetOptionFactories() override;
    void LoadOptionGroups(const std::string& aPath) override;

    void InitResourceManager(const std::vector<std::string>& aArguments) override;
    void CreateAppearanceLog() override;
    void LoadEntityDescriptions() override;
    void RegisterEntityClasses() override;
    void CreateCommunicator() override;
    void CreateCommandHandlers() override;
    void LoadSlashCommands(std::istream& aCommands) override;
    void LoadSlashCommandFile(std::istream& aCommands, const std::string& aPath) override;
    void InstallScriptedWindowFactory() override;
    void StartUserInterface() override;

    void RegisterCommandEvents() override;
    void RegisterNetworkEvents() override;
    void ConnectCompositorReleaseCallbacks() override;
    void StartAudio() override;
    void StartSignInMusic();
    void CreateKeyMap() override;
    void LoadBindableActions(const std::string& aPath) override;
    void CreateHomeless() override;
    void CreateCookedData(const FString& aCacheFolder, const std::vector<FString>& aCoverNodeArchives) override;
    void DestroyCookedData() override;
    void CreateWorldManagers() override;

    void DestroyBodyVisualization() override;
    void DestroyUserInterface() override;
    void ShutdownExternalWindows() override;
    void DisconnectWorldConstants() override;
    void DestroyEntityManager() override;

    // The display switches' read-outs (ARVDebugOverlay) on every viewport,
    // with their fonts; part of starting the interface.
    static void InstallDebugOverlay();

private:
    // The window's input routing and the Flash windows, after the GUI.
    void StartInputAndExternalWindows();
};
