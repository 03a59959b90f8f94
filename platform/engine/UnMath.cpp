/*
 * Turns rotations between their three forms and carries points, directions and boxes through
 * matrices. FMatrix::FromRotationTranslation fixes what pitch, yaw and roll mean; a quaternion
 * made from a rotator, or turned back into one, passes through a matrix, so the sign conventions
 * live in the matrix builders and their inverses. A change of sign in one of these functions must
 * be matched in the others, or a round trip no longer returns the same rotation. No state is
 * shared: results are new values, apart from the box's += operators, which grow the box in place.
 */
#include "platform/engine/UnMath.h"

#include <algorithm>
#include <numbers>

namespace
{
    // A power of two, so keeping the low 16 bits of an angle drops whole turns and nothing else.
    constexpr float UnitsPerTurn = 65536.0f;
    constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

    // Takes an angle to the half-open range -32768 ... 32767. The mask also wraps negative angles:
    // -16384 becomes 49152, which is above the half turn and comes back as -16384; 70000 becomes
    // 4464. A half turn of either sign gives -32768.
    std::int32_t NormalizeAxis(std::int32_t aAngle)
    {
        const std::int32_t clamped = aAngle & 0xFFFF;
        return clamped >= 32768 ? clamped - 65536 : clamped;
    }
}

float FRotator::UnitsToRadians(float aUnits)
{
    return aUnits * TwoPi / UnitsPerTurn;
}

// Rounds to the nearest unit rather than cutting off, so small float errors do not lose a unit on
// the way back. The result is not wrapped: -pi/2 gives -16384, and a caller that wants 0 ... 65535
// masks it.
std::int32_t FRotator::RadiansToUnits(float aRadians)
{
    return static_cast<std::int32_t>(std::lround(aRadians * UnitsPerTurn / TwoPi));
}

FRotator FRotator::Normalize() const
{
    return {NormalizeAxis(Pitch), NormalizeAxis(Yaw), NormalizeAxis(Roll)};
}

// Pitch shortens the horizontal part by its cosine, which keeps the length at 1. Yaw 16384 with no
// pitch gives about (0, 1, 0).
FVector FRotator::Vector() const
{
    const float pitch = UnitsToRadians(static_cast<float>(Pitch));
    const float yaw = UnitsToRadians(static_cast<float>(Yaw));
    const float cp = std::cos(pitch);
    return {cp * std::cos(yaw), cp * std::sin(yaw), std::sin(pitch)};
}

// Yaw comes from the horizontal part and pitch from the height over the horizontal length, so the
// vector needs no normalising. The mask makes both angles non-negative: (0, -1, 0) gives yaw
// 49152, not -16384. A zero vector gives the zero rotation.
FRotator FVector::Rotation() const
{
    FRotator result;
    result.Yaw = FRotator::RadiansToUnits(std::atan2(Y, X)) & 0xFFFF;
    result.Pitch = FRotator::RadiansToUnits(std::atan2(Z, std::sqrt(X * X + Y * Y))) & 0xFFFF;
    return result;
}

// The axis must already be of unit length; it is not normalised here, and another length gives a
// quaternion that is not a unit one.
FQuat::FQuat(const FVector& aAxis, float aAngleRadians)
{
    const float s = std::sin(aAngleRadians * 0.5f);
    X = aAxis.X * s;
    Y = aAxis.Y * s;
    Z = aAxis.Z * s;
    W = std::cos(aAngleRadians * 0.5f);
}

FQuat::FQuat(const FRotator& aRotator) : FQuat(FMatrix::FromRotationTranslation(aRotator, FVector()))
{
}

