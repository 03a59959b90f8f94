#include "player/PlayerMath.h"

#include "platform/engine/UnActor.h"
#include "platform/engine/UnActorComponent.h"

#include <cmath>
#include <numbers>

namespace
{
    constexpr float UnitsToRadians = 2.0f * std::numbers::pi_v<float> / 65536.0f;
}

float PlayerMath::SizeSquared(const FVector& aVector)
{
    return aVector.X * aVector.X + aVector.Y * aVector.Y + aVector.Z * aVector.Z;
}

FVector PlayerMath::SafeNormal(const FVector& aVector)
{
    const float squared = SizeSquared(aVector);
    if (squared == 1.0f)
        return aVector;
    if (squared < 1e-8f)
        return {};
    return aVector * (1.0f / std::sqrt(squared));
}

FVector RotationDirection(const FRotator& aRotation)
{
    const float pitch = static_cast<float>(aRotation.Pitch) * UnitsToRadians;
    const float yaw = static_cast<float>(aRotation.Yaw) * UnitsToRadians;
    return {std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw), std::sin(pitch)};
}

USkeletalMeshComponent* FindSkeletalMesh(const AActor& aActor)
{
    for (UActorComponent* component : aActor.Components)
        if (component != nullptr && component->IsA(USkeletalMeshComponent::StaticClass()))
            return static_cast<USkeletalMeshComponent*>(component);
    return nullptr;
}
