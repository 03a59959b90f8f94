/*
 * Schedules tasks and counts down to their next run. run executes a task and either recycles it or
 * deletes it through release, which takes a count off the parent and schedules that when its count
 * reaches 0.
 */
#include "player/appearance/CompositingTask.h"

#include "platform/engine/Core.h"
#include "player/appearance/CompositingHost.h"

bool CompositingTask::spawn(CompositingTask& aTask)
{
    return schedule(aTask, false);
}

bool CompositingTask::schedule(CompositingTask& aTask, bool aYield)
{
    ICompositingHost* host = GetCompositingHost();
    if (host == nullptr)
        return false;
    CompositingTask* task = &aTask;
    // Captures the bare pointer, so the task must stay alive until this run starts.
    auto work = [task] { run(task); };
    return aYield ? host->enqueueTask(work) : host->spawnTask(work);
}

void CompositingTask::release(CompositingTask* aTask)
{
    while (aTask != nullptr)
    {
        CompositingTask* parent = aTask->mParent;
        delete aTask;
        // A refused parent is deleted in the next turn, and its own parent counted down in the
        // same way.
        if (parent == nullptr || parent->mRefCount.fetch_sub(1, std::memory_order_acq_rel) != 1 ||
            schedule(*parent, false))
            return;
        aTask = parent;
    }
}

void CompositingTask::discard(CompositingTask* aTask)
{
    release(aTask);
}

void CompositingTask::run(CompositingTask* aTask)
{
    aTask->mRecycled = false;
    aTask->mYield = false;
    aTask->execute();
    if (!aTask->mRecycled)
    {
        release(aTask);
        return;
    }
    // This run held one count; the last holder spawns the next run.
    if (aTask->mRefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    const bool spawned = schedule(*aTask, aTask->mYield);
    checkMsg(spawned, "compositing task respawned");
    if (!spawned)
        release(aTask);
}
