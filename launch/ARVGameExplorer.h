// Games Explorer registration and the parental-control check of every start.
//
// "installge" registers the program with the platform's Games Explorer and
// writes its play, uninstall and support tasks; "uninstallge" removes it; an
// ordinary start asks whether the current user may play. Both switches end
// the process after their message; installation wins when both are given.
//
// The platform's part sits behind two small interfaces. On Linux there is no
// Games Explorer: access is always granted, and registering or removing the
// game fails. Runs once, on the main thread, during pre-initialisation.
#pragma once

#include "platform/engine/Core.h"

#include <string>

// The Games Explorer itself.
class IGameExplorer
{
public:
    virtual ~IGameExplorer() = default;
    // False when the question could not be asked (aHasAccess is then kept).
    virtual bool VerifyAccess(const FString& aProgramPath, bool& aHasAccess) = 0;
    // aInstallScope 2: for the current user only.
    virtual bool AddGame(const FString& aProgramPath, const FString& aInstallFolder, int aInstallScope,
                         const FString& aInstanceGuid) = 0;
    virtual bool RemoveGame(const FString& aInstanceGuid) = 0;
};

// The shell: the user's application-data folder and shell links.
class IGameExplorerShell
{
public:
    virtual ~IGameExplorerShell() = default;
    // The current user's local application-data folder; empty when unknown.
    virtual std::string LocalAppDataFolder() = 0;
    // Writes a link to aTarget with aArguments; false when no link could be made.
    virtual bool SaveShellLink(const std::string& aFile, const FString& aTarget, const FString& aArguments,
                               const FString& aDescription) = 0;
};

// Deployment settings, [Launch.GameExplorer] of the engine ini.
struct FGameExplorerSettings
{
    FString mInstanceGuid; // InstanceGUID: the game's entry, "{8-4-4-4-12 hex digits}"
    FString mSupportUrl;   // SupportURL: the game's web site, the support task
};

// 1 when the start may go on; 0 when the process must end with exit code 1
// (after an installation, an uninstallation or a denied user). aExplorer is
// null where the platform has no Games Explorer.
int RunGameExplorerCheck(const FString& aCommandLine, const FString& aProgramPath, IGameExplorer* aExplorer,
                         IGameExplorerShell& aShell, const FGameExplorerSettings& aSettings);

// The check with this platform's implementations and the configured
// settings; returns 1, or ends the process with exit code 1.
int GameExplorerCheck();
