/*
 * Checks the engine's vectors, rotators, quaternions and matrices against one another and against
 * a few results worked out by hand. The same rotation is sent through each representation and has
 * to turn vectors alike, with FSceneView as a further witness for the axes and the projection.
 * Matrices act on row vectors throughout, so a product applies its left factor first.
 */
#include "platform/engine/UnMath.h"
#include "platform/engine/UnSceneView.h"

#include <gtest/gtest.h>

namespace
{
    void ExpectNear(const FVector& aActual, const FVector& aExpected, float aTolerance = 1e-4f)
    {
        EXPECT_NEAR(aActual.X, aExpected.X, aTolerance);
        EXPECT_NEAR(aActual.Y, aExpected.Y, aTolerance);
        EXPECT_NEAR(aActual.Z, aExpected.Z, aTolerance);
    }

    // Pitch, yaw and roll in units of 65536 to a full turn, so 16384 is 90 degrees. The pitch of
    // 16000, about 88 degrees, comes close to straight up, where yaw and roll are hard to tell
    // apart.
    const FRotator Rotations[] = {{0, 0, 0},          {0, 16384, 0},    {4096, 0, 0},      {0, 0, 8192},
                                  {-3000, 20000, 1500}, {12000, -30000, -7000}, {16000, 32767, 0}};
}

TEST(MathTest, RotatorsQuaternionsAndMatricesAgree)
{
    for (const FRotator& rotation : Rotations)
    {
        SCOPED_TRACE(std::to_string(rotation.Pitch) + " " + std::to_string(rotation.Yaw) + " " +
                     std::to_string(rotation.Roll));
        const FMatrix matrix = FMatrix::FromRotationTranslation(rotation, FVector());
        FVector forward, right, up;
        FSceneView::GetAxes(rotation, forward, right, up);
        ExpectNear(matrix.GetAxis(0), forward);
        ExpectNear(matrix.GetAxis(1), right);
        ExpectNear(matrix.GetAxis(2), up);
        ExpectNear(rotation.Vector(), forward);
        const FQuat quat(rotation);
        for (const FVector& v : {FVector(1, 0, 0), FVector(0, 1, 0), FVector(0.3f, -2.0f, 5.0f)})
            ExpectNear(quat.RotateVector(v), matrix.TransformNormal(v));
        // Back to a rotator: the same rotation (angles within a unit or two).
        const FRotator back = matrix.Rotator();
        const FMatrix again = FMatrix::FromRotationTranslation(back, FVector());
        // Axes are compared and not the angles, since different angles can describe one rotation.
        // Rounding to whole units costs some precision, hence the wider tolerance.
        for (int row = 0; row < 3; ++row)
            ExpectNear(again.GetAxis(row), matrix.GetAxis(row), 1e-3f);
        ExpectNear(FMatrix::FromQuatTranslation(quat, FVector()).GetAxis(0), forward);
    }
}

TEST(MathTest, InverseUndoesAPlacementAndComposesInOrder)
{
    const FMatrix placement = FMatrix::FromScale(FVector(2, 3, 4)) *
                              FMatrix::FromRotationTranslation(FRotator{1000, 9000, -2000}, FVector(10, -20, 30));
    const FVector point(5, 6, 7);
    ExpectNear(placement.Inverse().TransformPosition(placement.TransformPosition(point)), point, 1e-3f);
    // A * B applies A first: scale, then move.
    const FMatrix scaleThenMove = FMatrix::FromScale(FVector(2, 2, 2)) * FMatrix::FromTranslation(FVector(1, 0, 0));
    // (1,1,1) doubled is (2,2,2), and moved by 1 along X it is (3,2,2). Moving first would give
    // (4,2,2).
    ExpectNear(scaleThenMove.TransformPosition(FVector(1, 1, 1)), FVector(3, 2, 2));
    // A scale of zero has no inverse; the answer is then the identity instead of a division by
    // zero.
    EXPECT_EQ(FMatrix::FromScale(FVector()).Inverse(), FMatrix::Identity());
}

TEST(MathTest, RotatorNormalisingAndSafeUnitVectors)
{
    // Normalize brings angles into the signed half-turn range: 65636 becomes 100 and 40000 becomes
    // -25536. Clamp below uses 0 to 65535 instead, so -1 becomes 65535 and 70000 becomes 4464.
    EXPECT_EQ((FRotator{65536 + 100, -1, 40000}.Normalize()), (FRotator{100, -1, 40000 - 65536}));
    EXPECT_EQ((FRotator{-1, 70000, 0}.Clamp()), (FRotator{65535, 70000 - 65536, 0}));
    EXPECT_EQ(FVector(0, 0, 1).SafeNormal(), FVector(0, 0, 1));
    // Too short to give a dependable direction, so the result is the zero vector and not a unit
    // vector along X.
    EXPECT_EQ(FVector(1e-5f, 0, 0).SafeNormal(), FVector());
    ExpectNear(FVector(3, 4, 0).SafeNormal(), FVector(0.6f, 0.8f, 0));
    // Halfway from no rotation to 90 degrees about Z is 45 degrees, which takes the X axis to (cos
    // 45, sin 45, 0).
    const FQuat half = FQuat::Slerp(FQuat(), FQuat(FVector(0, 0, 1), 3.14159265f / 2), 0.5f);
    ExpectNear(half.RotateVector(FVector(1, 0, 0)), FVector(0.70710678f, 0.70710678f, 0));
}

TEST(MathTest, TheViewMatricesProjectAsTheSceneViewDoes)
{
    FSceneViewInit init;
    init.ViewLocation = FVector(100, 200, 300);
    init.ViewRotation = FRotator{-2000, 7000, 0};
    init.SizeX = 800;
    init.SizeY = 600;
    const FSceneView view(init);
    const FMatrix viewProjection = view.GetViewMatrix() * view.GetProjectionMatrix();
    for (const FVector& point : {FVector(1000, 900, 100), FVector(600, 400, 250)})
    {
        const FClipPosition expected = view.Project(point);
        const float in[4] = {point.X, point.Y, point.Z, 1.0f};
        float out[4];
        viewProjection.TransformVector4(in, out);
        EXPECT_NEAR(out[0], expected.X, 1e-2f);
        EXPECT_NEAR(out[1], expected.Y, 1e-2f);
        EXPECT_NEAR(out[3], expected.W, 1e-2f);
        // Depth is checked only by range: after the divide by W, a visible point lies strictly
        // between 0 and 1.
        EXPECT_GT(out[2] / out[3], 0.0f);
        EXPECT_LT(out[2] / out[3], 1.0f);
    }
}
