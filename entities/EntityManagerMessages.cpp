// The server's entity callbacks, as the server-message queue replays them.
#include "entities/EntityManager.h"

#include "entities/BWCoordinates.h"
#include "platform/engine/UnPawn.h"
#include "entities/EntityEventHelpers.h"
#include "events/ConnectionEvents.h"
#include "events/EntityEvents.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnActor.h"
#include "platform/server/DebugFilter.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

namespace
{
    // A server position component with this exact value leaves that
    // component where the entity is.
    constexpr float UnchangedPositionComponent = -13000.0f;
    constexpr std::uint8_t PhysicsWalking = PHYS_Walking;

    // The components keep their server order here. The swap to engine axes is left to the
    // ServerToEngine helpers, so the result is not yet an engine location.
    FVector ToFVector(const DRX::Vector3& aVector)
    {
        return FVector(aVector.x, aVector.y, aVector.z);
    }

    // A placement from the server that is not numbers (NaN, infinity) would
    // carry the entity out of the world and overflow every conversion to
    // cells and pixels after it: the message is dropped with a warning.
    bool FinitePlacement(const char* aMessage, EntityID aId, const DRX::Vector3& aPosition,
                         const DRX::Vector3& aVelocity, float aYaw, float aPitch, float aRoll)
    {
        // Callers without a velocity pass a default vector. Only finiteness is tested, so the
        // order of the three angles does not matter, and onRestoreClient can hand in its direction
        // as it comes.
        for (const float value : {aPosition.x, aPosition.y, aPosition.z, aVelocity.x, aVelocity.y, aVelocity.z, aYaw,
                                  aPitch, aRoll})
        {
            if (!std::isfinite(value))
            {
                WARNING_MSG("EntityManager::%s: a placement of entity %d that is not a number dropped\n", aMessage,
                            aId);
                return false;
            }
        }
        return true;
    }
}

FVector EntityManager::serverToEngineLocation(const Position3D& aPosition, const GameEntityBase& aEntity)
{
    return ServerToEngineLocation(ToFVector(aPosition), PawnHeightOffset(aEntity.getPawn()));
}

void EntityManager::onBasePlayerCreate(EntityID aId, EntityTypeID aType, BinaryIStream&)
{
    // The old player goes first, through the pointer and not a map look-up, because it may be in
    // neither map at this moment.
    if (mPlayer != nullptr)
        destroyEntity(mPlayer);
    GameEntityBase* entity = createEntity(aType, aId, 0);
    if (entity == nullptr)
        return;
    mPlayerId = aId;
    entity->setPosition(0, 0, serverToEngineLocation(Position3D(), *entity), FRotator(), PhysicsWalking);
    // The base player starts off-world with an enter count of 0. onCellPlayerCreate later finds it
    // in this map, and its enters bring it into the world.
    mOffWorldEntities[aId] = entity;
    entity->setVisible(true);
    mPlayer = entity;
    // Calls that arrived for this id before the player existed go out now, ahead of the two
    // creation events below.
    replayHeldCalls(entity);
    mControlledEntity = nullptr;

    auto baseCreated = std::make_unique<Event_Entity_ProxyPlayerBaseCreated>();
    baseCreated->mEntityId = aId;
    EmitForEntity(baseCreated.get(), NULL_ENTITY);
    // The event is given up without being deleted, since it has to outlive this function once
    // emitted. Event_Player_Created lives on the stack instead, so it must go out immediately,
    // while it still exists.
    baseCreated.release();
    Event_Player_Created created;
    created.mEntity = entity;
    ARVEventManager::GetInstance().EmitImmediate(&created);
}

