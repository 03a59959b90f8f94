/*
 * Plays, stops and adjusts sounds on behalf of player controllers, and calls such events on the
 * controllers of the current world. A request travels in one FScriptEventParms: Text holds the
 * event path, Target the actor, and a handler hands its component back in ReturnValue. The stop,
 * key-off and update handlers get no component from their caller; they search the audio device's
 * list by path and target. RegisterPlayerSoundEvents ties the handlers to the controller class,
 * which the cast in ClientPlaySound relies on.
 */
#include "world/sound/ARVPlayerSoundEvents.h"

#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnWorld.h"
#include "world/sound/ARVAudioDevice.h"
#include "world/sound/UARVAudioComponent.h"

#include <cwctype>

namespace
{

// Ignores case, so "Amb/Wind" equals "amb/wind". The sizes are compared first because std::equal
// would otherwise read past the end of a shorter aRight.
bool SamePath(const FString& aLeft, const FString& aRight)
{
    return aLeft.size() == aRight.size() &&
           std::equal(aLeft.begin(), aLeft.end(), aRight.begin(),
                      [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

// A component made for aTarget, or made for a controller's pawn.
bool PlaysAt(const UARVAudioComponent& aComponent, const AActor* aTarget)
{
    if (aComponent.Owner == aTarget)
        return true;
    // CallOnPlayerControllers without targets passes the pawn, so a sound started that way belongs
    // to the pawn; this lets a request aimed at its controller find it too.
    return aTarget != nullptr && aTarget->IsA(APlayerController::StaticClass()) &&
           static_cast<const APlayerController*>(aTarget)->Pawn == aComponent.Owner;
}

// Every registered component playing aParms.Text at aParms.Target.
template <class Action>
void ForPlayingComponents(const FScriptEventParms& aParms, Action&& aAction)
{
    ARVAudioDevice* device = ARVAudioDevice::Find();
    if (device == nullptr)
        return;
    // A copy: stopping a component takes it out of the device's list.
    const std::vector<UARVAudioComponent*> components = device->components();
    for (UARVAudioComponent* component : components)
        if (component != nullptr && SamePath(component->SoundEventName, aParms.Text) && PlaysAt(*component, aParms.Target))
            aAction(*component);
}

UARVAudioComponent* PlayOnce(AActor* aOwner, const FString& aPath)
{
    ARVAudioDevice* device = ARVAudioDevice::Find();
    return device != nullptr ? device->createComponent(aOwner, aPath, true, false) : nullptr;
}

void ClientPlaySound(UObject& aSelf, FScriptEventParms& aParms)
{
    // The controller itself becomes the owner here; Target is not read.
    aParms.ReturnValue = PlayOnce(static_cast<AActor*>(&aSelf), aParms.Text);
}

void ClientHearSound(UObject&, FScriptEventParms& aParms)
{
    ARVAudioDevice* device = ARVAudioDevice::Find();
    UARVAudioComponent* component =
        device != nullptr ? device->createComponent(aParms.Target, aParms.Text, false, aParms.bFlag) : nullptr;
    // ReturnValue keeps what the caller put in when no component could be made.
    if (component == nullptr)
        return;
    // A source plays it where it is and takes it along; else it stays at
    // the location given.
    if (aParms.Target == nullptr)
        component->Location = aParms.Location;
    // Location and this flag are set before Play, which is why the component was not started on
    // creation.
    component->bAutoDestroy = true;
    component->Play();
    aParms.ReturnValue = component;
}

void KismetPlay(UObject&, FScriptEventParms& aParms) { aParms.ReturnValue = PlayOnce(aParms.Target, aParms.Text); }

// Several overlapping plays of one path at one target all match, so they end together; key-off and
// update reach all of them likewise.
void KismetStop(UObject&, FScriptEventParms& aParms)
{
    ForPlayingComponents(aParms, [](UARVAudioComponent& aComponent) { aComponent.destroyIfAutoDestroy(); });
}

void KismetKeyOff(UObject&, FScriptEventParms& aParms)
{
    ForPlayingComponents(aParms, [&](UARVAudioComponent& aComponent) { aComponent.keyOffParameter(aParms.ParameterName); });
}

void KismetUpdate(UObject&, FScriptEventParms& aParms)
{
    ForPlayingComponents(aParms,
                         [&](UARVAudioComponent& aComponent) { aComponent.setParameter(aParms.ParameterName, aParms.Value); });
}

} // namespace

void RegisterPlayerSoundEvents()
{
    const UClass* controller = APlayerController::StaticClass();
    RegisterScriptEvent(controller, ARVPlayerSound::ClientPlaySound, &ClientPlaySound);
    RegisterScriptEvent(controller, ARVPlayerSound::ClientHearSound, &ClientHearSound);
    RegisterScriptEvent(controller, ARVPlayerSound::KismetPlay, &KismetPlay);
    RegisterScriptEvent(controller, ARVPlayerSound::KismetStop, &KismetStop);
    RegisterScriptEvent(controller, ARVPlayerSound::KismetKeyOff, &KismetKeyOff);
    RegisterScriptEvent(controller, ARVPlayerSound::KismetUpdate, &KismetUpdate);
}

std::vector<APlayerController*> WorldPlayerControllers()
{
    std::vector<APlayerController*> controllers;
    if (GWorld == nullptr)
        return controllers;
    for (FActorIterator it(*GWorld); it; ++it)
        if (it->IsA(APlayerController::StaticClass()))
            controllers.push_back(static_cast<APlayerController*>(*it));
    return controllers;
}

// With targets A and B and two controllers, four calls are made: A on both controllers, then B on
// both. The result comes from B on the second controller, even if that is null and an earlier call
// made a component. Without a world or controllers the result is null.
UObject* CallOnPlayerControllers(const FName& aEvent, const FScriptEventParms& aParms,
                                 const std::vector<AActor*>& aTargets)
{
    UObject* result = nullptr;
    const auto call = [&](APlayerController* aController, AActor* aTarget) {
        // Each call gets its own copy, so a ReturnValue written by one handler cannot show up as
        // the result of the next call.
        FScriptEventParms parms = aParms;
        parms.Target = aTarget;
        CallScriptEvent(aController, aEvent, parms);
        result = parms.ReturnValue;
    };
    if (aTargets.empty())
    {
        // The list is a snapshot, so a handler that adds or removes actors does not disturb this
        // loop. A controller without a pawn passes a null target, and ClientHearSound then uses
        // Location.
        for (APlayerController* controller : WorldPlayerControllers())
            call(controller, controller->Pawn);
        return result;
    }
    for (AActor* target : aTargets)
        for (APlayerController* controller : WorldPlayerControllers())
            call(controller, target);
    return result;
}
