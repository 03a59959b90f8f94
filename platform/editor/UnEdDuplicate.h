// Copies of actors for the editor's duplicate command: a new actor of the
// same class in the same level, under a fresh name, with the original's map
// properties, moved by an offset. Main thread only.
#pragma once

#include "platform/engine/Core.h"
#include "platform/engine/UnMath.h"

class AActor;
class UTransactor;

// The copy of aActor, recorded as spawned in aTrans's transaction (the
// caller's); null with aError when the class cannot make it again from its
// properties (nothing is left behind then).
AActor* appDuplicateActor(UTransactor& aTrans, AActor& aActor, const FVector& aOffset, FString& aError);