void EntityManager::onCellPlayerCreate(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                                       float aYaw, float aPitch, float aRoll, BinaryIStream& aData)
{
    if (!FinitePlacement("onCellPlayerCreate", aId, aPosition, DRX::Vector3(), aYaw, aPitch, aRoll))
        return;
    // The type is read only when an entity has to be made. The player is normally off-world
    // already, so the invalid type goes unused; without an existing entity it is what createEntity
    // would get.
    onEntityCreate(aId, INVALID_ENTITY_TYPE_ID, aSpace, aVehicle, aData);
    onEntityEnter(aId, aSpace, aVehicle);
    onEntityMove(aId, aSpace, aVehicle, aPosition, DRX::Vector3(), aYaw, aPitch, aRoll, PhysicsWalking, false);

    // The player is still off-world here if the enter above did not lift its count over 0. For
    // example, an earlier leave took it from 0 to -1 and the enter brought it back to 0:
    // onEntityMove ignored it, so the placement is set here, and the second enter below makes the
    // count 1 and enters it.
    if (const auto offWorld = mOffWorldEntities.find(aId); offWorld != mOffWorldEntities.end())
    {
        GameEntityBase& entity = *offWorld->second;
        entity.setVisible(true);
        entity.setPosition(aSpace, 0, serverToEngineLocation(aPosition, entity),
                           ServerToEngineRotation(aYaw, aPitch, aRoll), PhysicsWalking);
    }
    // The player's enter count ends one above a normal entity's.
    onEntityEnter(aId, aSpace, aVehicle);
    // Control comes after the enters because onEntityControl looks among the entered entities
    // only.
    onEntityControl(aId, true);

    auto cellCreated = std::make_unique<Event_Entity_ProxyPlayerCellCreated>();
    cellCreated->mEntityId = aId;
    EmitForEntity(cellCreated.get(), NULL_ENTITY);
    cellCreated.release();
}

void EntityManager::onEntityControl(EntityID aId, bool aControl)
{
    // Taking control away clears the slot whatever id is given. Granting it for an id that is not
    // entered also leaves no controlled entity.
    setControlledEntity(aControl ? getEntity(aId) : nullptr);
}

void EntityManager::onEntityEnter(EntityID aId, SpaceID aSpace, EntityID aVehicle)
{
    GameEntityBase* entity = nullptr;
    if (const auto offWorld = mOffWorldEntities.find(aId); offWorld != mOffWorldEntities.end())
    {
        entity = offWorld->second;
        entity->setEnterCount(entity->getEnterCount() + 1);
        // Only the player and client-only entities enter from here. Another server entity just has
        // its enter counted and stays off-world until onEntityCreate moves it.
        if (entity->getEnterCount() > 0 && (entity == mPlayer || !entity->isServerEntity()))
        {
            if (aVehicle != 0)
            {
                ERROR_MSG("ASSERTION FAILED: vehicleID == 0 && \"Client only entities should \" \"not start already "
                          "aboard a vehicle.\"\n%s, %d\n",
                          __FILE__, __LINE__);
            }
            // It leaves the off-world map before it enters, so that it is never found in both. A
            // count left pending for the id is dropped, as the entity now carries its own.
            mOffWorldEntities.erase(offWorld);
            mPendingEnters.erase(aId);
            enterWorld(entity, aSpace, aVehicle);
            replayHeldCalls(entity);
        }
    }
    else if (const auto entered = mEnteredEntities.find(aId); entered != mEnteredEntities.end())
    {
        entity = entered->second;
        entity->setEnterCount(entity->getEnterCount() + 1);
    }
    else if (++mPendingEnters[aId] == 0)
    {
        mPendingEnters.erase(aId);
    }

    // Asks the server for the entity's data, which is how an entity unknown here gets created.
    // Client-only ids mean nothing to the server, and the player and the controlled entity are not
    // asked for once they exist.
    if (mServerLink != nullptr && aId < LowestClientEntityId &&
        (entity == nullptr || (aId != mPlayerId && entity != mControlledEntity)))
        mServerLink->requestEntityUpdate(aId, CacheStamps());
}

void EntityManager::onEntityCreate(EntityID aId, EntityTypeID aType, SpaceID aSpace, EntityID aVehicle,
                                   BinaryIStream&)
{
    GameEntityBase* entity = nullptr;
    if (const auto offWorld = mOffWorldEntities.find(aId); offWorld != mOffWorldEntities.end())
    {
        entity = offWorld->second;
        // Taken out in any case; the enter count below decides which map it goes to. An off-world
        // entity with count 1 enters the world, one with count 0 is put back.
        mOffWorldEntities.erase(offWorld);
    }
    else if (const auto entered = mEnteredEntities.find(aId); entered != mEnteredEntities.end())
    {
        entity = entered->second;
        checkMsg(entity->getEnterCount() > 0, "NewEntity->getEnterCount() > 0");
    }
    else
    {
        const auto pending = mPendingEnters.find(aId);
        const std::int32_t enterCount = pending != mPendingEnters.end() ? pending->second : 0;
        // The new entity inherits the enters counted before it existed. With one pending enter it
        // starts at 1 and goes straight into the world below.
        entity = createEntity(aType, aId, enterCount);
        // Without a class for the type, the enters stay counted and the
        // calls held, for the leave that ends them.
        if (entity == nullptr)
            return;
        mPendingEnters.erase(aId);
    }

    replayHeldCalls(entity);
    if (entity->getEnterCount() > 0)
    {
        if (!isInWorld(entity))
            enterWorld(entity, aSpace, aVehicle);
    }
    else
    {
        const bool inWorld = isInWorld(entity);
        checkMsg(!inWorld, "!isInWorld( NewEntity )");
        if (!inWorld)
            mOffWorldEntities[aId] = entity;
    }
    // A creation carries no placement, so the entity starts at the default position with its
    // pawn's height added. The real position comes with a later onEntityMove, which needs the
    // entity to be entered.
    entity->setPosition(aSpace, aVehicle, serverToEngineLocation(Position3D(), *entity), FRotator(), PhysicsWalking);
}

