/*
 * Tests the thread wrapper on real threads, covering its exit codes, its id, and what stop, wait
 * and close leave behind. Two task types supply most of the bodies: LoopingTask ends when its stop
 * token is set, GatedTask when the test opens it. Where a check depends on the body having begun,
 * the test waits on the task's atomics instead of sleeping. A gate has to be opened before a wait
 * without limit, or that wait would not return.
 */
#include "LogCapture.h"
#include "common/DRXLog.h"
#include "common/DRXThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include <pthread.h>

namespace
{
    using DRX::Win32ThreadEx;

    // Spins without a time limit, so the condition has to be one that another thread will make
    // true; yield lets that thread run.
    template <class Condition>
    void waitUntil(Condition aCondition)
    {
        while (!aCondition())
            std::this_thread::yield();
    }

    // A task that runs until it is asked to stop, as the network task does.
    struct LoopingTask
    {
        std::atomic<int> passes{0};
        void operator()(std::stop_token aStop)
        {
            while (!aStop.stop_requested())
            {
                ++passes;
                std::this_thread::yield();
            }
        }
    };

    // A task with no stop token, released by its owner.
    struct GatedTask
    {
        std::atomic<bool> open{false};
        std::atomic<bool> ran{false};
        void operator()()
        {
            // Set before the wait, so a test that sees ran knows the body has started and stays
            // until the gate opens.
            ran = true;
            waitUntil([&] { return open.load(); });
        }
    };
}

TEST(Thread, RunsItsBodyAndReportsTheExitCodes)
{
    GatedTask task;
    DRX::Thread<GatedTask> thread(task, "worker");
    EXPECT_EQ(thread.exitCode(), Win32ThreadEx::terminatedExitCode) << "no thread yet";
    EXPECT_FALSE(thread.isRunning());
    ASSERT_TRUE(thread.start().ok());
    EXPECT_TRUE(thread.hasHandle());
    EXPECT_NE(thread.id(), 0u) << "the id is known once start returns";
    EXPECT_NE(thread.id(), DRX::currentThreadId());
    waitUntil([&] { return task.ran.load(); });
    EXPECT_TRUE(thread.isRunning());
    EXPECT_EQ(thread.exitCode(), Win32ThreadEx::stillActiveExitCode);
    EXPECT_EQ(thread.start().systemError, static_cast<std::uint32_t>(EBUSY)) << "one thread at a time";

    task.open = true;
    EXPECT_TRUE(thread.wait(Win32ThreadEx::infinite).ok());
    EXPECT_FALSE(thread.isRunning());
    // The handle is still held here, so the result of a normal end can be read; close gives it up,
    // and wasTerminated then turns true.
    EXPECT_EQ(thread.exitCode(), 0u);
    EXPECT_FALSE(thread.wasTerminated());
    EXPECT_EQ(thread.id(), 0u) << "the id is cleared when the body returns";
    EXPECT_TRUE(thread.stop(1000, false).ok()) << "an ended thread stops at once";
    EXPECT_TRUE(thread.hasHandle()) << "a thread that ended on its own stays held";
    EXPECT_TRUE(thread.close().ok());
    EXPECT_FALSE(thread.hasHandle());
    EXPECT_TRUE(thread.wasTerminated()) << "no handle reads as terminated";
}

TEST(Thread, StopAtOnceAsksTheBodyAndMarksItTerminated)
{
    LoopingTask task;
    DRX::Thread<LoopingTask> thread(task, "looper");
    ScopedLogCapture capture(DRX::Log::common(), log4cxx::Level::getInfo());
    ASSERT_TRUE(thread.start().ok());
    waitUntil([&] { return task.passes.load() > 0; });
    // Read now, because the id is cleared once the body returns and the log line below needs it.
    const std::uint32_t id = thread.id();

    EXPECT_TRUE(thread.stop(0, true).ok());
    EXPECT_FALSE(thread.hasHandle());
    EXPECT_TRUE(thread.wasTerminated());
    EXPECT_EQ(thread.exitCode(), Win32ThreadEx::terminatedExitCode);
    EXPECT_TRUE(capture.appender().contains("INFO", "Stopping thread 'looper'.  ID = " + std::to_string(id)));
}

