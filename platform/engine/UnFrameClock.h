// The clock the engine loop's frame limiter reads and waits on. The
// operating system's by default; a test installs a manual one. Main thread.
#pragma once

struct FFrameClock
{
    double (*Seconds)();                    // monotonic seconds
    void (*SleepUntil)(double aSeconds);    // blocks until Seconds() reaches aSeconds (may wake late)
    void (*Relax)();                        // one turn of a busy wait: a processor pause, no system call
};

extern FFrameClock GFrameClock;
