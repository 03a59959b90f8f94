// UBWNullFilter: the movement filter that puts its actor on the last server
// update as it is (engine class "Engine.BWNullFilter"). Nothing is
// interpolated and the time of an output is not used. Main thread only.
#pragma once

#include "platform/engine/BWFilter.h"

#include <cstdint>

class UBWNullFilter : public UBWFilter
{
    DECLARE_CLASS(UBWNullFilter, UBWFilter, CLASS_Intrinsic | CLASS_Transient, Engine)

    // The last input; the vehicle id and roll are not kept.
    float Time = 0.0f;
    std::int32_t SpaceID = 0;
    FVector Position;
    FVector Velocity;
    std::int32_t Yaw = 0;
    std::int32_t Pitch = 0;
    std::uint8_t Physics = 0;

    // A position whose height is missing (z below -50000) keeps the stored z.
    void Input(float aTime, std::int32_t aSpaceId, std::int32_t aVehicleId, const FVector& aPosition,
               const FVector& aVelocity, const FRotator& aRotation, std::uint8_t aPhysics) override;
    // Needs Entity (check "Entity"); places it on the last input.
    void Output(float aTime) override;
};
