/*
 * Owns the game entities and files them by id as entered or off-world. createEntity makes one and
 * records it as live, enterWorld files it under its id, and destroyEntity takes it out of every
 * record before deleting it. Connection changes and engine level callbacks end in clearEntities,
 * whose flags choose what goes. The player and the controlled entity are extra pointers into the
 * same set, so each removal has to keep them in step.
 */
#include "entities/EntityManager.h"

#include "entities/EntityEventHelpers.h"
#include "entities/GameEntityFactory.h"
#include "entities/ServerConnectionLink.h"
#include "events/EntityEvents.h"
#include "events/WorldEvents.h"
#include "platform/engine/Core.h"
#include "platform/server/DebugFilter.h"

#include <algorithm>
#include <utility>

namespace
{
    EntityManager* instance_ = nullptr;
}

EntityManager::EntityManager()
{
    // Done even for a second manager, which then does not become the instance; the destructor
    // unregisters in either case.
    GCallbackEvent->Register(CALLBACK_LevelRemovedFromWorld, this);
    GCallbackEvent->Register(CALLBACK_PostLoadMap, this);
    checkMsg(instance_ == nullptr, "instance_ == NULL");
    if (instance_ != nullptr)
        return;
    instance_ = this;
    IARVEntityManager::SetInstance(this);
}

EntityManager::~EntityManager()
{
    GCallbackEvent->Unregister(CALLBACK_LevelRemovedFromWorld, this);
    GCallbackEvent->Unregister(CALLBACK_PostLoadMap, this);
    // Runs while the instance is still set, so code called during the entities' destruction can
    // still reach the manager.
    destroyAllEntities();
    clearHeldCalls();
    if (IARVEntityManager::GetInstance() == this)
        IARVEntityManager::SetInstance(nullptr);
    if (instance_ == this)
        instance_ = nullptr;
}

EntityManager* EntityManager::Instance()
{
    return instance_;
}

GameEntityBase* EntityManager::FindEntity(EntityID aId, bool aAlsoOffWorld)
{
    return instance_ != nullptr ? instance_->getEntity(aId, aAlsoOffWorld) : nullptr;
}

GameEntityBase* EntityManager::FindControlledEntity()
{
    return instance_ != nullptr ? instance_->getControlledEntity() : nullptr;
}

GameEntityBase* EntityManager::getEntity(EntityID aId, bool aAlsoOffWorld) const
{
    // Entered entities win when an id is filed in both maps.
    if (const auto entered = mEnteredEntities.find(aId); entered != mEnteredEntities.end())
        return entered->second;
    if (aAlsoOffWorld)
    {
        if (const auto offWorld = mOffWorldEntities.find(aId); offWorld != mOffWorldEntities.end())
            return offWorld->second;
    }
    return nullptr;
}

bool EntityManager::isInWorld(const GameEntityBase* aEntity) const
{
    return aEntity != nullptr && mEnteredEntities.count(aEntity->getEntityId()) != 0;
}

void EntityManager::enterWorld(GameEntityBase* aEntity, SpaceID, EntityID)
{
    if (aEntity == nullptr)
        return;
    const EntityID id = aEntity->getEntityId();
    // A different object under the same id is replaced; it must not stay
    // alive and subscribed with nothing holding it.
    if (const auto found = mEnteredEntities.find(id); found != mEnteredEntities.end() && found->second != aEntity)
        destroyEntity(found->second);
    // The same object entering again only rewrites its entry and asks for its appearance once
    // more.
    mEnteredEntities[id] = aEntity;
    aEntity->requestAppearance("EntityManager::enterWorld");
}

GameEntityBase* EntityManager::createEntity(EntityTypeID aType, EntityID aId, std::int32_t aEnterCount)
{
    // The unique pointer frees the entity if a step before the release throws. After that the
    // manager owns it, though no id lookup finds it until it is filed in a map.
    std::unique_ptr<GameEntityBase> entity = GameEntityFactory::GetInstance().create(aType);
    checkMsg(entity != nullptr, "NULL != entity");
    if (entity == nullptr)
        return nullptr;
    entity->init(aId, aEnterCount, aType);
    mLiveEntities.insert(entity.get());
    return entity.release();
}