// Reads the rotation out of the upper 3x3 part, whose rows must be unit length and at right
// angles: scale is not removed first. Each branch finds one component from the diagonal and
// divides by four times it, so the branches pick a component that is well away from zero. For a
// half turn about Z the diagonal is -1, -1, 1: the trace is -1, the last branch gives s = 4, Z = 1
// and W = 0, where the first would take the root of zero and divide by it.
FQuat::FQuat(const FMatrix& aMatrix)
{
    const auto& m = aMatrix.M;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        W = 0.25f * s;
        X = (m[1][2] - m[2][1]) / s;
        Y = (m[2][0] - m[0][2]) / s;
        Z = (m[0][1] - m[1][0]) / s;
    }
    else if (m[0][0] > m[1][1] && m[0][0] > m[2][2])
    {
        const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
        W = (m[1][2] - m[2][1]) / s;
        X = 0.25f * s;
        Y = (m[1][0] + m[0][1]) / s;
        Z = (m[2][0] + m[0][2]) / s;
    }
    else if (m[1][1] > m[2][2])
    {
        const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
        W = (m[2][0] - m[0][2]) / s;
        X = (m[1][0] + m[0][1]) / s;
        Y = 0.25f * s;
        Z = (m[2][1] + m[1][2]) / s;
    }
    else
    {
        const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
        W = (m[0][1] - m[1][0]) / s;
        X = (m[2][0] + m[0][2]) / s;
        Y = (m[2][1] + m[1][2]) / s;
        Z = 0.25f * s;
    }
    *this = Normalized();
}

// The order is the reverse of the matrices': the matrix of A * B equals the matrix of B times the
// matrix of A.
FQuat FQuat::operator*(const FQuat& aOther) const
{
    const FQuat& a = *this;
    const FQuat& b = aOther;
    return {a.W * b.X + a.X * b.W + a.Y * b.Z - a.Z * b.Y, a.W * b.Y - a.X * b.Z + a.Y * b.W + a.Z * b.X,
            a.W * b.Z + a.X * b.Y - a.Y * b.X + a.Z * b.W, a.W * b.W - a.X * b.X - a.Y * b.Y - a.Z * b.Z};
}

// Gives the same result as q * v * inverse(q) with two cross products; it holds for a unit
// quaternion only. The brackets round ^ are needed, since * and + bind tighter than ^ in C++.
FVector FQuat::RotateVector(const FVector& aVector) const
{
    const FVector q(X, Y, Z);
    const FVector t = (q ^ aVector) * 2.0f;
    return aVector + t * W + (q ^ t);
}

FQuat FQuat::Normalized() const
{
    const float size = std::sqrt(X * X + Y * Y + Z * Z + W * W);
    // A quaternion with almost no length has no direction to keep; the default value, the
    // identity, stands in for it and avoids the division by zero.
    if (size <= 1e-8f)
        return {};
    const float inverse = 1.0f / size;
    return {X * inverse, Y * inverse, Z * inverse, W * inverse};
}

FRotator FQuat::Rotator() const
{
    return FMatrix::FromQuatTranslation(*this, FVector()).Rotator();
}

FQuat FQuat::Slerp(const FQuat& aA, const FQuat& aB, float aAlpha)
{
    float cosine = aA.X * aB.X + aA.Y * aB.Y + aA.Z * aB.Z + aA.W * aB.W;
    FQuat b = aB;
    // q and -q are the same rotation. A negative dot product means that aB lies on the far side,
    // so its negative is the nearer target; at aAlpha 1 the result may therefore be -aB, equal as
    // a rotation but not by component.
    if (cosine < 0.0f)
    {
        cosine = -cosine;
        b = {-b.X, -b.Y, -b.Z, -b.W};
    }
    float scaleA = 1.0f - aAlpha;
    float scaleB = aAlpha;
    // Nearly the same rotation: the straight line is exact enough and safe.
    if (cosine < 0.9999f)
    {
        // The bound above keeps the sine away from zero and a cosine rounded past 1 out of acos.
        // At a dot product of 0 and aAlpha 0.5, omega is pi/2 and both weights are about 0.707.
        const float omega = std::acos(cosine);
        const float inverseSin = 1.0f / std::sin(omega);
        scaleA = std::sin((1.0f - aAlpha) * omega) * inverseSin;
        scaleB = std::sin(aAlpha * omega) * inverseSin;
    }
    return FQuat{aA.X * scaleA + b.X * scaleB, aA.Y * scaleA + b.Y * scaleB, aA.Z * scaleA + b.Z * scaleB,
                 aA.W * scaleA + b.W * scaleB}
        .Normalized();
}

