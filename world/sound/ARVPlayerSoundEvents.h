// The player controller's sound script events: what the game's controller
// script does when native code hands it a sound. "ClientPlaySound" (a
// sound name from the interface) and "ClientHearSound" (an actor's sound:
// path, source actor, location, stop-with-owner flag) play the event;
// the level-script play-sound action's "Kismet_ClientPlaySound" plays it at
// its target and returns the component, and "Kismet_ClientStopSound",
// "Kismet_ClientKeyOffSound" and "Kismet_ClientUpdateSound" reach the
// playing components of that path at that target.
//
// RegisterPlayerSoundEvents installs them on APlayerController; the audio
// device does so when it is made. Main thread only.
#pragma once

#include "platform/engine/UnScriptEvent.h"

#include <vector>

class APlayerController;

namespace ARVPlayerSound
{
inline const FName ClientPlaySound = L"ClientPlaySound";
inline const FName ClientHearSound = L"ClientHearSound";
inline const FName KismetPlay = L"Kismet_ClientPlaySound";
inline const FName KismetStop = L"Kismet_ClientStopSound";
inline const FName KismetKeyOff = L"Kismet_ClientKeyOffSound";
inline const FName KismetUpdate = L"Kismet_ClientUpdateSound";
} // namespace ARVPlayerSound

void RegisterPlayerSoundEvents();

// The player controllers of the current world, in the world's actor order.
std::vector<APlayerController*> WorldPlayerControllers();

// Calls aEvent on every player controller of the current world: once per
// target in aTargets with that target, or, without targets, once per
// controller with its pawn as the target. The result of the last call.
UObject* CallOnPlayerControllers(const FName& aEvent, const FScriptEventParms& aParms,
                                 const std::vector<AActor*>& aTargets);