void EntityManager::destroyEntity(GameEntityBase* aEntity)
{
    // Null is accepted because clearEntities passes mPlayer untested.
    if (aEntity == nullptr || !isLiveEntity(aEntity))
        return;
    const EntityID id = aEntity->getEntityId();
    // Announced while the entity is still filed, so listeners can look it up by its id.
    aEntity->emitDestroyed();
    // The object is compared as well as the id, so another entity filed under the same id keeps
    // its entry.
    if (const auto entered = mEnteredEntities.find(id); entered != mEnteredEntities.end() && entered->second == aEntity)
        mEnteredEntities.erase(entered);
    if (const auto offWorld = mOffWorldEntities.find(id); offWorld != mOffWorldEntities.end() && offWorld->second == aEntity)
        mOffWorldEntities.erase(offWorld);
    if (mPlayer == aEntity)
    {
        mPlayer = nullptr;
        mPlayerId = NULL_ENTITY;
    }
    // Control is given up, and announced, before the delete, so that no one is left holding the
    // pointer through this manager.
    if (mControlledEntity == aEntity)
        setControlledEntity(nullptr);
    mLiveEntities.erase(aEntity);
    delete aEntity;
}

void EntityManager::setControlledEntity(GameEntityBase* aEntity)
{
    // Set before the event goes out, so a handler that asks for the controlled entity gets the new
    // one.
    mControlledEntity = aEntity;
    Event_Player_EntityControl control;
    control.mEntity = aEntity;
    ARVEventManager::GetInstance().EmitImmediate(&control);
}

// Works in order: the player, the off-world entities, the parking of a kept player, then the
// entered entities. The flags for client and server entities govern only the last step.
void EntityManager::clearEntities(bool aDestroyPlayer, bool aDestroyClientEntities, bool aDestroyServerEntities)
{
    if (aDestroyPlayer)
    {
        // Announced once, below, whatever was controlled.
        mControlledEntity = nullptr;
        destroyEntity(mPlayer);
        mPlayer = nullptr;
        mPlayerId = NULL_ENTITY;
        setControlledEntity(nullptr);
    }

    // Off-world entities other than the player are forgotten by the server
    // too: they go, taken out of the map first.
    EntityMap offWorld = std::exchange(mOffWorldEntities, EntityMap());
    for (const EntityID id : SortedIds(offWorld))
    {
        if (GameEntityBase* entity = offWorld[id]; entity != mPlayer)
            destroyEntity(entity);
    }

    // A kept player is refiled as off-world, even if it was there before, since the map was just
    // emptied. Leaving the entered map also keeps it out of the loop below, so it is neither
    // destroyed nor loses control there.
    if (!aDestroyPlayer && mPlayer != nullptr)
    {
        mOffWorldEntities[mPlayerId] = mPlayer;
        mPlayer->setEnterCount(mPlayer->getEnterCount() - 1);
        mPlayer->setPawn(nullptr);
        if (const auto entered = mEnteredEntities.find(mPlayerId);
            entered != mEnteredEntities.end() && entered->second == mPlayer)
            mEnteredEntities.erase(entered);
    }

    for (const EntityID id : SortedIds(mEnteredEntities))
    {
        // Looked up afresh, because destroying an earlier entity may have removed this one.
        GameEntityBase* entity = getEntity(id);
        if (entity == nullptr)
            continue;
        // Control ends for an entered entity even when the flags let it live.
        if (entity == mControlledEntity)
            setControlledEntity(nullptr);
        // The id alone tells the two kinds apart: above the limit is the client's, below it the
        // server's, and the limit itself is neither.
        const bool clientOnly = id > LowestClientEntityId;
        const bool server = id < LowestClientEntityId;
        if ((clientOnly && aDestroyClientEntities) || (server && aDestroyServerEntities))
            destroyEntity(entity);
    }

    mPendingEnters.clear();
    clearHeldCalls();
}

