/*
 * Stateless helpers: SafeNormal builds on SizeSquared, RotationDirection keeps one of the three
 * axes that GetAxes computes, and FindSkeletalMesh walks the actor's component list in order.
 */
#include "player/PlayerMath.h"

#include "platform/engine/UnActor.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnSceneView.h"

#include <cmath>

float PlayerMath::SizeSquared(const FVector& aVector)
{
    return aVector.X * aVector.X + aVector.Y * aVector.Y + aVector.Z * aVector.Z;
}

FVector PlayerMath::SafeNormal(const FVector& aVector)
{
    const float squared = SizeSquared(aVector);
    if (squared == 1.0f)
        return aVector;
    // Guards the division below: (3, 0, 4) becomes (0.6, 0, 0.8), while (0.00005, 0, 0) is too
    // short to have a dependable direction.
    if (squared < 1e-8f)
        return {};
    return aVector * (1.0f / std::sqrt(squared));
}

FVector RotationDirection(const FRotator& aRotation)
{
    FVector forward;
    FVector right;
    FVector up;
    FSceneView::GetAxes(aRotation, forward, right, up);
    return forward;
}

USkeletalMeshComponent* FindSkeletalMesh(const AActor& aActor)
{
    for (UActorComponent* component : aActor.Components)
        if (component != nullptr && component->IsA(USkeletalMeshComponent::StaticClass()))
            return static_cast<USkeletalMeshComponent*>(component);
    return nullptr;
}
