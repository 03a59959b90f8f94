// PlayerMapTravelEngineHost: the map travel's host on the engine stand-in.
//
// Travel is the game engine's client travel; callback 52 goes to the
// engine's callback dispatcher; the local controller and the spawn point
// are the first local player's; the camera is that of the controller the
// proxy holds (GameProxyPlayerEngineHost). Not built yet, so logged and not
// pretended: the loading screen (there is none, so no load-screen task is
// added), the pawn's turn-in-place animation, texture streaming, and cooked
// texts (a region-name request fails at once, so the list completes with
// the placeholder name). Game thread only.
#pragma once

#include "entities/PlayerMapTravelHost.h"

class GameProxyPlayerEngineHost;

class PlayerMapTravelEngineHost final : public PlayerMapTravelHost
{
public:
    // aProxyHost holds the proxy's player controller; it outlives this host.
    explicit PlayerMapTravelEngineHost(const GameProxyPlayerEngineHost& aProxyHost);

    bool isGameEngine() const override;
    void pauseServerMessages() override;
    void travelClient(const FString& aUrl) override;
    void placeLocalController(const FVector& aLocation, const FRotator& aRotation) override;
    void setLocalControllerWaiting() override;
    APawn* getLocalControllerPawn() const override;
    bool getSpawnPoint(FVector& aLocation, FRotator& aRotation) const override;
    void resetTurnInPlace(APawn& aPawn) override;
    void setPlayerCameraYawPitch(float aYaw, float aPitch) override;
    bool hasLoadingScreen() const override;
    void finishTextureStreaming() override;
    void requestRegionName(std::int32_t aTextId) override;

private:
    const GameProxyPlayerEngineHost& mProxyHost;
};
