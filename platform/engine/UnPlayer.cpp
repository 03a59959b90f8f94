#include "platform/engine/UnPlayer.h"

#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"

UClass* ULocalPlayer::PlayerControllerClass = nullptr;

void ULocalPlayer::SpawnPlayActor(ULevel* aLevel)
{
    if (aLevel == nullptr || (Actor != nullptr && !Actor->IsPendingKill()))
        return;
    UClass* controllerClass = PlayerControllerClass != nullptr && PlayerControllerClass->IsChildOf(APlayerController::StaticClass())
                                  ? PlayerControllerClass
                                  : APlayerController::StaticClass();
    Actor = static_cast<APlayerController*>(aLevel->SpawnActor(controllerClass, NAME_None, SpawnLocation, SpawnRotation));
    if (Actor == nullptr)
        debugf("Error", "The local player's controller could not be spawned");
}

void ULocalPlayer::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Actor);
}

FString APlayerController::ConsoleCommand(const FString& aCommand, bool aWriteToLog)
{
    if (aWriteToLog)
        debugf("Cmd", "%s", appToUTF8(aCommand).c_str());
    if (GEngine != nullptr)
        GEngine->Exec(aCommand);
    return {};
}
