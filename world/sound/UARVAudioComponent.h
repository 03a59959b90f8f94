// The component that plays one sound event at a place in the world,
// following the actor that owns it. Its event comes from ARVAudioDevice;
// while it plays it is registered with the device (and rooted), which
// refreshes its 3D attributes every frame. A component with bAutoDestroy
// detaches itself from its owner and lets the collector have it once its
// event has ended. Game thread only.
#pragma once

#include "platform/audio/FMODEventSystem.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnMath.h"

class UARVAudioComponent : public UActorComponent
{
    DECLARE_CLASS(UARVAudioComponent, UActorComponent, CLASS_Intrinsic | CLASS_Transient, Engine)

    ~UARVAudioComponent() override;

    FString SoundEventName;
    bool bFollowOwner = false;   // Location is relative to the owner
    bool bPlayOnAttach = false;  // start when attached
    bool bAutoDestroy = false;   // destroy once the event has finished
    bool bStopOnDetach = false;  // stop when detached
    bool bStarted = false;       // the event was started and not stopped
    // Engine units: relative to the owner while bFollowOwner and attached to
    // an owner, else a world location.
    FVector Location;
    // The unit X axis of the last parent transform; zero when shorter than 1e-4.
    FVector Forward;
    FMOD::Event* Event = nullptr;

    // Stops, stores aPath with "\" turned into "/" and takes its event
    // (none when the path does not resolve). Not for auto-destroy components.
    FMOD::Event* setEventName(const FString& aPath);
    // Restarts the event from its beginning.
    void Play();
    void Stop();
    void destroyIfAutoDestroy();
    bool isPlaying() const;
    void refresh3D();
    // While the event plays: the event's parameter of that name is set or
    // keyed off; a name the event lacks is ignored.
    void setParameter(const FString& aName, float aValue);
    void keyOffParameter(const FString& aName);

    // The script natives.
    void execPlay() { Play(); }
    // An auto-destroy component lets go of its owner first.
    void execStop() { destroyIfAutoDestroy(); }
    void execKeyOff(const FString& aName) { keyOffParameter(aName); }
    void execUpdate(const FString& aName, float aValue) { setParameter(aName, aValue); }

    // The engine's hooks: the parent transform, attaching (with the owner or
    // none) and detaching from the scene.
    void setParentToWorld(const FVector& aOrigin, const FRotator& aRotation);
    void attachTo(AActor* aOwner);
    void detach();
    bool isAttached() const { return mAttached; }
    // Marked for the collector by destroyIfAutoDestroy.
    bool isPendingDestroy() const { return mPendingDestroy; }

    // The device drops the event instances when it releases the system.
    void forgetEvent() { Event = nullptr; bStarted = false; }

private:
    bool mAttached = false;
    bool mPendingDestroy = false;
};

// aRelative placed by an actor at aOrigin turned by aRotation.
FVector TransformByRotation(const FVector& aOrigin, const FRotator& aRotation, const FVector& aRelative);

// The actor's script native: a component for aPath owned by aActor
// (ARVAudioDevice::createComponent).
UARVAudioComponent* execCreateARVAudioComponent(AActor* aActor, const FString& aPath, bool aPlay, bool aStopOnDetach);
