// ServerMessageHandler: how the server connection reports what the server
// says about entities and spaces. ServerConnection decodes each server
// message on the game thread (inside its input processing) and makes one of
// these 18 calls on the handler it was given when the log-on completed.
//
// A data stream argument holds the rest of the message (property values,
// method arguments); it is valid only during the call, and whatever the
// handler leaves unread is dropped. Positions, velocities and directions are
// three floats in the server's frame (metres, y up); yaw, pitch and roll are
// radians; a direction is (roll, pitch, yaw).
#pragma once

#include "platform/server/BinaryIStream.h"
#include "platform/server/MercuryAddress.h"
#include "platform/server/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

// A server entity id; ids from 0x40000000 up are the client's own entities.
using EntityID = std::int32_t;
// An entity type's index in "entities/entities.xml"; 0xFFFF is none.
using EntityTypeID = std::uint16_t;
using SpaceID = std::int32_t;
// One entry of a space's data, unique within the space.
using SpaceEntryID = std::uint64_t;
using Position3D = Vector3;
// The versions of an entity's cached property groups that the client holds.
using CacheStamps = std::vector<std::uint32_t>;

inline constexpr EntityID NULL_ENTITY_ID = 0;
inline constexpr EntityTypeID INVALID_ENTITY_TYPE_ID = 0xFFFF;

class ServerMessageHandler
{
public:
    virtual ~ServerMessageHandler() = default;

    // The client's own entity exists on the server's base.
    virtual void onBasePlayerCreate(EntityID aId, EntityTypeID aType, BinaryIStream& aData) = 0;
    // ... and now in a space (its cell part).
    virtual void onCellPlayerCreate(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                                    float aYaw, float aPitch, float aRoll, BinaryIStream& aData) = 0;
    // The client starts (true) or stops controlling the entity's movement.
    virtual void onEntityControl(EntityID aId, bool aControl) = 0;
    virtual void onEntityEnter(EntityID aId, SpaceID aSpace, EntityID aVehicle) = 0;
    virtual void onEntityLeave(EntityID aId, const CacheStamps& aStamps) = 0;
    virtual void onEntityInvisible(EntityID aId) = 0;
    virtual void onEntityCreate(EntityID aId, EntityTypeID aType, SpaceID aSpace, EntityID aVehicle,
                                BinaryIStream& aData) = 0;
    virtual void onEntityProperties(EntityID aId, BinaryIStream& aData) = 0;
    // aPropertyId: the property's index among its type's properties.
    virtual void onEntityProperty(EntityID aId, std::int32_t aPropertyId, BinaryIStream& aData) = 0;
    // aMessageId: the client method's exposed message id; a sub-indexed id
    // is followed by its sub-index byte at the start of aData.
    virtual void onEntityMethod(EntityID aId, std::int32_t aMessageId, BinaryIStream& aData) = 0;
    // aPhysics: the movement mode (1 walking); aIsVolatile: a position the
    // client may smooth rather than jump to.
    virtual void onEntityMove(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                              const Vector3& aVelocity, float aYaw, float aPitch, float aRoll,
                              std::uint8_t aPhysics, bool aIsVolatile) = 0;
    virtual void onSpaceData(SpaceID aSpace, SpaceEntryID aEntryId, std::uint16_t aKey, const std::string& aData) = 0;
    virtual void onSpaceGone(SpaceID aSpace) = 0;
    virtual void onVoiceData(const Mercury::Address& aSource, BinaryIStream& aData) = 0;
    virtual void onProxyData(std::uint16_t aProxyDataId, BinaryIStream& aData) = 0;
    // The server dropped every entity it had sent; the player stays on the
    // base when aKeepPlayerOnBase.
    virtual void onEntitiesReset(bool aKeepPlayerOnBase) { static_cast<void>(aKeepPlayerOnBase); }
    virtual void onRestoreClient(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                                 const Vector3& aDirection, BinaryIStream& aData) = 0;
    // The server refused the client's enableEntities.
    virtual void onEnableEntitiesRejected() {}
};
