// PlayerMapTravelHost: what the local player's map travel needs of the
// engine, the loading screen and the cooked data. Every operation has a
// neutral default, so the class itself is a valid host that does nothing
// (no engine travel, no local player, no loading screen). The program
// implements it on the engine (PlayerMapTravelEngineHost); tests record the
// calls. Game thread only.
#pragma once

#include "platform/engine/Core.h"
#include "platform/engine/UnMath.h"

#include <cstdint>
#include <string>

class APawn;
class CookedTextType;

class PlayerMapTravelHost
{
public:
    virtual ~PlayerMapTravelHost() = default;

    // The engine runs as the game (not the editor): only then does a map
    // order travel.
    virtual bool isGameEngine() const { return false; }
    // Engine callback 52: server messages wait until the map has loaded.
    virtual void pauseServerMessages() {}
    // Absolute client travel to aUrl ("host/map.umap"; no map = the default
    // map), done by the engine's next frame.
    virtual void travelClient(const FString& aUrl) { (void)aUrl; }

    // The first local player's controller: moved to the place (between the
    // engine's pre- and post-move hooks) and the place kept as the local
    // player's spawn point. Nothing without a local player.
    virtual void placeLocalController(const FVector& aLocation, const FRotator& aRotation)
    {
        (void)aLocation;
        (void)aRotation;
    }
    // Puts the first local player's controller into "PlayerWaiting".
    virtual void setLocalControllerWaiting() {}
    // The pawn of the first local player's controller, or null.
    virtual APawn* getLocalControllerPawn() const { return nullptr; }
    // The first local player's spawn point; false without a local player.
    virtual bool getSpawnPoint(FVector& aLocation, FRotator& aRotation) const
    {
        (void)aLocation;
        (void)aRotation;
        return false;
    }
    // Stops the pawn's turn-in-place animation after it was put somewhere.
    virtual void resetTurnInPlace(APawn& aPawn) { (void)aPawn; }
    // Gives the camera of the proxy's player controller the yaw, then the
    // pitch (engine rotation units); nothing without a controller or a
    // player camera.
    virtual void setPlayerCameraYawPitch(float aYaw, float aPitch)
    {
        (void)aYaw;
        (void)aPitch;
    }

    // The game viewport's loading screen.
    virtual bool hasLoadingScreen() const { return false; }
    // Adds load-screen task aTask unless the loading screen has it already.
    virtual void addLoadScreenTask(std::int32_t aTask) { (void)aTask; }
    virtual void showLoadingScreen() {}
    // Makes every texture keep all its mip levels, waits for texture
    // streaming and flushes the rendering commands.
    virtual void finishTextureStreaming() {}

    // Cooked texts (category 10): asks for the element of aTextId; it
    // arrives as Event_Cache_ElementReady<std::int32_t, CookedTextType>, or
    // its error event. getCookedText is the text an arrived element holds.
    virtual void requestRegionName(std::int32_t aTextId) { (void)aTextId; }
    virtual std::wstring getCookedText(const CookedTextType& aElement) const
    {
        (void)aElement;
        return {};
    }
};

// PlayerMapTravelEngineHost: the map travel's host on the engine stand-in.
//
// Travel is the game engine's client travel; callback 52 goes to the
// engine's callback dispatcher; the local controller and the spawn point
// are the first local player's; the camera is that of the controller the
// proxy holds (GameProxyPlayerEngineHost); the loading screen is the game
// viewport's (none before the interface installs it, nor while no
// appearance pipeline exists to finish its appearance task); the region
// names are the cooked texts of the services set with SetCookedTexts
// (without them a request fails at once, so the list completes with the
// placeholder name). Not built yet, so logged and not pretended: the pawn's
// turn-in-place animation and texture streaming. Game thread only.
class GameEntityServices;
class GameProxyPlayerEngineHost;

class PlayerMapTravelEngineHost final : public PlayerMapTravelHost
{
public:
    // aProxyHost holds the proxy's player controller; it outlives this host.
    explicit PlayerMapTravelEngineHost(const GameProxyPlayerEngineHost& aProxyHost);

    // Where every engine host's cooked texts come from (the start-up sets the
    // cooked data's services); not owned, null: none.
    static void SetCookedTexts(GameEntityServices* aTexts);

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
    void addLoadScreenTask(std::int32_t aTask) override;
    void showLoadingScreen() override;
    void finishTextureStreaming() override;
    void requestRegionName(std::int32_t aTextId) override;
    std::wstring getCookedText(const CookedTextType& aElement) const override;

private:
    const GameProxyPlayerEngineHost& mProxyHost;
};
