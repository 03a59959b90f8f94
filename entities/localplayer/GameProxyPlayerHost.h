// GameProxyPlayerHost: what the local player proxy needs of the engine, the
// net driver and the user interface: the log-on operations (PlayerLoginHost,
// less the bound entity, which the proxy knows) and the engine's player
// controller. The program implements it on the engine; tests record the
// calls. Game thread only.
#pragma once

#include "entities/localplayer/PlayerLoginHost.h"

#include <vector>

class APawn;

class GameProxyPlayerHost
{
public:
    virtual void startLogOn(const FString& aLoginUrl, const FString& aAccountName, const FString& aPassword) = 0;
    virtual void selectServer(const FString& aServerName) = 0;
    virtual void changeUIState(PlayerLoginHost::UIState aState) = 0;
    virtual void fireConsoleEvent(std::string_view aName) = 0;
    virtual void returnToEntryMap() = 0;
    virtual void returnToCharacterScreens() = 0;

    // Takes the controller of the engine's first local player when none is
    // held (outside play-in-editor also making it the autonomous proxy and
    // moving the controlled and the bound entity's pawns to it).
    virtual void acquirePlayerController() = 0;
    virtual bool hasPlayerController() const = 0;
    // The controller's script events: "GivePawn" (also making the
    // controller the pawn's owner and, outside the editor, the pawn an
    // autonomous proxy) and "ClearPawn".
    virtual void givePawn(APawn& aPawn) = 0;
    virtual void clearPawn() = 0;
    // Forgets the controller and the engine objects made for the local
    // player; the garbage collector reclaims them.
    virtual void forgetEngineObjects() = 0;

protected:
    ~GameProxyPlayerHost() = default;
};

// GameProxyPlayerEngineHost: the local player proxy's host on the engine
// stand-in and the net driver.
//
// The log-on goes through the net driver's own log-on path
// (UBWNetDriver::Connect, UBWNetDriver::SelectServer). The way back to the
// entry map and to the character screens is the entity manager's
// returnToDefaultMap; only the way to the character screens (a log-off,
// after which the server sends the account again) first pauses the server
// messages (engine callback 52). The player controller is the first local
// player's; the host holds it (not owned) until the proxy forgets its engine
// objects, and reports it to the garbage collector through
// addReferencedObjects, which the entity manager's collector hook calls.
// Without a user interface its requests are logged; console events go to the
// level scripts (LevelScriptEvents). Game thread only.
class APlayerController;
class FArchive;
class EntityManager;
class GameEntityBase;
class PlayerProxyState;
class UObject;

class GameProxyPlayerEngineHost final : public GameProxyPlayerHost
{
public:
    // aEntities (may be null) hears of a log-off; it outlives the host.
    explicit GameProxyPlayerEngineHost(EntityManager* aEntities = nullptr);
    virtual ~GameProxyPlayerEngineHost();
    GameProxyPlayerEngineHost(const GameProxyPlayerEngineHost&) = delete;
    GameProxyPlayerEngineHost& operator=(const GameProxyPlayerEngineHost&) = delete;

    // The proxy whose controlled and bound entities get the controller's
    // place when the controller is taken; null (the default) moves no pawn.
    void setProxyState(const PlayerProxyState* aProxy) { mProxy = aProxy; }

    void startLogOn(const FString& aLoginUrl, const FString& aAccountName, const FString& aPassword) override;
    void selectServer(const FString& aServerName) override;
    void changeUIState(PlayerLoginHost::UIState aState) override;
    // Where changeUIState goes (the user-interface manager, installed at
    // start-up); null logs the request.
    using UIStateSink = void (*)(int aState);
    static void setUIStateSink(UIStateSink aSink);
    void fireConsoleEvent(std::string_view aName) override;
    void returnToEntryMap() override;
    // Tells the entity manager of the log-off, resets the local player's
    // spawn location (not its rotation), then as returnToEntryMap. The
    // proxy's map travel adds the loading screen (PlayerMapTravel::onLogOffTravel).
    void returnToCharacterScreens() override;

    // With the pawns of the proxy's controlled and bound entities (see
    // setProxyState).
    void acquirePlayerController() override;
    // Takes the first local player's controller when none is held; outside
    // play-in-editor makes it the autonomous proxy and copies its location
    // and rotation to aControlledPawn, then to aBoundPawn (each may be null).
    void acquirePlayerController(APawn* aControlledPawn, APawn* aBoundPawn);
    bool hasPlayerController() const override { return mPlayerController != nullptr; }
    APlayerController* getPlayerController() const { return mPlayerController; }
    void givePawn(APawn& aPawn) override;
    void clearPawn() override;
    void forgetEngineObjects() override;

    // The collector hook: the held controller, when the collection has not
    // reached it otherwise.
    void addReferencedObjects(std::vector<UObject*>& aObjects) const;
    // The collector hook's serialize route: the held controller.
    void serializeReferences(FArchive& aArchive);

private:
    EntityManager* mEntities;
    const PlayerProxyState* mProxy = nullptr;
    APlayerController* mPlayerController = nullptr;
};
