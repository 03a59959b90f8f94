// What the crash helper copies out of a crashed process: every thread's
// registers and stack, the mapped modules, and the kernel's own texts about
// the process. Taken while the crashed process waits in its signal handler;
// used afterwards, offline, by the minidump writer and the stack walker.
#pragma once

#include "platform/os/OSCrashTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OS
{
    struct CrashMemory
    {
        std::uint64_t start = 0;
        std::vector<std::uint8_t> bytes;
    };

    struct CrashThread
    {
        std::uint32_t tid = 0;
        CpuContext context;
        CrashMemory stack; // from the stack pointer up, as far as it is mapped
    };

    struct CrashModule
    {
        std::uint64_t base = 0;
        std::uint64_t size = 0;
        std::string path;
        std::vector<std::uint8_t> buildId;
    };

    struct CrashSnapshot
    {
        CrashRecord record;
        std::vector<CrashThread> threads; // the crashing thread first
        std::vector<CrashModule> modules; // by address
        std::vector<CrashMemory> memory;  // further regions (full-memory dumps)
        std::string maps;                 // /proc/<pid>/maps
        std::string status;               // /proc/<pid>/status

        const CrashThread* CrashingThread() const;
        // The module containing aAddress, or null.
        const CrashModule* ModuleAt(std::uint64_t aAddress) const;
        // Copies aSize bytes at aAddress from the captured memory; false when
        // any of them was not captured.
        bool ReadMemory(std::uint64_t aAddress, void* aOut, std::size_t aSize) const;
    };

    struct SnapshotOptions
    {
        // Also copy every writable private mapping (a full-memory dump).
        bool mAllMemory = false;
    };

    // Fills aSnapshot (whose record is already set) from the live process
    // aSnapshot.record.pid: stops its other threads with ptrace, copies their
    // registers and stacks, and lets them go again. Threads that cannot be
    // stopped are left out. False when the process cannot be read at all.
    bool CaptureSnapshot(CrashSnapshot& aSnapshot, const SnapshotOptions& aOptions);
}
