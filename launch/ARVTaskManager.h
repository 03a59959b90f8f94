// The task scheduler that the main loop runs in.
//
// The main loop is the root task of a oneTBB arena whose threads are the main
// thread plus the workers. Other subsystems run their background work as
// children of the root task; when the loop ends the root task waits for all
// of them, so no worker task outlives the loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>


namespace detail
{
    // The main loop as a task: its body, the body's argument, and where the
    // body's result goes. Children spawned while it runs are waited for
    // before the task completes.
    struct _RootTask;
}

class ARVTaskManager
{
public:
    // Created on first use (expected on the main thread) and never freed.
    static ARVTaskManager& GetInstance();

    // Runs aWork as a child of the root task on the scheduler's threads.
    // False (and nothing runs) when no root task is running.
    bool SpawnChild(std::function<void()> aWork);
    // The same, queued behind the work already waiting (a task that only
    // polls, so its thread serves other tasks in between).
    bool EnqueueChild(std::function<void()> aWork);

    // The running main loop's task; null before the loop starts. Stays set
    // (pointing at a finished task) after the loop ends.
    detail::_RootTask* mRootTask = nullptr;

private:
    ARVTaskManager() = default;
    friend int RunInTaskScheduler(ARVTaskManager&, int (*)(void*), int, void*);
    bool mRunning = false;
};

// Runs aBody(aArgument) as the root task of a scheduler with aWorkerCount + 1
// threads (2 when aWorkerCount is 0 or less), on the calling thread; returns
// the body's result once the body and every child task have finished. An
// exception from the body (or, failing that, from a child) is passed on once
// every child has finished; on every way out the manager stops taking
// children.
int RunInTaskScheduler(ARVTaskManager& aTaskManager, int (*aBody)(void*), int aWorkerCount, void* aArgument);

// The scheduler's thread count for a worker count, as RunInTaskScheduler uses it.
int SchedulerThreadCount(int aWorkerCount);

// The game's worker count: hardware threads minus 2, at least 1.
int GameWorkerCount(unsigned aHardwareThreads);

// Thread utilities the network thread uses.
// A priority byte (0-255) to a thread priority: above 98 -> 2, 75-98 -> 1,
// 50-74 -> 0, 25-49 -> -1, below 25 -> -2.
int MapThreadPriority(std::uint8_t aPriority);
// A wait result to 1 (signalled, result 0), 2 (timed out, result 258) or 3.
int MapWaitResult(std::uint32_t aWaitResult);
void SleepOneMillisecond();
