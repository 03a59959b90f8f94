/*
 * Plays one FMOD event at a position in the world and keeps its 3D attributes in step with an
 * owning actor. setEventName() or Play() fetches the event by path, Play() registers the component
 * with the audio device and starts it, and Stop() undoes both and drops the event. refresh3D()
 * passes on position, velocity and direction, and also notices when an auto-destroy component's
 * event has ended. Event being null means there is nothing to control, and most methods then
 * return without effect.
 */
#include "world/sound/UARVAudioComponent.h"

#include "platform/engine/UnActor.h"
#include "world/sound/ARVAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace
{

// The rotated axes as unit vectors in world space; X is the forward direction.
struct FAxes
{
    FVector X, Y, Z;
};

// The engine's rotation order: roll, then pitch, then yaw; 65536 units a turn.
FAxes AxesOf(const FRotator& aRotation)
{
    constexpr float UnitsToRadians = 2.0f * 3.14159265358979f / 65536.0f;
    const float sp = std::sin(aRotation.Pitch * UnitsToRadians), cp = std::cos(aRotation.Pitch * UnitsToRadians);
    const float sy = std::sin(aRotation.Yaw * UnitsToRadians), cy = std::cos(aRotation.Yaw * UnitsToRadians);
    const float sr = std::sin(aRotation.Roll * UnitsToRadians), cr = std::cos(aRotation.Roll * UnitsToRadians);
    // A yaw of 16384 is a quarter turn: X becomes (0, 1, 0), Y becomes (-1, 0, 0) and Z stays (0,
    // 0, 1).
    return {{cp * cy, cp * sy, sp},
            {sr * sp * cy - cr * sy, sr * sp * sy + cr * cy, -sr * cp},
            {-(cr * sp * cy + sr * sy), cy * sr - cr * sp * sy, cr * cp}};
}

} // namespace

// Rotates the offset and then moves it to the origin, without scaling. Offset (100, 0, 0) at
// origin (10, 0, 0) with a yaw of 16384 gives (10, 100, 0).
FVector TransformByRotation(const FVector& aOrigin, const FRotator& aRotation, const FVector& aRelative)
{
    const FAxes axes = AxesOf(aRotation);
    return aOrigin + axes.X * aRelative.X + axes.Y * aRelative.Y + axes.Z * aRelative.Z;
}

UARVAudioComponent::~UARVAudioComponent() { Stop(); }

FMOD::Event* UARVAudioComponent::setEventName(const FString& aPath)
{
    checkMsg(!bAutoDestroy, "!bAutoDestroy");
    // Stopped while Event still points at the old event; replaced first, that event would play on
    // with nothing left here to stop it.
    Stop();
    SoundEventName = aPath;
    std::replace(SoundEventName.begin(), SoundEventName.end(), L'\\', L'/');
    ARVAudioDevice* device = ARVAudioDevice::Find();
    // The path is kept even when no event is found, so Play() can look it up again.
    Event = device != nullptr ? device->getEvent(SoundEventName, FMOD::FMOD_EVENT_DEFAULT) : nullptr;
    return Event;
}

void UARVAudioComponent::Play()
{
    ARVAudioDevice* device = ARVAudioDevice::Find();
    if (device == nullptr)
        return;
    if (Event == nullptr && !SoundEventName.empty())
        Event = device->getEvent(SoundEventName, FMOD::FMOD_EVENT_DEFAULT);
    if (Event == nullptr)
        return;
    // Stops the event directly because Stop() would also clear Event, which is started again
    // below.
    if (isPlaying())
        Event->stop(true);
    // Stopped now: the refresh must not take an auto-destroy component's
    // restart for the end of its event.
    bStarted = false;
    device->addComponent(this);
    // Sets the attributes before the start, so the first sound heard already comes from the right
    // place.
    refresh3D();
    bStarted = true;
    Event->start();
}

void UARVAudioComponent::Stop()
{
    if (Event == nullptr)
        return;
    if (ARVAudioDevice* device = ARVAudioDevice::Find(); device != nullptr)
        device->removeComponent(this);
    if (isPlaying())
        Event->stop(true);
    bStarted = false;
    Event = nullptr;
}

