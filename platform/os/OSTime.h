// Clocks and sleeps of the operating system.
//
// The engine reads time as a performance counter times seconds-per-cycle;
// here the counter is CLOCK_MONOTONIC in nanoseconds, so seconds-per-cycle is
// 1e-9. Callable from any thread.
#pragma once

#include <cstdint>

namespace OS
{
    // Monotonic counter in nanoseconds; never goes backwards.
    std::uint64_t PerformanceCounter();
    constexpr double SecondsPerCycle = 1e-9;

    // Monotonic seconds since an arbitrary start.
    double Seconds();

    // Sleeps the calling thread; 0 yields the rest of the time slice.
    void SleepMilliseconds(std::uint32_t aMilliseconds);
    void YieldThread();

    // CPU seconds the calling thread has used: what a thread costs, apart
    // from the time it waits or other processes take.
    double ThreadCpuSeconds();
}
