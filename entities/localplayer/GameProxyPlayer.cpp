/*
 * Turns hub events into two pieces of state, the bound entity and the controlled entity, and keeps
 * the engine's player controller in step with the second. onPlayerCreated binds an entity;
 * onEntityControl and onPawnCreated lead to setControlledEntity, which gives the controller a pawn
 * or clears it; onMapUnloaded and onEntityDestroyed release control again. Engine work goes
 * through mHosts.core, whose controller must be held before a pawn can be given. The parts are
 * connected and disconnected together with the proxy's own handlers.
 */
#include "entities/localplayer/GameProxyPlayer.h"

#include "entities/EntityEventHelpers.h"
#include "entities/GameAccount.h"
#include "entities/GameEntityBase.h"
#include "entities/GameEntityManager.h"
#include "entities/GameEntityServices.h"
#include "entities/localplayer/GameProxyPlayerHost.h"
#include "entities/localplayer/LocalPlayer.h"

#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "events/WorldEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/UnActor.h"

GameProxyPlayer::GameProxyPlayer(const GameProxyPlayerHosts& aHosts, const ServerClock& aClock)
    : mHosts(aHosts), mLogin(*this), mMapTravel(*this, aHosts.travel, aClock), mTargeting(*this, aHosts.targeting),
      mStatus(*this, aHosts.status, mFeatures), mRequests(*this, aHosts.requests)
{
    // The listeners and the features are set up before connectEvents, so the first event from the
    // hub already finds them in place.
    mMapTravel.setAppearanceJobListener([this] { mStatus.countAppearanceJob(); });
    mMapTravel.setRefusedMapListener([this] { mLogin.disconnect(); });
    createFeatures();
    connectEvents();
}

GameProxyPlayer::~GameProxyPlayer()
{
    disconnectEvents();
    if (mEntity != nullptr)
        disconnectEntityEvents();
}

GameProxyPlayer* GameProxyPlayer::GetInstance()
{
    GameEntityManager* manager = GameEntityManager::Instance();
    // A local player of another type than GameLocalPlayer gives null as well, so callers have to
    // test the result.
    auto* player = manager != nullptr ? dynamic_cast<GameLocalPlayer*>(manager->getLocalPlayer()) : nullptr;
    return player != nullptr ? &player->proxy() : nullptr;
}

void GameProxyPlayer::createFeatures()
{
    // Runs from the constructor and again for every Event_Player_Created, so the flag holds only
    // for the current features and needs a new onPlayerDataLoaded to become true again.
    mPlayerDataLoaded = false;
    mFeatures.create();
    mMapTravel.resetCurrentMapPath();
    // Has to follow mFeatures.create(), because the status part registers with the cooldown
    // manager of the new features.
    mStatus.onFeaturesCreated();
}

// Every connection made here needs its counterpart in disconnectEvents; a handler left on the hub
// would be called on a destroyed proxy.
void GameProxyPlayer::connectEvents()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &GameProxyPlayer::onPlayerDataLoaded);
    hub.Connect(this, &GameProxyPlayer::onPlayerCreated);
    hub.Connect(this, &GameProxyPlayer::onEntityControl);
    hub.Connect(this, &GameProxyPlayer::onPawnCreated);
    hub.Connect(this, &GameProxyPlayer::onMapUnloaded);
    mRequests.connectEvents();
    hub.Connect(this, &GameProxyPlayer::onLevelPostLoad);
    mMapTravel.connectEvents();
    mStatus.connectEvents();
}

void GameProxyPlayer::disconnectEvents()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &GameProxyPlayer::onPlayerDataLoaded);
    hub.Disconnect(this, &GameProxyPlayer::onPlayerCreated);
    hub.Disconnect(this, &GameProxyPlayer::onEntityControl);
    hub.Disconnect(this, &GameProxyPlayer::onPawnCreated);
    hub.Disconnect(this, &GameProxyPlayer::onMapUnloaded);
    mRequests.disconnectEvents();
    hub.Disconnect(this, &GameProxyPlayer::onLevelPostLoad);
    mMapTravel.disconnectEvents();
    mStatus.disconnectEvents();
}

