// Crash capture: fatal signals (SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS)
// caught on an alternate stack, and a crash helper that writes the report
// from outside the crashed process.
//
// The crashed process cannot trust its heap, so its handler only copies
// plain data: it records the signal and the faulting thread's registers,
// lets the application's early hook copy its crash data into a fixed buffer,
// and starts the helper: this same program file, run again (execve of
// /proc/self/exe) with the environment variable CrashHelperVariable naming a
// socket. The helper (OSCrashHelper.h) stops the other threads, copies
// registers, stacks and the module list, and tells the handler it is done;
// only then does the handler run the application's late hook (which may use
// the heap and may itself fail), send its data, wait for the helper to
// finish and end the process.
//
// Threads: InstallCrashCapture on the main thread before other threads
// start; the alternate stack is per thread (PrepareThreadForCrashCapture for
// threads that should survive a stack overflow). A second thread crashing
// while a report is written waits; the first one ends the process.
#pragma once

#include "platform/os/OSCrashTypes.h"

namespace OS
{
    inline constexpr const char* CrashHelperVariable = "ARV_CRASH_HELPER";

    struct CrashHooks
    {
        // In the signal handler: must be async-signal-safe (no heap, no locks).
        void (*mWriteEarly)(CrashSink& aSink) = nullptr;
        // On the crashing thread once the helper holds its snapshot; may use
        // the heap. Whatever it fails to send, the report goes without.
        void (*mWriteLate)(CrashSink& aSink) = nullptr;
    };

    // Installs the handlers and the calling thread's alternate stack.
    // aExitCode >= 0: the process ends with that code after the report; a
    // negative code re-raises the signal with its default action instead.
    // False when a handler could not be installed, or when the crash
    // helper's entry (RunCrashHelperIfRequested) has not run yet.
    bool InstallCrashCapture(const CrashHooks& aHooks, int aExitCode);
    // Restores the previous handlers.
    void UninstallCrashCapture();
    bool IsCrashCaptureInstalled();

    // Gives the calling thread an alternate signal stack (freed when the
    // thread ends), so a stack overflow on it can still be reported.
    bool PrepareThreadForCrashCapture();
}
