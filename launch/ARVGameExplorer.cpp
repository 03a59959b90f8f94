/*
 * Decides at start-up whether the process may go on, and handles the two registration switches.
 * GameExplorerCheck gathers the settings, the program's path and this platform's two
 * implementations, and RunGameExplorerCheck makes the decision through the interfaces alone. A
 * registration first validates the configured GUID, then adds the game, and only after that writes
 * the task files into a folder named by the GUID. A result of 0 closes the log and ends the
 * process, whether the switch succeeded or not.
 */
#include "launch/ARVGameExplorer.h"

#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMsgBox.h"

#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>

namespace
{
    namespace fs = std::filesystem;

    // No Games Explorer on Linux: every user may play, and there is nothing
    // to register with.
    class FLinuxGameExplorer final : public IGameExplorer
    {
    public:
        bool VerifyAccess(const FString&, bool& aHasAccess) override
        {
            aHasAccess = true;
            return true;
        }
        bool AddGame(const FString&, const FString&, int, const FString&) override { return false; }
        bool RemoveGame(const FString&) override { return false; }
    };

    class FLinuxShell final : public IGameExplorerShell
    {
    public:
        std::string LocalAppDataFolder() override
        {
            // A variable that is set but empty counts as unset, here and for HOME below. With
            // neither, the empty result makes WriteTasks give up.
            if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0')
                return data;
            const char* home = std::getenv("HOME");
            return home != nullptr && *home != '\0' ? std::string(home) + "/.local/share" : std::string();
        }
        bool SaveShellLink(const std::string& aFile, const FString&, const FString&, const FString&) override
        {
            debugf("Warning", "Cannot write %s: this platform has no shell links", aFile.c_str());
            return false;
        }
    };

    // "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", braces added when missing;
    // empty when the text is no GUID (it becomes a folder name).
    FString BracedGuid(FString aGuid)
    {
        // 32 hex digits and 4 dashes make 36 characters, and the two braces bring it to 38. A text
        // with only one brace has 37 and is refused by the next check.
        if (aGuid.size() == 36)
            aGuid = L"{" + aGuid + L"}";
        if (aGuid.size() != 38 || aGuid.front() != L'{' || aGuid.back() != L'}')
            return {};
        for (std::size_t i = 1; i < 37; ++i)
        {
            // The opening brace sits at index 0, so groups of 8, 4, 4, 4 and 12 digits put the
            // dashes at 9, 14, 19 and 24. The loop stops before index 37, the closing brace.
            const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
            if (dash ? aGuid[i] != L'-' : !std::iswxdigit(aGuid[i]))
                return {};
        }
        return aGuid;
    }

    bool WriteInternetShortcut(const fs::path& aFile, const FString& aUrl)
    {
        std::ofstream out(aFile, std::ios::binary | std::ios::trunc);
        out << "[InternetShortcut]\r\nURL=" << appToUTF8(aUrl) << "\r\n";
        // The flush pushes buffered text out while the stream can still report a failure; one met
        // in the destructor would be lost. A file that could not be opened also ends up false
        // here.
        return static_cast<bool>(out.flush());
    }

    // Writes the three tasks below the game's task folder; false when any
    // folder or task could not be written.
    bool WriteTasks(IGameExplorerShell& aShell, const FString& aProgramPath, const FString& aGuid,
                    const FString& aSupportUrl)
    {
        const std::string appData = aShell.LocalAppDataFolder();
        // An empty base would turn the path below into a relative one, and the folders would
        // appear in the working directory.
        if (appData.empty())
            return false;
        const fs::path tasks = fs::path(appData) / "Microsoft" / "Windows" / "GameExplorer" / appToUTF8(aGuid);
        std::error_code error;
        for (const char* folder : {"PlayTasks/0", "PlayTasks/1", "SupportTasks/0"})
        {
            // The overload with an error code reports a failure instead of throwing, and succeeds
            // when the folder exists already.
            fs::create_directories(tasks / folder, error);
            if (error)
            {
                debugf("Warning", "Cannot create %s: %s", (tasks / folder).string().c_str(), error.message().c_str());
                return false;
            }
        }
        bool written = aShell.SaveShellLink((tasks / "PlayTasks/0/Play.lnk").string(), aProgramPath, L"", L"Play");
        // The call stands before "&& written", so the second link is still attempted when the
        // first failed. The shortcut below is written the same way, and one failure makes the
        // whole result false.
        written = aShell.SaveShellLink((tasks / "PlayTasks/1/Uninstall.lnk").string(), aProgramPath, L"-uninstallge",
                                       L"Uninstall from Game Explorer") && written;
        return WriteInternetShortcut(tasks / "SupportTasks/0/ARV.url", aSupportUrl) && written;
    }