// Turns by roll, then pitch, then yaw, and moves last. Yaw 16384 alone gives the rows (0, 1, 0),
// (-1, 0, 0), (0, 0, 1). A positive roll takes Y toward -Z, as the minus in M[1][2] shows.
FMatrix FMatrix::FromRotationTranslation(const FRotator& aRotation, const FVector& aTranslation)
{
    const float pitch = FRotator::UnitsToRadians(static_cast<float>(aRotation.Pitch));
    const float yaw = FRotator::UnitsToRadians(static_cast<float>(aRotation.Yaw));
    const float roll = FRotator::UnitsToRadians(static_cast<float>(aRotation.Roll));
    const float sp = std::sin(pitch), cp = std::cos(pitch);
    const float sy = std::sin(yaw), cy = std::cos(yaw);
    const float sr = std::sin(roll), cr = std::cos(roll);
    FMatrix result;
    // Rows: the forward, right and up axes of the rotation (as FSceneView's).
    result.M[0][0] = cp * cy;
    result.M[0][1] = cp * sy;
    result.M[0][2] = sp;
    result.M[0][3] = 0.0f;
    result.M[1][0] = sr * sp * cy - cr * sy;
    result.M[1][1] = sr * sp * sy + cr * cy;
    result.M[1][2] = -sr * cp;
    result.M[1][3] = 0.0f;
    result.M[2][0] = -(cr * sp * cy + sr * sy);
    result.M[2][1] = cy * sr - cr * sp * sy;
    result.M[2][2] = cr * cp;
    result.M[2][3] = 0.0f;
    result.M[3][0] = aTranslation.X;
    result.M[3][1] = aTranslation.Y;
    result.M[3][2] = aTranslation.Z;
    result.M[3][3] = 1.0f;
    return result;
}

FMatrix FMatrix::FromQuatTranslation(const FQuat& aRotation, const FVector& aTranslation)
{
    // The doubling is already in x2, y2 and z2, so xx stands for 2 * X * X and the terms below
    // need no factor of 2. The quaternion must be of unit length, or the rows come out scaled and
    // skewed.
    const float x2 = aRotation.X + aRotation.X, y2 = aRotation.Y + aRotation.Y, z2 = aRotation.Z + aRotation.Z;
    const float xx = aRotation.X * x2, xy = aRotation.X * y2, xz = aRotation.X * z2;
    const float yy = aRotation.Y * y2, yz = aRotation.Y * z2, zz = aRotation.Z * z2;
    const float wx = aRotation.W * x2, wy = aRotation.W * y2, wz = aRotation.W * z2;
    FMatrix result;
    // Row i is the image of axis i under the rotation (row vectors).
    result.M[0][0] = 1.0f - (yy + zz);
    result.M[0][1] = xy + wz;
    result.M[0][2] = xz - wy;
    result.M[1][0] = xy - wz;
    result.M[1][1] = 1.0f - (xx + zz);
    result.M[1][2] = yz + wx;
    result.M[2][0] = xz + wy;
    result.M[2][1] = yz - wx;
    result.M[2][2] = 1.0f - (xx + yy);
    result.M[3][0] = aTranslation.X;
    result.M[3][1] = aTranslation.Y;
    result.M[3][2] = aTranslation.Z;
    return result;
}

FMatrix FMatrix::FromScale(const FVector& aScale)
{
    FMatrix result;
    result.M[0][0] = aScale.X;
    result.M[1][1] = aScale.Y;
    result.M[2][2] = aScale.Z;
    return result;
}

FMatrix FMatrix::FromTranslation(const FVector& aTranslation)
{
    FMatrix result;
    result.M[3][0] = aTranslation.X;
    result.M[3][1] = aTranslation.Y;
    result.M[3][2] = aTranslation.Z;
    return result;
}

