// The engine's small value types of placement: locations and velocities
// (FVector, engine units, 100 to a metre, z up), rotations (FRotator, 65536
// units to a full turn), quaternions (FQuat), 4x4 matrices (FMatrix) and
// linear colours. Plain values; any thread.
//
// Conventions, as the engine has them: X forward, Y right, Z up; a positive
// yaw turns X toward Y, a positive pitch lifts X toward Z. Matrices act on
// row vectors (p' = p * M), so M[3] holds the translation and A * B applies
// A first. The conversion to GL's column vectors lives in the world renderer
// only.
#pragma once

#include <cmath>
#include <cstdint>

struct FRotator;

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
    constexpr FVector operator-() const { return {-X, -Y, -Z}; }
    // Component by component.
    constexpr FVector operator*(const FVector& aOther) const { return {X * aOther.X, Y * aOther.Y, Z * aOther.Z}; }
    FVector& operator-=(const FVector& aOther)
    {
        X -= aOther.X;
        Y -= aOther.Y;
        Z -= aOther.Z;
        return *this;
    }
    FVector& operator*=(float aScale)
    {
        X *= aScale;
        Y *= aScale;
        Z *= aScale;
        return *this;
    }
    FVector& operator+=(const FVector& aOther)
    {
        X += aOther.X;
        Y += aOther.Y;
        Z += aOther.Z;
        return *this;
    }
    constexpr bool operator==(const FVector&) const = default;

    float Size() const { return std::sqrt(X * X + Y * Y + Z * Z); }
    constexpr float SizeSquared() const { return X * X + Y * Y + Z * Z; }
    float Size2D() const { return std::sqrt(X * X + Y * Y); }
    constexpr float operator|(const FVector& aOther) const { return X * aOther.X + Y * aOther.Y + Z * aOther.Z; }
    constexpr FVector operator^(const FVector& aOther) const
    {
        return {Y * aOther.Z - Z * aOther.Y, Z * aOther.X - X * aOther.Z, X * aOther.Y - Y * aOther.X};
    }
    // The unit vector, safe: a squared length of exactly 1 is kept, one
    // below 1e-8 gives zero, any other is divided by the length.
    FVector SafeNormal() const
    {
        const float squared = SizeSquared();
        if (squared == 1.0f)
            return *this;
        if (squared < 1e-8f)
            return {};
        return *this * (1.0f / std::sqrt(squared));
    }
    // The rotation whose forward axis points along this vector (no roll).
    FRotator Rotation() const;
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
    constexpr FRotator operator+(const FRotator& aOther) const
    {
        return {Pitch + aOther.Pitch, Yaw + aOther.Yaw, Roll + aOther.Roll};
    }
    constexpr FRotator operator-(const FRotator& aOther) const
    {
        return {Pitch - aOther.Pitch, Yaw - aOther.Yaw, Roll - aOther.Roll};
    }

    // The unit forward direction (roll does not change it).
    FVector Vector() const;
    // Each angle taken to 0 ... 65535 (its low 16 bits).
    FRotator Clamp() const { return {Pitch & 0xFFFF, Yaw & 0xFFFF, Roll & 0xFFFF}; }
    // Each angle taken to -32768 ... 32767.
    FRotator Normalize() const;
    // The angle in radians of aUnits rotation units.
    static float UnitsToRadians(float aUnits);
    static std::int32_t RadiansToUnits(float aRadians);
};

struct FMatrix;

// A unit quaternion: the rotation by angle a about unit axis n is
// (n sin(a/2), cos(a/2)).
struct FQuat
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    float W = 1.0f;

    constexpr FQuat() = default;
    constexpr FQuat(float aX, float aY, float aZ, float aW) : X(aX), Y(aY), Z(aZ), W(aW) {}
    FQuat(const FVector& aAxis, float aAngleRadians);
    explicit FQuat(const FRotator& aRotator);
    explicit FQuat(const FMatrix& aMatrix);

    // A * B turns by B first, then by A (as the engine's quaternions do).
    FQuat operator*(const FQuat& aOther) const;
    FVector RotateVector(const FVector& aVector) const;
    FQuat Inverse() const { return {-X, -Y, -Z, W}; }
    FQuat Normalized() const;
    FRotator Rotator() const;
    // The shorter spherical path from aA (aAlpha 0) to aB (aAlpha 1), normalised.
    static FQuat Slerp(const FQuat& aA, const FQuat& aB, float aAlpha);
};

struct FMatrix
{
    float M[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static FMatrix Identity() { return {}; }
    // Rotation, then translation: the engine's rotation-translation matrix.
    static FMatrix FromRotationTranslation(const FRotator& aRotation, const FVector& aTranslation);
    static FMatrix FromQuatTranslation(const FQuat& aRotation, const FVector& aTranslation);
    static FMatrix FromScale(const FVector& aScale);
    static FMatrix FromTranslation(const FVector& aTranslation);

    FMatrix operator*(const FMatrix& aOther) const;
    bool operator==(const FMatrix& aOther) const;

    // aPoint as a position (w = 1) and as a direction (w = 0).
    FVector TransformPosition(const FVector& aPoint) const;
    FVector TransformNormal(const FVector& aDirection) const;
    // x, y, z, w of (aX, aY, aZ, aW) * M.
    void TransformVector4(const float aIn[4], float aOut[4]) const;
    FVector GetOrigin() const { return {M[3][0], M[3][1], M[3][2]}; }
    FVector GetAxis(int aRow) const { return {M[aRow][0], M[aRow][1], M[aRow][2]}; }
    FMatrix Inverse() const;
    FMatrix Transposed() const;
    // The rotation of the upper 3x3 part (scale removed).
    FRotator Rotator() const;
};

// An axis-aligned box; invalid (empty) until a point is added.
struct FBox
{
    FVector Min;
    FVector Max;
    bool IsValid = false;

    FBox& operator+=(const FVector& aPoint);
    FBox& operator+=(const FBox& aOther);
    FVector GetCenter() const { return (Min + Max) * 0.5f; }
    FVector GetExtent() const { return (Max - Min) * 0.5f; }
    // The box holding this one after aMatrix (its eight corners).
    FBox TransformBy(const FMatrix& aMatrix) const;
    // Whether the segment aStart -> aEnd touches the box.
    bool IntersectsSegment(const FVector& aStart, const FVector& aEnd) const;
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
