// GameProxyPlayer: the local player's side of the client, once per process
// for the life of the game entity manager.
//
// It knows which server entity is the client's own (the bound entity: the
// account before a character is played, the player afterwards) and which
// entity the local player steers (the controlled entity, only while one is
// bound), hands that entity's pawn to the engine's player controller, and
// owns the local player's parts: the log-on (PlayerLogin), map travel
// (PlayerMapTravel), targeting (PlayerTargeting), the performance report and
// status (PlayerStatus), the one-call requests and debug displays
// (PlayerRequests) and the gameplay feature objects (PlayerFeatureSet). The
// entity handlers of all parts live exactly while an entity is bound; the
// permanent ones from the end of construction to the start of destruction.
// Entities are not owned: the entity manager deletes them after their
// Event_Entity_Destroyed, which releases them here. Game thread only.
#pragma once

#include "entities/localplayer/GameProxyPlayerHosts.h"
#include "entities/localplayer/PlayerFeatures.h"
#include "entities/localplayer/PlayerLogin.h"
#include "entities/localplayer/PlayerLoginHost.h"
#include "entities/localplayer/PlayerMapTravel.h"
#include "entities/PlayerProxyState.h"
#include "entities/localplayer/PlayerRequests.h"
#include "entities/localplayer/PlayerStatus.h"
#include "entities/localplayer/PlayerTargeting.h"
#include "events/GameEntitySubject.h"

#include <cstdint>
#include <vector>

class Event_NetIn_onPlayerDataLoaded;
class GameBeing;
class GameEntityBase;
class ServerClock;
class UObject;
struct Event_Entity_Destroyed;
struct Event_Level_PostLoad;
struct Event_Map_Unloaded;
struct Event_Player_Created;
struct Event_Player_EntityControl;
struct Event_Player_PawnCreated;

class GameProxyPlayer final : public PlayerProxyState, private PlayerLoginHost
{
public:
    // The hosts and aClock outlive the proxy.
    GameProxyPlayer(const GameProxyPlayerHosts& aHosts, const ServerClock& aClock);
    virtual ~GameProxyPlayer();
    GameProxyPlayer(const GameProxyPlayer&) = delete;
    GameProxyPlayer& operator=(const GameProxyPlayer&) = delete;

    // The game entity manager's proxy (its GameLocalPlayer's); null before it
    // is made, without GameLocalPlayer::Install, and after the shutdown.
    static GameProxyPlayer* GetInstance();

    // PlayerProxyState.
    GameEntityBase* getEntity() const override { return mEntity; }
    GameEntityBase* getControlledEntity() const override { return mControlledEntity; }
    // Ring travel's rotation override.
    bool takeArrivalRotation(std::int32_t& aPitch, std::int32_t& aYaw, std::int32_t& aRoll) override
    {
        GateTravelBase* gate = mFeatures.getGateTravel();
        return gate != nullptr && gate->takeRotationOverride(aPitch, aYaw, aRoll);
    }

    bool isPlayerDataLoaded() const { return mPlayerDataLoaded; }
    PlayerLogin& getLogin() { return mLogin; }
    PlayerMapTravel& getMapTravel() { return mMapTravel; }
    PlayerTargeting& getTargeting() { return mTargeting; }
    PlayerStatus& getStatus() { return mStatus; }
    PlayerRequests& getRequests() { return mRequests; }
    PlayerFeatureSet& getFeatures() { return mFeatures; }
    const DRX::TypedPropertyTree& getAccountNVP() const { return mLogin.getAccountNVP(); }
    std::int32_t getExp() const { return mStatus.getExp(); }
    std::int32_t getMaxExp() const { return mStatus.getMaxExp(); }
    const std::wstring& getExtraName() const { return mStatus.getExtraName(); }
    bool getPerfDebugText() const { return mStatus.getPerfDebugText(); }
    void setPerfDebugText(bool aEnabled) { mStatus.setPerfDebugText(aEnabled); }

    // Targeting, under the names the rest of the client calls.
    void setTarget(std::int32_t aEntityId) { mTargeting.setTarget(aEntityId); }
    void applyLocalTarget(std::int32_t aEntityId) { mTargeting.applyLocalTarget(aEntityId); }
    void interact(std::int32_t aEntityId) { mTargeting.interact(aEntityId); }
    bool isHostile(const GameBeing& aBeing) const { return mTargeting.isHostile(aBeing); }
    void onEntityHidden(std::int32_t aEntityId) { mTargeting.onEntityHidden(aEntityId); }
    void beginGroundTargeting(const GroundTargetingAbility* aAbility) { mTargeting.beginGroundTargeting(aAbility); }
    void endGroundTargeting(bool aCancelled) { mTargeting.endGroundTargeting(aCancelled); }

    // Makes the feature objects anew (the old ones go), with the statistics
    // and the experience of a fresh player.
    void createFeatures();

    // Changes the controlled entity (null while nothing is bound) and moves
    // the controller to its pawn, or clears the controller's pawn.
    void setControlledEntity(GameEntityBase* aEntity);

    // The collector hook: the engine objects of the local player that the
    // current collection would reclaim.
    void addReferencedObjects(std::vector<UObject*>& aObjects);

    void onPlayerDataLoaded(Event_NetIn_onPlayerDataLoaded* aEvent, void* aSubject);
    void onPlayerCreated(const Event_Player_Created* aEvent, void* aSubject);
    void onEntityControl(const Event_Player_EntityControl* aEvent, void* aSubject);
    void onPawnCreated(const Event_Player_PawnCreated* aEvent, void* aSubject);
    void onMapUnloaded(const Event_Map_Unloaded* aEvent, void* aSubject);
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

    GameProxyPlayerHosts mHosts;
    bool mPlayerDataLoaded = false;
    GameEntityBase* mEntity = nullptr;
    // The bound entity's id, kept so that its handlers can be removed without
    // reaching the entity (which may be gone when the proxy is destroyed).
    std::int32_t mEntityId = 0;
    GameEntityBase* mControlledEntity = nullptr;
    // The parts, in the order they are made; the features first, since
    // the status part registers with their cooldown manager.
    PlayerFeatureSet mFeatures;
    PlayerLogin mLogin;
    PlayerMapTravel mMapTravel;
    PlayerTargeting mTargeting;
    PlayerStatus mStatus;
    PlayerRequests mRequests;
};
