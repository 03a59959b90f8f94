/*
 * Carries out the proxy's requests on the net driver, the entity manager, the level scripts and
 * the engine's first local player. The controller pointer ties the later functions together:
 * acquirePlayerController fills it, givePawn and clearPawn act only while it is held, and
 * forgetEngineObjects drops it so that the next acquisition can take another. The user-interface
 * sink is a single pointer for the process, shared by all instances.
 */
#include "entities/localplayer/GameProxyPlayerHost.h"

#include "entities/LevelScriptEvents.h"

#include "entities/EntityManager.h"
#include "entities/GameEntityManager.h"
#include "entities/GameEntityBase.h"
#include "entities/PlayerProxyState.h"

#include "common/DRXString.h"
#include "net/UBWNetDriver.h"
#include "platform/engine/UnArchive.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"

#include <string>

namespace
{
    ULocalPlayer* FirstLocalPlayer()
    {
        return GEngine != nullptr ? GEngine->GetFirstLocalPlayer() : nullptr;
    }

    void CopyPlacement(const AActor& aFrom, APawn* aTo)
    {
        if (aTo == nullptr)
            return;
        // Location and rotation are written directly, so the writes are bracketed like an update
        // received from the network, with PostNetReceive after both fields are set.
        aTo->PreNetReceive();
        aTo->Location = aFrom.Location;
        aTo->Rotation = aFrom.Rotation;
        aTo->PostNetReceive();
    }

    APawn* PawnOf(const GameEntityBase* aEntity)
    {
        return aEntity != nullptr ? aEntity->getPawn() : nullptr;
    }
}

GameProxyPlayerEngineHost::GameProxyPlayerEngineHost(EntityManager* aEntities) : mEntities(aEntities) {}

GameProxyPlayerEngineHost::~GameProxyPlayerEngineHost() = default;

void GameProxyPlayerEngineHost::startLogOn(const FString& aLoginUrl, const FString& aAccountName,
                                           const FString& aPassword)
{
    UBWNetDriver::Connect(aLoginUrl, aAccountName, aPassword);
}

void GameProxyPlayerEngineHost::selectServer(const FString& aServerName)
{
    UBWNetDriver::SelectServer(aServerName);
}

namespace
{
    GameProxyPlayerEngineHost::UIStateSink GUIStateSink = nullptr;
}

void GameProxyPlayerEngineHost::setUIStateSink(UIStateSink aSink)
{
    GUIStateSink = aSink;
}

void GameProxyPlayerEngineHost::changeUIState(PlayerLoginHost::UIState aState)
{
    if (GUIStateSink != nullptr)
    {
        GUIStateSink(static_cast<int>(aState));
        return;
    }
    debugf("DevUI", "User interface state %d requested; the user interface is not built",
           static_cast<int>(aState));
}

void GameProxyPlayerEngineHost::fireConsoleEvent(std::string_view aName)
{
    LevelScriptEvents::fireConsoleEvent(aName);
}

void GameProxyPlayerEngineHost::returnToEntryMap()
{
    // Leaving the server: no server message waits for this map.
    GameEntityManager::returnToDefaultMap();
}

void GameProxyPlayerEngineHost::returnToCharacterScreens()
{
    if (mEntities != nullptr)
        mEntities->loggedOff();
    if (ULocalPlayer* player = FirstLocalPlayer())
        player->SpawnLocation = FVector();
    // The server sends the account once the entry map loaded.
    GCallbackEvent->Send(CALLBACK_PauseServerMessages);
    // Comes after the pause, so the server's messages are already held back when the map change
    // begins.
    GameEntityManager::returnToDefaultMap();
}

void GameProxyPlayerEngineHost::acquirePlayerController()
{
    if (mProxy == nullptr)
    {
        // Without a proxy the controller is still taken, but no pawn is moved to it.
        acquirePlayerController(nullptr, nullptr);
        return;
    }
    acquirePlayerController(PawnOf(mProxy->getControlledEntity()), PawnOf(mProxy->getEntity()));
}

void GameProxyPlayerEngineHost::acquirePlayerController(APawn* aControlledPawn, APawn* aBoundPawn)
{
    // A held controller is kept, so repeated calls cost nothing and do not move the pawns again.
    // Only forgetEngineObjects makes room for a new one.
    if (mPlayerController != nullptr)
        return;
    ULocalPlayer* player = FirstLocalPlayer();
    // The pointer stays null here, so a later call can try again once the player has a live
    // controller.
    if (player == nullptr || player->Actor == nullptr || player->Actor->IsPendingKill())
        return;
    mPlayerController = player->Actor;
    // In play-in-editor the controller is held, but its role and the pawns' placement stay as they
    // are.
    if (GIsPlayInEditorWorld)
        return;
    mPlayerController->Role = ROLE_AutonomousProxy;
    CopyPlacement(*mPlayerController, aControlledPawn);
    // If the bound entity is also the controlled one, this repeats the first copy on the same pawn
    // with the same values. A null pawn is skipped in CopyPlacement.
    CopyPlacement(*mPlayerController, aBoundPawn);
}

void GameProxyPlayerEngineHost::givePawn(APawn& aPawn)
{
    if (mPlayerController == nullptr)
        return;
    mPlayerController->Possess(&aPawn);
    aPawn.SetOwner(mPlayerController);
    if (!GIsEditor && !GIsPlayInEditorWorld)
        aPawn.Role = ROLE_AutonomousProxy;
}

void GameProxyPlayerEngineHost::clearPawn()
{
    if (mPlayerController != nullptr)
        mPlayerController->UnPossess();
}

void GameProxyPlayerEngineHost::forgetEngineObjects()
{
    mPlayerController = nullptr;
}

void GameProxyPlayerEngineHost::serializeReferences(FArchive& aArchive)
{
    aArchive << mPlayerController;
}

void GameProxyPlayerEngineHost::addReferencedObjects(std::vector<UObject*>& aObjects) const
{
    // Objects in the permanent pool are never collected, so only a controller outside it has to be
    // reported.
    if (mPlayerController != nullptr && !UObject::IsInPermanentObjectPool(mPlayerController))
        UObject::AddReferencedObject(aObjects, mPlayerController);
}