void GameProxyPlayer::connectEntityEvents()
{
    // Stored first, since all connections below are made under this id and disconnectEntityEvents
    // removes them under the same one.
    mEntityId = mEntity->getEntityId();
    mStatus.connectEntityEvents(mEntityId);
    ConnectForEntity(mEntityId, this, &GameProxyPlayer::onEntityDestroyed);
    mTargeting.connectEntityEvents(mEntityId);
    mRequests.connectEntityEvents(mEntityId);
    mMapTravel.connectEntityEvents(mEntityId);
    mFeatures.connectEntityEvents(mEntityId);
}

void GameProxyPlayer::disconnectEntityEvents()
{
    mStatus.disconnectEntityEvents(mEntityId);
    DisconnectForEntity(mEntityId, this, &GameProxyPlayer::onEntityDestroyed);
    mTargeting.disconnectEntityEvents(mEntityId);
    mRequests.disconnectEntityEvents(mEntityId);
    mMapTravel.disconnectEntityEvents(mEntityId);
    mFeatures.disconnectEntityEvents(mEntityId);
    // Cleared last, because each removal above still needs the id.
    mEntityId = 0;
}

void GameProxyPlayer::onPlayerDataLoaded(Event_NetIn_onPlayerDataLoaded*, void*)
{
    mPlayerDataLoaded = true;
}

void GameProxyPlayer::onPlayerCreated(const Event_Player_Created* aEvent, void*)
{
    // The features are replaced before connectEntityEvents, so the entity handlers attach to the
    // new objects. The replacement also takes place when the event is then turned away below.
    createFeatures();
    checkMsg(mEntity == nullptr, "NULL == mEntity");
    if (mEntity != nullptr || aEvent->mEntity == nullptr)
        return;
    mEntity = aEvent->mEntity;
    connectEntityEvents();
    // An account leads to the startup interface and takes the controller at once. For any other
    // entity only the interface changes here; the controller is taken in onEntityControl or
    // onLevelPostLoad.
    if (dynamic_cast<GameAccount*>(mEntity) != nullptr)
    {
        mHosts.core.changeUIState(UIState::Startup);
        mHosts.core.acquirePlayerController();
    }
    else
    {
        mHosts.core.changeUIState(UIState::Game);
    }
}

void GameProxyPlayer::placeWhereItStands(GameEntityBase& aEntity)
{
    // Feeds the entity's own space, vehicle, location and rotation back to it, so the movement
    // mode is the only new value.
    aEntity.setPosition(aEntity.getSpaceId(), aEntity.getVehicleId(), aEntity.getLocation(), aEntity.getRotation(),
                        PHYS_Walking);
}

void GameProxyPlayer::releaseControlledEntity()
{
    GameEntityBase* previous = mControlledEntity;
    // Dropped before the controller test, so the pointer is gone even when no controller is held;
    // in that case the entity is not placed and no pawn is cleared.
    mControlledEntity = nullptr;
    if (!mHosts.core.hasPlayerController())
        return;
    if (previous != nullptr)
        placeWhereItStands(*previous);
    mHosts.core.clearPawn();
}

void GameProxyPlayer::onEntityDestroyed(const Event_Entity_Destroyed*, GameEntitySubject)
{
    // The handler is connected under the bound entity's id only, so it is the bound entity that
    // goes. Control is released first, while the entity still exists and can be placed.
    releaseControlledEntity();
    checkMsg(mEntity != nullptr, "NULL != mEntity");
    if (mEntity == nullptr)
        return;
    disconnectEntityEvents();
    mEntity = nullptr;
    // Only forgotten: the engine's collector reclaims them.
    mTargeting.forgetTargetObjects();
    mRequests.forgetLosActor();
    mHosts.core.forgetEngineObjects();
}

void GameProxyPlayer::onEntityControl(const Event_Player_EntityControl* aEvent, void*)
{
    // Control is set before the controller is taken, because the engine host reads the controlled
    // entity back through PlayerProxyState to decide which pawn gets the controller's place.
    setControlledEntity(aEvent->mEntity);
    if (aEvent->mEntity != nullptr && mEntity != nullptr)
        mHosts.core.acquirePlayerController();
    // Losing control (as the entities go at exit) leaves no entity to tell.
    if (aEvent->mEntity != nullptr)
        mStatus.sendServerOptions();
}

