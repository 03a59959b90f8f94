// EffectSet: the timed effects on one entity (buffs, debuffs, channelled
// effects, a ring passage) as the server announces them: a timer of type 5
// per application, named text values attached to it, and the cooked effect
// record (category 9) for its name, icon and flags.
//
// An instance is made when the first timer of its application arrives,
// waits for its record before its timer counts (it stays listed and hidden
// meanwhile), and goes when its timer expires. The interface hears that the
// list changed (Event_UI_UnitEffectsUpdate, queued) and, while effects are
// listed, once a second of server time that the times left changed
// (Event_UI_UnitEffectsTooltipsUpdate); listeners of the user data hear it
// at once, with the owner's id as subject.
//
// Every client entity owns one, made when it connects its events (the start-
// up installs the factory on the cooked-data services) and deleted when it
// disconnects them. A listener of the at-once events must not delete the
// set. Game thread only.
#pragma once

#include "gameplay/ServerListBound.h"

#include "common/DRXCountedBase.h"
#include "entities/GameEntityServices.h"
#include "entities/ServerTimerQueue.h"
#include "events/GameEntitySubject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DBEffect;
class Event_NetIn_TimerUpdate;
class Event_NetIn_EffectUserData;
struct Event_Sys_FrameStart;
template <class K, class T>
struct Event_Cache_ElementReady;

// One application of an effect; owned by its set. mEffectId (the base's)
// keeps the record's key; mAwaitedId is it until the record is attached.
class EffectInstance : public EffectSetBase::Entry
{
public:
    EffectInstance(std::int32_t aEffectId, std::int32_t aInstanceId, float aTotalTime, float aCompletion);
    ~EffectInstance();
    EffectInstance(const EffectInstance&) = delete;
    EffectInstance& operator=(const EffectInstance&) = delete;

    std::int32_t getInstanceId() const { return mInstanceId; }
    std::int32_t getAwaitedId() const { return mAwaitedId; }
    const DBEffect* getEffect() const { return mEffect.get(); }
    float getCompletion() const { return mCompletion; }

    // The record's texts and flags; without it empty texts, 0, false and
    // flags 4096 (hidden).
    std::wstring getName() const;
    std::wstring getDescription() const;
    std::wstring getIcon() const;
    std::uint32_t getFlags() const;
    bool isChanneled() const;

    bool getUserData(const std::string& aName, std::string& aValue) const;
    void setUserData(const std::string& aName, const std::string& aValue);
    bool hasUserData() const { return !mUserData.empty(); }

private:
    friend class EffectSet;

    std::int32_t mAwaitedId;
    DRX::RefCountedObj<DBEffect> mEffect;
    std::int32_t mInstanceId;
    float mCompletion;
    std::map<std::string, std::string> mUserData;
};

class EffectSet final : public EffectSetBase
{
public:
    // The timer type of effects.
    static constexpr std::int32_t EffectTimerType = 5;
    // Seconds of server time between two tooltip events.
    static constexpr double TooltipInterval = 1.0;

    // aClock outlives the set; handlers are connected on the process hub.
    explicit EffectSet(std::int32_t aOwnerId, const ServerClock& aClock = ServerClock::World());
    ~EffectSet() override;
    EffectSet(const EffectSet&) = delete;
    EffectSet& operator=(const EffectSet&) = delete;

    std::size_t getEffectCount() const override { return mEffects.size(); }
    const Entry* getEffect(std::int32_t aIndex) const override { return getInstance(aIndex); }
    float getTimeRemaining(std::int32_t aIndex) const override;
    // Null for a negative index or one past the end.
    EffectInstance* getInstance(std::int32_t aIndex) const;
    EffectInstance* findEffect(std::int32_t aInstanceId) const;
    std::int32_t getOwnerId() const { return mOwnerId; }
    std::size_t getAwaitingCount() const { return mAwaiting.size(); }

    void onTimerUpdate(Event_NetIn_TimerUpdate* aEvent, GameEntitySubject aSubject);
    void onEffectUserData(Event_NetIn_EffectUserData* aEvent, GameEntitySubject aSubject);
    void onElementReady(const Event_Cache_ElementReady<std::int32_t, DBEffect>* aEvent, void* aSubject);
    void onFrameStart(const Event_Sys_FrameStart* aEvent, void* aSubject);

private:
    void removeEffect(EffectInstance* aInstance);
    void queueUpdate() const;

    std::vector<EffectInstance*> mEffects;
    std::map<std::int32_t, std::unique_ptr<EffectInstance>> mByInstance;
    // A being carries a few effects at once; more is a fault or a flood.
    ServerListBound mBound{"Effects of one being", 128};
    std::vector<EffectInstance*> mAwaiting;
    std::int32_t mOwnerId;
    const ServerClock& mClock;
    double mLastTooltipUpdate = 0.0;
    ServerTimerQueue mTimers;
};
