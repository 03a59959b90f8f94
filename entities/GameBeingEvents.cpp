// The server events of a being. Each handler reads every property it needs
// first: a missing one records its check (the reading expression) and drops
// the whole event. Elements of a stat list read a missing field as 0.
#include "entities/GameBeing.h"

#include "common/DRXLog.h"
#include "common/DRXString.h"
#include "entities/EntityEventHelpers.h"
#include "entities/GameEntityServices.h"
#include "events/CacheEvents.h"
#include "events/EntityEvents.h"
#include "events/UIUnitEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnPawn.h"

#include <cmath>
#include <memory>
#include <string>

namespace
{
    // Hands the event to the hub under aEntityId. The release is what keeps the unique_ptr from
    // deleting an event that still waits for the next broadcast. Callers that pass no id queue
    // under NULL_ENTITY, so a listener learns which being is meant from the event's own mEntityId,
    // where it has one.
    template <class E>
    void Queue(std::unique_ptr<E> aEvent, std::int32_t aEntityId = NULL_ENTITY)
    {
        EmitForEntity(aEvent.get(), aEntityId);
        aEvent.release(); // the hub owns it now
    }

    // Gives 1 or 0 rather than the masked bits: for StateStealth a set bit yields 1, not 32.
    std::int32_t BitOf(std::uint32_t aStates, std::uint32_t aBit)
    {
        return (aStates & aBit) != 0 ? 1 : 0;
    }
}

void GameBeing::onBeingAppearance(Event_NetIn_BeingAppearance* aEvent, GameEntitySubject)
{
    std::string bodySetName;
    DRX::TypedPropertyList componentPropList;
    // Both properties are read before either result is acted on, so a message that lacks both
    // records two checks, not just the first.
    const bool hasBodySet = aEvent->getProperty("BodySet", bodySetName);
    checkMsg(hasBodySet, "aEvent->getProperty( \"BodySet\", bodySetName )");
    const bool hasComponents = aEvent->getProperty("ComponentList", componentPropList);
    checkMsg(hasComponents, "aEvent->getProperty( \"ComponentList\", componentPropList )");
    if (!hasBodySet || !hasComponents)
        return;

    ComponentSet components;
    for (const auto& element : componentPropList)
    {
        // An element that does not read as a string is skipped; the rest of the list still counts.
        std::string component;
        if (element.getProperty(component))
            components.insert(DRX::widen(component));
    }
    setAppearance(DRX::widen(bodySetName), components);
}

void GameBeing::onLevelUpdate(Event_NetIn_onLevelUpdate* aEvent, GameEntitySubject)
{
    std::int32_t level = 0;
    const bool found = aEvent->getProperty("Level", level);
    checkMsg(found, "aEvent->getProperty( \"Level\", level )");
    if (!found)
        return;
    mLevel = level;
    auto changed = std::make_unique<Event_UI_LevelChanged>();
    changed->mEntityId = mEntityId;
    changed->mValue = BitOf(mStateField, StateStealth);
    Queue(std::move(changed));
    // Does nothing when the plate exists already or is not wanted, so repeated level updates are
    // harmless.
    createFloatingInfo();
    BeingPawn* pawn = beingPawn();
    // The level display is refreshed only while the local player's own being exists.
    if (pawn != nullptr && pawn->hasFloatingInfo() && find(GameEntityServices::Get().getLocalPlayerEntityId()) != nullptr)
        pawn->refreshFloatingInfoLevel();
}

void GameBeing::onTargetUpdate(Event_NetIn_onTargetUpdate* aEvent, GameEntitySubject)
{
    std::int32_t targetID = 0;
    const bool found = aEvent->getProperty("TargetId", targetID);
    checkMsg(found, "aEvent->getProperty( \"TargetId\", targetID )");
    if (!found)
        return;
    // The local player's own target is routed through the services; for every other being the id
    // is watched directly, which also stores it in mTargetId.
    if (isLocalPlayerBeing())
        GameEntityServices::Get().applyLocalTarget(targetID);
    else
        setTargetWatch(targetID);
}