// An ordinary component is only stopped. An auto-destroy one also leaves its owner and is flagged
// with mPendingDestroy; it is not deleted here, so callers may still be inside one of its methods.
void UARVAudioComponent::destroyIfAutoDestroy()
{
    if (bAutoDestroy)
    {
        if (Owner != nullptr)
            Owner->DetachComponent(this);
        mAttached = false;
        mPendingDestroy = true;
    }
    Stop();
}

namespace
{

// Null unless the event is playing and has a parameter of that name. setParameter() and
// keyOffParameter() therefore do nothing on a silent component, and a value set before Play() is
// not remembered.
FMOD::EventParameter* PlayingParameter(const UARVAudioComponent& aComponent, const FString& aName)
{
    FMOD::EventParameter* parameter = nullptr;
    if (aComponent.Event == nullptr || !aComponent.isPlaying() ||
        aComponent.Event->getParameter(appToUTF8(aName).c_str(), &parameter) != FMOD::FMOD_OK)
        return nullptr;
    return parameter;
}

} // namespace

void UARVAudioComponent::setParameter(const FString& aName, float aValue)
{
    if (FMOD::EventParameter* parameter = PlayingParameter(*this, aName))
        parameter->setValue(aValue);
}

void UARVAudioComponent::keyOffParameter(const FString& aName)
{
    if (FMOD::EventParameter* parameter = PlayingParameter(*this, aName))
        parameter->keyOff();
}

UARVAudioComponent* execCreateARVAudioComponent(AActor* aActor, const FString& aPath, bool aPlay, bool aStopOnDetach)
{
    ARVAudioDevice* device = ARVAudioDevice::Find();
    return device != nullptr ? device->createComponent(aActor, aPath, aPlay, aStopOnDetach) : nullptr;
}

bool UARVAudioComponent::isPlaying() const
{
    if (Event == nullptr)
        return false;
    unsigned state = FMOD::FMOD_EVENT_STATE_READY;
    Event->getState(&state);
    // The state is a set of flags, so the playing bit is tested by itself instead of comparing the
    // whole value.
    return (state & FMOD::FMOD_EVENT_STATE_PLAYING) != 0;
}

void UARVAudioComponent::refresh3D()
{
    if (Event == nullptr)
        return;
    if (bAutoDestroy && bStarted && !isPlaying())
    {
        destroyIfAutoDestroy();
        // Stop() has cleared Event by now, so going on would use a null pointer.
        return;
    }
    const bool attachedToOwner = mAttached && Owner != nullptr;
    // Location is an offset in the owner's space while following and a world position otherwise.
    // The velocity below needs only the attachment, not bFollowOwner.
    const FVector position =
        bFollowOwner && attachedToOwner ? TransformByRotation(Owner->Location, Owner->Rotation, Location) : Location;
    const FVector velocity = attachedToOwner ? Owner->Velocity : FVector();
    const FMOD::FMOD_VECTOR soundPosition = ToSoundVector(position, ARVAudioDevice::UnitsToMetres);
    const FMOD::FMOD_VECTOR soundVelocity = ToSoundVector(velocity, ARVAudioDevice::UnitsToMetres);
    // A direction, not a distance, so it is converted with scale 1 instead of to metres.
    const FMOD::FMOD_VECTOR orientation = ToSoundVector(Forward, 1.0f);
    Event->set3DAttributes(&soundPosition, &soundVelocity, &orientation);
}

void UARVAudioComponent::setParentToWorld(const FVector& /*aOrigin*/, const FRotator& aRotation)
{
    // Forward is a snapshot of the rotation passed in; refresh3D() sends it on without working it
    // out again.
    const FVector axis = AxesOf(aRotation).X;
    Forward = axis.Size() < 1e-4f ? FVector() : axis;
}

void UARVAudioComponent::attachTo(AActor* aOwner)
{
    if (aOwner != nullptr)
    {
        aOwner->AttachComponent(this);
        setParentToWorld(aOwner->Location, aOwner->Rotation);
    }
    else
        setParentToWorld(FVector(), FRotator());
    // Set before Play(), whose refresh3D() counts the owner only while this is true.
    mAttached = true;
    if (bPlayOnAttach)
        Play();
}

void UARVAudioComponent::detach()
{
    mAttached = false;
    // A sound outlives the detach only if the component has an owner and bStopOnDetach is off.
    if (Owner == nullptr || bStopOnDetach)
        Stop();
}
