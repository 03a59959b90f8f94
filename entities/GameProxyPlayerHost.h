// GameProxyPlayerHost: what the local player proxy needs of the engine, the
// net driver and the user interface: the log-on operations (PlayerLoginHost,
// less the bound entity, which the proxy knows) and the engine's player
// controller. The program implements it on the engine; tests record the
// calls. Game thread only.
#pragma once

#include "entities/PlayerLoginHost.h"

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