void GameBeing::onBeingNameUpdate(Event_NetIn_onBeingNameUpdate* aEvent, GameEntitySubject)
{
    std::string beingName;
    const bool found = aEvent->getProperty("BeingName", beingName);
    checkMsg(found, "aEvent->getProperty( \"BeingName\", beingName )");
    if (found)
        setBeingName(DRX::widen(beingName));
}

void GameBeing::onBeingNameIDUpdate(Event_NetIn_onBeingNameIDUpdate* aEvent, GameEntitySubject)
{
    std::int32_t nameId = 0;
    const bool found = aEvent->getProperty("BeingNameID", nameId);
    checkMsg(found, "aEvent->getProperty( \"BeingNameID\", mBeingNameId )");
    if (!found)
        return;
    // The order matters: the id is stored and the handlers are connected before the request goes
    // out, so an answer that comes at once is neither missed nor rejected by the key test. If a
    // second id arrives while the first is pending, the connection is reused and the first id's
    // answer no longer matches.
    mBeingNameId = nameId;
    connectNameText();
    GameEntityServices::Get().requestCookedText(nameId);
}

void GameBeing::onMeleeRangeUpdate(Event_NetIn_onMeleeRangeUpdate* aEvent, GameEntitySubject)
{
    std::int32_t meleeRange = 0;
    const bool found = aEvent->getProperty("range", meleeRange);
    checkMsg(found, "aEvent->getProperty( \"range\", meleeRange )");
    // A range of 3 becomes 300 engine units; until the first update the default of 200 stands for
    // 2 metres.
    if (found)
        mMeleeRange = std::trunc(static_cast<float>(meleeRange) * 100.0f); // metres to engine units
}

void GameBeing::onStateFieldUpdate(Event_NetIn_onStateFieldUpdate* aEvent, GameEntitySubject)
{
    std::int32_t newStates = 0;
    const bool found = aEvent->getProperty("bStateField", newStates);
    checkMsg(found, "aEvent->getProperty( \"bStateField\" , newStates)");
    if (found)
        applyStateChange(static_cast<std::uint32_t>(newStates));
}

void GameBeing::applyStateChange(std::uint32_t aNewStates)
{
    // The new field is stored before any reaction runs, because updatePawnMovement reads the gait
    // and immobility bits from mStateField, not from a parameter. The exclusive or leaves just the
    // bits that differ: 0x84 to 0x81 gives 0x05, so hostility and crouching react while the walk
    // bit, set in both, does not.
    const std::uint32_t old = mStateField;
    mStateField = aNewStates;
    const std::uint32_t changed = old ^ aNewStates;

    if ((changed & StateAutoCycle) != 0)
    {
        auto autoCycle = std::make_unique<Event_UI_AutoCycle>();
        autoCycle->mAutoCycle = (aNewStates & StateAutoCycle) != 0;
        Queue(std::move(autoCycle));
    }
    if ((changed & StateAnimSetSelector) != 0)
    {
        // Null when there is no pawn or the pawn has no being slots; the new bit is then merely
        // stored.
        if (BeingPawn* pawn = beingPawn())
            pawn->applyBodySetAnimSets(this);
    }
    if ((changed & StateNotHostile) != 0)
        updateInteraction();
    if ((changed & StateCrouching) != 0)
        DRX_LOG_INFO(DRX::Log::common(),
                     "Entity " << mEntityId << ((aNewStates & StateCrouching) != 0 ? " crouches" : " stands up"));
    // These are the bits updatePawnMovement reads. Testing them together means one recalculation
    // even when several flip in the same update.
    if ((changed & (StateCrouching | StateImmobile | StateWalking)) != 0)
        updatePawnMovement();
    if ((changed & StatePlayingMinigame) != 0)
    {
        // Concerns the local player only when this being is their current target; with no local
        // being yet, nothing is sent.
        const GameBeing* local = find(GameEntityServices::Get().getLocalPlayerEntityId());
        if (local != nullptr && local->getTargetId() == mEntityId)
            Queue(std::make_unique<Event_UI_TargetPlayingMinigameUpdate>());
    }
    if ((changed & StateStealth) != 0)
    {
        auto stealth = std::make_unique<Event_UI_UnitStealth>();
        stealth->mEntityId = mEntityId;
        stealth->mStealth = BitOf(aNewStates, StateStealth);
        Queue(std::move(stealth));
    }
    // Sent for every update, even one that repeats the current field; mChangedStates is then 0, so
    // listeners should test that mask and not assume a change. It is queued under this entity's
    // id, unlike the interface events above.
    auto fieldChanged = std::make_unique<Event_Entity_StateFieldChanged>();
    fieldChanged->mEntityId = mEntityId;
    fieldChanged->mPreviousStates = static_cast<std::int32_t>(old);
    fieldChanged->mNewStates = static_cast<std::int32_t>(aNewStates);
    fieldChanged->mChangedStates = static_cast<std::int32_t>(changed);
    Queue(std::move(fieldChanged), mEntityId);
}

