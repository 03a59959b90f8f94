#include "entities/GameAppearanceManager.h"

#include "common/DRXLog.h"
#include "entities/EntityManager.h"
#include "entities/GameEntityBase.h"
#include "events/ARVEventManager.h"
#include "events/ARVEventQueue.h"
#include "events/EntityEvents.h"
#include "events/SystemEvents.h"
#include "events/WorldEvents.h"
#include "platform/engine/Core.h"

#include <utility>
#include <vector>

namespace
{
    // Between two drains while the render thread's stop waits for jobs.
    constexpr std::uint32_t RenderStopPollMilliseconds = 1000;
}


void GameAppearanceManager::onAppearanceJobCompleted(const Event_AppearanceJob_Completed*, GameEntitySubject aSubject)
{
    const std::int32_t entityId = aSubject.entityId();
    auto found = mChannels.find(entityId);
    if (found == mChannels.end())
    {
        // A job whose channel went (the editor tears jobs down without
        // channels; a late completion after a map unload) is noted and
        // dropped: nothing waits for it.
        DRX_LOG_WARN(DRX::Log::common(), "Appearance: completion for entity " << entityId
                                                                              << " without a channel dropped");
        return;
    }
    const JobRef completed = std::move(found->second.mCurrent);
    JobRef next = std::move(found->second.mPending);
    mDressedIds.insert(entityId);

    const auto started = mJobStartTimes.find(entityId);
    if (started != mJobStartTimes.end())
    {
        const std::int64_t serviceMilliseconds = clockMilliseconds() - started->second;
        mJobStartTimes.erase(started);
        mBackend.logJobCompleted(entityId, completed.get(), serviceMilliseconds);
    }
    mPendingIds.erase(entityId);
    onJobsFinished(1);

    if (completed && completed->hasFailed() && !next)
        next = mBackend.createMissingAssetJob(entityId);
    // Releasing the throttle may have started other jobs, which may have
    // changed the map: look the channel up again.
    found = mChannels.find(entityId);
    if (found == mChannels.end())
        return;
    if (next)
        scheduleJob(entityId, found->second, std::move(next));
    else
        mChannels.erase(found);
}

void GameAppearanceManager::onEntityDestroyed(const Event_Entity_Destroyed*, GameEntitySubject aSubject)
{
    const std::int32_t entityId = aSubject.entityId();
    mDressedIds.erase(entityId);
    const auto found = mChannels.find(entityId);
    if (found == mChannels.end())
        return;
    mPendingIds.erase(entityId);
    mJobStartTimes.erase(entityId);
    const JobRef current = found->second.mCurrent;
    if (current)
    {
        current->cancel();
        onJobsFinished(1);
    }
    mChannels.erase(entityId);
}

void GameAppearanceManager::onMapUnloaded(const Event_Map_Unloaded*, void*)
{
    if (!GIsEditor)
        mPaused = true;
    mPendingIds.clear();
    mJobStartTimes.clear();
    // Moved out first, so that nothing a cancel sets off finds these
    // channels half torn down.
    const std::map<std::int32_t, AppearanceChannel> channels = std::exchange(mChannels, {});
    std::int32_t cancelled = 0;
    for (const auto& [entityId, channel] : channels)
    {
        mDroppedIds.insert(entityId);
        if (channel.mCurrent)
        {
            channel.mCurrent->cancel();
            ++cancelled;
        }
    }
    onJobsFinished(cancelled);
    // The unload also takes the pawn of a player dressed in this map (a
    // cached mesh or a job without the rendering thread completes at once,
    // before the map-load order that follows in the same bundle), and the
    // server need not enter the player again. Entities left in the world
    // stay the server's to show.
    for (const std::int32_t entityId : std::exchange(mDressedIds, {}))
        if (EntityManager::FindEntity(entityId, false) == nullptr && EntityManager::FindEntity(entityId, true) != nullptr)
            mDroppedIds.insert(entityId);
}

void GameAppearanceManager::onLevelPostLoad(const Event_Level_PostLoad*, void*)
{
    mPaused = false;
    processPendingRequests();
    // Without this the player, whose looks were asked for just before its
    // map loaded, would never get a pawn (and the loading screen would wait
    // for it for ever).
    for (const std::int32_t entityId : std::exchange(mDroppedIds, {}))
        if (GameEntityBase* entity = EntityManager::FindEntity(entityId, true);
            entity != nullptr && mChannels.find(entityId) == mChannels.end())
            entity->requestAppearance("the map has loaded");
}

void GameAppearanceManager::onRenderThreadStopped(const Event_RenderThread_Stopped*, void*)
{
    mRenderThreadStopping = false;
    processPendingRequests();
}

void GameAppearanceManager::onRenderThreadStopping(const Event_RenderThread_Stopping*, void*)
{
    mRenderThreadStopping = true;
    for (int waits = 0; mRunningJobs > 0; ++waits)
    {
        ARVEventQueue::DispatchEvents(ARVEventQueue::GetQueue());
        ARVEventManager::GetInstance().BroadCastEvents();
        if (mRunningJobs == 0)
            break;
        if (waits == RenderStopMaxWaits)
        {
            // A job that never completes must not hang the stop (and with it
            // the exit); its completion, should it come, finds no count.
            DRX_LOG_WARN(DRX::Log::common(), "Appearance: " << mRunningJobs << " job(s) still running after "
                                                             << RenderStopMaxWaits << " waits for the rendering "
                                                             << "thread's stop; counted as finished");
            onJobsFinished(mRunningJobs);
            break;
        }
        mIdleWait(RenderStopPollMilliseconds);
    }
}
