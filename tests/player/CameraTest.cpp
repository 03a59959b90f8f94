// The player camera: zoom steps and their limits, the pitch gate, the yaw
// wrap, the smoothing and the auto-follow, on a pawn of a controller.
#include "EntityTestSupport.h"

#include "player/AARVCamera_Player.h"
#include "player/AARVController_Player.h"
#include "player/AARVGamePawn.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnWorld.h"
#include "common/DRXString.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    class CameraTest : public EntityTest::WorldTest
    {
    protected:
        void SetUp() override
        {
            WorldTest::SetUp();
            mController = mLevel->SpawnActor<AARVController_Player>();
            mController->PostBeginPlay();
            mCamera = mController->GetPlayerCamera();
            ASSERT_NE(mCamera, nullptr) << "the controller's camera class";
            mPawn = mLevel->SpawnActor<AARVGamePawn>(NAME_None, FVector(100.0f, 200.0f, 50.0f));
            auto* cylinder = ConstructObject<UCylinderComponent>(UCylinderComponent::StaticClass(), mPawn);
            cylinder->CollisionRadius = 30.0f;
            cylinder->CollisionHeight = 90.0f;
            mPawn->AttachComponent(cylinder);
            mPawn->CollisionComponent = cylinder;
            mController->Possess(mPawn);
        }
        void TearDown() override
        {
            mController->DisconnectEvents();
            WorldTest::TearDown();
        }

        AARVController_Player* mController = nullptr;
        AARVCamera_Player* mCamera = nullptr;
        AARVGamePawn* mPawn = nullptr;
    };
}

TEST_F(CameraTest, ZoomStepsStopOnceTheLimitIsPassed)
{
    mCamera->DistanceStep = 50.0f;
    mCamera->MaxDistance = 500.0f;
    mCamera->MinDistance = 100.0f;
    mCamera->DesiredDistance = 480.0f;
    mCamera->IncrementDistance();
    EXPECT_EQ(mCamera->DesiredDistance, 530.0f) << "one step may pass the maximum";
    mCamera->IncrementDistance();
    EXPECT_EQ(mCamera->DesiredDistance, 530.0f);

    mCamera->DesiredDistance = 120.0f;
    mCamera->DecrementDistance();
    EXPECT_EQ(mCamera->DesiredDistance, 70.0f);
    mCamera->DecrementDistance();
    EXPECT_EQ(mCamera->DesiredDistance, 70.0f);
}

TEST_F(CameraTest, PitchIsRefusedPastAQuarterTurnInTheSameDirection)
{
    mCamera->RotationRate = 10.0f;
    struct Case
    {
        std::int32_t mPitch;
        float mAmount;
        std::int32_t mExpected;
    };
    const Case cases[] = {
        {16380, 1.0f, 16390},    // one step carries it past the limit
        {16390, 1.0f, 16390},    // refused while above
        {16390, -1.0f, 16380},   // back down is allowed
        {-16380, -1.0f, -16390}, // and the same downward
        {-16390, -1.0f, -16390},
        {100, 0.0f, 100},        // no input
        {0, 0.35f, 3},           // the integer part, toward zero
        {0, -0.35f, -3},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.mPitch << " by " << test.mAmount);
        mCamera->CameraRotation.Pitch = test.mPitch;
        mCamera->Pitch(test.mAmount);
        EXPECT_EQ(mCamera->CameraRotation.Pitch, test.mExpected);
    }
}

TEST_F(CameraTest, YawWrapsByAFullTurn)
{
    // Wrapping by a full turn keeps the angle: 32780 units is -32756.
    mCamera->RotationRate = 1.0f;
    struct Case
    {
        std::int32_t mYaw;
        float mAmount;
        std::int32_t mExpected;
    };
    const Case cases[] = {
        {32760, 20.0f, -32756},
        {32760, 8.0f, 32768},
        {-32760, -20.0f, 32756},
        {0, -1.0f, -1},
        {65535, 1.0f, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.mYaw << " by " << test.mAmount);
        mCamera->CameraRotation.Yaw = test.mYaw;
        mCamera->Yaw(test.mAmount);
        EXPECT_EQ(mCamera->CameraRotation.Yaw, test.mExpected);
    }
    // Regression: wrapping by 65535 drifted the camera a unit each turn.
    mCamera->CameraRotation.Yaw = 0;
    for (int step = 0; step < 64; ++step)
        mCamera->Yaw(4096.0f);
    EXPECT_EQ(mCamera->CameraRotation.Yaw, 0) << "four full turns come back to the start";

    mCamera->YawAbsolute(-1.0f);
    EXPECT_EQ(mCamera->CameraRotation.Yaw, 65535) << "absolute values keep their low 16 bits";
    mCamera->PitchAbsolute(70000.7f);
    EXPECT_EQ(mCamera->CameraRotation.Pitch, 70000 - 65536);
}

