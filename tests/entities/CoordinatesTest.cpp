/*
 * Pins the conversions between engine and server space in both directions (axes, scale, height
 * offset and angles) and the lookup of the resource folder in the engine ini. Tests that need a
 * pawn run in the WorldTest fixture, which supplies the level to spawn into; the pure number
 * conversions are plain tests. Expected values are literals, not results of the opposite
 * conversion, so an error shared by both directions still shows.
 */
#include "EntityTestSupport.h"

#include "entities/BWCoordinates.h"
#include "entities/BWResDir.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace
{
    using EntityTest::WorldTest;

    class CoordinatesTest : public WorldTest
    {
    protected:
        // A pawn whose collision component is a cylinder of half-height aHalfHeight.
        APawn* CylinderPawn(float aHalfHeight)
        {
            APawn* pawn = SpawnPawn();
            auto* cylinder = ConstructObject<UCylinderComponent>(UCylinderComponent::StaticClass(), pawn);
            cylinder->CollisionHeight = aHalfHeight;
            pawn->AttachComponent(cylinder);
            pawn->CollisionComponent = cylinder;
            return pawn;
        }
    };
}

TEST_F(CoordinatesTest, EngineLocationsBecomeServerPositionsAtTheActorsFeet)
{
    // Server x is engine Y, server y is engine Z and server z is engine X, each divided by 100.
    // The half-height comes off engine Z first: (300 - 50) / 100 = 2.5.
    EXPECT_EQ(UnrealToBWPosition(FVector(100.0f, 200.0f, 300.0f)), FVector(2.0f, 3.0f, 1.0f));
    EXPECT_EQ(UnrealToBWPosition(FVector(100.0f, 200.0f, 300.0f), CylinderPawn(50.0f)), FVector(2.0f, 2.5f, 1.0f));

    // Another collision shape has no height to take off.
    APawn* meshPawn = SpawnPawn();
    auto* mesh = ConstructObject<UStaticMeshComponent>(UStaticMeshComponent::StaticClass(), meshPawn);
    meshPawn->AttachComponent(mesh);
    meshPawn->CollisionComponent = mesh;
    EXPECT_EQ(UnrealToBWPosition(FVector(100.0f, 200.0f, 300.0f), meshPawn), FVector(2.0f, 3.0f, 1.0f));
}

TEST_F(CoordinatesTest, ServerPositionsBecomeEngineLocationsAboveTheGround)
{
    // The way back multiplies by 100 and adds the offset to engine Z: 2 * 100 + 44 = 244. A
    // velocity takes no offset, so its Z stays 200.
    EXPECT_EQ(ServerToEngineLocation(FVector(1.0f, 2.0f, 3.0f), 44.0f), FVector(300.0f, 100.0f, 244.0f));
    EXPECT_EQ(ServerToEngineVelocity(FVector(1.0f, 2.0f, 3.0f)), FVector(300.0f, 100.0f, 200.0f));
    EXPECT_FLOAT_EQ(PawnHeightOffset(nullptr), 91.9548f);
    EXPECT_FLOAT_EQ(PawnHeightOffset(CylinderPawn(44.0f)), 44.0f);
}

TEST(Coordinates, EngineRotationsBecomeRadiansWithPitchAndRollNegated)
{
    struct Case
    {
        std::int32_t pitch, yaw, roll;
        float serverYaw, serverPitch, serverRoll;
    };
    // A full turn is 65536 engine units, so 16384 is a quarter turn, pi / 2.
    const Case cases[] = {
        {0, 16384, 0, 1.5708f, 0.0f, 0.0f},
        {16384, 0, 0, 0.0f, -1.5708f, 0.0f},
        {0, 0, -16384, 0.0f, 0.0f, 1.5708f},
        {0, 32768, 0, 3.14159f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.yaw + c.pitch * 3 + c.roll * 7);
        // No case expects 9, so an output that is left unwritten fails.
        float yaw = 9.0f, pitch = 9.0f, roll = 9.0f;
        EngineRotationToServer(c.pitch, c.yaw, c.roll, yaw, pitch, roll);
        EXPECT_NEAR(yaw, c.serverYaw, 1e-4f);
        EXPECT_NEAR(pitch, c.serverPitch, 1e-4f);
        EXPECT_NEAR(roll, c.serverRoll, 1e-4f);
    }
}

TEST(Coordinates, RadiansBecomeEngineRotationsTruncatedTowardZero)
{
    struct Case
    {
        float yaw, pitch, roll;
        FRotator expected;
    };
    // One radian is 65536 / (2 * pi), about 10430.4 units, so 0.5 gives 5215.2 and is cut to 5215.
    const Case cases[] = {
        {std::numbers::pi_v<float>, 0.0f, 0.0f, {0, 32768, 0}},
        {0.0001f, 0.0f, 0.0f, {0, 1, 0}},      // 1.04: not rounded up
        {-0.0001f, 0.0f, 0.0f, {0, -1, 0}},    // -1.04: toward zero
        {0.0f, 0.5f, 0.0f, {-5215, 0, 0}},     // pitch negated
        {0.0f, 0.0f, -0.5f, {0, 0, 5215}},     // roll negated
        {0.00019f, 0.0f, 0.0f, {0, 1, 0}},     // 1.98: still 1
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.yaw + c.pitch * 3 + c.roll * 7);
        EXPECT_EQ(ServerToEngineRotation(c.yaw, c.pitch, c.roll), c.expected);
    }
}

TEST(Coordinates, AnglesBeyondTheEngineRangeSaturate)
{
    // An angle from the wire past the 32-bit range made the truncation undefined.
    const float huge = 1.0e30f;
    // Pitch is negated before it is limited, so the same angle ends at the minimum there and at
    // the maximum for yaw. NaN becomes 0.
    const FRotator rotation = ServerToEngineRotation(huge, huge, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(rotation.Yaw, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(rotation.Pitch, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(rotation.Roll, 0);
}

TEST(Coordinates, TheResourceFolderComesFromTheEngineIni)
{
    EntityTest::CheckRecorder checks;
    FConfigCacheIni config;
    // The lookup goes through the global GConfig, so a local cache takes its place here.
    FConfigCacheIni* const previous = std::exchange(GConfig, &config);

    config.LoadText(GEngineIni, "[Editor.EditorEngine]\nBWResDirectory=..\\Content\\Res\n");
    EXPECT_EQ(GetBWResDir(), L"../Content/Res");
    EXPECT_TRUE(EntityTest::CheckRecorder::Checks().empty());

    config.Clear();
    EXPECT_EQ(GetBWResDir(), L"");
    ASSERT_EQ(EntityTest::CheckRecorder::Checks().size(), 1u);
    // The recorder keeps the text of the failed expression, so its wording and spacing are part of
    // the comparison.
    EXPECT_EQ(EntityTest::CheckRecorder::Checks()[0],
              "GConfig->GetString( TEXT(\"Editor.EditorEngine\"), TEXT(\"BWResDirectory\"), BWResDir, GEngineIni )");
    GConfig = previous;
}
