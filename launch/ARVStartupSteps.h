// The calls the start-up and shut-down hooks make into other subsystems.
//
// The hooks (ARVGameHooks.cpp) own the order, the settings, the file paths
// and what each step is given; each subsystem owns what its step does. The
// program runs ARVGameStartupSteps; tests put a recording set of steps in
// its place. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <istream>
#include <string>
#include <vector>

class ARVStartupSteps
{
public:
    virtual ~ARVStartupSteps() = default;

    // ARVPreInit. The option manager's factories: 1 float, 0 bool, 2 enum.
    virtual void SetOptionFactories() = 0;
    // Declares the option groups of aPath, then loads the saved options. An
    // empty aPath (no XMLPath) declares nothing.
    virtual void LoadOptionGroups(const std::string& aPath) = 0;

    // ARVPreEngineInit, in order.
    // The server platform's resource manager, from {"--res", root}.
    virtual void InitResourceManager(const std::vector<std::string>& aArguments) = 0;
    virtual void CreateAppearanceLog() = 0;
    // "entities/entities.xml" into the entity manager (its own message and
    // the check "FALSE" when it cannot), then the client entity classes.
    virtual void LoadEntityDescriptions() = 0;
    virtual void RegisterEntityClasses() = 0;
    virtual void CreateCommunicator() = 0;
    // The game's slash-command handlers and the object-lifetime hooks, whether
    // or not any command file is read.
    virtual void CreateCommandHandlers() = 0;
    // One slash-command file into the text-command manager; called per file
    // that opened, in the order "SlashCommands.xml", "InternalSlashCommands.xml",
    // "FinalSlashCommands.xml".
    virtual void LoadSlashCommands(std::istream& aCommands) = 0;
    // The same, told the file's path for its messages.
    virtual void LoadSlashCommandFile(std::istream& aCommands, const std::string& aPath)
    {
        (void)aPath;
        LoadSlashCommands(aCommands);
    }
    virtual void InstallScriptedWindowFactory() = 0;
    // Hands the text-command manager to the user-interface manager and
    // switches it to mode 1.
    virtual void StartUserInterface() = 0;

    // ARVPostEngineInit, in order.
    virtual void RegisterCommandEvents() = 0;
    // The network event types and the server call bindings.
    virtual void RegisterNetworkEvents() = 0;
    virtual void ConnectCompositorReleaseCallbacks() = 0;
    // Only while the engine object's sound flag is set.
    virtual void StartAudio() = 0;
    // The key-name map, and the event hub handed to the input bindings.
    virtual void CreateKeyMap() = 0;
    // An "actionGroups" file; an empty aPath (no XMLPath) is a missing file.
    virtual void LoadBindableActions(const std::string& aPath) = 0;
    // ARVHomeless: in the editor it listens to the play-in-editor events.
    virtual void CreateHomeless() = 0;
    // The cooked-data registry with its cache folder (empty: no CachePath)
    // and the hub, then the cover-node category over aCoverNodeArchives and
    // the nineteen record categories.
    virtual void CreateCookedData(const FString& aCacheFolder, const std::vector<FString>& aCoverNodeArchives) = 0;
    // The sequence manager, the entity manager, the play-in-editor script
    // manager and the world constants, connected to their two events.
    virtual void CreateWorldManagers() = 0;

    // ARVEngineExit, in order.
    virtual void DestroyBodyVisualization() = 0;
    virtual void DestroyUserInterface() = 0;
    virtual void ShutdownExternalWindows() = 0;
    virtual void DisconnectWorldConstants() = 0;
    // Outside script compilation only, after the net drivers left the root set.
    virtual void DestroyEntityManager() = 0;
    // The cooked-data categories (their subscriptions and archives), after
    // the entity manager; a step that does nothing where no categories exist.
    virtual void DestroyCookedData() {}
};

// The steps the hooks run: the program's own unless a test has set others.
ARVStartupSteps& ARVGetStartupSteps();
// Replaces the steps (null: the program's own again); returns the previous.
ARVStartupSteps* ARVSetStartupSteps(ARVStartupSteps* aSteps);
