// The processor cycles an appearance took: on the game thread, in its
// material tasks and in its mesh task. Shared between the job that reads them
// and the tasks that add to them, so a task never adds into a job that is
// gone; every addition is atomic (the material tasks run in parallel).
#pragma once

#include "common/DRXProfiler.h"

#include <atomic>
#include <cstdint>

struct AppearanceTimers
{
    std::atomic<std::uint64_t> game{0};
    std::atomic<std::uint64_t> material{0};
    std::atomic<std::uint64_t> mesh{0};
};

// Adds the cycles spent in its scope to one counter.
class ScopedAtomicCycleTimer
{
public:
    explicit ScopedAtomicCycleTimer(std::atomic<std::uint64_t>& aCounter)
        : mCounter(aCounter), mStart(DRX::ReadCycleCounter())
    {
    }
    ~ScopedAtomicCycleTimer() { mCounter.fetch_add(DRX::ReadCycleCounter() - mStart, std::memory_order_relaxed); }
    ScopedAtomicCycleTimer(const ScopedAtomicCycleTimer&) = delete;
    ScopedAtomicCycleTimer& operator=(const ScopedAtomicCycleTimer&) = delete;

private:
    std::atomic<std::uint64_t>& mCounter;
    std::uint64_t mStart;
};
