/*
 * Follows a player's archetype, duels and threatened mobs from network events, gives its pawn an
 * avatar filter and sends reload requests. The duel and threat handlers change their set first and
 * then refresh the other entity, whose interaction may depend on it. The sets hold ids and not
 * pointers, so an entity may appear or vanish without leaving a dangling entry.
 */
#include "entities/GamePlayer.h"

#include "entities/BWAvatarFilter.h"
#include "entities/EntityEventHelpers.h"
#include "entities/EntityManager.h"
#include "entities/GameEntityServices.h"
#include "events/EntityEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnPawn.h"

#include <memory>
#include <utility>

namespace
{
    // The hostility of aEntityId towards the local player may have changed.
    void RefreshInteraction(std::int32_t aEntityId)
    {
        // An id with no entity, or with one that is not a GameEntity, is skipped; the caller's set
        // has already been changed by then.
        if (auto* entity = dynamic_cast<GameEntity*>(EntityManager::FindEntity(aEntityId, false)))
            entity->updateInteraction();
    }
}

GamePlayer::GamePlayer() = default;

GamePlayer::~GamePlayer()
{
    mThreatenedMobs.clear();
    mDuelEntities.clear();
}

void GamePlayer::connectEvents()
{
    GameBeing::connectEvents();
    ConnectForEntity(mEntityId, this, &GamePlayer::onArchetypeUpdate);
    // Connected for all entities, unlike its neighbours, because onPvpUpdate must also hear about
    // the entity the local player controls. It therefore needs the matching plain Disconnect in
    // disconnectEvents.
    ARVEventManager::GetInstance().Connect(this, &GamePlayer::onPvpUpdate);
    ConnectForEntity(mEntityId, this, &GamePlayer::onDuelEntitiesSet);
    ConnectForEntity(mEntityId, this, &GamePlayer::onDuelEntitiesRemove);
    ConnectForEntity(mEntityId, this, &GamePlayer::onDuelEntitiesClear);
    ConnectForEntity(mEntityId, this, &GamePlayer::onThreatenedMobsUpdate);
}

void GamePlayer::disconnectEvents()
{
    DisconnectForEntity(mEntityId, this, &GamePlayer::onArchetypeUpdate);
    ARVEventManager::GetInstance().Disconnect(this, &GamePlayer::onPvpUpdate);
    DisconnectForEntity(mEntityId, this, &GamePlayer::onDuelEntitiesSet);
    DisconnectForEntity(mEntityId, this, &GamePlayer::onDuelEntitiesRemove);
    DisconnectForEntity(mEntityId, this, &GamePlayer::onDuelEntitiesClear);
    DisconnectForEntity(mEntityId, this, &GamePlayer::onThreatenedMobsUpdate);
    GameBeing::disconnectEvents();
}

void GamePlayer::onPawnAttached()
{
    GameBeing::onPawnAttached();
    APawn* pawn = mPawn;
    checkMsg(pawn != nullptr, "NULL != pawn");
    if (pawn == nullptr)
        return;
    UBWAvatarFilter* filter = ConstructObject<UBWAvatarFilter>();
    // Assigned even when construction failed, which leaves the pawn without a filter; the check at
    // the end reports that.
    pawn->Filter = filter;
    if (filter != nullptr)
        filter->Entity = pawn;
    checkMsg(pawn->Filter != nullptr, "NULL != pawn->Filter");
}

// The unique_ptr owns the request until emit has returned, so an exception on the way frees it.
// Without the release it would be deleted a second time.
void GamePlayer::requestReload(std::uint8_t aReloadType)
{
    auto request = std::make_unique<Event_NetOut_RequestReload>();
    request->setProperty("aReloadType", static_cast<unsigned char>(aReloadType));
    request->emit(ARVEventManager::GetInstance(), true);
    request.release(); // the hub owns it now
}

// An event without the property leaves the previous archetype in place.
void GamePlayer::onArchetypeUpdate(Event_NetIn_onArchetypeUpdate* aEvent, GameEntitySubject)
{
    std::int32_t archetype = 0;
    if (aEvent->getProperty("archetype", archetype))
        mArchetype = archetype;
}

void GamePlayer::onPvpUpdate(const Event_Player_PvpUpdate* aEvent, void*)
{
    const std::int32_t controlled = GameEntityServices::Get().getControlledEntityId();
    // Hostility has two sides, so a change on either one counts. If this player is 12 and the
    // local player controls 7, events for 12 and 7 refresh and one for 30 does not. The
    // NULL_ENTITY test keeps an event with that id from matching when nothing is controlled.
    if (aEvent->mEntityId == mEntityId || (controlled != NULL_ENTITY && aEvent->mEntityId == controlled))
        updateInteraction();
}

// Adds to the duels already known and does not replace them: with 3 stored, a list of 3 and 5
// leaves both, and both are refreshed. An element that does not read as an integer is skipped and
// the rest still count.
void GamePlayer::onDuelEntitiesSet(Event_NetIn_onDuelEntitiesSet* aEvent, GameEntitySubject)
{
    DRX::TypedPropertyList entityList;
    const bool found = aEvent->getProperty("aEntityList", entityList);
    checkMsg(found, "aEvent->getChildList(\"aEntityList\", entityList)");
    if (!found)
        return;
    for (const auto& element : entityList)
    {
        std::int32_t entityID = 0;
        if (!element.getProperty(entityID))
            continue;
        mDuelEntities.insert(entityID);
        RefreshInteraction(entityID);
    }
}

void GamePlayer::onDuelEntitiesRemove(Event_NetIn_onDuelEntitiesRemove* aEvent, GameEntitySubject)
{
    std::int32_t entityID = 0;
    const bool found = aEvent->getProperty("aEntityId", entityID);
    checkMsg(found, "aEvent->getProperty<int32>(\"aEntityId\", entityID)");
    if (!found)
        return;
    // Erasing an id that is not in the set does nothing, and the entity is refreshed all the same.
    mDuelEntities.erase(entityID);
    RefreshInteraction(entityID);
}

void GamePlayer::onDuelEntitiesClear(Event_NetIn_onDuelEntitiesClear*, GameEntitySubject)
{
    // Emptied first, so that each refresh already sees no duel.
    const EntityIdSet previous = std::exchange(mDuelEntities, EntityIdSet());
    for (const std::int32_t entityID : previous)
        RefreshInteraction(entityID);
}

// Carries one mob per event: any nonzero flag adds it, zero removes it. Both properties must be
// present, otherwise the set stays as it was.
void GamePlayer::onThreatenedMobsUpdate(Event_NetIn_onThreatenedMobsUpdate* aEvent, GameEntitySubject)
{
    std::int32_t entityID = 0;
    unsigned char hasThreat = 0;
    const bool hasId = aEvent->getProperty("EntityId", entityID);
    checkMsg(hasId, "aEvent->getProperty<int32>(\"EntityId\", entityID)");
    const bool hasFlag = aEvent->getProperty("HasThreat", hasThreat);
    checkMsg(hasFlag, "aEvent->getProperty<uint8>(\"HasThreat\", hasThreat)");
    if (!hasId || !hasFlag)
        return;
    if (hasThreat != 0)
        mThreatenedMobs.insert(entityID);
    else
        mThreatenedMobs.erase(entityID);
    // Runs after either change, so the mob is refreshed both when the threat begins and when it
    // ends.
    RefreshInteraction(entityID);
}
