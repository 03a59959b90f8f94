/*
 * Checks how a main loop runs as the root task of the scheduler, what happens to the children it
 * spawns, and the small maps for thread counts, priorities and wait results. The loop bodies are
 * plain functions, so they report through globals that the tests read once RunInTaskScheduler has
 * returned or thrown.
 */
#include "common/MainGameThread.h"
#include "launch/ARVTaskManager.h"

#include <gtest/gtest.h>

#include <tbb/task_arena.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

TEST(TaskScheduler, ThreadCounts)
{
    struct Case
    {
        unsigned hardware;
        int threads;
    } cases[] = {{1, 2}, {2, 2}, {3, 2}, {4, 3}, {8, 7}, {16, 15}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hardware);
        // From four hardware threads up the result is one less, 8 giving 7; below that it stays at
        // two, even for a single hardware thread.
        EXPECT_EQ(SchedulerThreadCount(GameWorkerCount(c.hardware)), c.threads);
    }
    EXPECT_EQ(SchedulerThreadCount(0), 2);
    EXPECT_EQ(SchedulerThreadCount(-3), 2);
}

namespace
{
    // Atomic because the children may run on several threads at once; the two plain globals are
    // written by the body alone.
    std::atomic<int> GChildrenDone{0};
    int GConcurrency = 0;
    bool GBodyOnMainThread = false;

    int SpawningBody(void*)
    {
        GBodyOnMainThread = IsInMainGameThread();
        GConcurrency = tbb::this_task_arena::max_concurrency();
        for (int i = 0; i < 4; ++i)
        {
            ARVTaskManager::GetInstance().SpawnChild([] {
                // The sleep keeps children unfinished when the body returns, so a count of 4
                // afterwards shows that the scheduler waited.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ++GChildrenDone;
            });
        }
        return 42;
    }
}

TEST(TaskScheduler, RootTaskRunsOnTheCallerAndWaitsForItsChildren)
{
    ARVTaskManager& manager = ARVTaskManager::GetInstance();
    GChildrenDone = 0;
    EXPECT_EQ(RunInTaskScheduler(manager, &SpawningBody, 3, nullptr), 42);
    EXPECT_EQ(GChildrenDone.load(), 4) << "every child finished before the scheduler ended";
    EXPECT_TRUE(GBodyOnMainThread);
    // One more than the 3 passed in.
    EXPECT_EQ(GConcurrency, 4);
    // A set pointer does not mean that a root task is running: SpawnChild refuses the next child
    // all the same.
    EXPECT_NE(manager.mRootTask, nullptr) << "stays set after the loop";
    EXPECT_FALSE(manager.SpawnChild([] {})) << "no root task runs any more";
}

namespace
{
    std::atomic<bool> GSlowChildDone{false};

    int ThrowingBody(void*)
    {
        ARVTaskManager::GetInstance().SpawnChild([] {
            // Long enough for the body's exception to be under way while this child still runs.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            GSlowChildDone = true;
        });
        throw std::runtime_error("body failed");
    }

    int BodyWithAThrowingChild(void*)
    {
        // The body itself returns normally, so the child's exception has to come out of the
        // scheduler in place of the 5.
        ARVTaskManager::GetInstance().SpawnChild([] { throw std::logic_error("child failed"); });
        return 5;
    }
}

// Regression: an exception out of the main loop left its children unwaited
// and the manager taking new children into the arena that was gone.
TEST(TaskScheduler, AnExceptionOutOfTheLoopWaitsForTheChildrenAndClearsTheState)
{
    ARVTaskManager& manager = ARVTaskManager::GetInstance();
    EXPECT_THROW(RunInTaskScheduler(manager, &ThrowingBody, 2, nullptr), std::runtime_error);
    EXPECT_TRUE(GSlowChildDone) << "the child finished before the exception left";
    EXPECT_FALSE(manager.SpawnChild([] {})) << "no root task after the loop";

    EXPECT_THROW(RunInTaskScheduler(manager, &BodyWithAThrowingChild, 2, nullptr), std::logic_error);
    EXPECT_FALSE(manager.SpawnChild([] {}));

    // The scheduler runs again afterwards.
    EXPECT_EQ(RunInTaskScheduler(manager, [](void*) { return 3; }, 2, nullptr), 3);
}

TEST(ThreadUtilities, PriorityAndWaitMaps)
{
    struct Case
    {
        int priority;
        int expected;
    } priorities[] = {{255, 2}, {99, 2}, {98, 1}, {75, 1}, {74, 0}, {50, 0}, {49, -1}, {25, -1}, {24, -2}, {0, -2}};
    // The table holds both sides of each step: 99, 75, 50 and 25 are the lowest values of their
    // bands.
    for (const Case& c : priorities)
    {
        SCOPED_TRACE(c.priority);
        EXPECT_EQ(MapThreadPriority(static_cast<std::uint8_t>(c.priority)), c.expected);
    }
    EXPECT_EQ(MapWaitResult(0), 1);
    EXPECT_EQ(MapWaitResult(258), 2);
    EXPECT_EQ(MapWaitResult(1), 3);
    EXPECT_EQ(MapWaitResult(0xFFFFFFFFu), 3);
}