TEST_F(CameraTest, ViewSmoothsDistanceAndHeightAndFreezesAtDeltaZero)
{
    mCamera->CameraRotation = FRotator{0, 0, 0};
    mCamera->DesiredDistance = 400.0f;
    mCamera->CurrentDistance = 200.0f;
    mCamera->DistanceSmoothRate = 2.0f;
    mCamera->HeightSmoothRate = 4.0f;
    mCamera->FocusHeightOffset = 10.0f;
    mCamera->CurrentHeight = 0.0f;

    FVector location;
    FRotator rotation;
    float fov = 0.0f;
    ASSERT_TRUE(mCamera->CalcView(0.0f, location, rotation, fov));
    EXPECT_EQ(mCamera->CurrentDistance, 200.0f) << "a delta of 0 freezes the distance";
    EXPECT_EQ(mCamera->CurrentHeight, 0.0f) << "and the height";

    ASSERT_TRUE(mCamera->CalcView(0.25f, location, rotation, fov));
    EXPECT_FLOAT_EQ(mCamera->CurrentDistance, 300.0f) << "half the way at rate 2 over a quarter second";
    // Without a mesh the pawn aims at the top of its cylinder: 50 + 90, plus the offset.
    EXPECT_FLOAT_EQ(mCamera->CurrentHeight, 150.0f);
    EXPECT_NEAR(location.X, 100.0f - 300.0f, 0.01f) << "behind the focus along the camera's direction";
    EXPECT_NEAR(location.Y, 200.0f, 0.01f);
    EXPECT_EQ(fov, mCamera->DefaultFOV);

    mCamera->CurrentDistance = 399.995f;
    ASSERT_TRUE(mCamera->CalcView(0.01f, location, rotation, fov));
    EXPECT_EQ(mCamera->CurrentDistance, 400.0f) << "snaps when nearly there";
}

TEST_F(CameraTest, AMeshWithoutTheFocusBoneAimsAtTheTopOfTheCylinder)
{
    // Regression: a mesh without the bone aimed at the world's height 0 plus
    // the offset, wherever the pawn stood.
    auto* mesh = ConstructObject<USkeletalMeshComponent>(USkeletalMeshComponent::StaticClass(), mPawn);
    mPawn->AttachComponent(mesh);
    mPawn->Mesh = mesh;
    mCamera->FocusHeightOffset = 35.0f;
    mCamera->HeightSmoothRate = 100.0f;
    FVector location;
    FRotator rotation;
    float fov = 0.0f;
    for (const FName& bone : {FName(), FName(L"Neck")})
    {
        SCOPED_TRACE(appToUTF8(bone.ToString()));
        mCamera->FocusBoneName = bone;
        mCamera->CurrentHeight = 0.0f;
        ASSERT_TRUE(mCamera->CalcView(1.0f, location, rotation, fov));
        EXPECT_EQ(mCamera->CurrentHeight, 50.0f + 90.0f + 35.0f);
    }
}

TEST_F(CameraTest, AutoFollowTurnsTheShortWayRound)
{
    mPawn->GroundSpeed = 600.0f;
    mPawn->Velocity = FVector(600.0f, 0.0f, 0.0f);
    mCamera->FollowRate = 1.0f;
    mCamera->bAutoFollow = true;
    FVector location;
    FRotator rotation;
    float fov = 0.0f;

    // Across the back (32000 to -32000): 1536 units the short way, not 64000 the long.
    mCamera->CameraRotation.Yaw = 32000;
    mPawn->Rotation.Yaw = -32000;
    ASSERT_TRUE(mCamera->CalcView(0.5f, location, rotation, fov));
    EXPECT_EQ(mCamera->CameraRotation.Yaw, 32768);

    mCamera->CameraRotation.Yaw = 0;
    mPawn->Rotation.Yaw = 1000;
    mCamera->bAutoFollow = false;
    ASSERT_TRUE(mCamera->CalcView(0.5f, location, rotation, fov));
    EXPECT_EQ(mCamera->CameraRotation.Yaw, 0) << "no follow while a mouse button is held";
    mCamera->bAutoFollow = true;
    ASSERT_TRUE(mCamera->CalcView(0.0f, location, rotation, fov));
    EXPECT_EQ(mCamera->CameraRotation.Yaw, 0) << "a delta of 0 freezes the follow";
    mPawn->Velocity = FVector(300.0f, 0.0f, 0.0f);
    ASSERT_TRUE(mCamera->CalcView(0.5f, location, rotation, fov));
    EXPECT_EQ(mCamera->CameraRotation.Yaw, 250) << "half speed over half a second: a quarter of the way";
    mPawn->Velocity = FVector();
    ASSERT_TRUE(mCamera->CalcView(0.5f, location, rotation, fov));
    EXPECT_EQ(mCamera->CameraRotation.Yaw, 250) << "a standing pawn is not followed";
}

