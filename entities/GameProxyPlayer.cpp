/*
 * Binds the client to its own server entity and keeps the player controller on the pawn of the
 * entity being steered. A created event binds an entity and connects its destroyed handler;
 * control events choose what is steered, and the destroyed event undoes both. Controller, pawn and
 * interface work goes through mHost, which also receives the log-on's requests unchanged.
 */
#include "entities/GameProxyPlayer.h"

#include "entities/EntityEventHelpers.h"
#include "entities/GameAccount.h"
#include "entities/GameEntityBase.h"
#include "entities/GameProxyPlayerHost.h"

#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "events/WorldEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/UnActor.h"

GameProxyPlayer::GameProxyPlayer(GameProxyPlayerHost& aHost) : mHost(aHost), mLogin(*this)
{
    connectEvents();
}

GameProxyPlayer::~GameProxyPlayer()
{
    disconnectEvents();
    if (mEntity != nullptr)
        disconnectEntityEvents();
}

void GameProxyPlayer::connectEvents()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &GameProxyPlayer::onPlayerDataLoaded);
    hub.Connect(this, &GameProxyPlayer::onPlayerCreated);
    hub.Connect(this, &GameProxyPlayer::onEntityControl);
    hub.Connect(this, &GameProxyPlayer::onLevelPostLoad);
}

void GameProxyPlayer::disconnectEvents()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &GameProxyPlayer::onPlayerDataLoaded);
    hub.Disconnect(this, &GameProxyPlayer::onPlayerCreated);
    hub.Disconnect(this, &GameProxyPlayer::onEntityControl);
    hub.Disconnect(this, &GameProxyPlayer::onLevelPostLoad);
}

void GameProxyPlayer::connectEntityEvents()
{
    mEntityId = mEntity->getEntityId();
    ConnectForEntity(mEntityId, this, &GameProxyPlayer::onEntityDestroyed);
}

void GameProxyPlayer::disconnectEntityEvents()
{
    DisconnectForEntity(mEntityId, this, &GameProxyPlayer::onEntityDestroyed);
    mEntityId = 0;
}

void GameProxyPlayer::onPlayerDataLoaded(Event_NetIn_onPlayerDataLoaded*, void*)
{
    mPlayerDataLoaded = true;
}

void GameProxyPlayer::onPlayerCreated(const Event_Player_Created* aEvent, void*)
{
    // The flag drops on each created event, even one refused below. An entity is bound only once
    // the previous one's destroyed event has cleared mEntity, so the account has to go before the
    // player can be bound.
    mPlayerDataLoaded = false;
    checkMsg(mEntity == nullptr, "NULL == mEntity");
    if (mEntity != nullptr || aEvent->mEntity == nullptr)
        return;
    mEntity = aEvent->mEntity;
    connectEntityEvents();
    // An account asks for a controller at once; for any other entity that is left to a later
    // control event or level load.
    if (dynamic_cast<GameAccount*>(mEntity) != nullptr)
    {
        mHost.changeUIState(UIState::Startup);
        mHost.acquirePlayerController();
    }
    else
    {
        mHost.changeUIState(UIState::Game);
    }
}

void GameProxyPlayer::placeWhereItStands(GameEntityBase& aEntity)
{
    // Hands the entity its own space, vehicle, location and rotation back, so that just the
    // movement mode is new.
    aEntity.setPosition(aEntity.getSpaceId(), aEntity.getVehicleId(), aEntity.getLocation(), aEntity.getRotation(),
                        PHYS_Walking);
}

void GameProxyPlayer::releaseControlledEntity()
{
    // Cleared before the host is called, so a host that reads the controlled entity back finds
    // none.
    GameEntityBase* previous = mControlledEntity;
    mControlledEntity = nullptr;
    if (!mHost.hasPlayerController())
        return;
    if (previous != nullptr)
        placeWhereItStands(*previous);
    mHost.clearPawn();
}

void GameProxyPlayer::onEntityDestroyed(const Event_Entity_Destroyed*, GameEntitySubject)
{
    releaseControlledEntity();
    checkMsg(mEntity != nullptr, "NULL != mEntity");
    if (mEntity == nullptr)
        return;
    disconnectEntityEvents();
    mEntity = nullptr;
    mHost.forgetEngineObjects();
}

void GameProxyPlayer::onEntityControl(const Event_Player_EntityControl* aEvent, void*)
{
    // Comes before acquiring: with no controller held this just records the entity, and the host
    // then moves its pawn to the new controller.
    setControlledEntity(aEvent->mEntity);
    if (aEvent->mEntity != nullptr && mEntity != nullptr)
        mHost.acquirePlayerController();
}

void GameProxyPlayer::onLevelPostLoad(const Event_Level_PostLoad*, void*)
{
    mHost.acquirePlayerController();
}

void GameProxyPlayer::setControlledEntity(GameEntityBase* aEntity)
{
    checkMsg(mEntity != nullptr || aEntity == nullptr, "NULL != mEntity || NULL == aEntity");
    if (mEntity == nullptr && aEntity != nullptr)
        return;
    GameEntityBase* previous = mControlledEntity;
    mControlledEntity = aEntity;
    if (!mHost.hasPlayerController())
        return;
    // With a pawn to take over, the controller goes straight to it and the previous entity is not
    // put down. Otherwise, say on a change from A to a B without a pawn, A is left walking, the
    // controller's pawn is cleared and B stays recorded as controlled.
    if (aEntity != nullptr && aEntity->getPawn() != nullptr)
    {
        mHost.givePawn(*aEntity->getPawn());
        return;
    }
    if (previous != nullptr)
        placeWhereItStands(*previous);
    mHost.clearPawn();
}

void GameProxyPlayer::startLogOn(const FString& aLoginUrl, const FString& aAccountName, const FString& aPassword)
{
    mHost.startLogOn(aLoginUrl, aAccountName, aPassword);
}

void GameProxyPlayer::selectServer(const FString& aServerName)
{
    mHost.selectServer(aServerName);
}

void GameProxyPlayer::changeUIState(UIState aState)
{
    mHost.changeUIState(aState);
}

void GameProxyPlayer::fireConsoleEvent(std::string_view aName)
{
    mHost.fireConsoleEvent(aName);
}

void GameProxyPlayer::returnToEntryMap()
{
    mHost.returnToEntryMap();
}

void GameProxyPlayer::returnToCharacterScreens()
{
    mHost.returnToCharacterScreens();
}
