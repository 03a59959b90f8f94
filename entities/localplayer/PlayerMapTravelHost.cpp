/*
 * Carries the map travel's requests over to the engine, the loading screen and the cooked-text
 * services. The first local player and its controller are looked up again on each call, so no
 * pointer to them is kept; the camera instead belongs to the controller held by the proxy host. A
 * missing player, controller or screen makes a call do nothing or return null or false.
 * placeLocalController writes the spawn point that getSpawnPoint later reads back. Region names
 * come from one services pointer shared by all instances, and without it a request is answered
 * with an error event.
 */
#include "entities/localplayer/PlayerMapTravelHost.h"

#include "entities/localplayer/GameProxyPlayerHost.h"
#include "entities/localplayer/PlayerMapTravel.h"

#include "entities/BeingPawn.h"
#include "entities/GameEntityManager.h"
#include "entities/GameEntityServices.h"
#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"
#include "platform/engine/UnLoadingScreen.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"

#include <memory>

namespace
{
    // Not owned: SetCookedTexts has to be called with null before the services are destroyed,
    // because requestRegionName and getCookedText test for null only.
    GameEntityServices* GCookedTexts = nullptr;

    ULocalPlayer* FirstLocalPlayer()
    {
        return GEngine != nullptr ? GEngine->GetFirstLocalPlayer() : nullptr;
    }

    // A controller that is already marked for destruction counts as none, so callers need only a
    // null check.
    APlayerController* LocalController()
    {
        ULocalPlayer* player = FirstLocalPlayer();
        if (player == nullptr || player->Actor == nullptr || player->Actor->IsPendingKill())
            return nullptr;
        return player->Actor;
    }
}

PlayerMapTravelEngineHost::PlayerMapTravelEngineHost(const GameProxyPlayerEngineHost& aProxyHost)
    : mProxyHost(aProxyHost)
{
}

bool PlayerMapTravelEngineHost::isGameEngine() const
{
    return GEngine != nullptr && GEngine->IsGameEngine() && !GIsEditor;
}

void PlayerMapTravelEngineHost::pauseServerMessages()
{
    GCallbackEvent->Send(CALLBACK_PauseServerMessages);
}

void PlayerMapTravelEngineHost::travelClient(const FString& aUrl)
{
    // The isGameEngine test also covers the null check and makes the downcast to UGameEngine
    // valid; in the editor the travel is dropped.
    if (isGameEngine())
        static_cast<UGameEngine*>(GEngine)->SetClientTravel(aUrl, TRAVEL_Absolute);
}

void PlayerMapTravelEngineHost::placeLocalController(const FVector& aLocation, const FRotator& aRotation)
{
    ULocalPlayer* player = FirstLocalPlayer();
    if (player == nullptr)
        return;
    if (APlayerController* controller = LocalController())
    {
        // Location and rotation are written directly, so they must stay between these two hooks,
        // through which the engine handles a replicated change of an actor.
        controller->PreNetReceive();
        controller->Location = aLocation;
        controller->Rotation = aRotation;
        controller->PostNetReceive();
    }
    // Stored even when there was no usable controller to move, so the ordered place is still there
    // for a pawn that is placed later.
    player->SpawnLocation = aLocation;
    player->SpawnRotation = aRotation;
}

void PlayerMapTravelEngineHost::setLocalControllerWaiting()
{
    if (APlayerController* controller = LocalController())
        controller->GotoState(L"PlayerWaiting");
}

APawn* PlayerMapTravelEngineHost::getLocalControllerPawn() const
{
    APlayerController* controller = LocalController();
    return controller != nullptr ? controller->Pawn : nullptr;
}

bool PlayerMapTravelEngineHost::getSpawnPoint(FVector& aLocation, FRotator& aRotation) const
{
    // On false the two outputs are left untouched, so the caller must not read them.
    const ULocalPlayer* player = FirstLocalPlayer();
    if (player == nullptr)
        return false;
    aLocation = player->SpawnLocation;
    aRotation = player->SpawnRotation;
    return true;
}

void PlayerMapTravelEngineHost::resetTurnInPlace(APawn& aPawn)
{
    // Pawns of another class are left as they are.
    if (auto* being = dynamic_cast<BeingPawn*>(&aPawn))
        being->resetTurnInPlace();
}

void PlayerMapTravelEngineHost::setPlayerCameraYawPitch(float aYaw, float aPitch)
{
    APlayerController* controller = mProxyHost.getPlayerController();
    if (controller == nullptr)
        return;
    controller->SetCameraYaw(aYaw);
    controller->SetCameraPitch(aPitch);
}

bool PlayerMapTravelEngineHost::hasLoadingScreen() const
{
    // The screen waits for the appearance task; without the appearance
    // pipeline nothing would complete it, so the screen stays down.
    return GetGameLoadingScreen() != nullptr && GameEntityManager::GetInstance().getAppearanceManager() != nullptr;
}

void PlayerMapTravelEngineHost::addLoadScreenTask(std::int32_t aTask)
{
    // The screen takes the task as a byte. The range check keeps a larger number from wrapping
    // onto another task: 260 would become 4.
    if (ULoadingScreenManager* screen = GetGameLoadingScreen(); screen != nullptr && aTask > 0 && aTask < 256)
        screen->WaitForTask(static_cast<std::uint8_t>(aTask));
}

void PlayerMapTravelEngineHost::showLoadingScreen()
{
    if (ULoadingScreenManager* screen = GetGameLoadingScreen())
        screen->Show();
}

void PlayerMapTravelEngineHost::finishTextureStreaming()
{
    // The stand-in streams no textures, so there is nothing to keep resident
    // or wait for; what was sent to the rendering thread is still flushed.
    FlushRenderingCommands();
}

void PlayerMapTravelEngineHost::SetCookedTexts(GameEntityServices* aTexts)
{
    GCookedTexts = aTexts;
}

void PlayerMapTravelEngineHost::requestRegionName(std::int32_t aTextId)
{
    if (GCookedTexts != nullptr)
    {
        GCookedTexts->requestCookedText(aTextId);
        return;
    }
    // No cooked data: the request fails at once, so the list completes with
    // the placeholder name.
    debugf("DevCache", "Cooked text %d requested; there is no cooked data, the request fails", aTextId);
    auto failed = std::make_unique<Event_Cache_ElementError<std::int32_t, CookedTextType>>();
    // Category and key tell the listener which text failed, so both are set before the event is
    // emitted.
    failed->mCategory = PlayerMapTravel::TextCategory;
    failed->mKey = aTextId;
    ARVEventManager::GetInstance().Emit(failed.get());
    failed.release(); // the hub owns it now
}

std::wstring PlayerMapTravelEngineHost::getCookedText(const CookedTextType& aElement) const
{
    return GCookedTexts != nullptr ? GCookedTexts->getCookedText(aElement) : std::wstring();
}
