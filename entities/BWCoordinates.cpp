/*
 * Converts locations, velocities and rotations between the engine's frame and the server's.
 * Positions towards the server go through an axis table and a scale; the way back writes the same
 * permutation out by hand, so a change to one needs the matching change to the other. No state is
 * kept between calls.
 */
#include "entities/BWCoordinates.h"

#include "platform/engine/UnActor.h"

#include <cmath>
#include <limits>

namespace
{
    // Server axes from engine axes: server x is engine y, y is z, z is x.
    // The one transform between the frames, fixed for the process.
    constexpr float EngineToServerAxes[3][3] = {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}};
    constexpr FVector EngineOrigin{0.0f, 0.0f, 0.0f};
    constexpr float MetresPerEngineUnit = 0.01f;
    constexpr float EngineUnitsPerMetre = 100.0f;

    std::int32_t TruncateRotation(float aValue)
    {
        // NaN fails both range comparisons below and would reach the cast, which is undefined for
        // it, so it is caught first.
        if (std::isnan(aValue))
            return 0;
        // 2^31 is the first float past the range; -2^31 itself fits.
        if (aValue >= 2147483648.0f)
            return std::numeric_limits<std::int32_t>::max();
        if (aValue < -2147483648.0f)
            return std::numeric_limits<std::int32_t>::min();
        return static_cast<std::int32_t>(aValue);
    }
}

FVector UnrealToBWPosition(const FVector& aLocation, const AActor* aActor)
{
    FVector location = aLocation;
    if (aActor != nullptr)
    {
        float radius = 0.0f;
        float halfHeight = 0.0f;
        aActor->GetBoundingCylinder(radius, halfHeight);
        // Only the local copy is lowered. A half-height of 50 turns z 300 into 250, which becomes
        // server y 2.5.
        location.Z -= halfHeight;
    }
    const FVector d = location - EngineOrigin;
    const float in[3] = {d.X, d.Y, d.Z};
    float out[3] = {0.0f, 0.0f, 0.0f};
    // Each row picks one engine axis: without an actor, (100, 200, 300) becomes (200, 300, 100),
    // then (2, 3, 1) metres.
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            out[row] += EngineToServerAxes[row][column] * in[column];
    }
    return FVector(out[0], out[1], out[2]) * MetresPerEngineUnit;
}

void EngineRotationToServer(std::int32_t aPitch, std::int32_t aYaw, std::int32_t aRoll, float& aOutYaw,
                            float& aOutPitch, float& aOutRoll)
{
    aOutYaw = static_cast<float>(aYaw) * EngineRotationToRadians;
    // The sign changes after the conversion to float; negating the smallest 32-bit integer itself
    // would overflow.
    aOutPitch = -static_cast<float>(aPitch) * EngineRotationToRadians;
    aOutRoll = -static_cast<float>(aRoll) * EngineRotationToRadians;
}

FRotator ServerToEngineRotation(float aYaw, float aPitch, float aRoll)
{
    FRotator rotation;
    // A pitch of 1 radian gives -10430 and a yaw of 1 gives 10430, the fraction being cut.
    rotation.Pitch = TruncateRotation(aPitch * -RadiansToEngineRotation);
    rotation.Yaw = TruncateRotation(aYaw * RadiansToEngineRotation);
    rotation.Roll = TruncateRotation(aRoll * -RadiansToEngineRotation);
    return rotation;
}

FVector ServerToEngineLocation(const FVector& aServerPosition, float aHeightOffset)
{
    // Undoes the permutation: (2, 3, 1) metres with offset 0 gives (100, 200, 300). The offset is
    // already in engine units, so it is added after scaling.
    return FVector(aServerPosition.Z * EngineUnitsPerMetre, aServerPosition.X * EngineUnitsPerMetre,
                   aServerPosition.Y * EngineUnitsPerMetre + aHeightOffset);
}

FVector ServerToEngineVelocity(const FVector& aServerVelocity)
{
    return ServerToEngineLocation(aServerVelocity, 0.0f);
}

float PawnHeightOffset(const AActor* aPawn)
{
    if (aPawn == nullptr)
        return NoPawnHeightOffset;
    float radius = 0.0f;
    float halfHeight = 0.0f;
    aPawn->GetBoundingCylinder(radius, halfHeight);
    return halfHeight;
}
