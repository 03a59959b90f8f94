// Crash reporting: when the game dies of a fatal signal, a crash package
// (DRXCrashPackage.h) is written into the crash folder.
//
// The crashed process does as little as it can (platform/os/OSCrashCapture.h):
// its handler copies the crash-time state (folders, version, account and
// character) and, once the crash helper holds its snapshot, the error
// history. The helper, this program started again in helper mode, builds the
// package with a heap of its own (GenerateCrashReport). Failed checks and
// critical errors reach the report through the error history
// (common/ErrorHistory.h).
//
// Main thread: Install before other threads start, the setters whenever the
// values change. RunHelperIfRequested first thing in main.
#pragma once

#include "platform/os/OSCrashHelper.h"

#include <string>

namespace DRX
{
    class CrashReporter
    {
    public:
        // Catches the fatal signals from now on; the crashed process then
        // ends with exit code 1 after the package is written.
        static bool Install();
        static void Uninstall();

        // Where packages go and where the log files are, absolute. A path
        // longer than the crash handler's buffer is refused (false) and the
        // previous one kept.
        static bool SetFolders(const std::wstring& aTargetDir, const std::wstring& aLogDir);
        // The program's version text; "0.0.0.0" goes into the package when empty.
        static void SetVersion(const wchar_t* aVersion);

        // In a crash-helper start: writes the package and ends the process.
        // Otherwise returns at once.
        static void RunHelperIfRequested();
    };
}

// The crash helper's work: builds the report's config from what the crashed
// process sent, writes the package, and logs "Failed to generate crash
// report: %s" (to the crashed process's engine log and standard error) when
// that fails. Returns 1 in every case.
int GenerateCrashReport(const OS::CrashHelperInput& aInput);
