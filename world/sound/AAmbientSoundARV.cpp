/*
 * Ambient sound actors carry an event name from map text, an edit or an archetype to an audio
 * component and start it when the game runs. The name is stored first, takeEvent then hands it to
 * the component, and UpdateComponents starts playback if AutoPlay allows. The component is made on
 * demand from the audio device, so without a device the actor keeps its name but stays silent.
 */
#include "world/sound/AAmbientSoundARV.h"

#include "platform/engine/UnEngine.h"
#include "platform/engine/UnMapFile.h"
#include "world/sound/ARVAudioDevice.h"
#include "world/sound/UARVAudioComponent.h"

#include <algorithm>

// A null GEngine counts as not running unless a play-in-editor world is active.
bool IsGameRunning() { return GIsPlayInEditorWorld || (GEngine != nullptr && GEngine->IsGameEngine()); }

// --- AAmbientSound

void AAmbientSound::UpdateComponents()
{
    // Updates can come repeatedly: while the component plays, another one changes nothing, but
    // once it has stopped, the next update starts it again.
    if (bAutoPlay && IsGameRunning() && AudioComponent != nullptr && !AudioComponent->isPlaying())
    {
        AudioComponent->Play();
        bIsPlaying = true;
    }
}

void AAmbientSound::CheckForErrors(std::vector<FMapCheckMessage>& aMessages) const
{
    if (AudioComponent == nullptr)
        aMessages.push_back({1, 1, L"AudioComponentNull",
                             GetName() + L" : Ambient sound actor has NULL AudioComponent property - please delete!", this});
    else if (AudioComponent->SoundEventName.empty())
        aMessages.push_back(
            {1, 0, L"SoundCueNull", L"Ambient sound actor's AudioComponent has an invalid SoundEventName property.", this});
}

bool AAmbientSound::ImportProperty(const FString& aKey, const FString& aValue, FString& aError)
{
    if (aKey != L"AutoPlay")
        return Super::ImportProperty(aKey, aValue, aError);
    if (MapValue::ParseBool(aValue, bAutoPlay))
        return true;
    aError = L"bad value '" + aValue + L"' of property '" + aKey + L"'";
    return false;
}

void AAmbientSound::ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const
{
    Super::ExportProperties(aProperties);
    // Only false is written, so reading the text back relies on the flag starting out true.
    if (!bAutoPlay)
        aProperties.emplace_back(L"AutoPlay", MapValue::Bool(bAutoPlay));
}

void AAmbientSound::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, AudioComponent);
}

void AAmbientSoundSimple::PostEditChange()
{
    // An edit calls Play again only on a component that is already playing; a silent one stays
    // silent.
    if (AudioComponent != nullptr && AudioComponent->isPlaying())
        AudioComponent->Play();
}

// --- AAmbientSoundARV

UARVAudioComponent* AAmbientSoundARV::EnsureComponent()
{
    // Without a device the result stays null and the next call tries again, so callers must test
    // it.
    if (AudioComponent == nullptr)
        if (ARVAudioDevice* device = ARVAudioDevice::Find())
            AudioComponent = device->createComponent(this, {}, false, false);
    return AudioComponent;
}

bool AAmbientSoundARV::ImportProperty(const FString& aKey, const FString& aValue, FString& aError)
{
    if (aKey != L"SoundEventName")
        return Super::ImportProperty(aKey, aValue, aError);
    SoundEventName = aValue;
    // Separators are unified on import: Cave\Drip is stored, and later exported, as Cave/Drip.
    std::replace(SoundEventName.begin(), SoundEventName.end(), L'\\', L'/');
    return true;
}

void AAmbientSoundARV::ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const
{
    Super::ExportProperties(aProperties);
    aProperties.emplace_back(L"SoundEventName", SoundEventName);
}

void AAmbientSoundARV::takeEvent()
{
    // An empty name is not passed on, so the component keeps whatever event it had.
    if (EnsureComponent() != nullptr && !SoundEventName.empty())
        AudioComponent->setEventName(SoundEventName);
}

void AAmbientSoundARV::PostImport() { takeEvent(); }

void AAmbientSoundARV::PostBeginPlay()
{
    Super::PostBeginPlay();
    // Unlike UpdateComponents, this passes the name on even when the component already has an
    // event.
    takeEvent();
    // Play begins with the engine's update of the actor's components.
    UpdateComponents();
}

void AAmbientSoundARV::UpdateComponents()
{
    // The event is filled in only while missing, and before the base update, which may call Play
    // at once.
    if (EnsureComponent() != nullptr && AudioComponent->Event == nullptr && !SoundEventName.empty())
        AudioComponent->setEventName(SoundEventName);
    Super::UpdateComponents();
}

void AAmbientSoundARV::PostEditChange()
{
    if (AudioComponent != nullptr)
        std::replace(SoundEventName.begin(), SoundEventName.end(), L'\\', L'/');
    takeEvent();
    // Here Play depends neither on AutoPlay nor on the component already playing.
    if (AudioComponent != nullptr && IsGameRunning())
        AudioComponent->Play();
}

void AAmbientSoundARV::CheckForErrors(std::vector<FMapCheckMessage>& aMessages) const
{
    Super::CheckForErrors(aMessages);
    FString message;
    ARVAudioDevice* device = ARVAudioDevice::Find();
    if (device != nullptr && device->validateEventName(SoundEventName, message))
        return;
    // With a device, validateEventName supplies the message; without one, the text depends only on
    // whether the name is empty.
    if (device == nullptr)
        message = SoundEventName.empty() ? L"Empty SoundEventName" : L"Unable to load SoundEventName";
    const AActor* owner = Owner;
    aMessages.push_back({1, 0, {}, GetName() + L"::" + (owner != nullptr ? owner->GetName() : FString()) + L" : " + message, this});
}

// --- Factory

AActor* UActorFactoryAmbientSoundARV::CreateActor(const FVector* aLocation, const FRotator* aRotation,
                                                  const UObject* aArchetype)
{
    AActor* actor = Super::CreateActor(aLocation, aRotation, aArchetype);
    if (actor == nullptr || !actor->IsA(AAmbientSoundARV::StaticClass()))
        return actor;
    auto* sound = static_cast<AAmbientSoundARV*>(actor);
    // The archetype's name must be copied before UpdateComponents below, which reads it.
    if (aArchetype != nullptr && aArchetype->IsA(AAmbientSoundARV::StaticClass()))
        sound->SoundEventName = static_cast<const AAmbientSoundARV*>(aArchetype)->SoundEventName;
    // Cleared, then rebuilt: the component is attached again and takes the
    // event in the component update.
    const std::vector<UActorComponent*> components = sound->Components;
    // Looping over a copy keeps the iteration valid if detaching alters the actor's own list.
    for (UActorComponent* component : components)
        sound->DetachComponent(component);
    if (sound->AudioComponent != nullptr)
        sound->AudioComponent->attachTo(sound);
    sound->UpdateComponents();
    return sound;
}
