// A task of the compositing task tree, on the scheduler of the compositing
// host (CompositingHost.h), which runs plain work items: the tree is kept
// here with atomic counters.
//
// A task runs (execute) once it is spawned. A task with a parent counts as
// one of the parent's children: the parent's reference count holds one per
// child, and the child that brings it to zero spawns the parent. A task may
// recycle itself as a safe continuation inside execute: it is then not
// destroyed when execute returns, its own run counts one in its reference
// count, and it is spawned again once that count reaches zero. Otherwise the
// task is destroyed after execute and its parent told.
//
// Threads: allocated, set up and spawned on the game thread; executed and
// destroyed on the scheduler's threads. Never spawned twice at once.
#pragma once

#include <atomic>
#include <cstdint>

class CompositingTask
{
public:
    CompositingTask() = default;
    virtual ~CompositingTask() = default;
    CompositingTask(const CompositingTask&) = delete;
    CompositingTask& operator=(const CompositingTask&) = delete;

    virtual void execute() = 0;

    void setParent(CompositingTask* aParent) { mParent = aParent; }
    CompositingTask* parent() const { return mParent; }
    void setRefCount(std::int32_t aCount) { mRefCount.store(aCount, std::memory_order_release); }
    std::int32_t refCount() const { return mRefCount.load(std::memory_order_acquire); }
    // Inside execute: run again once the reference count reaches zero.
    // aYield spawns the next run behind the work already waiting.
    void recycleAsSafeContinuation(bool aYield = false)
    {
        mRecycled = true;
        mYield = aYield;
    }

    // Hands aTask to the scheduler; false (the task untouched) when there
    // is none.
    static bool spawn(CompositingTask& aTask);
    // Destroys a task that was never spawned (on the game thread).
    static void destroy(CompositingTask* aTask) { delete aTask; }
    // A child the scheduler refused: destroyed here (on the game thread)
    // and counted by its parent as finished, so that the parent still runs
    // once its other children are done (a parent with no run left to wait
    // for and no scheduler is destroyed too).
    static void discard(CompositingTask* aTask);

private:
    static void run(CompositingTask* aTask);
    // A task that runs no more (finished, or its next run refused):
    // destroyed and counted by its parent as finished; a parent left with
    // nothing to wait for runs, or, refused too, goes the same way, so
    // that nothing of a refused tree is kept.
    static void release(CompositingTask* aTask);
    static bool schedule(CompositingTask& aTask, bool aYield);

    std::atomic<std::int32_t> mRefCount{0};
    CompositingTask* mParent = nullptr;
    bool mRecycled = false;
    bool mYield = false;
};