namespace
{
    // The records of a stat message's "Stats" list: aEach(stat id, record)
    // for each; a message without the list fails its check.
    template <class TEach>
    void ForEachStatRecord(const DRX::GenericEvent& aEvent, TEach aEach)
    {
        DRX::TypedPropertyList statList;
        const bool found = aEvent.getProperty("Stats", statList);
        checkMsg(found, "aEvent->getProperty(\"Stats\",statList)");
        if (!found)
            return;
        for (const auto& element : statList)
        {
            DRX::TypedPropertyTree entry;
            // A list element that is not a property tree is passed over without ending the loop.
            if (!element.getProperty(entry))
                continue;
            std::int32_t statId = 0;
            entry.getProperty("StatId", statId, 0);
            aEach(statId, entry);
        }
    }
}

void GameBeing::onStatUpdate(Event_NetIn_onStatUpdate* aEvent, GameEntitySubject)
{
    // Runs once per record, so a message with several stats is applied one stat at a time, each
    // with its own event and pawn reactions.
    ForEachStatRecord(*aEvent, [this](std::int32_t statId, const DRX::TypedPropertyTree& entry) {
        // The first record of an id creates its entry, and from then on getStat finds it. Only the
        // current, max and min fields are written here; the base values in the same entry stay as
        // they were.
        Stat& stat = mStats[statId];
        entry.getProperty("Current", stat.current, 0);
        entry.getProperty("Max", stat.max, 0);
        entry.getProperty("Min", stat.min, 0);

        // Carries copies of current and max, so a listener sees the values of this record even if
        // a later one overwrites the entry before the broadcast.
        auto update = std::make_unique<Event_Entity_StatUpdate>();
        update->mEntityId = mEntityId;
        update->mStatId = statId;
        update->mCurrent = stat.current;
        update->mMax = stat.max;
        Queue(std::move(update), mEntityId);

        // Movement depends on these two stats alone, so other ids skip the recalculation. It must
        // follow the reads above, since updatePawnMovement looks the values up in mStats.
        if (statId == StatSpeed || statId == StatTurnRate)
            updatePawnMovement();
        BeingPawn* pawn = beingPawn();
        // isFallen reads the entry just stored: current 0 of max 120 lays the pawn down, and a
        // later 30 of 120 gets it up again.
        if (pawn != nullptr && statId == StatHealth)
            pawn->showFallen(isFallen());
        // Leaves only this record's call; the remaining records are still processed. Values that
        // find no plate are not lost, as feedFloatingInfo takes them from mStats.
        if (pawn == nullptr || !pawn->hasFloatingInfo())
            return;
        if (statId == StatHealth)
            pawn->setFloatingInfoHealth(static_cast<float>(stat.current), static_cast<float>(stat.max));
        else if (statId == StatFocus)
            pawn->setFloatingInfoFocus(static_cast<float>(stat.current), static_cast<float>(stat.max));
    });
}

