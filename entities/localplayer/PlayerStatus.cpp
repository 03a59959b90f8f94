/*
 * Turns server messages, frame ticks and cooldown callbacks into stored player values,
 * user-interface events, Kismet plays and outgoing requests. Network handlers read named
 * properties from the event, then keep the result here or queue a new event on the hub; the frame
 * handler feeds the clocks and the connection to the performance report and sends what it yields.
 * Cooldown callbacks come from the manager inside the shared feature set, so onFeaturesCreated
 * must run again whenever that set is made anew. Hub subscriptions are instead undone by the
 * disconnect call that matches each connect call.
 */
#include "entities/localplayer/PlayerStatus.h"

#include "entities/EntityEventHelpers.h"
#include "entities/GameBeing.h"
#include "entities/localplayer/PlayerFeatures.h"
#include "entities/PlayerProxyState.h"
#include "entities/localplayer/PlayerStatusHost.h"

#include "common/DRXPropertyList.h"
#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "events/SystemEvents.h"
#include "events/UIInventoryEvents.h"
#include "events/UIModuleEvents.h"
#include "events/UITravelEvents.h"
#include "events/UIUnitEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/UnLog.h"

#include <limits>
#include <memory>
#include <string>
#include <utility>

namespace
{
    // The bit of the state field whose change plays the state sequence.
    constexpr std::uint32_t StateBit8 = 0x8;
}

// The host is asked for the time during construction, so it must be ready for calls before this
// object is made.
PlayerStatus::PlayerStatus(PlayerProxyState& aProxy, PlayerStatusHost& aHost, PlayerFeatureSet& aFeatures)
    : mProxy(aProxy), mHost(aHost), mFeatures(aFeatures), mReport(aHost.getSeconds())
{
}

PlayerStatus::~PlayerStatus()
{
    // The feature set may outlive this object: leave no callback to it.
    if (CooldownManagerBase* cooldowns = mFeatures.getCooldownManager())
        cooldowns->unregisterCallbacks(this);
}

void PlayerStatus::connectEvents()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &PlayerStatus::onExtraNameUpdate);
    hub.Connect(this, &PlayerStatus::onExpUpdate);
    hub.Connect(this, &PlayerStatus::onMaxExpUpdate);
    hub.Connect(this, &PlayerStatus::onKnownAbilitiesUpdate);
}

void PlayerStatus::disconnectEvents()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &PlayerStatus::onExtraNameUpdate);
    hub.Disconnect(this, &PlayerStatus::onExpUpdate);
    hub.Disconnect(this, &PlayerStatus::onMaxExpUpdate);
    hub.Disconnect(this, &PlayerStatus::onKnownAbilitiesUpdate);
}

void PlayerStatus::connectEntityEvents(std::int32_t aEntityId)
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &PlayerStatus::onFrameStart);
    hub.Connect(this, &PlayerStatus::onOptionsLoaded);
    hub.Connect(this, &PlayerStatus::onOptionsAppliedChanges);
    // These two are subscribed under the entity's id, while the other handlers here listen on the
    // hub without one.
    ConnectForEntity(aEntityId, this, &PlayerStatus::onStatUpdate);
    ConnectForEntity(aEntityId, this, &PlayerStatus::onStateFieldChanged);
    hub.Connect(this, &PlayerStatus::onDuelChallenge);
    hub.Connect(this, &PlayerStatus::onTimerUpdate);
}

void PlayerStatus::disconnectEntityEvents(std::int32_t aEntityId)
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &PlayerStatus::onFrameStart);
    hub.Disconnect(this, &PlayerStatus::onOptionsLoaded);
    hub.Disconnect(this, &PlayerStatus::onOptionsAppliedChanges);
    // The id must be the one given to connectEntityEvents, or these two subscriptions stay behind
    // under the earlier entity.
    DisconnectForEntity(aEntityId, this, &PlayerStatus::onStatUpdate);
    DisconnectForEntity(aEntityId, this, &PlayerStatus::onStateFieldChanged);
    hub.Disconnect(this, &PlayerStatus::onDuelChallenge);
    hub.Disconnect(this, &PlayerStatus::onTimerUpdate);
}

void PlayerStatus::onFeaturesCreated()
{
    // Only the experience values start afresh here; the extra name and the last health ratio carry
    // over to the new feature set.
    mExp = 0;
    mMaxExp = 1;
    if (CooldownManagerBase* cooldowns = mFeatures.getCooldownManager())
    {
        // The lambdas capture nothing and get this object back through the owner pointer. The same
        // pointer is the key with which the destructor unregisters all three callbacks.
        cooldowns->registerCallback(CooldownManagerBase::KindAction, this,
                                    [](void* aOwner, std::int32_t aId, const CooldownTimes& aTimes) {
                                        static_cast<PlayerStatus*>(aOwner)->onActionCooldown(aId, aTimes);
                                    });
        cooldowns->registerCallback(CooldownManagerBase::KindAbility, this,
                                    [](void* aOwner, std::int32_t aId, const CooldownTimes& aTimes) {
                                        static_cast<PlayerStatus*>(aOwner)->onAbilityCooldown(aId, aTimes);
                                    });
        cooldowns->registerCallback(CooldownManagerBase::KindItem, this,
                                    [](void* aOwner, std::int32_t aId, const CooldownTimes& aTimes) {
                                        static_cast<PlayerStatus*>(aOwner)->onItemCooldown(aId, aTimes);
                                    });
    }
    mReport.reset();
}

