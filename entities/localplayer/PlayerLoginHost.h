// PlayerLoginHost: what the local player's log-on needs of the engine, the
// net driver, the user interface and the entity manager, which sit above or
// beside the entity model. The local player proxy implements it on the
// engine; tests record the calls. Game thread only.
#pragma once

#include "platform/engine/Core.h"

#include <string_view>

class GameEntityBase;

class PlayerLoginHost
{
public:
    // The user-interface states the log-on switches between.
    enum class UIState
    {
        Startup = 1, // log-on and character screens
        Game = 2,
    };

    // The proxy's bound entity (the account or the player), or null.
    virtual GameEntityBase* getBoundEntity() const = 0;
    // The net driver starts a log-on with the three strings, unchanged.
    virtual void startLogOn(const FString& aLoginUrl, const FString& aAccountName, const FString& aPassword) = 0;
    // The net driver asks the log-on in progress to select the world.
    virtual void selectServer(const FString& aServerName) = 0;
    // Queues the change, unless the interface is in that state already.
    virtual void changeUIState(UIState aState) = 0;
    // Activates every console event of the current level named aName.
    virtual void fireConsoleEvent(std::string_view aName) = 0;
    // The entity manager's return to the engine's entry map.
    virtual void returnToEntryMap() = 0;
    // Going back to the character screens after a log-off: tells the entity
    // manager, resets the local player's spawn location (not its rotation),
    // pauses the server messages (engine callback 52), travels the engine to
    // its default map and, when there is a loading screen, shows it and waits
    // for the level to load. In this order.
    virtual void returnToCharacterScreens() = 0;

protected:
    ~PlayerLoginHost() = default;
};
