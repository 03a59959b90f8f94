// The user-interface units, the ability timers and the client-only entities
// of the game entity manager.
#include "entities/GameEntityManager.h"

#include "entities/GameEntity.h"
#include "entities/GameEntityServices.h"
#include "entities/ServerTimerQueue.h"
#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"
#include "events/EntityEvents.h"
#include "events/SystemEvents.h"
#include "events/UIUnitEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/UnPawn.h"

// Null both for an unknown id and for an entity that is not a GameEntity, as dynamic_cast passes
// null through.
GameEntity* GameEntityManager::findGameEntity(EntityID aId) const
{
    return dynamic_cast<GameEntity*>(getEntity(aId, false));
}

// Keeps two maps in step: mUnitEntities gives each unit one entity, mEntityUnits gives an entity
// the set of its units. If the target unit moves from entity 7 to 9, it leaves the set of 7, maps
// to 9 and joins the set of 9. Binding to NULL_ENTITY is stored like any other id.
void GameEntityManager::setUnitEntity(std::int32_t aUnit, EntityID aId)
{
    if (const auto bound = mUnitEntities.find(aUnit); bound != mUnitEntities.end())
    {
        // An unchanged binding ends here, so neither the notifier nor the portrait is told again.
        if (bound->second == aId)
            return;
        // Must run before mUnitEntities is overwritten, as the old entity's id is read from there.
        // The set stays in the map even when it becomes empty.
        if (const auto units = mEntityUnits.find(bound->second); units != mEntityUnits.end())
            units->second.erase(aUnit);
    }
    mUnitEntities[aUnit] = aId;
    mEntityUnits[aId].insert(aUnit);
    // Called after both maps are updated, so a notifier that looks the unit up finds the new
    // entity.
    if (const auto notifier = mUnitNotifiers.find(aUnit); notifier != mUnitNotifiers.end())
        notifier->second(aUnit);
    GameEntityServices::Get().rebindUnitPortrait(aUnit);
}

EntityID GameEntityManager::findUnitEntityID(std::int32_t aUnit) const
{
    const auto bound = mUnitEntities.find(aUnit);
    return bound != mUnitEntities.end() ? bound->second : NULL_ENTITY;
}

// Copies the set out, so callers can loop over it while bindings change. True means the entity has
// an entry, which may be an empty set; on false aUnits is left untouched.
bool GameEntityManager::getEntityUnits(EntityID aId, UnitSet& aUnits) const
{
    const auto units = mEntityUnits.find(aId);
    if (units == mEntityUnits.end())
        return false;
    aUnits = units->second;
    return true;
}

void GameEntityManager::onProxyPlayerCellCreated(const Event_Entity_ProxyPlayerCellCreated* aEvent, void*)
{
    setUnitEntity(UnitPlayer, aEvent->mEntityId);
}

void GameEntityManager::onTargetChange(const Event_Player_TargetChange* aEvent, void*)
{
    setUnitEntity(UnitTarget, aEvent->mTargetId);
}

// Starts the timer of an ability, then either announces the start at once or parks the source
// until the ability's record is cached. Timers of other types are ignored. All three remaining
// properties are read before the test, so each missing one gets its own check message.
void GameEntityManager::onTimerUpdate(Event_NetIn_TimerUpdate* aEvent, void*)
{
    char type = 0;
    const bool hasType = aEvent->getProperty("Type", type);
    checkMsg(hasType, "aEvent->getProperty( \"Type\", type )");
    if (!hasType || type != AbilityTimerType)
        return;
    EntityID source = NULL_ENTITY;
    std::int32_t abilityId = 0;
    float completion = 0.0f;
    const bool hasSource = aEvent->getProperty("SourceID", source);
    checkMsg(hasSource, "aEvent->getProperty( \"SourceID\", sourceId )");
    const bool hasAbility = aEvent->getProperty("ID", abilityId);
    checkMsg(hasAbility, "aEvent->getProperty( \"ID\", abilityId )");
    const bool hasCompletion = aEvent->getProperty("BigWorldTimeComplete", completion);
    checkMsg(hasCompletion, "aEvent->getProperty( \"BigWorldTimeComplete\", timeComplete )");
    if (!hasSource || !hasAbility || !hasCompletion)
        return;

    // Added before startAbility, which reads the remaining and total time back from this timer.
    mAbilityTimers->addTimer(source, completion);
    GameEntityServices& services = GameEntityServices::Get();
    if (services.isAbilityCached(abilityId))
    {
        mRunningAbilities[source] = abilityId;
        startAbility(source, abilityId);
        return;
    }
    requestAbility(abilityId);
    // Several sources can wait for one ability; the set keeps a source that is reported twice from
    // being started twice.
    mWaitingAbilityStarts[abilityId].insert(source);
}