void PlayerStatus::onFrameStart(const Event_Sys_FrameStart*, void*)
{
    PerformanceReport::Report report;
    // The report has to see every frame to measure it, but yields a result only when one is due;
    // on other frames nothing is sent or printed.
    if (!mReport.onFrame(mHost.getSeconds(), mHost.getTickCount(), mHost.getServerConnection(), report))
        return;
    auto stats = std::make_unique<Event_NetOut_PerfStats>();
    PerformanceReport::WriteEvent(report, *stats);
    QueueEvent(std::move(stats));
    // The switch governs only the local chat and log output; the server's copy is already queued
    // by now.
    if (!mPerfDebugText)
        return;
    const std::wstring text = PerformanceReport::FormatDebugText(report);
    mHost.writeLocalFeedback(text);
    debugf("PerfStats", "%s", DRX::narrow(text).c_str());
}

void PlayerStatus::onTimerUpdate(Event_NetIn_TimerUpdate* aEvent, void*)
{
    char type = 0;
    aEvent->getProperty("Type", type);
    if (static_cast<std::uint8_t>(type) != DuelTimerType)
        return;
    float complete = 0.0f;
    aEvent->getProperty("BigWorldTimeComplete", complete, 0.0f);
    // The server sends the end time, so the time left is the difference to the server clock: an
    // end at 130 with the clock at 125.5 gives 4.5 seconds, and an end at 120 gives -5.5, which is
    // sent as 0.
    const float left = complete - static_cast<float>(mHost.getServerTime());
    // A start in the past (or a broken time) counts down from nothing.
    QueueOwned(std::make_unique<Event_UI_DuelTimerStart>(Event_UI_DuelTimerStart{left > 0.0f ? left : 0.0f}));
}

void PlayerStatus::onDuelChallenge(Event_NetIn_onDuelChallenge* aEvent, void*)
{
    std::int32_t challengerId = 0;
    DRX::TypedPropertyList squad;
    aEvent->getProperty("aEntityId", challengerId);
    aEvent->getProperty("aSquadList", squad);
    auto challenge = std::make_unique<Event_UI_onDuelChallenge>();
    // An unknown challenger does not suppress the notice: it is still queued, with an empty name
    // and no squad names.
    if (const GameBeing* challenger = GameBeing::find(challengerId))
    {
        challenge->mChallengerName = challenger->getBeingName();
        for (const auto& element : squad)
        {
            std::int32_t memberId = 0;
            if (!element.getProperty(memberId))
                continue;
            // Members that cannot be found are left out, so the name list can be shorter than the
            // squad list and its positions do not match.
            if (const GameBeing* member = GameBeing::find(memberId))
                challenge->mSquadNames.push_back(member->getBeingName());
        }
    }
    QueueOwned(std::move(challenge));
}

void PlayerStatus::sendServerOptions()
{
    DRX::TypedPropertyList options = mHost.collectServerOptions();
    // An empty list is not sent, so the server gets no message when there is nothing to
    // synchronise.
    if (options.begin() == options.end())
        return;
    auto request = std::make_unique<Event_NetOut_SystemOptions>();
    request->setProperty("aOptions", options);
    QueueEvent(std::move(request));
}

void PlayerStatus::onOptionsLoaded(const Event_Options_Loaded*, void*)
{
    sendServerOptions();
}

void PlayerStatus::onOptionsAppliedChanges(const Event_Options_Applied_Changes*, void*)
{
    sendServerOptions();
    // Queued even when sendServerOptions had nothing to send, so the user interface hears of every
    // applied change.
    QueueOwned(std::make_unique<Event_UI_Options_Change_Applied>());
}

void PlayerStatus::onStatUpdate(const Event_Entity_StatUpdate* aEvent, GameEntitySubject)
{
    if (aEvent->mStatId != HealthStatId)
        return;
    // A maximum of 0 (or below) gives no ratio: the update says nothing about
    // health and leaves the last ratio as it was.
    if (aEvent->mMax <= 0)
        return;
    // The casts make this a floating-point division: 45 of 150 gives 0.3, which already counts as
    // low health.
    onHealthRatio(static_cast<float>(aEvent->mCurrent) / static_cast<float>(aEvent->mMax));
}

