// EntityServerLink: what the entity manager uses of the server connection
// and of the net driver that owns it, while they are bound to it (from
// connected to disconnected). ServerConnectionLink puts it on the
// platform's ServerConnection and UBWNetDriver; tests script their own.
//
// Neither the connection nor the driver belongs to the link; both outlive
// it. Game thread only.
#pragma once

#include "common/DRXPropertyTreeTypes.h"
#include "platform/server/ServerMessageHandler.h"

#include <cstdint>

namespace ARVNetworkManager
{
    class IRpcConnection;
}

// The net driver's [Server] intervals, seconds.
struct MoveIntervals
{
    // A moving pawn sends its movement at most this often...
    float mMinMoveUpdateInterval = 0.05f;
    // ... a still one at least this often.
    float mMaxMoveUpdateInterval = 3.0f;
    // The outgoing bundle is flushed at most this often.
    float mMinSendInterval = 0.05f;
};

class EntityServerLink
{
public:
    virtual ~EntityServerLink() = default;

    virtual bool isOnline() const = 0;
    // Decodes the received server messages into the manager's callbacks.
    virtual void processInput() = 0;
    // Flushes the outgoing bundle.
    virtual void send() = 0;
    // Goes offline, telling the server first when aInformServer.
    virtual void disconnect(bool aInformServer) = 0;
    virtual void requestEntityUpdate(EntityID aId, const CacheStamps& aStamps) = 0;
    virtual void addMove(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                         const DRX::Vector3& aVelocity, float aYaw, float aPitch, float aRoll, std::uint8_t aPhysics,
                         const Position3D& aGlobalPosition, bool aFlag) = 0;
    // The server time of the last tick the server sent (its number over the
    // update frequency), seconds.
    virtual double lastTickTime() const = 0;
    virtual MoveIntervals moveIntervals() const = 0;
    // Where the server call bindings write their calls.
    virtual ARVNetworkManager::IRpcConnection& rpcConnection() = 0;
};
