// Identity of the process, its threads and the machine.
#pragma once

#include <cstdint>
#include <string>

namespace OS
{
    // Kernel id of the calling thread (32 bits, unique while the thread lives).
    std::uint32_t CurrentThreadId();

    // Number of hardware threads; at least 1.
    unsigned HardwareThreadCount();

    // Names for crash-dump prefixes and reports; empty when they cannot be read.
    std::string ComputerName();
    std::string UserName();

    // True when a debugger is attached to the process (TracerPid in /proc).
    bool IsDebuggerPresent();

    // Full path of the running program; empty when unknown.
    std::string ExecutablePath();
}