void GameBeing::onStatBaseUpdate(Event_NetIn_onStatBaseUpdate* aEvent, GameEntitySubject)
{
    ForEachStatRecord(*aEvent, [this](std::int32_t statId, const DRX::TypedPropertyTree& entry) {
        // Shares the entry with onStatUpdate but fills only its base half. No stat event is queued
        // for base values.
        Stat& stat = mStats[statId];
        entry.getProperty("Current", stat.baseCurrent, 0);
        entry.getProperty("Max", stat.baseMax, 0);
        entry.getProperty("Min", stat.baseMin, 0);
        if (statId == StatSpeed)
            updatePawnMovement();
    });
}

void GameBeing::onAlignmentUpdate(Event_NetIn_onAlignmentUpdate* aEvent, GameEntitySubject)
{
    char alignment = 0;
    const bool found = aEvent->getProperty("alignment", alignment);
    checkMsg(found, "aEvent->getProperty<int8>(\"alignment\", mAlignment)");
    if (!found)
        return;
    // The cast to a signed 8-bit type makes the result independent of whether plain char is signed
    // on the platform.
    mAlignment = static_cast<std::int8_t>(alignment);
    updateInteraction();
}

void GameBeing::onFactionUpdate(Event_NetIn_onFactionUpdate* aEvent, GameEntitySubject)
{
    char faction = 0;
    const bool found = aEvent->getProperty("faction", faction);
    checkMsg(found, "aEvent->getProperty<int8>(\"faction\", mFaction)");
    if (!found)
        return;
    mFaction = static_cast<std::int8_t>(faction);
    // Tests the member, so it has to come after the assignment. Faction 43 passes; 44 and any
    // negative value are logged.
    if (!hasTableFaction())
    {
        // The cast to int makes the log show a number; an 8-bit value would be streamed as a
        // character.
        DRX_LOG_WARN(DRX::Log::common(), "Entity " << mEntityId << ": faction " << static_cast<int>(mFaction)
                                                   << " is not in the faction table; it counts as neutral");
    }
    updateInteraction();
}

void GameBeing::connectNameText()
{
    // A new name id may arrive while an earlier one is pending; the flag keeps the handlers from
    // being connected a second time.
    if (mNameTextConnected)
        return;
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &GameBeing::onNameTextReady);
    hub.Connect(this, &GameBeing::onNameTextError);
    mNameTextConnected = true;
}

void GameBeing::disconnectNameText()
{
    // Makes the call harmless when no name is pending, so it needs no test by the caller.
    if (!mNameTextConnected)
        return;
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &GameBeing::onNameTextReady);
    hub.Disconnect(this, &GameBeing::onNameTextError);
    mNameTextConnected = false;
}

void GameBeing::onNameTextReady(const Event_Cache_ElementReady<std::int32_t, CookedTextType>* aEvent, void*)
{
    // The hub reports elements of every category and key, so both must match. The category test
    // matters because another category may use the same number as a key.
    if (aEvent->mCategory != TextCategory || aEvent->mKey != mBeingNameId)
        return;
    // The wait ends with the first matching answer. If that answer has no element, the name the
    // being had is kept.
    disconnectNameText();
    if (aEvent->mElement)
        setBeingName(GameEntityServices::Get().getCookedText(*aEvent->mElement));
}

void GameBeing::onNameTextError(const Event_Cache_ElementError<std::int32_t, CookedTextType>* aEvent, void*)
{
    if (aEvent->mCategory != TextCategory || aEvent->mKey != mBeingNameId)
        return;
    // A failed lookup also ends the wait, and the being gets a placeholder name instead of staying
    // without an answer.
    disconnectNameText();
    setBeingName(L"Unnamed Entity");
}
