// ServerConnectionLink: the entity manager's EntityServerLink on the
// platform's ServerConnection and the UBWNetDriver that owns it. The
// intervals are read from the driver at each use, as the driver keeps them.
// Both must outlive the link (the manager drops it in disconnected, which
// the driver calls before the connection goes). Game thread only.
#pragma once

#include "entities/EntityServerLink.h"
#include "net/rpc/RpcServerConnection.h"

class ServerConnection;
class UBWNetDriver;

class ServerConnectionLink final : public EntityServerLink
{
public:
    ServerConnectionLink(ServerConnection& aConnection, const UBWNetDriver& aDriver);

    bool isOnline() const override;
    void processInput() override;
    void send() override;
    void disconnect(bool aInformServer) override;
    void requestEntityUpdate(EntityID aId, const CacheStamps& aStamps) override;
    void addMove(EntityID aId, SpaceID aSpace, EntityID aVehicle, const Position3D& aPosition,
                 const DRX::Vector3& aVelocity, float aYaw, float aPitch, float aRoll, std::uint8_t aPhysics,
                 const Position3D& aGlobalPosition, bool aFlag) override;
    double lastTickTime() const override;
    MoveIntervals moveIntervals() const override;
    ARVNetworkManager::IRpcConnection& rpcConnection() override { return mRpc; }

private:
    ServerConnection& mConnection;
    const UBWNetDriver& mDriver;
    ARVNetworkManager::RpcServerConnection mRpc;
};