// Sums into a new matrix, so a matrix can be multiplied by itself. Order matters: a scale of 2
// times a translation of 10 takes x = 1 to 12, the other way round to 22.
FMatrix FMatrix::operator*(const FMatrix& aOther) const
{
    FMatrix result;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += M[row][k] * aOther.M[k][column];
            result.M[row][column] = sum;
        }
    }
    return result;
}

// Exact comparison without tolerance: two matrices that reach the same placement by different sums
// may differ.
bool FMatrix::operator==(const FMatrix& aOther) const
{
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            if (M[row][column] != aOther.M[row][column])
                return false;
        }
    }
    return true;
}

// Leaves out the fourth column and does not divide by w, so it suits affine matrices; a projection
// needs TransformVector4.
FVector FMatrix::TransformPosition(const FVector& aPoint) const
{
    return {aPoint.X * M[0][0] + aPoint.Y * M[1][0] + aPoint.Z * M[2][0] + M[3][0],
            aPoint.X * M[0][1] + aPoint.Y * M[1][1] + aPoint.Z * M[2][1] + M[3][1],
            aPoint.X * M[0][2] + aPoint.Y * M[1][2] + aPoint.Z * M[2][2] + M[3][2]};
}

FVector FMatrix::TransformNormal(const FVector& aDirection) const
{
    return {aDirection.X * M[0][0] + aDirection.Y * M[1][0] + aDirection.Z * M[2][0],
            aDirection.X * M[0][1] + aDirection.Y * M[1][1] + aDirection.Z * M[2][1],
            aDirection.X * M[0][2] + aDirection.Y * M[1][2] + aDirection.Z * M[2][2]};
}

// aOut must not overlap aIn: the first column's result is written before the input is read for the
// next.
void FMatrix::TransformVector4(const float aIn[4], float aOut[4]) const
{
    for (int column = 0; column < 4; ++column)
        aOut[column] = aIn[0] * M[0][column] + aIn[1] * M[1][column] + aIn[2] * M[2][column] + aIn[3] * M[3][column];
}

FMatrix FMatrix::Transposed() const
{
    FMatrix result;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
            result.M[row][column] = M[column][row];
    }
    return result;
}

FMatrix FMatrix::Inverse() const
{
    // Gauss-Jordan elimination with partial pivoting; a singular matrix
    // gives the identity, as the engine's inverse does.
    float a[4][8];
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            // The left half starts as this matrix and the right half as the identity. Row steps
            // that turn the left half into the identity turn the right half into the inverse.
            a[row][column] = M[row][column];
            a[row][column + 4] = row == column ? 1.0f : 0.0f;
        }
    }
    for (int column = 0; column < 4; ++column)
    {
        // Rows above are already reduced, so the search starts at the diagonal. The largest entry
        // as pivot keeps the division below from magnifying rounding errors.
        int pivot = column;
        for (int row = column + 1; row < 4; ++row)
        {
            if (std::fabs(a[row][column]) > std::fabs(a[pivot][column]))
                pivot = row;
        }
        if (std::fabs(a[pivot][column]) < 1e-12f)
            return {};
        if (pivot != column)
        {
            for (int k = 0; k < 8; ++k)
                std::swap(a[pivot][k], a[column][k]);
        }
        const float inverse = 1.0f / a[column][column];
        for (int k = 0; k < 8; ++k)
            a[column][k] *= inverse;
        for (int row = 0; row < 4; ++row)
        {
            if (row == column)
                continue;
            // Copied first, because the loop overwrites a[row][column] on its way along the row.
            const float factor = a[row][column];
            for (int k = 0; k < 8; ++k)
                a[row][k] -= factor * a[column][k];
        }
    }
    FMatrix result;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
            result.M[row][column] = a[row][column + 4];
    }
    return result;
}