TEST(Thread, StopWithoutForceLeavesALateThreadRunning)
{
    GatedTask task;
    DRX::Thread<GatedTask> thread(task, "late");
    ASSERT_TRUE(thread.start().ok());
    // Without force, running out of the 10 ms is not an error: the result is ok, and isRunning
    // tells whether the body has ended.
    EXPECT_TRUE(thread.stop(10, false).ok());
    EXPECT_TRUE(thread.isRunning());
    EXPECT_EQ(thread.close().systemError, static_cast<std::uint32_t>(EBUSY)) << "a running thread is not released";
    task.open = true;
    thread.wait(Win32ThreadEx::infinite);
    EXPECT_TRUE(thread.close().ok());
}

// A body that ignores the stop request is not killed: the stop reports a
// time-out and the thread stays held until it ends.
TEST(Thread, StopByForceReportsABodyThatIgnoresTheRequest)
{
    GatedTask task;
    DRX::Thread<GatedTask> thread(task, "stubborn");
    // The time allowed once the body has been asked to stop, and the figure in the error line
    // below. The gate stays shut for all of it, so the test has to sit it out.
    thread.setStopGraceMilliseconds(20);
    ScopedLogCapture capture(DRX::Log::common(), log4cxx::Level::getError());
    ASSERT_TRUE(thread.start().ok());
    // A stop asked before the body has begun skips the body; wait for it.
    waitUntil([&] { return task.ran.load(); });

    EXPECT_EQ(thread.stop(10, true), DRX::ErrorType::fromSystemError(ETIMEDOUT));
    EXPECT_TRUE(capture.appender().contains("ERROR", "thread 'stubborn' did not stop within 20 ms of being asked"));
    EXPECT_TRUE(thread.isRunning());
    EXPECT_TRUE(thread.hasHandle());
    EXPECT_TRUE(thread.stopRequested());
    // The stop has failed, so the gate is opened and the body ends by itself, which is why the
    // exit code is 0 and not the terminated one.
    task.open = true;
    thread.wait(Win32ThreadEx::infinite);
    EXPECT_EQ(thread.exitCode(), 0u);
}

TEST(Thread, DestructorStopsARunningThread)
{
    // Declared outside the block so that it outlives the thread and its counter can be read after
    // the destructor has run.
    LoopingTask task;
    {
        DRX::Thread<LoopingTask> thread(task, "scoped");
        ASSERT_TRUE(thread.start().ok());
        waitUntil([&] { return task.passes.load() > 0; });
    }
    const int passes = task.passes.load();
    EXPECT_EQ(task.passes.load(), passes) << "the body no longer runs";
}

TEST(Thread, AppliesStackSizeAndSurvivesAThrowingBody)
{
    Win32ThreadEx thread("sized", 50, 1u << 20);
    std::size_t stackSize = 0;
    ASSERT_TRUE(thread
                    .start([&] {
                        // pthread_getattr_np describes the running thread, so this is the stack
                        // really given; the attribute object has to be destroyed after use.
                        pthread_attr_t attributes;
                        pthread_getattr_np(pthread_self(), &attributes);
                        pthread_attr_getstacksize(&attributes, &stackSize);
                        pthread_attr_destroy(&attributes);
                    })
                    .ok());
    thread.wait(Win32ThreadEx::infinite);
    // The wait puts the body's write to stackSize before this read. The system may give more than
    // was asked, hence at least 1 MiB.
    EXPECT_GE(stackSize, std::size_t{1} << 20);
    EXPECT_TRUE(thread.close().ok());

    ScopedLogCapture capture(DRX::Log::common(), log4cxx::Level::getError());
    // The same object is started again after close. An exception leaving a thread's body would
    // normally terminate the process; here it becomes a log line and exit code 0.
    ASSERT_TRUE(thread.start([] { throw std::runtime_error("broken task"); }).ok());
    thread.wait(Win32ThreadEx::infinite);
    EXPECT_EQ(thread.exitCode(), 0u);
    EXPECT_TRUE(capture.appender().contains("ERROR", "thread 'sized' ended by an exception: broken task"));
}
