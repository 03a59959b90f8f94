// GameProxyPlayer: the local player's side of the client, once per process
// for the life of the game entity manager.
//
// It knows which server entity is the client's own (the bound entity: the
// account before a character is played, the player afterwards) and which
// entity the local player steers (the controlled entity, only while one is
// bound), hands that entity's pawn to the engine's player controller, and
// runs the log-on through PlayerLogin. The entity handlers live exactly
// while an entity is bound; the permanent ones from the end of construction
// to the start of destruction. Entities are not owned: the entity manager
// deletes them after their Event_Entity_Destroyed, which releases them here.
//
// Not built here yet: the gameplay feature objects, map travel, targeting,
// the performance report and the debug displays. Game thread only.
#pragma once

#include "entities/PlayerLogin.h"
#include "entities/PlayerLoginHost.h"
#include "events/GameEntitySubject.h"

#include <cstdint>

class Event_NetIn_onPlayerDataLoaded;
class GameEntityBase;
class GameProxyPlayerHost;
struct Event_Entity_Destroyed;
struct Event_Level_PostLoad;
struct Event_Player_Created;
struct Event_Player_EntityControl;

class GameProxyPlayer final : private PlayerLoginHost
{
public:
    // aHost outlives the proxy.
    explicit GameProxyPlayer(GameProxyPlayerHost& aHost);
    virtual ~GameProxyPlayer();
    GameProxyPlayer(const GameProxyPlayer&) = delete;
    GameProxyPlayer& operator=(const GameProxyPlayer&) = delete;

    GameEntityBase* getEntity() const { return mEntity; }
    GameEntityBase* getControlledEntity() const { return mControlledEntity; }
    bool isPlayerDataLoaded() const { return mPlayerDataLoaded; }
    bool getPerfDebugText() const { return mPerfDebugText; }
    void setPerfDebugText(bool aEnabled) { mPerfDebugText = aEnabled; }
    PlayerLogin& getLogin() { return mLogin; }

    // Changes the controlled entity (null while nothing is bound) and moves
    // the controller to its pawn, or clears the controller's pawn.
    void setControlledEntity(GameEntityBase* aEntity);

    void onPlayerDataLoaded(Event_NetIn_onPlayerDataLoaded* aEvent, void* aSubject);
    void onPlayerCreated(const Event_Player_Created* aEvent, void* aSubject);
    void onEntityControl(const Event_Player_EntityControl* aEvent, void* aSubject);
    void onLevelPostLoad(const Event_Level_PostLoad* aEvent, void* aSubject);
    void onEntityDestroyed(const Event_Entity_Destroyed* aEvent, GameEntitySubject aSubject);

private:
    void connectEvents();
    void disconnectEvents();
    void connectEntityEvents();
    void disconnectEntityEvents();
    // Forgets the controlled entity, leaving it where it stands (walking),
    // and clears the controller's pawn.
    void releaseControlledEntity();
    static void placeWhereItStands(GameEntityBase& aEntity);

    // PlayerLoginHost
    GameEntityBase* getBoundEntity() const override { return mEntity; }
    void startLogOn(const FString& aLoginUrl, const FString& aAccountName, const FString& aPassword) override;
    void selectServer(const FString& aServerName) override;
    void changeUIState(UIState aState) override;
    void fireConsoleEvent(std::string_view aName) override;
    void returnToEntryMap() override;
    void returnToCharacterScreens() override;

    GameProxyPlayerHost& mHost;
    bool mPlayerDataLoaded = false;
    GameEntityBase* mEntity = nullptr;
    // The bound entity's id, kept so that its handlers can be removed without
    // reaching the entity (which may be gone when the proxy is destroyed).
    std::int32_t mEntityId = 0;
    GameEntityBase* mControlledEntity = nullptr;
    bool mPerfDebugText = false;
    PlayerLogin mLogin;
};
