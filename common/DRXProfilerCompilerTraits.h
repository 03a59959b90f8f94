// Calibration of the processor's cycle rate: how many time-stamp counter
// cycles pass in 50 ms of the performance counter, measured three times.
// Takes about 150 ms, busy-waiting; run once at start-up.
#pragma once

#include <cstdint>

class MSCompilerTraits
{
public:
    // Returns the speed in MHz and writes the cycles per second; logs both
    // to "drx.profiler" at info level.
    static double getCPUSpeed(std::uint64_t& aCyclesPerSecond);
};