// Pitch lies within a quarter turn either way and yaw within a half turn, both signed, unlike
// FVector::Rotation's. The right axis is not read, so mirroring along it is not seen.
FRotator FMatrix::Rotator() const
{
    const FVector x = GetAxis(0).SafeNormal();
    const FVector z = GetAxis(2).SafeNormal();
    FRotator result;
    result.Pitch = FRotator::RadiansToUnits(std::atan2(x.Z, std::sqrt(x.X * x.X + x.Y * x.Y)));
    result.Yaw = FRotator::RadiansToUnits(std::atan2(x.Y, x.X));
    // The roll is what is left after pitch and yaw: the angle of the up axis
    // about forward, against the up axis of the rotation without roll.
    const FMatrix noRoll = FromRotationTranslation(FRotator{result.Pitch, result.Yaw, 0}, FVector());
    const FVector upNoRoll = noRoll.GetAxis(2);
    const FVector rightNoRoll = noRoll.GetAxis(1);
    // Against the axes without roll, the up axis has the sine of the roll along right and its
    // cosine along up. Using the pitch and yaw already rounded makes the roll fit the angles
    // returned, even when forward is vertical and yaw is poorly defined.
    result.Roll = FRotator::RadiansToUnits(std::atan2(z | rightNoRoll, z | upNoRoll));
    return result;
}

FBox& FBox::operator+=(const FVector& aPoint)
{
    // The first point replaces Min and Max; otherwise their starting zeros would pull the origin
    // into the box.
    if (!IsValid)
    {
        Min = Max = aPoint;
        IsValid = true;
        return *this;
    }
    Min = {std::min(Min.X, aPoint.X), std::min(Min.Y, aPoint.Y), std::min(Min.Z, aPoint.Z)};
    Max = {std::max(Max.X, aPoint.X), std::max(Max.Y, aPoint.Y), std::max(Max.Z, aPoint.Z)};
    return *this;
}

FBox& FBox::operator+=(const FBox& aOther)
{
    // An empty box adds nothing; its zero corners are not points. For a valid one the two extreme
    // corners are enough.
    if (aOther.IsValid)
    {
        *this += aOther.Min;
        *this += aOther.Max;
    }
    return *this;
}

FBox FBox::TransformBy(const FMatrix& aMatrix) const
{
    FBox result;
    if (!IsValid)
        return result;
    for (int corner = 0; corner < 8; ++corner)
    {
        // The bits of corner choose Max or Min per axis: corner 5 is Max.X, Min.Y, Max.Z. Under
        // rotation the new box is usually larger than the old, so repeated transforms build up
        // slack; transform the original box where possible.
        const FVector point((corner & 1) != 0 ? Max.X : Min.X, (corner & 2) != 0 ? Max.Y : Min.Y,
                            (corner & 4) != 0 ? Max.Z : Min.Z);
        result += aMatrix.TransformPosition(point);
    }
    return result;
}

bool FBox::IntersectsSegment(const FVector& aStart, const FVector& aEnd) const
{
    if (!IsValid)
        return false;
    // Slab test over the segment's parameter 0 ... 1.
    float enter = 0.0f;
    float leave = 1.0f;
    const float start[3] = {aStart.X, aStart.Y, aStart.Z};
    const float delta[3] = {aEnd.X - aStart.X, aEnd.Y - aStart.Y, aEnd.Z - aStart.Z};
    const float low[3] = {Min.X, Min.Y, Min.Z};
    const float high[3] = {Max.X, Max.Y, Max.Z};
    for (int axis = 0; axis < 3; ++axis)
    {
        // A segment parallel to this slab has no crossing to divide for: it either stays within
        // the slab or misses the box.
        if (std::fabs(delta[axis]) < 1e-12f)
        {
            if (start[axis] < low[axis] || start[axis] > high[axis])
                return false;
            continue;
        }
        // Where the segment's line crosses the two faces: from x = -3 to 3 against -1 ... 1 gives
        // 1/3 and 2/3. A negative delta meets the high face first, hence the swap.
        float t0 = (low[axis] - start[axis]) / delta[axis];
        float t1 = (high[axis] - start[axis]) / delta[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        // The overlap of the slabs is empty. Equality passes, so a touch at an edge counts, as
        // does a segment wholly inside (0 ... 1).
        if (enter > leave)
            return false;
    }
    return true;
}