    FString ProgramPath()
    {
        // On Linux this link names the running executable, whatever argv[0] or the working
        // directory say. The path is empty if it cannot be read.
        std::error_code error;
        const fs::path path = fs::read_symlink("/proc/self/exe", error);
        return error ? FString() : appFromUTF8(path.string());
    }
}

int RunGameExplorerCheck(const FString& aCommandLine, const FString& aProgramPath, IGameExplorer* aExplorer,
                         IGameExplorerShell& aShell, const FGameExplorerSettings& aSettings)
{
    // Starts as granted: without an explorer, or when VerifyAccess could not ask and left the
    // value alone, the user may play.
    bool access = true;
    if (aExplorer != nullptr)
        aExplorer->VerifyAccess(aProgramPath, access);
    const FString guid = BracedGuid(aSettings.mInstanceGuid);

    if (ParseParam(aCommandLine, L"installge"))
    {
        if (access && aExplorer != nullptr)
        {
            // Stays false for an invalid GUID and for a failed AddGame. In both cases no task is
            // written, so no tasks are left for an unregistered game.
            bool success = false;
            if (guid.empty())
                debugf("Warning", "[Launch.GameExplorer] InstanceGUID is no GUID: \"%s\"",
                       appToUTF8(aSettings.mInstanceGuid).c_str());
            else if (aExplorer->AddGame(aProgramPath, appFromUTF8(fs::path(appToUTF8(aProgramPath)).parent_path().string()),
                                        2, guid))
                success = WriteTasks(aShell, aProgramPath, guid, aSettings.mSupportUrl);
            appMsgf("GameExplorer installation was %s, quitting now.", success ? "successful" : "a failure");
        }
        else
        {
            appMsgf("GameExplorer installation failed because you don't have access (check parental control levels "
                    "and that you are running XP). You should not need Admin access");
        }
        return 0;
    }
    if (ParseParam(aCommandLine, L"uninstallge"))
    {
        if (aExplorer != nullptr)
        {
            // An invalid GUID comes back empty from BracedGuid and counts as a failure without
            // RemoveGame being called.
            const bool success = !guid.empty() && aExplorer->RemoveGame(guid);
            appMsgf("GameExplorer uninstallation was %s, quitting now.", success ? "successful" : "a failure");
        }
        else
        {
            appMsgf("GameExplorer uninstallation failed because you are probably not running Vista.");
        }
        return 0;
    }
    // Reached only without either switch. Access has no influence on "uninstallge", so a denied
    // user can still remove the entry.
    if (access)
        return 1;
    appMsgf("%s", appToUTF8(Localize(L"Launch", L"Error_ParentalControls", L"Launch")).c_str());
    return 0;
}

int GameExplorerCheck()
{
    FGameExplorerSettings settings;
    // Without a configuration both settings stay empty. That matters to the two switches only, as
    // an ordinary start does not use them.
    if (GConfig != nullptr)
    {
        GConfig->GetString(L"Launch.GameExplorer", L"InstanceGUID", settings.mInstanceGuid, GEngineIni);
        GConfig->GetString(L"Launch.GameExplorer", L"SupportURL", settings.mSupportUrl, GEngineIni);
    }
    FLinuxGameExplorer explorer;
    FLinuxShell shell;
    if (RunGameExplorerCheck(appCmdLine(), ProgramPath(), &explorer, shell, settings) == 1)
        return 1;
    // std::exit does not return to the caller, so the log is closed before it.
    appCloseLog();
    std::exit(1);
}