void EntityManager::onEntityLeave(EntityID aId, const CacheStamps&)
{
    if (const auto entered = mEnteredEntities.find(aId); entered != mEnteredEntities.end())
    {
        GameEntityBase* entity = entered->second;
        const bool counted = entity->getEnterCount() > 0;
        checkMsg(counted, "iter->second->getEnterCount() > 0");
        if (!counted)
            return;
        // Each leave undoes one enter, and only the last destroys. The player, entered twice by
        // onCellPlayerCreate, is still in the world after a single leave. destroyEntity also
        // removes the map entry, so the iterator must not be used afterwards.
        entity->setEnterCount(entity->getEnterCount() - 1);
        if (entity->getEnterCount() == 0)
            destroyEntity(entity);
        return;
    }
    if (const auto offWorld = mOffWorldEntities.find(aId); offWorld != mOffWorldEntities.end())
    {
        GameEntityBase* entity = offWorld->second;
        entity->setEnterCount(entity->getEnterCount() - 1);
        // A count of 0 drops to -1 and the entity stays, waiting for the enter that balances it.
        // Only a count of 1 ends here.
        if (entity->getEnterCount() != 0)
            return;
        mOffWorldEntities.erase(offWorld);
        dropHeldCalls(aId);
        // The player stays the manager's; any other entity is gone.
        if (entity != mPlayer)
            destroyEntity(entity);
        return;
    }
    // An enter followed by a leave ends at 0, and the calls held for the id go with the entry. A
    // leave that comes first stores -1 for the enter still to come.
    if (--mPendingEnters[aId] == 0)
        dropHeldCalls(aId);
}

void EntityManager::onEntityInvisible(EntityID aId)
{
    if (GameEntityBase* entity = getEntity(aId))
        entity->setVisible(false);
}

void EntityManager::onEntityMethod(EntityID aId, std::int32_t aMessageId, BinaryIStream& aData)
{
    GameEntityBase* target = getEntity(aId);
    // getEntity without its flag sees entered entities only, so the player is matched separately
    // and gets its calls while off-world. Calls for other off-world entities are held like those
    // for unknown ids.
    if (target == nullptr && mPlayer != nullptr && mPlayer->getEntityId() == aId)
        target = mPlayer;
    if (target != nullptr)
    {
        dispatchMethod(*target, aMessageId, aData);
        return;
    }

    // This look-up creates an empty list for a new id, which is why the refusal below erases it
    // again. Sixteen entities at the limit of 4096 calls reach the common limit of 65536, after
    // which a call for any id is refused.
    std::vector<HeldCall>& held = mHeldCalls[aId];
    if (held.size() >= MaxHeldCallsPerEntity || mNumHeldCalls >= MaxHeldCalls)
    {
        WARNING_MSG("EntityManager::onEntityMethod: too many calls held for entity %d; message %d dropped\n", aId,
                    aMessageId);
        if (held.empty())
            mHeldCalls.erase(aId);
        aData.finish();
        return;
    }
    // The unread bytes are copied because the stream belongs to the caller and the call is
    // replayed later. A call without arguments still gets an empty stream, since replayHeldCalls
    // dereferences it.
    const int length = aData.remainingLength();
    auto copy = std::make_unique<MemoryOStream>(length);
    if (length > 0)
        copy->addBlob(aData.retrieve(length), length);
    held.push_back(HeldCall{aMessageId, std::move(copy)});
    ++mNumHeldCalls;
}