TEST_F(CameraTest, TheGamePawnViewsThroughItsControllersCamera)
{
    FVector location;
    FRotator rotation;
    float fov = 0.0f;
    EXPECT_TRUE(mPawn->CalcCamera(0.1f, location, rotation, fov));
    EXPECT_EQ(rotation, mCamera->CameraRotation);
    mController->PlayerCamera = nullptr;
    EXPECT_FALSE(mPawn->CalcCamera(0.1f, location, rotation, fov)) << "no camera: no view";
    mController->PlayerCamera = mCamera;
    mController->UnPossess();
    EXPECT_FALSE(mCamera->CalcView(0.1f, location, rotation, fov)) << "no pawn: no view";
}

// Regression: the turn keys turned the character but not the camera, so the
// next step forward swung the whole view round.
TEST_F(CameraTest, APawnTurningOnTheSpotIsFollowedUntilTheCameraIsBehindIt)
{
    mPawn->GroundSpeed = 600.0f;
    mPawn->Velocity = FVector();
    mCamera->FollowRate = 2.0f;
    mCamera->bAutoFollow = true;
    mCamera->CameraRotation.Yaw = 0;
    mPawn->Rotation.Yaw = 0;
    FVector location;
    FRotator rotation;
    float fov = 0.0f;
    ASSERT_TRUE(mCamera->CalcView(0.1f, location, rotation, fov));
    EXPECT_EQ(mCamera->CameraRotation.Yaw, 0);

    // The camera lagged half a second behind the turn keys (55 degrees at
    // their rate), so the player turning towards a ring did not see it.
    mPawn->Rotation.Yaw = 4000;
    ASSERT_TRUE(mCamera->CalcView(0.1f, location, rotation, fov));
    EXPECT_EQ(mCamera->CameraRotation.Yaw, 4000) << "the view turns with the character";
    mPawn->Rotation.Yaw = -30000;
    ASSERT_TRUE(mCamera->CalcView(0.1f, location, rotation, fov));
    EXPECT_EQ(mCamera->CameraRotation.Yaw, -30000) << "on past the wrap, the short way";

    // A camera the mouse had turned off keeps its offset through a turn,
    // then closes it at the full rate: a fifth of the way in a tenth of a second.
    mCamera->CameraRotation.Yaw = -20000;
    mPawn->Rotation.Yaw = -29000;
    ASSERT_TRUE(mCamera->CalcView(0.1f, location, rotation, fov));
    EXPECT_EQ(mCamera->CameraRotation.Yaw, -21000) << "turned 1000 with the pawn, then a fifth of the 10000 left";
    // The turn has stopped; the camera still comes round behind the pawn.
    for (int frame = 0; frame < 60; ++frame)
        ASSERT_TRUE(mCamera->CalcView(0.1f, location, rotation, fov));
    EXPECT_NEAR(mCamera->CameraRotation.Yaw, -29000, 5);

    // A view the mouse turned stays once the button is let go.
    mCamera->bAutoFollow = false;
    mCamera->CameraRotation.Yaw = -8000;
    ASSERT_TRUE(mCamera->CalcView(0.1f, location, rotation, fov));
    mCamera->bAutoFollow = true;
    for (int frame = 0; frame < 10; ++frame)
        ASSERT_TRUE(mCamera->CalcView(0.1f, location, rotation, fov));
    EXPECT_EQ(mCamera->CameraRotation.Yaw, -8000);
}

// Regression: with its back to a hut the camera sat on the hut's wall, and
// its near plane showed the room inside.
TEST_F(CameraTest, GeometryBehindThePawnKeepsTheCameraInFrontOfIt)
{
    FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
    auto* hut = mLevel->SpawnActor<AStaticMeshActor>(NAME_None, FVector(-300.0f, 200.0f, -40.0f));
    ASSERT_NE(hut, nullptr);
    hut->PostBeginPlay();
    FString error;
    ASSERT_TRUE(hut->ImportProperty(L"StaticMesh", L"Meshes.Environment.Hut", error)) << DRX::narrow(error);
    FObjectPath::SetContentRoot({});
    mCamera->CameraRotation = FRotator{-2048, 0, 0};
    FVector location;
    FRotator rotation;
    float fov = 0.0f;
    for (int frame = 0; frame < 30; ++frame)
        ASSERT_TRUE(mCamera->CalcView(0.1f, location, rotation, fov));
    const FVector focus(mPawn->Location.X, mPawn->Location.Y, mCamera->CurrentHeight);
    FCheckResult wall;
    ASSERT_TRUE(mPawn->GetWorld()->LineTrace(wall, mPawn, focus - rotation.Vector() * 1000.0f, focus, 0x2086));
    ASSERT_EQ(wall.Actor, hut);
    EXPECT_NEAR((location - wall.Location) | rotation.Vector(), AARVCamera_Player::WallMargin, 0.5f)
        << "in front of the wall, not on it";
}
