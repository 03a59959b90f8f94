// The engine's small value types of placement: locations and velocities
// (FVector, engine units, 100 to a metre, z up), rotations (FRotator, 65536
// units to a full turn) and linear colours. Plain values; any thread.
#pragma once

#include <cmath>
#include <cstdint>

struct FVector
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;

    constexpr FVector() = default;
    constexpr FVector(float aX, float aY, float aZ) : X(aX), Y(aY), Z(aZ) {}

    constexpr FVector operator+(const FVector& aOther) const { return {X + aOther.X, Y + aOther.Y, Z + aOther.Z}; }
    constexpr FVector operator-(const FVector& aOther) const { return {X - aOther.X, Y - aOther.Y, Z - aOther.Z}; }
    constexpr FVector operator*(float aScale) const { return {X * aScale, Y * aScale, Z * aScale}; }
    FVector& operator+=(const FVector& aOther)
    {
        X += aOther.X;
        Y += aOther.Y;
        Z += aOther.Z;
        return *this;
    }
    constexpr bool operator==(const FVector&) const = default;

    float Size() const { return std::sqrt(X * X + Y * Y + Z * Z); }
    // Every component's magnitude below aTolerance.
    bool IsNearlyZero(float aTolerance = 0.0001f) const
    {
        return std::fabs(X) < aTolerance && std::fabs(Y) < aTolerance && std::fabs(Z) < aTolerance;
    }
};

struct FRotator
{
    std::int32_t Pitch = 0;
    std::int32_t Yaw = 0;
    std::int32_t Roll = 0;

    constexpr bool operator==(const FRotator&) const = default;
};

// Red, green, blue and alpha in linear space, 0 to 1.
struct FLinearColor
{
    float R = 0.0f;
    float G = 0.0f;
    float B = 0.0f;
    float A = 0.0f;

    constexpr bool operator==(const FLinearColor&) const = default;
};
