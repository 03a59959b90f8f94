/*
 * Runs the main loop inside a oneTBB arena and lets other code attach background work to it.
 * RunInTaskScheduler publishes a root record in the manager, runs the body and waits for the
 * record's task group. SpawnChild and EnqueueChild reach arena and group through that record, and
 * refuse work unless mRunning is set.
 */
#include "launch/ARVTaskManager.h"

#include "common/DRXScopeGuard.h"
#include "common/MainGameThread.h"
#include "platform/engine/Core.h"
#include "platform/os/OSTime.h"

#include <tbb/global_control.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

namespace detail
{
    struct _RootTask
    {
        int (*mBody)(void*) = nullptr;
        void* mArgument = nullptr;
        // This and mArena point at locals of RunInTaskScheduler, so they are good only during the
        // run, although the record outlives it.
        int* mResult = nullptr;
        tbb::task_arena* mArena = nullptr;
        tbb::task_group mChildren;
    };
}

ARVTaskManager& ARVTaskManager::GetInstance()
{
    static ARVTaskManager* manager = [] {
        check(IsInMainGameThread());
        return new ARVTaskManager;
    }();
    return *manager;
}

bool ARVTaskManager::SpawnChild(std::function<void()> aWork)
{
    if (!mRunning || mRootTask == nullptr)
        return false;
    detail::_RootTask* root = mRootTask;
    // Entering the arena first makes the child run on its threads, whichever thread calls. run
    // only schedules the work, so this does not wait for it.
    root->mArena->execute([&] { root->mChildren.run(std::move(aWork)); });
    return true;
}

bool ARVTaskManager::EnqueueChild(std::function<void()> aWork)
{
    if (!mRunning || mRootTask == nullptr)
        return false;
    detail::_RootTask* root = mRootTask;
    // defer counts the work in the group before it is queued, so the final wait covers it too.
    root->mArena->enqueue(root->mChildren.defer(std::move(aWork)));
    return true;
}

int SchedulerThreadCount(int aWorkerCount)
{
    return aWorkerCount <= 0 ? 2 : aWorkerCount + 1;
}

int GameWorkerCount(unsigned aHardwareThreads)
{
    // Converted to int before subtracting, as an unsigned 1 - 2 would wrap to a huge number. 8
    // threads give 6 workers; 1 gives -1, raised to 1.
    const int workers = static_cast<int>(aHardwareThreads) - 2;
    return workers < 1 ? 1 : workers;
}

int RunInTaskScheduler(ARVTaskManager& aTaskManager, int (*aBody)(void*), int aWorkerCount, void* aArgument)
{
    const int threads = SchedulerThreadCount(aWorkerCount);
    int result = -1;
    {
        tbb::global_control parallelism(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(threads));
        tbb::task_arena arena(threads);
        // A previous run's finished task is replaced.
        delete aTaskManager.mRootTask;
        auto* root = new detail::_RootTask;
        root->mBody = aBody;
        root->mArgument = aArgument;
        root->mResult = &result;
        root->mArena = &arena;
        aTaskManager.mRootTask = root;
        aTaskManager.mRunning = true;
        // However the run ends, nothing may reach the arena once it is gone.
        auto finished = DRX::makeFunctionCallGuard(
            [&aTaskManager](detail::_RootTask* aRoot) {
                // The guard is declared after the arena and so runs before the arena is destroyed.
                aTaskManager.mRunning = false;
                aRoot->mArena = nullptr;
            },
            root);
        // execute runs the body on this thread, inside the arena; an
        // exception out of the body or a child reaches the caller only after
        // every child has finished (the body's own exception wins).
        arena.execute([root] {
            try
            {
                *root->mResult = root->mBody(root->mArgument);
            }
            catch (...)
            {
                try
                {
                    // A child's exception is swallowed here so that the throw below passes on the
                    // body's.
                    root->mChildren.wait();
                }
                catch (...)
                {
                }
                throw;
            }
            root->mChildren.wait();
        });
        // The task record stays allocated: mRootTask keeps pointing at it.
    }
    return result;
}

int MapThreadPriority(std::uint8_t aPriority)
{
    // Tested from the top down, so each test needs only a lower bound: 99 gives 2, 98 gives 1.
    if (aPriority > 98)
        return 2;
    if (aPriority >= 75)
        return 1;
    if (aPriority >= 50)
        return 0;
    if (aPriority >= 25)
        return -1;
    return -2;
}

int MapWaitResult(std::uint32_t aWaitResult)
{
    if (aWaitResult == 0)
        return 1;
    if (aWaitResult == 258)
        return 2;
    return 3;
}

void SleepOneMillisecond()
{
    OS::SleepMilliseconds(1);
}
