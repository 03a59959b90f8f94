/*
 * Passes the entity manager's calls straight on to the connection and keeps no state beyond two
 * references and the RPC adapter built on that connection. Only the tick time and the move
 * intervals are put together here, from values read at each call.
 */
#include "entities/ServerConnectionLink.h"

#include "net/UBWNetDriver.h"
#include "platform/server/ServerConnection.h"

ServerConnectionLink::ServerConnectionLink(ServerConnection& aConnection, const UBWNetDriver& aDriver)
    : mConnection(aConnection), mDriver(aDriver), mRpc(aConnection)
{
}

bool ServerConnectionLink::isOnline() const
{
    return mConnection.online();
}

void ServerConnectionLink::processInput()
{
    mConnection.processInput();
}

void ServerConnectionLink::send()
{
    mConnection.send();
}

void ServerConnectionLink::disconnect(bool aInformServer)
{
    mConnection.disconnect(aInformServer);
}

void ServerConnectionLink::requestEntityUpdate(EntityID aId, const CacheStamps& aStamps)
{
    mConnection.requestEntityUpdate(aId, aStamps);
}

void ServerConnectionLink::addMove(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                                   const DRX::Vector3& aVelocity, float aYaw, float aPitch, float aRoll,
                                   std::uint8_t aPhysics, const Position3D& aGlobalPosition, bool aFlag)
{
    mConnection.addMove(aId, aSpace, aVehicle, aPosition, aVelocity, aYaw, aPitch, aRoll, aPhysics, aGlobalPosition,
                        aFlag);
}

double ServerConnectionLink::lastTickTime() const
{
    const double frequency = mConnection.updateFrequency();
    // A tick count divided by the update frequency gives seconds: tick 25 at frequency 10 is 2.5.
    // The cast keeps the fraction, and a frequency of 0 gives 0 instead of a division by zero.
    return frequency > 0.0 ? static_cast<double>(mConnection.lastTick()) / frequency : 0.0;
}

MoveIntervals ServerConnectionLink::moveIntervals() const
{
    return MoveIntervals{mDriver.MinMoveUpdateInterval, mDriver.MaxMoveUpdateInterval, mDriver.MinSendInterval};
}
