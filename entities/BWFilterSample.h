// One server movement update as the movement filters keep it. Plain value.
#pragma once

#include "platform/engine/UnMath.h"

#include <cstdint>

struct FilterSample
{
    float Time = 0.0f; // server seconds
    std::int32_t SpaceID = 0;
    std::int32_t VehicleID = 0;
    FVector Position; // engine units
    FVector Velocity; // engine units per second
    std::int32_t Yaw = 0;
    std::int32_t Pitch = 0;
    std::uint8_t Physics = 0; // EPhysics
};

// The server sends a height below this when it does not know the entity's
// height (engine units; no map reaches that deep).
inline constexpr float MissingHeightBelow = -50000.0f;

inline bool IsMissingHeight(const FVector& aPosition)
{
    return aPosition.Z < MissingHeightBelow;
}