// Second half of onTimerUpdate for abilities that were not cached. Elements of other categories,
// and abilities that no source waits for, are ignored.
void GameEntityManager::onAbilityElementReady(const Event_Cache_ElementReady<std::int32_t, Ability>* aEvent, void*)
{
    if (aEvent->mCategory != AbilityCategory)
        return;
    const auto waiting = mWaitingAbilityStarts.find(aEvent->mKey);
    if (waiting == mWaitingAbilityStarts.end())
        return;
    // The sources are moved out and the entry erased before any start is emitted, so a handler
    // that adds new waiting starts cannot disturb this loop.
    const std::set<EntityID> sources = std::move(waiting->second);
    mWaitingAbilityStarts.erase(waiting);
    for (const EntityID source : sources)
    {
        mRunningAbilities[source] = aEvent->mKey;
        startAbility(source, aEvent->mKey);
    }
}

// Emits one start event per unit showing the source; a source bound to no unit emits nothing. The
// times are read now, so a start held back for its record reports what is left: a 3 second timer
// announced 1 second late has about 2 remaining.
void GameEntityManager::startAbility(EntityID aSource, std::int32_t aAbilityId)
{
    UnitSet units;
    if (!getEntityUnits(aSource, units))
        return;
    Event_UI_AbilityStart start;
    start.mAbilityId = aAbilityId;
    start.mRemaining = mAbilityTimers->getTimeRemaining(aSource);
    start.mTotal = mAbilityTimers->getTotalTime(aSource);
    // Loops over the local copy, so a handler may rebind units during the emit. One event object
    // serves all units, with only mUnit changing.
    for (const std::int32_t unit : units)
    {
        start.mUnit = unit;
        ARVEventManager::GetInstance().EmitImmediate(&start);
    }
}

void GameEntityManager::endAbility(EntityID aSource, std::int32_t aAbilityId)
{
    UnitSet units;
    if (!getEntityUnits(aSource, units))
        return;
    Event_UI_AbilityEnd end;
    end.mAbilityId = aAbilityId;
    for (const std::int32_t unit : units)
    {
        end.mUnit = unit;
        ARVEventManager::GetInstance().EmitImmediate(&end);
    }
}

// Drains every expired timer in one frame, not one per frame; a key of zero or less ends the loop.
// Keys are the source ids given to addTimer.
void GameEntityManager::onFrameStart(const Event_Sys_FrameStart*, void*)
{
    for (std::int64_t key = mAbilityTimers->popExpired(); key > 0; key = mAbilityTimers->popExpired())
    {
        const auto source = static_cast<EntityID>(key);
        const auto running = mRunningAbilities.find(source);
        // The id is 0 when no ability was recorded for the source, for instance when its timer ran
        // out while its first ability was still waiting for its record.
        endAbility(source, running != mRunningAbilities.end() ? running->second : 0);
    }
}

// Only asks for the ability's record. It adds nothing to mWaitingAbilityStarts, so the arrival
// does not start an ability on its account.
void GameEntityManager::onEffectResults(Event_NetIn_onEffectResults* aEvent, void*)
{
    std::int32_t abilityId = 0;
    const bool found = aEvent->getProperty("AbilityID", abilityId);
    checkMsg(found, "aEvent->getProperty( \"AbilityID\", abilityId )");
    if (found)
        requestAbility(abilityId);
}

// Without an ability set the request is dropped silently.
void GameEntityManager::requestAbility(std::int32_t aAbilityId)
{
    if (mAbilities != nullptr)
        mAbilities->requestAbility(aAbilityId);
}

// Returns the new entity's id, or NULL_ENTITY on an invalid type or a failed creation. With ids N
// and N+1 taken, the entity gets N+2 and the next search begins at N+3. An id is used up even if
// createEntity then fails.
EntityID GameEntityManager::createClientEntity(EntityTypeID aEntityType, const FVector& aLocation,
                                               const FRotator& aRotation, std::uint8_t aPhysics)
{
    checkMsg(INVALID_ENTITY_TYPE_ID != aEntityType, "INVALID_ENTITY_TYPE_ID != aEntityType");
    if (aEntityType == INVALID_ENTITY_TYPE_ID)
        return NULL_ENTITY;
    // Client-only entities that survived a disconnection keep their ids.
    while (getEntity(mNextClientEntityId, true) != nullptr)
        ++mNextClientEntityId;
    const EntityID id = mNextClientEntityId++;
    GameEntityBase* entity = createEntity(aEntityType, id, 1);
    checkMsg(entity != nullptr, "NULL != entity");
    if (entity == nullptr)
        return NULL_ENTITY;
    enterWorld(entity, 0, 0);
    entity->setPosition(0, 0, aLocation, aRotation, aPhysics);
    // Comes last, once the entity has entered the world and has its location and rotation.
    entity->setVisible(true);
    return id;
}

// Refuses ids below LowestClientEntityId, so server entities cannot be destroyed through here.
// NULL_ENTITY passes the check, which lets callers hand back the result of a failed
// createClientEntity.
void GameEntityManager::destroyClientEntity(EntityID aEntityID)
{
    const bool clientId = aEntityID == NULL_ENTITY || aEntityID >= LowestClientEntityId;
    checkMsg(clientId, "aEntityID == NULL_ENTITY || aEntityID >= lowestClientID()");
    if (!clientId)
        return;
    GameEntityBase* entity = getEntity(aEntityID);
    if (entity == nullptr)
        return;
    // The pawn is detached while the entity still exists; destroyEntity comes after.
    entity->setPawn(nullptr);
    destroyEntity(entity);
}
