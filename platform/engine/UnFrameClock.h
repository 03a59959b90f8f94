// The clock the engine loop's frame limiter reads and waits on. The
// operating system's by default; a test installs a manual one. Main thread.
#pragma once

#include <cstdint>

struct FFrameClock
{
    double (*Seconds)();                    // monotonic seconds
    void (*Sleep)(std::uint32_t aMilliseconds);
    void (*Yield)();                        // gives up the rest of the time slice
};

extern FFrameClock GFrameClock;
