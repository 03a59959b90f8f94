#include "platform/engine/UnFrameClock.h"

#include "platform/os/OSTime.h"

#include <cerrno>
#include <cmath>
#include <sys/prctl.h>
#include <time.h>

namespace
{
    // Timer slack: how late the kernel may end a sleep to merge wake-ups.
    // The default 50 us would eat most of the limiter's spin margin.
    constexpr unsigned long FrameTimerSlackNanoseconds = 10000;

    void SleepUntilSeconds(double aSeconds)
    {
        thread_local bool slackSet = false;
        if (!slackSet)
        {
            prctl(PR_SET_TIMERSLACK, FrameTimerSlackNanoseconds, 0, 0, 0);
            slackSet = true;
        }
        // OS::Seconds reads CLOCK_MONOTONIC too, so the deadline is on the same clock.
        double whole = 0.0;
        const double fraction = std::modf(aSeconds, &whole);
        timespec deadline{static_cast<time_t>(whole), static_cast<long>(fraction * 1e9)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR)
        {
            // A signal: the deadline is absolute, so sleeping again loses nothing.
        }
    }

    void RelaxProcessor()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }
}

FFrameClock GFrameClock = {&OS::Seconds, &SleepUntilSeconds, &RelaxProcessor};