void EntityManager::onEntityMove(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                                 const DRX::Vector3& aVelocity, float aYaw, float aPitch, float aRoll,
                                 std::uint8_t aPhysics, bool aIsVolatile)
{
    const auto entered = mEnteredEntities.find(aId);
    // The map is checked first, so a move for an entity that is not entered is ignored without a
    // warning. Such a move is not kept for later.
    if (entered == mEnteredEntities.end() || !FinitePlacement("onEntityMove", aId, aPosition, aVelocity, aYaw, aPitch, aRoll))
        return;
    GameEntityBase* entity = entered->second;
    checkMsg(entity != nullptr, "Entity");
    if (entity == nullptr)
        return;

    FVector location = serverToEngineLocation(aPosition, *entity);
    // The server's x, y and z become the engine's Y, Z and X. A position of (-13000, 5, 20) keeps
    // the current Y and takes Z from 5 and X from 20. A kept Z replaces the converted one whole,
    // pawn height included, so the height is not added to it again.
    if (aPosition.x == UnchangedPositionComponent || aPosition.y == UnchangedPositionComponent ||
        aPosition.z == UnchangedPositionComponent)
    {
        const FVector current = entity->getLocation();
        if (aPosition.x == UnchangedPositionComponent)
            location.Y = current.Y;
        if (aPosition.y == UnchangedPositionComponent)
            location.Z = current.Z;
        if (aPosition.z == UnchangedPositionComponent)
            location.X = current.X;
    }
    // Without a server link there is no tick time, and -1 is passed in its place.
    const float time = mServerLink != nullptr ? static_cast<float>(mServerLink->lastTickTime()) : -1.0f;
    entity->move(time, location, ServerToEngineVelocity(ToFVector(aVelocity)), ServerToEngineRotation(aYaw, aPitch, aRoll),
                 aSpace, aVehicle, aPhysics, !aIsVolatile);
}

void EntityManager::onRestoreClient(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                                    const DRX::Vector3& aDirection, BinaryIStream&)
{
    if (mPlayer == nullptr || mPlayer->getEntityId() != aId ||
        !FinitePlacement("onRestoreClient", aId, aPosition, DRX::Vector3(), aDirection.x, aDirection.y, aDirection.z))
        return;
    // A direction is (roll, pitch, yaw).
    mPlayer->setPosition(aSpace, aVehicle, serverToEngineLocation(aPosition, *mPlayer),
                         ServerToEngineRotation(aDirection.z, aDirection.y, aDirection.x), PhysicsWalking);
    // SortedIds returns a separate list, so leaves that erase entities do not disturb the walk,
    // and destroy events go out in id order. Each entity loses one enter: one with a count of 2
    // stays.
    for (const EntityID id : SortedIds(mEnteredEntities))
    {
        if (id != aId)
            onEntityLeave(id, CacheStamps());
    }
}

void EntityManager::onProxyData(std::uint16_t, BinaryIStream& aData)
{
    if (aData.remainingLength() < 1)
    {
        WARNING_MSG("EntityManager::onProxyData: a proxy data message without its kind dropped\n");
        return;
    }
    // The event's id is the first byte of the data, not the message's own id argument. The rest is
    // copied into the event's stream, so a message of one byte gives an event with an empty
    // stream.
    std::uint8_t kind = 0;
    aData >> kind;
    auto event = std::make_unique<Event_Net_ProxyData>();
    event->mProxyDataId = kind;
    event->mData = std::make_unique<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
    const int length = aData.remainingLength();
    if (length > 0)
        event->mData->write(static_cast<const char*>(aData.retrieve(length)), length);
    EmitForEntity(event.get(), NULL_ENTITY);
    event.release();
}

void EntityManager::onVoiceData(const Mercury::Address&, BinaryIStream& aData)
{
    // Voice is not played: the data is discarded unread.
    aData.finish();
}

void EntityManager::onEntitiesReset(bool aKeepPlayerOnBase, bool aDestroyClientEntities)
{
    // The flag is turned around, because clearEntities asks what to destroy: keeping the player on
    // base means aDestroyPlayer is false.
    clearEntities(!aKeepPlayerOnBase, aDestroyClientEntities, false);
}

void EntityManager::onEntitiesReset(bool) {}
void EntityManager::onEntityProperties(EntityID, BinaryIStream&) {}
void EntityManager::onEntityProperty(EntityID, std::int32_t, BinaryIStream&) {}
// The manager keeps no state per space. Entities get their space id from the enter, create, move
// and restore calls.
void EntityManager::onSpaceData(SpaceID, SpaceEntryID, std::uint16_t, const std::string&) {}
void EntityManager::onSpaceGone(SpaceID) {}
void EntityManager::onEnableEntitiesRejected() {}
