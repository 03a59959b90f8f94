// The few placement helpers the player character shares: the unit vectors
// of its movement rules and the forward direction of an engine rotation,
// and the pawn's skeletal mesh among its components. Plain functions; any
// thread for the maths, the game thread for the component look-up.
#pragma once

#include "platform/engine/UnMath.h"

class AActor;
class USkeletalMeshComponent;

namespace PlayerMath
{
    float SizeSquared(const FVector& aVector);
    // The unit vector, safe: a squared length of exactly 1 is kept, one
    // below 1e-8 gives zero, any other is divided by the length.
    FVector SafeNormal(const FVector& aVector);
}

// The unit forward direction of an engine rotation (roll does not change it).
FVector RotationDirection(const FRotator& aRotation);
// The first skeletal mesh component attached to aActor; null when none.
USkeletalMeshComponent* FindSkeletalMesh(const AActor& aActor);