void GameProxyPlayer::onPawnCreated(const Event_Player_PawnCreated*, void*)
{
    // A map change forgets the controlled entity while the entity model
    // still has it as controlled: its new pawn is the one to possess.
    if (mControlledEntity == nullptr)
    {
        const std::int32_t controlled = GameEntityServices::Get().getControlledEntityId();
        // The bound entity is used directly when it is the controlled one; otherwise the id is
        // looked up. With bound id 7, a controlled id of 7 gives mEntity, while 9 goes through
        // FindEntity(9, true).
        mControlledEntity = mEntity != nullptr && mEntity->getEntityId() == controlled
                                ? mEntity
                                : EntityManager::FindEntity(controlled, true);
    }
    checkMsg(mControlledEntity != nullptr, "NULL != mControlledEntity");
    if (mControlledEntity == nullptr)
        return;
    checkMsg(mControlledEntity->getPawn() != nullptr, "mControlledEntity->hasPawn()");
    if (mControlledEntity->getPawn() == nullptr)
        return;
    // The pawn is put at its spawn point before the controller possesses it further down.
    mMapTravel.placePawnAtSpawnPoint();
    mTargeting.createTargetObjects();
    checkMsg(mHosts.core.hasPlayerController(), "NULL != mPlayerController");
    if (!mHosts.core.hasPlayerController())
        return;
    // Entity, pawn and controller were checked above, so with an entity bound this call comes down
    // to givePawn.
    setControlledEntity(mControlledEntity);
}

void GameProxyPlayer::onMapUnloaded(const Event_Map_Unloaded*, void*)
{
    // Must precede forgetEngineObjects, since clearing the pawn needs the controller. The bound
    // entity and its handlers survive the map change; onLevelPostLoad takes a controller again and
    // onPawnCreated restores control.
    releaseControlledEntity();
    mTargeting.clearTargetForMapChange();
    mTargeting.forgetTargetObjects();
    mRequests.destroyLosActor();
    mHosts.core.forgetEngineObjects();
}

void GameProxyPlayer::onLevelPostLoad(const Event_Level_PostLoad*, void*)
{
    mHosts.core.acquirePlayerController();
}

void GameProxyPlayer::setControlledEntity(GameEntityBase* aEntity)
{
    checkMsg(mEntity != nullptr || aEntity == nullptr, "NULL != mEntity || NULL == aEntity");
    // Control of an entity is refused while nothing is bound, but null is accepted at any time, so
    // control can always be given up.
    if (mEntity == nullptr && aEntity != nullptr)
        return;
    GameEntityBase* previous = mControlledEntity;
    // Recorded even without a controller, so getControlledEntity answers correctly before there is
    // anything to possess a pawn with.
    mControlledEntity = aEntity;
    if (!mHosts.core.hasPlayerController())
        return;
    if (aEntity != nullptr && aEntity->getPawn() != nullptr)
    {
        mHosts.core.givePawn(*aEntity->getPawn());
        return;
    }
    // An entity without a pawn comes this way just like null: the previous entity is left walking
    // and the controller loses its pawn. The new entity stays recorded, and onPawnCreated
    // possesses its pawn once there is one.
    if (previous != nullptr)
        placeWhereItStands(*previous);
    mHosts.core.clearPawn();
}

void GameProxyPlayer::addReferencedObjects(std::vector<UObject*>& aObjects)
{
    mRequests.addReferencedObjects(aObjects);
    if (PortraitManager* portraits = mFeatures.getPortraitManager())
        portraits->addReferencedObjects(aObjects);
}

// This and the functions below are the PlayerLoginHost side: the log-on part calls them on the
// proxy, which passes them to the core host.
void GameProxyPlayer::startLogOn(const FString& aLoginUrl, const FString& aAccountName, const FString& aPassword)
{
    mHosts.core.startLogOn(aLoginUrl, aAccountName, aPassword);
}

void GameProxyPlayer::selectServer(const FString& aServerName)
{
    mHosts.core.selectServer(aServerName);
}

void GameProxyPlayer::changeUIState(UIState aState)
{
    mHosts.core.changeUIState(aState);
}

void GameProxyPlayer::fireConsoleEvent(std::string_view aName)
{
    mHosts.core.fireConsoleEvent(aName);
}

void GameProxyPlayer::returnToEntryMap()
{
    mHosts.core.returnToEntryMap();
}

void GameProxyPlayer::returnToCharacterScreens()
{
    mHosts.core.returnToCharacterScreens();
    mMapTravel.onLogOffTravel();
}