void PlayerStatus::onHealthRatio(float aRatio)
{
    // The limit itself belongs to the low side, and only a change of side counts. From 1.0 to 0.25
    // plays the sequence, 0.25 to 0.3 does not, and 0.3 to 0.5 plays it again. As the ratio starts
    // at 1, a first update that is already low counts as a crossing.
    const bool crossed = (aRatio <= LowHealthRatio && mLastHealthRatio > LowHealthRatio) ||
                         (aRatio > LowHealthRatio && mLastHealthRatio <= LowHealthRatio);
    if (crossed)
    {
        if (auto* being = dynamic_cast<GameBeing*>(mProxy.getControlledEntity()))
            mHost.playKismetSequence(*being, LowHealthSequence);
    }
    // Stored even when no being was there to play on, so a missed crossing is not made up for by a
    // later update on the same side.
    mLastHealthRatio = aRatio;
}

void PlayerStatus::onStateFieldChanged(const Event_Entity_StateFieldChanged* aEvent, GameEntitySubject)
{
    // The mask holds the bits that changed, not their new values, so the sequence plays both when
    // the bit is set and when it is cleared. A mask of 0x18 passes, 0x10 does not.
    if ((static_cast<std::uint32_t>(aEvent->mChangedStates) & StateBit8) == 0)
        return;
    if (auto* being = dynamic_cast<GameBeing*>(mProxy.getEntity()))
        mHost.playKismetSequence(*being, StateBit8Sequence);
}

void PlayerStatus::onExpUpdate(Event_NetIn_onExpUpdate* aEvent, void*)
{
    aEvent->getProperty("Exp", mExp, 0);
    // The event is created without a value, so the new experience must be stored before it is
    // queued.
    QueueOwned(std::make_unique<Event_UI_ExperienceUpdate>());
}

void PlayerStatus::onMaxExpUpdate(Event_NetIn_onMaxExpUpdate* aEvent, void*)
{
    aEvent->getProperty("MaxExp", mMaxExp, 0);
    QueueOwned(std::make_unique<Event_UI_ExperienceUpdate>());
}

void PlayerStatus::onExtraNameUpdate(Event_NetIn_onExtraNameUpdate* aEvent, void*)
{
    std::string extraName;
    aEvent->getProperty("ExtraName", extraName);
    // The name arrives as a narrow string and is kept wide; no event announces the change.
    mExtraName = DRX::widen(extraName);
}

void PlayerStatus::onKnownAbilitiesUpdate(Event_NetIn_KnownAbilitiesUpdate* aEvent, void*)
{
    DRX::TypedPropertyList abilities;
    aEvent->getProperty("AbilityData", abilities);
    // The message is taken as the complete list, not as an addition: the old set is replaced
    // first, so abilities missing from the message are gone, and an empty list leaves nothing
    // requested.
    AbilitySetBase& set = mFeatures.recreateAbilitySet();
    for (const auto& element : abilities)
    {
        std::int32_t abilityId = 0;
        if (element.getProperty(abilityId))
            set.requestAbility(abilityId);
    }
}

void PlayerStatus::onActionCooldown(std::int32_t aSlot, const CooldownTimes& aTimes)
{
    // The event lives on the stack and is delivered before this call returns, so a listener must
    // copy what it needs and not keep the pointer.
    const Event_UI_ActionCooldown cooldown{aSlot, aTimes.mRemaining, aTimes.mTotal};
    ARVEventManager::GetInstance().EmitImmediate(&cooldown);
}

void PlayerStatus::onAbilityCooldown(std::int32_t aAbilityId, const CooldownTimes& aTimes)
{
    const Event_UI_AbilityCooldown cooldown{aAbilityId, aTimes.mRemaining, aTimes.mTotal};
    ARVEventManager::GetInstance().EmitImmediate(&cooldown);
}

void PlayerStatus::onItemCooldown(std::int32_t aItemTypeId, const CooldownTimes& aTimes)
{
    const InventoryBase* inventory = mFeatures.getInventory();
    if (inventory == nullptr)
        return;
    // A cooldown belongs to an item type, which may lie in several slots, so each match gets its
    // own event. With matches at positions 2 and 5, the searches start at 0, 3 and 6, and the last
    // one returns a negative index that ends the loop.
    for (std::int32_t position = inventory->findItemIndex(aItemTypeId, 0); position >= 0;)
    {
        const InventoryBase::Item* item = inventory->getItem(position);
        if (item != nullptr)
        {
            const Event_UI_InventoryCooldown cooldown{item->mContainerId, item->mSlotId, aTimes.mRemaining,
                                                      aTimes.mTotal};
            ARVEventManager::GetInstance().EmitImmediate(&cooldown);
        }
        // Stops before position + 1 could overflow the signed index.
        if (position == std::numeric_limits<std::int32_t>::max())
            break;
        position = inventory->findItemIndex(aItemTypeId, position + 1);
    }
}
