// GameAppearanceManager: decides when the appearance jobs of entities run.
//
// Each entity that asks for an appearance gets a channel: one job that runs
// (current) and at most one newer request that waits (pending), so a burst
// of changes collapses into the running job and the latest one. At most
// aMaxRunningJobs jobs run at once (throttled); no job starts while no level
// is loaded (paused) or while the engine stops its rendering thread. A
// request that meets any of these holds waits as its channel's pending job,
// and its entity id in the pending ids, until the hold is lifted; pending
// ids are then served in ascending order. A job that failed with nothing
// newer waiting is followed by the placeholder (missing-asset) job.
//
// Owned by the game entity manager, which also owns the backend. Subscribes
// its six handlers for its lifetime, without subject (the entity events
// arrive for every entity). Game thread only; jobs finish on worker threads
// but report back through the main-thread dispatch queue.
#pragma once

#include "entities/AppearanceBackend.h"
#include "entities/BaseAppearanceJob.h"
#include "events/GameEntitySubject.h"

#include <cstdint>
#include <map>
#include <set>

class GameEntityBase;
struct Event_AppearanceJob_Completed;
struct Event_Entity_Destroyed;
struct Event_Level_PostLoad;
struct Event_Map_Unloaded;
struct Event_RenderThread_Stopped;
struct Event_RenderThread_Stopping;

struct AppearanceChannel
{
    DRX::RefCountedObj<BaseAppearanceJob> mCurrent;
    DRX::RefCountedObj<BaseAppearanceJob> mPending;
};

class GameAppearanceManager
{
public:
    // Sleeps the game thread while the render thread's stop waits for jobs.
    using IdleWait = void (*)(std::uint32_t aMilliseconds);

    // aPaused: hold every job until the first level has loaded (the game;
    // the editor runs jobs at once). aMaxRunningJobs below 1 is taken as 1.
    GameAppearanceManager(AppearanceBackend& aBackend, std::int32_t aMaxRunningJobs, bool aPaused);
    // Disconnects, then drops every channel; jobs are released, not cancelled.
    ~GameAppearanceManager();
    GameAppearanceManager(const GameAppearanceManager&) = delete;
    GameAppearanceManager& operator=(const GameAppearanceManager&) = delete;

    AppearanceBackend& getBackend() const { return mBackend; }

    // Asks the entity for its job and schedules it; an entity without a job
    // gets no channel.
    void requestAppearance(GameEntityBase& aEntity);

    // The waits (of a second each) the render thread's stop spends on
    // running jobs at most; past them the jobs count as finished.
    static constexpr int RenderStopMaxWaits = 30;
    // How long onRenderThreadStopping sleeps between its drains; tests
    // replace the sleep.
    void setIdleWait(IdleWait aWait) { mIdleWait = aWait; }

    bool isPaused() const { return mPaused; }
    bool isThrottled() const { return mThrottled; }
    bool isRenderThreadStopping() const { return mRenderThreadStopping; }
    std::int32_t getRunningJobs() const { return mRunningJobs; }
    const AppearanceChannel* findChannel(std::int32_t aEntityId) const;
    const std::set<std::int32_t>& getPendingIds() const { return mPendingIds; }

    void onAppearanceJobCompleted(const Event_AppearanceJob_Completed* aEvent, GameEntitySubject aSubject);
    void onEntityDestroyed(const Event_Entity_Destroyed* aEvent, GameEntitySubject aSubject);
    void onMapUnloaded(const Event_Map_Unloaded* aEvent, void* aSubject);
    void onLevelPostLoad(const Event_Level_PostLoad* aEvent, void* aSubject);
    void onRenderThreadStopped(const Event_RenderThread_Stopped* aEvent, void* aSubject);
    // Holds new jobs and blocks until every running job has finished,
    // draining the dispatch queue and broadcasting the hub between sleeps of
    // one second, so that the jobs' completions get through; after
    // RenderStopMaxWaits sleeps it logs the jobs left and counts them as
    // finished.
    void onRenderThreadStopping(const Event_RenderThread_Stopping* aEvent, void* aSubject);

private:
    using JobRef = DRX::RefCountedObj<BaseAppearanceJob>;

    bool isHeld() const { return mPaused || mThrottled || mRenderThreadStopping; }
    void scheduleJob(std::int32_t aEntityId, AppearanceChannel& aChannel, JobRef aJob);
    void processPendingRequests();
    void onJobStarted();
    void onJobsFinished(std::int32_t aCount);
    static std::int64_t clockMilliseconds();

    AppearanceBackend& mBackend;
    std::map<std::int32_t, AppearanceChannel> mChannels;
    // Entity ids whose channel holds a parked request.
    std::set<std::int32_t> mPendingIds;
    // Entity ids whose requests a map unload dropped, and the player it took
    // out of the world dressed: those that outlive the map ask again once
    // the next level has loaded.
    std::set<std::int32_t> mDroppedIds;
    // Entity ids with a completed job since the last map unload: their pawns
    // stand in the current map.
    std::set<std::int32_t> mDressedIds;
    bool mPaused;
    bool mThrottled = false;
    bool mRenderThreadStopping = false;
    std::int32_t mRunningJobs = 0;
    std::int32_t mMaxRunningJobs;
    // When each entity's running job started (milliseconds of a monotonic
    // clock), for the completion's timing line; the first start of a run of
    // jobs stays.
    std::map<std::int32_t, std::int64_t> mJobStartTimes;
    IdleWait mIdleWait;
};
