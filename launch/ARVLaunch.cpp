/*
 * Carries the program from its command line to its exit code. ARVMain sets up logging, the check
 * handler and timing, then calls GuardedMain, which pre-initialises the engine and picks one of
 * three ways to run: a commandlet, the toolkit loop or the game's own tick loop. The toolkit and
 * commandlet runners are function pointers that stay null unless the program installs them, so
 * both are tested before use. The engine is shut down before the options and the log are released.
 */
#include "launch/ARVLaunch.h"

#include "common/DRXCrashReporter.h"
#include "common/DRXFileVersion.h"
#include "common/DRXLog.h"
#include "common/DRXSystemInfo.h"
#include "common/ErrorHistory.h"
#include "input/SystemOptionManager.h"
#include "launch/ARVTaskManager.h"
#include "launch/LaunchEngineLoop.h"
#include "platform/editor/UnEdCommandLine.h"
#include "platform/editor/UnEdLaunch.h"
#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnLog.h"
#include "platform/os/OSSystem.h"
#include "platform/os/OSTime.h"

#include <cstdio>
#include <ctime>
#include <cwchar>
#include <exception>
#include <filesystem>

wchar_t GCrashDumpPrefix[256] = {};
wchar_t GVersionText[255] = L"0.0.0.0";
FToolkitLoop GToolkitLoop = nullptr;
FCommandletRunner GCommandletRunner = nullptr;

// The program's version record, read back from the program file by
// FileVersionInfo (the version in crash-dump names and crash reports).
[[gnu::section("arv_version"), gnu::used]] constexpr DRX::FileVersionResource GFileVersionResource =
    DRX::makeFileVersionResource(ARV_VERSION_TEXT, "ARV", "ARVGame", "ARV game client");

void BuildCrashDumpPrefix()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    wchar_t stamp[64];
    // tm_mon counts from 0 and tm_year from 1900, so 5 March 2024 at 09:07 (tm_mon 2, tm_year 124)
    // gives 05.03.2024_09.07.
    std::swprintf(stamp, 64, L"%02d.%02d.%d_%02d.%02d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                  local.tm_hour, local.tm_min);

    const FString version = appFromUTF8(FileVersionInfo::GetInstance().first.fileVersion()).substr(0, 254);
    std::wcsncpy(GVersionText, version.c_str(), 254);
    // wcsncpy writes no terminator when the source fills the count, so the last element is set by
    // hand.
    GVersionText[254] = L'\0';

    // The version comes last, so when a long computer or user name pushes the text past 255
    // characters, the end of the version is lost first.
    const FString prefix = FString(L"CrashDumps//ARV_") + stamp + L"_" + appFromUTF8(OS::ComputerName()) + L"_" +
                           appFromUTF8(OS::UserName()) + L"_" + GVersionText;
    std::wcsncpy(GCrashDumpPrefix, prefix.c_str(), 255);
    GCrashDumpPrefix[255] = L'\0';
}

std::filesystem::path LogConfigFile(const FString& aCommandLine)
{
    const std::filesystem::path inWorkingFolder(DRX::LogConfigFileName);
    std::error_code error;
    if (std::filesystem::is_regular_file(inWorkingFolder, error))
        return inWorkingFolder;
    FString baseDir;
    // The conditional covers the whole && test, so an empty BASEDIR= also falls back to the
    // default. With BASEDIR=/data the result is /data/ARVLogConfig.xml, returned without checking
    // that it exists.
    const std::string content = Parse(aCommandLine, L"BASEDIR=", baseDir) && !baseDir.empty() ? appToUTF8(baseDir)
                                                                                              : ARV_DEFAULT_BASEDIR;
    return std::filesystem::path(content) / DRX::LogConfigFileName;
}

int MainLoopBody(void*)
{
    // The flag is tested before the first tick, so an exit requested during start-up ends the task
    // without ticking.
    while (!GIsRequestingExit)
        GEngineLoop.Tick();
    return 0;
}

