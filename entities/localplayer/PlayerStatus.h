// PlayerStatus: the local player's status, the part of the local player
// proxy that measures the client and keeps what the server says of the
// player.
//
// While an entity is bound it measures the frame rate and the round-trip
// time every frame and sends the server a performance report every 15
// seconds (PerformanceReport); it relays duel notices, the options that the
// server keeps, and plays two Kismet sequences when the local being's health
// crosses 30 % or its state bit 8 changes. For the whole life of the proxy
// it keeps the experience, the extra name and the known abilities (which
// replace the feature set's AbilitySet), and it relays the cooldowns that
// the CooldownManager reports for actions, abilities and items.
//
// Subscribes nothing in its constructor: the proxy calls connectEvents /
// disconnectEvents and, while an entity is bound, connectEntityEvents /
// disconnectEntityEvents. Queued events are owned by the hub and have no
// subject; the cooldown events are delivered at once. Game thread only.
#pragma once

#include "entities/EntityEventHelpers.h"
#include "entities/localplayer/PerformanceReport.h"

#include <cstdint>
#include <string>

class Event_Entity_StatUpdate;
class Event_NetIn_KnownAbilitiesUpdate;
class Event_NetIn_TimerUpdate;
class Event_NetIn_onDuelChallenge;
class Event_NetIn_onExpUpdate;
class Event_NetIn_onExtraNameUpdate;
class Event_NetIn_onMaxExpUpdate;
class PlayerFeatureSet;
class PlayerProxyState;
class PlayerStatusHost;
struct CooldownTimes;
struct Event_Entity_StateFieldChanged;
struct Event_Options_Applied_Changes;
struct Event_Options_Loaded;
struct Event_Sys_FrameStart;

class PlayerStatus
{
public:
    // The health ratio whose crossing plays the low-health sequence.
    static constexpr float LowHealthRatio = 0.3f;
    static constexpr std::int32_t HealthStatId = 7;
    static constexpr std::int32_t LowHealthSequence = 5006;
    static constexpr std::int32_t StateBit8Sequence = 5005;
    static constexpr std::uint8_t DuelTimerType = 14;

    // The three outlive this object.
    PlayerStatus(PlayerProxyState& aProxy, PlayerStatusHost& aHost, PlayerFeatureSet& aFeatures);
    ~PlayerStatus();
    PlayerStatus(const PlayerStatus&) = delete;
    PlayerStatus& operator=(const PlayerStatus&) = delete;

    // Permanent: the extra name, experience, maximum experience and known
    // abilities, in this order.
    void connectEvents();
    void disconnectEvents();
    // While aEntityId is bound: frame start, the two option events, stat
    // update and state change (under the entity), duel challenge and timer
    // update, in this order.
    void connectEntityEvents(std::int32_t aEntityId);
    void disconnectEntityEvents(std::int32_t aEntityId);

    // After the proxy made a fresh feature set: experience 0 of 1, the three
    // cooldown callbacks on the new CooldownManager, the statistics reset.
    void onFeaturesCreated();
    // An appearance job of the bound entity completed (counted per report).
    void countAppearanceJob() { mReport.countAppearanceJob(); }

    // The server-synchronised options, when there are any.
    void sendServerOptions();

    std::int32_t getExp() const { return mExp; }
    std::int32_t getMaxExp() const { return mMaxExp; }
    const std::wstring& getExtraName() const { return mExtraName; }
    bool getPerfDebugText() const { return mPerfDebugText; }
    void setPerfDebugText(bool aEnabled) { mPerfDebugText = aEnabled; }
    const PerformanceReport& getPerformanceReport() const { return mReport; }

    void onFrameStart(const Event_Sys_FrameStart* aEvent, void* aSubject);
    void onTimerUpdate(Event_NetIn_TimerUpdate* aEvent, void* aSubject);
    void onDuelChallenge(Event_NetIn_onDuelChallenge* aEvent, void* aSubject);
    void onOptionsLoaded(const Event_Options_Loaded* aEvent, void* aSubject);
    void onOptionsAppliedChanges(const Event_Options_Applied_Changes* aEvent, void* aSubject);
    void onStatUpdate(const Event_Entity_StatUpdate* aEvent, GameEntitySubject aSubject);
    void onStateFieldChanged(const Event_Entity_StateFieldChanged* aEvent, GameEntitySubject aSubject);
    void onExpUpdate(Event_NetIn_onExpUpdate* aEvent, void* aSubject);
    void onMaxExpUpdate(Event_NetIn_onMaxExpUpdate* aEvent, void* aSubject);
    void onExtraNameUpdate(Event_NetIn_onExtraNameUpdate* aEvent, void* aSubject);
    void onKnownAbilitiesUpdate(Event_NetIn_KnownAbilitiesUpdate* aEvent, void* aSubject);

    // A new health ratio of the local being: plays the low-health sequence
    // on the controlled being when it crosses LowHealthRatio either way.
    void onHealthRatio(float aRatio);

    // The CooldownManager's callbacks of the kinds 0, 2 and 4.
    void onActionCooldown(std::int32_t aSlot, const CooldownTimes& aTimes);
    void onAbilityCooldown(std::int32_t aAbilityId, const CooldownTimes& aTimes);
    void onItemCooldown(std::int32_t aItemTypeId, const CooldownTimes& aTimes);

private:
    PlayerProxyState& mProxy;
    PlayerStatusHost& mHost;
    PlayerFeatureSet& mFeatures;
    PerformanceReport mReport;
    std::int32_t mExp = 0;
    std::int32_t mMaxExp = 1;
    std::wstring mExtraName;
    bool mPerfDebugText = false;
    // The last health ratio seen; 1 until the first update, never reset:
    // the proxy, and so this object, lives as long as the process.
    float mLastHealthRatio = 1.0f;
};
