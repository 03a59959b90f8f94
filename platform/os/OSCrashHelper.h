// The crash helper: the second half of crash capture (OSCrashCapture.h), run
// in a fresh process started by a crashed one.
//
// RunCrashHelperIfRequested belongs at the very start of main, before the
// program's own argument handling (the helper start has no arguments, only
// its environment variable): in a normal start it returns at once; in a helper
// start it reads the crash record and the early data from the crashed
// process, takes the snapshot, receives the late data and hands everything
// to the writer, then ends the process with the writer's result.
#pragma once

#include "platform/os/OSCrashSnapshot.h"

#include <cstdint>
#include <vector>

namespace OS
{
    struct CrashHelperInput
    {
        CrashSnapshot snapshot;
        std::vector<std::uint8_t> early; // the early hook's bytes
        std::vector<std::uint8_t> late;  // the late hook's bytes; empty when it never came
    };

    // Decides, from the early data, what the snapshot must hold.
    using CrashSnapshotPlanner = SnapshotOptions (*)(const std::vector<std::uint8_t>& aEarly);
    // Writes the report; its result is the helper's exit code.
    using CrashReportWriter = int (*)(const CrashHelperInput& aInput);

    // Never returns in a helper start.
    void RunCrashHelperIfRequested(CrashReportWriter aWriter, CrashSnapshotPlanner aPlanner = nullptr);
    // True once RunCrashHelperIfRequested returned in this process; crash
    // capture installs only then.
    bool CrashHelperEntryRan();
}