std::vector<EntityID> EntityManager::SortedIds(const EntityMap& aMap)
{
    std::vector<EntityID> ids;
    ids.reserve(aMap.size());
    for (const auto& entry : aMap)
        ids.push_back(entry.first);
    // Gives the loops a fixed ascending order; being a copy, the list also stays valid while
    // entries are erased.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void EntityManager::destroyAllEntities()
{
    // All records are emptied before the first event, so listeners find none of these entities by
    // id. Unlike clearEntities, this sends no control event.
    GameEntityBase* const player = std::exchange(mPlayer, nullptr);
    mPlayerId = NULL_ENTITY;
    mControlledEntity = nullptr;
    EntityMap entered = std::exchange(mEnteredEntities, EntityMap());
    EntityMap offWorld = std::exchange(mOffWorldEntities, EntityMap());
    std::vector<GameEntityBase*> entities;
    for (EntityMap* map : {&entered, &offWorld})
    {
        for (const EntityID id : SortedIds(*map))
            entities.push_back((*map)[id]);
    }
    // A player filed in neither map is added here; one already collected must not be, or it would
    // be deleted twice.
    if (player != nullptr && entered.count(player->getEntityId()) == 0 && offWorld.count(player->getEntityId()) == 0)
        entities.push_back(player);
    for (GameEntityBase* entity : entities)
    {
        entity->emitDestroyed();
        mLiveEntities.erase(entity);
        delete entity;
    }
}

void EntityManager::loggedOff()
{
    INFO_MSG("EntityManager::loggedOff\n");
    // The player is parked off-world, client entities stay and server entities go.
    clearEntities(false, false, true);
}

void EntityManager::connected(ServerConnection& aConnection, UBWNetDriver& aDriver)
{
    connected(std::make_unique<ServerConnectionLink>(aConnection, aDriver));
}

void EntityManager::connected(std::unique_ptr<EntityServerLink> aLink)
{
    if (mServerLink != nullptr)
    {
        INFO_MSG("EntityManager::connected: Already got a connection!\n");
        // A second connection first ends the old one in full, which destroys the player and the
        // server entities.
        disconnected();
    }
    INFO_MSG("EntityManager::connected\n");
    mServerLink = std::move(aLink);
    mTimeSinceMove = 0.0;
    mTimeSinceSend = 0.0;
}

void EntityManager::disconnected()
{
    INFO_MSG("EntityManager::disconnected\n");
    // The link goes first, so code run while the entities are destroyed finds none.
    mServerLink.reset();
    clearEntities(true, false, true);
    GCallbackEvent->Send(CALLBACK_ResumeServerMessages);
    mNextClientEntityId = FirstClientEntityId;
}

void EntityManager::Send(ECallbackEventType aType)
{
    // The callback without an object is taken as a loaded map, the one with an object as a removed
    // level; each handler checks the type again.
    onPostLoadMap(aType);
}

void EntityManager::Send(ECallbackEventType aType, UObject* aObject)
{
    onLevelRemovedFromWorld(aType, aObject);
}

void EntityManager::onPostLoadMap(ECallbackEventType aType)
{
    checkMsg(aType == CALLBACK_PostLoadMap, "InType==CALLBACK_PostLoadMap");
    if (aType != CALLBACK_PostLoadMap)
        return;
    if (mServerLink != nullptr && mServerLink->isOnline())
        GCallbackEvent->Send(CALLBACK_ResumeServerMessages);
    const Event_Level_PostLoad loaded;
    ARVEventManager::GetInstance().EmitImmediate(&loaded);
}

void EntityManager::onLevelRemovedFromWorld(ECallbackEventType aType, UObject* aLevel)
{
    checkMsg(aType == CALLBACK_LevelRemovedFromWorld, "InType==CALLBACK_LevelRemovedFromWorld");
    // Acts only when the level is null; the removal of a particular level changes nothing here.
    if (aType != CALLBACK_LevelRemovedFromWorld || aLevel != nullptr)
        return;
    // Client entities go, server entities stay filed and the player is parked off-world, all
    // before the unload is announced.
    clearEntities(false, true, false);
    const Event_Map_Unloaded unloaded;
    ARVEventManager::GetInstance().EmitImmediate(&unloaded);
}