int GuardedMain(const FString& aCommandLine)
{
    // Runs before PreInit so that the crash reporter already has the version if pre-initialisation
    // faults.
    BuildCrashDumpPrefix();
    DRX::CrashReporter::SetVersion(GVersionText);
    GIsEditor = appIsEditorCommandLine(aCommandLine);
    FString commandlet;
    const bool commandletMode = Parse(aCommandLine, L"run=", commandlet) && !commandlet.empty();
    // A commandlet is an editor tool: it runs on the editor's engine.
    if (commandletMode)
        GIsEditor = true;
    int errorLevel = GEngineLoop.PreInit(aCommandLine);

    // The commandlet test must stay: GIsEditor was just forced on for commandlets, and without the
    // test they would count as toolkit mode.
    const bool toolkitMode = !commandletMode && (GIsEditor || ParseParam(aCommandLine, L"WXWINDOWS") ||
                                                 ParseParam(aCommandLine, L"REMOTECONTROL"));
    GEngineLoop.SetToolkitMode(toolkitMode);
    const int workerCount = GameWorkerCount(OS::HardwareThreadCount());

    if (commandletMode)
    {
        if (GCommandletRunner == nullptr)
        {
            debugf("Error", "Commandlets are not part of this build; run=%s cannot start", appToUTF8(commandlet).c_str());
            errorLevel = 1;
        }
        else if (errorLevel == 0)
            errorLevel = GCommandletRunner(commandlet, aCommandLine);
    }
    else if (toolkitMode)
    {
        if (errorLevel == 0 && !GIsRequestingExit)
        {
            if (GToolkitLoop == nullptr)
            {
                debugf("Error", "The editor is not part of this build; toolkit mode cannot start");
                errorLevel = 1;
            }
            else
            {
                FToolkitLaunch launch;
                // The lambdas capture nothing and reach the global engine loop. The launch object
                // lives only in this block, so the toolkit loop must not keep its pointer after
                // returning.
                launch.InitEngine = [] { return GEngineLoop.Init(); };
                launch.TickEngine = [] { GEngineLoop.Tick(); };
                errorLevel = RunInTaskScheduler(ARVTaskManager::GetInstance(), GToolkitLoop, workerCount, &launch);
            }
        }
    }
    else
    {
        if (!GIsRequestingExit)
            errorLevel = GEngineLoop.Init();
        RunInTaskScheduler(ARVTaskManager::GetInstance(), &MainLoopBody, workerCount, nullptr);
    }

    GEngineLoop.Exit();
    return errorLevel;
}

int ARVMain(int aArgc, const char* const* aArgv)
{
    // A crash helper start writes the crashed process's package and ends here.
    DRX::CrashReporter::RunHelperIfRequested();
    const FString commandLine = appBuildCmdLine(aArgc, aArgv);
    DRX::ConfigureLogging(LogConfigFile(commandLine));
    InstallFailAssertHandler();
    // Identifies the processor and calibrates the profiler's timing.
    SystemInfo::Gather();
    GSecondsPerCycle = OS::SecondsPerCycle;
    GGameName = L"None";
    GIsStarted = true;

    int errorLevel = 0;
    if (OS::IsDebuggerPresent())
    {
        errorLevel = GuardedMain(commandLine);
    }
    else
    {
        // A fatal signal from here on writes a crash package and ends the
        // program with error level 1 (the engine is not shut down: its state
        // cannot be trusted after a fault).
        GIsGuarded = DRX::CrashReporter::Install();
        try
        {
            errorLevel = GuardedMain(commandLine);
        }
        catch (const std::exception& aError)
        {
            debugf("Critical", "Unhandled exception: %s", aError.what());
            ErrorHistory::GetInstance().Add(appFromUTF8(aError.what()), appFromUTF8(__FILE__), __LINE__);
            errorLevel = 1;
            // An exception thrown before GuardedMain's closing Exit call skips that call, so the
            // engine is shut down here.
            GEngineLoop.Exit();
        }
        DRX::CrashReporter::Uninstall();
        GIsGuarded = false;
    }

    // The options outlive the engine's exit; they go once the main is done.
    SystemOptionManager::destroyInstance();
    GIsStarted = false;
    appCloseLog();
    return errorLevel;
}

void ListGameNativePackages(std::vector<FString>& aPackages)
{
    aPackages.insert(aPackages.end(), {L"ARVGame", L"GFxUI", L"GFxUIEditor"});
}

void ListGameScriptPackages(std::vector<FString>& aPackages, bool aCanIncludeEditorOnlyPackages)
{
    // Appends ARVGame, ARVEditor if allowed, GFxUI and GFxUIEditor, in that order. The flag
    // governs ARVEditor alone, and entries already in the list are kept.
    aPackages.push_back(L"ARVGame");
    if (aCanIncludeEditorOnlyPackages)
        aPackages.push_back(L"ARVEditor");
    aPackages.insert(aPackages.end(), {L"GFxUI", L"GFxUIEditor"});
}
