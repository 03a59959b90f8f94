#include "platform/os/OSTime.h"

#include <sched.h>
#include <time.h>

namespace OS
{
    std::uint64_t PerformanceCounter()
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(ts.tv_nsec);
    }

    double Seconds()
    {
        return static_cast<double>(PerformanceCounter()) * SecondsPerCycle;
    }

    void SleepMilliseconds(std::uint32_t aMilliseconds)
    {
        if (aMilliseconds == 0)
        {
            YieldThread();
            return;
        }
        timespec ts{static_cast<time_t>(aMilliseconds / 1000), static_cast<long>(aMilliseconds % 1000) * 1000000L};
        while (nanosleep(&ts, &ts) != 0)
        {
            // EINTR: sleep the remainder.
        }
    }

    void YieldThread()
    {
        sched_yield();
    }

    double ThreadCpuSeconds()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }
}
