#include "launch/ARVLaunch.h"

#include "common/ErrorHistory.h"
#include "launch/ARVTaskManager.h"
#include "launch/LaunchEngineLoop.h"
#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnLog.h"
#include "platform/os/OSSystem.h"
#include "platform/os/OSTime.h"

#include <cstdio>
#include <ctime>
#include <cwchar>
#include <exception>

wchar_t GCrashDumpPrefix[256] = {};
wchar_t GVersionText[255] = L"0.0.0.0";
FToolkitLoop GToolkitLoop = nullptr;

void BuildCrashDumpPrefix()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    wchar_t stamp[64];
    std::swprintf(stamp, 64, L"%02d.%02d.%d_%02d.%02d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                  local.tm_hour, local.tm_min);

    const FString version = appFromUTF8(ARV_VERSION_TEXT).substr(0, 254);
    std::wcsncpy(GVersionText, version.c_str(), 254);
    GVersionText[254] = L'\0';

    const FString prefix = FString(L"CrashDumps//ARV_") + stamp + L"_" + appFromUTF8(OS::ComputerName()) + L"_" +
                           appFromUTF8(OS::UserName()) + L"_" + GVersionText;
    std::wcsncpy(GCrashDumpPrefix, prefix.c_str(), 255);
    GCrashDumpPrefix[255] = L'\0';
}

int MainLoopBody(void*)
{
    while (!GIsRequestingExit)
        GEngineLoop.Tick();
    return 0;
}

int GuardedMain(const FString& aCommandLine)
{
    BuildCrashDumpPrefix();
    int errorLevel = GEngineLoop.PreInit(aCommandLine);

    const bool toolkitMode = GIsEditor || ParseParam(aCommandLine, L"WXWINDOWS") || ParseParam(aCommandLine, L"REMOTECONTROL");
    GEngineLoop.SetToolkitMode(toolkitMode);
    const int workerCount = GameWorkerCount(OS::HardwareThreadCount());

    if (toolkitMode)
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
                errorLevel = RunInTaskScheduler(ARVTaskManager::GetInstance(), GToolkitLoop, workerCount, nullptr);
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
    InstallFailAssertHandler();
    GSecondsPerCycle = OS::SecondsPerCycle;
    GGameName = L"None";
    GIsStarted = true;
    const FString commandLine = appBuildCmdLine(aArgc, aArgv);

    int errorLevel = 0;
    if (OS::IsDebuggerPresent())
    {
        errorLevel = GuardedMain(commandLine);
    }
    else
    {
        GIsGuarded = true;
        try
        {
            errorLevel = GuardedMain(commandLine);
        }
        catch (const std::exception& aError)
        {
            debugf("Critical", "Unhandled exception: %s", aError.what());
            ErrorHistory::GetInstance().Add(appFromUTF8(aError.what()), appFromUTF8(__FILE__), __LINE__);
            errorLevel = 1;
            GEngineLoop.Exit();
        }
        GIsGuarded = false;
    }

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
    aPackages.push_back(L"ARVGame");
    if (aCanIncludeEditorOnlyPackages)
        aPackages.push_back(L"ARVEditor");
    aPackages.insert(aPackages.end(), {L"GFxUI", L"GFxUIEditor"});
}
