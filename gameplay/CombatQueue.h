// CombatQueue: the server's combat results (who did what to whom with which
// ability, and the stats it changed) passed to the interface in arrival
// order, each once its ability's cooked record is cached, so the combat
// texts can name the ability. A result whose record fails is dropped.
//
// With the option "playerOnlySCT" (group "internal") on, results that
// concern neither the local player's bound entity nor its controlled one are
// dropped as they arrive. A record that never arrives would hold every
// later result back: a result that waited HeadSeconds at the front is
// dropped (logged) at the next frame, and the queue holds at most
// MaxPending results (the oldest goes). Made by the local player's feature
// set (the start-up installs the factory). Game thread only.
#pragma once

#include "common/DRXSharedRef.h"
#include "events/UIRecords.h"
#include "gameplay/ServerListBound.h"

#include <cstdint>
#include <list>
#include <vector>

namespace DRX
{
    class EventSignal;
}
class Ability;
class Event_NetIn_onEffectResults;
struct Event_UI_UnitCombat;
struct Event_Sys_FrameStart;
template <class K, class T>
struct Event_Cache_ElementReady;
template <class K, class T>
struct Event_Cache_ElementError;

class CombatQueue
{
public:
    using StatResult = CombatStatResult;
    using StatResults = std::vector<StatResult>;

    struct Entry
    {
        std::int32_t mSourceId = 0;
        std::int32_t mTargetId = 0;
        std::int32_t mAbilityId = 0;
        std::uint8_t mResultCode = 0;
        double mArrivedAt = 0.0; // seconds of the queue's clock
        // Empty when the result changed no stat.
        SharedRef<StatResults> mStatResults;

        // The ability's record is cached.
        bool isReady() const;
        // Queues Event_UI_UnitCombat with a copy sharing the stat results.
        void post() const;
    };

    // Whether a result concerns the local player; the default asks the
    // local player proxy.
    using PlayerTest = bool (*)(std::int32_t aSourceId, std::int32_t aTargetId);
    // Seconds; the default is the process's steady clock.
    using Clock = double (*)();

    // Seconds a result may wait at the front for its ability's record: a
    // cached record comes within a frame or two, a requested one within a
    // round trip.
    static constexpr double HeadSeconds = 10.0;
    // A fight sends a few results a second; more waiting is a fault.
    static constexpr std::size_t MaxPending = 256;

    explicit CombatQueue(DRX::EventSignal& aHub, PlayerTest aConcernsPlayer = nullptr, Clock aClock = nullptr);
    ~CombatQueue();
    CombatQueue(const CombatQueue&) = delete;
    CombatQueue& operator=(const CombatQueue&) = delete;

    std::size_t getPendingCount() const { return mPending.size(); }
    // Results wait for their record, or were released and the interface has
    // not heard them yet (the broadcast after their release delivers them).
    bool isReleasing() const { return !mPending.empty() || mPosted != mHeard; }
    // Posts the ready entries from the front; stops at the first that waits.
    void flush();

    void onEffectResults(Event_NetIn_onEffectResults* aEvent, void* aSubject);
    void onAbilityReady(const Event_Cache_ElementReady<std::int32_t, Ability>* aEvent, void* aSubject);
    void onAbilityError(const Event_Cache_ElementError<std::int32_t, Ability>* aEvent, void* aSubject);
    void onFrameStart(const Event_Sys_FrameStart* aEvent, void* aSubject);
    void onCombatHeard(const Event_UI_UnitCombat* aEvent, void* aSubject);

private:
    bool playerOnly() const;
    // Drops the front result, logged, as aWhy says.
    void dropFront(const char* aWhy);

    DRX::EventSignal& mHub;
    PlayerTest mConcernsPlayer;
    Clock mClock;
    std::list<SharedRef<Entry>> mPending;
    ServerListBound mBound{"Combat results waiting for their ability's record", MaxPending};
    std::uint64_t mTimedOut = 0;
    // Results released, and results the interface heard (any queue's).
    std::uint64_t mPosted = 0;
    std::uint64_t mHeard = 0;
};
