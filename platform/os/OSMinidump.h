// The minidump writer: a crash snapshot (OSCrashSnapshot.h) in the standard
// minidump format, so standard debuggers open it (lldb: `lldb -c <file>`).
//
// Written streams: thread list (every captured thread with its registers as
// an x86-64 context and its stack memory), module list (each mapped ELF file
// with its GNU build id as the code-view record), memory list, exception
// (the signal number as the code, si_code as the flags, the fault address),
// system information (x86-64, Linux), miscellaneous information (the process
// id), and the Linux streams for /proc/<pid>/maps and /proc/<pid>/status.
#pragma once

#include "platform/os/OSCrashSnapshot.h"

#include <string>

namespace OS
{
    enum class MinidumpType
    {
        Normal,     // threads, stacks and modules
        FullMemory, // also every memory region the snapshot holds
    };

    // Creates (or replaces) aPath. False, with no file left, when it cannot
    // be written.
    bool WriteMinidump(const CrashSnapshot& aSnapshot, const std::string& aPath, MinidumpType aType);
}
