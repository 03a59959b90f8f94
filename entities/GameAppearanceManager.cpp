/*
 * Schedules appearance jobs per entity under a limit on how many run at once. A request becomes a
 * job in the entity's channel and either runs through scheduleJob or is parked with its id in
 * mPendingIds. Finished jobs lower the running count in onJobsFinished, which may lift the
 * throttle and send the parked requests through scheduleJob again. Since a job may complete inside
 * run, channels can vanish during these calls and must be looked up afresh.
 */
#include "entities/GameAppearanceManager.h"

#include "entities/GameEntityBase.h"
#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "events/SystemEvents.h"
#include "events/WorldEvents.h"
#include "platform/os/OSTime.h"

#include <algorithm>
#include <utility>

// The limit is at least 1: with 0 the first start would set the throttle, and no finish could lift
// it, as the running count never drops below 0.
GameAppearanceManager::GameAppearanceManager(AppearanceBackend& aBackend, std::int32_t aMaxRunningJobs, bool aPaused)
    : mBackend(aBackend), mPaused(aPaused), mMaxRunningJobs(std::max(aMaxRunningJobs, 1)),
      mIdleWait(&OS::SleepMilliseconds)
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &GameAppearanceManager::onAppearanceJobCompleted);
    hub.Connect(this, &GameAppearanceManager::onEntityDestroyed);
    hub.Connect(this, &GameAppearanceManager::onMapUnloaded);
    hub.Connect(this, &GameAppearanceManager::onLevelPostLoad);
    hub.Connect(this, &GameAppearanceManager::onRenderThreadStopped);
    hub.Connect(this, &GameAppearanceManager::onRenderThreadStopping);
}

GameAppearanceManager::~GameAppearanceManager()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &GameAppearanceManager::onAppearanceJobCompleted);
    hub.Disconnect(this, &GameAppearanceManager::onEntityDestroyed);
    hub.Disconnect(this, &GameAppearanceManager::onMapUnloaded);
    hub.Disconnect(this, &GameAppearanceManager::onLevelPostLoad);
    hub.Disconnect(this, &GameAppearanceManager::onRenderThreadStopped);
    hub.Disconnect(this, &GameAppearanceManager::onRenderThreadStopping);
    mPendingIds.clear();
    // Moved out first: a job's destructor must not find a half-cleared map.
    const auto channels = std::move(mChannels);
    // A moved-from map has an unspecified value, so this makes it certainly empty before the local
    // channels release their jobs at the end of the scope.
    mChannels.clear();
}

const AppearanceChannel* GameAppearanceManager::findChannel(std::int32_t aEntityId) const
{
    const auto found = mChannels.find(aEntityId);
    return found != mChannels.end() ? &found->second : nullptr;
}

void GameAppearanceManager::requestAppearance(GameEntityBase& aEntity)
{
    JobRef job = aEntity.createAppearanceJob(mBackend);
    if (!job)
        return;
    const std::int32_t entityId = aEntity.getEntityId();
    const auto found = mChannels.find(entityId);
    // A channel can also exist without a running job, when its first request was parked. Replacing
    // mPending is enough then too, because the id is already queued.
    if (found != mChannels.end())
    {
        // The running job finishes first; the latest request waits for it.
        found->second.mPending = std::move(job);
        return;
    }
    AppearanceChannel& channel = mChannels[entityId];
    scheduleJob(entityId, channel, std::move(job));
}

void GameAppearanceManager::scheduleJob(std::int32_t aEntityId, AppearanceChannel& aChannel, JobRef aJob)
{
    if (isHeld())
    {
        aChannel.mPending = std::move(aJob);
        mPendingIds.insert(aEntityId);
        return;
    }
    // Counted and timed before run, since a job that completes inside run must find its count and
    // start time in place.
    onJobStarted();
    mJobStartTimes.emplace(aEntityId, clockMilliseconds());
    aChannel.mCurrent = aJob;
    aChannel.mPending.reset();
    // The local reference keeps the job alive through run: a job that
    // completes at once may see its channel erased before run returns. The
    // channel is not touched after run.
    aJob->run();
}

void GameAppearanceManager::processPendingRequests()
{
    if (isHeld())
        return;
    // The set is taken whole because scheduleJob puts ids back once the limit is reached. With a
    // limit of 2, nothing running and 3, 5 and 9 waiting, 3 and 5 start, the second start sets the
    // throttle, and 9 returns to mPendingIds.
    const std::set<std::int32_t> pending = std::exchange(mPendingIds, {});
    for (const std::int32_t entityId : pending)
    {
        // A job started by an earlier id may have removed this channel.
        const auto found = mChannels.find(entityId);
        if (found == mChannels.end() || !found->second.mPending)
            continue;
        JobRef job = found->second.mPending;
        scheduleJob(entityId, found->second, std::move(job));
    }
}

void GameAppearanceManager::onJobStarted()
{
    ++mRunningJobs;
    if (mRunningJobs >= mMaxRunningJobs)
        mThrottled = true;
}

void GameAppearanceManager::onJobsFinished(std::int32_t aCount)
{
    // Clamped because a completion can still arrive for a job that the render thread's stop has
    // already counted as finished.
    mRunningJobs = std::max(mRunningJobs - aCount, 0);
    if (mThrottled && mRunningJobs < mMaxRunningJobs)
    {
        // Cleared before the call, as processPendingRequests returns at once while any hold is
        // set. The jobs it starts may set the throttle again.
        mThrottled = false;
        processPendingRequests();
    }
}

std::int64_t GameAppearanceManager::clockMilliseconds()
{
    return static_cast<std::int64_t>(OS::Seconds() * 1000.0);
}
