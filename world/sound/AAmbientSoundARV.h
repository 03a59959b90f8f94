// Ambient sounds placed in maps: the engine's ambient sound actors with a
// UARVAudioComponent that plays a sound event at the actor. AAmbientSoundARV
// names its event by path ("SoundEventName" in a map file); the component
// takes it when the actor is loaded and begins play, and an auto-play
// ambient sound starts once its components are updated while the game runs.
// The map check reports an actor without a usable event. Main thread only.
#pragma once

#include "platform/engine/UnActor.h"
#include "platform/engine/UnActorFactory.h"

#include <vector>

class UARVAudioComponent;

// One line of the editor's map-check list.
struct FMapCheckMessage
{
    int Severity = 1; // 1: warning
    int ActionCode = 0;
    FString Key;
    FString Text;
    const AActor* Actor = nullptr;
};

class AAmbientSound : public AActor
{
    DECLARE_CLASS(AAmbientSound, AActor, CLASS_Intrinsic | CLASS_Transient, Engine)

    // The engine's rebuild of the actor's components: auto-play starts the
    // component while the game runs, unless it plays already.
    virtual void UpdateComponents();
    virtual void CheckForErrors(std::vector<FMapCheckMessage>& aMessages) const;
    // "AutoPlay" (True/False).
    bool ImportProperty(const FString& aKey, const FString& aValue, FString& aError) override;
    void ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const override;
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

    UARVAudioComponent* AudioComponent = nullptr;
    bool bAutoPlay = true;
    bool bIsPlaying = false;
};

class AAmbientSoundSimple : public AAmbientSound
{
    DECLARE_CLASS(AAmbientSoundSimple, AAmbientSound, CLASS_Intrinsic | CLASS_Transient, Engine)
    // A playing event restarts with the new settings.
    virtual void PostEditChange();
};

class AAmbientSoundNonLoop : public AAmbientSoundSimple
{
    DECLARE_CLASS(AAmbientSoundNonLoop, AAmbientSoundSimple, CLASS_Intrinsic | CLASS_Transient, Engine)
};

class AAmbientSoundARV : public AAmbientSound
{
    DECLARE_CLASS(AAmbientSoundARV, AAmbientSound, CLASS_Intrinsic | CLASS_Transient, Engine)

    // "SoundEventName" besides the base's keys.
    bool ImportProperty(const FString& aKey, const FString& aValue, FString& aError) override;
    void ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const override;
    // Loaded, and begun play: the component takes the event.
    void PostImport() override;
    void PostBeginPlay() override;
    void UpdateComponents() override;
    // A property edit: backslashes become "/", the event is taken again and,
    // in a running game, played.
    void PostEditChange();
    void CheckForErrors(std::vector<FMapCheckMessage>& aMessages) const override;

    // Made inside the actor, once; null with sound off.
    UARVAudioComponent* EnsureComponent();

    FString SoundEventName;

private:
    void takeEvent();
};

// Places AAmbientSoundARV actors in the editor. The new actor's components
// are cleared and rebuilt at once, so its component has its event (the
// archetype's SoundEventName, when an ambient sound is given) right away.
class UActorFactoryAmbientSoundARV : public UActorFactory
{
    DECLARE_CLASS(UActorFactoryAmbientSoundARV, UActorFactory, CLASS_Intrinsic | CLASS_Transient, Engine)

    UActorFactoryAmbientSoundARV() { NewActorClass = AAmbientSoundARV::StaticClass(); }
    AActor* CreateActor(const FVector* aLocation, const FRotator* aRotation, const UObject* aArchetype) override;
};

// True while a game (or a play-in-editor world) runs.
bool IsGameRunning();
