// The player character's traces against a small map on disk: flat terrain
// at height 0 over (0, 0) - (1000, 1000) and a game pawn standing at
// (500, 500) with entity id 4242. The camera pulls in front of the
// terrain; the pick finds the pawn under the mouse, not the ground; the
// ground target lands where the mouse ray meets the terrain.
#include "EntityTestSupport.h"

#include "entities/localplayer/UARVGroundTarget.h"
#include "player/AARVCamera_Player.h"
#include "player/AARVController_Player.h"
#include "player/AARVGamePawn.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPNG.h"
#include "platform/engine/UnWorld.h"
#include "tests/TestTempPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
    // Writes a tiny map to a scratch directory, loads it through the normal map loader and runs
    // the camera, the entity pick and the ground target against its collision. The fixture sets
    // the content root first, then loads the map, then spawns a pawn and a controller that
    // possesses it, since the camera is taken from that controller. The tests set camera or
    // mouse-ray fields directly and call one function, so no input or frame loop is needed.
    // Teardown resets the globals that the setup changed, so the next test can build its own
    // world.
    constexpr std::int32_t PawnEntityId = 4242;

    class WorldTraceTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            mScratch = ArvTest::TempPath("arv-player-trace");
            std::filesystem::create_directories(mScratch / "Maps/Small");
            // Asset paths are resolved against this root, so it has to be set before the map and
            // its heightmap are loaded.
            FObjectPath::SetContentRoot(mScratch);
            FImageGray16 heights;
            // Eleven samples a side make ten squares, which at a DrawScale3D of 100 cover the 1000
            // units.
            heights.SizeX = heights.SizeY = 11;
            // 32768 is the middle of the 16-bit range and stands for height 0, so the ground is
            // flat at Z = 0.
            heights.Samples.assign(11 * 11, 32768);
            std::string error;
            ASSERT_TRUE(appSavePNGGray16File((mScratch / "Maps/Small/Heights.png").string(), heights, error)) << error;
            // The stream is a temporary that closes at the end of this statement, so the text is
            // fully on disk before the map is loaded.
            std::ofstream(mScratch / "Maps/Small.umap") << "ARVMap 1\n"
                                                           "Begin Actor Class=Engine.Terrain Name=Ground\n"
                                                           "  DrawScale3D=(X=100,Y=100,Z=1)\n"
                                                           "  Heightmap=Maps.Small.Heights\n"
                                                           "End Actor\n";
            mWorld = ConstructObject<UWorld>();
            // Rooted, because the garbage collector does not see the fixture's plain pointer as a
            // reference.
            mWorld->AddToRoot();
            GWorld = mWorld;
            ASSERT_TRUE(LoadMapIntoWorld(*mWorld, L"Maps/Small", error)) << error;

            mPawn = mWorld->SpawnActor<AARVGamePawn>(NAME_None, FVector(500.0f, 500.0f, 50.0f));
            ASSERT_NE(mPawn, nullptr);
            // Radius 30 and half height 50 around a centre at Z = 50: the cylinder stands on the
            // ground and its top is at 100.
            mPawn->CylinderComponent->SetCylinderSize(30.0f, 50.0f);
            mPawn->EntityID = PawnEntityId;
            mController = mWorld->SpawnActor<AARVController_Player>();
            ASSERT_NE(mController, nullptr);
            mController->Possess(mPawn);
            mCamera = mController->GetPlayerCamera();
            ASSERT_NE(mCamera, nullptr);
        }
        void TearDown() override
        {
            // Teardown also runs when an ASSERT in the setup stopped it early, and then there may
            // be no controller yet.
            if (mController != nullptr)
                mController->DisconnectEvents();
            appResetAssets();
            GWorld = nullptr;
            UObject::StaticExit();
            FObjectPath::SetContentRoot({});
        }

        std::filesystem::path mScratch;
        UWorld* mWorld = nullptr;
        AARVGamePawn* mPawn = nullptr;
        AARVController_Player* mController = nullptr;
        AARVCamera_Player* mCamera = nullptr;
    };
}

TEST_F(WorldTraceTest, TheCameraPullsInFrontOfTheTerrain)
{
    mPawn->Mesh = nullptr; // aims at the top of the cylinder: height 100
    mCamera->FocusHeightOffset = 0.0f;
    // Height and distance start at their targets and the time step is 0, so no smoothing blurs the
    // expected positions.
    mCamera->CurrentHeight = 100.0f;
    mCamera->DesiredDistance = mCamera->CurrentDistance = 400.0f;
    // Looking up at 30 degrees: the orbit would put the camera 200 units
    // below the focus, under the ground.
    mCamera->CameraRotation = FRotator{5461, 0, 0};
    FVector location;
    FRotator rotation;
    float fov = 0.0f;
    mCamera->bCollide = false;
    ASSERT_TRUE(mCamera->CalcView(0.0f, location, rotation, fov));
    // 400 units at 30 degrees drop the camera by 200 from the focus at 100, which puts it at about
    // Z = -100.
    EXPECT_LT(location.Z, 0.0f) << "without collision the camera goes under the ground";

    mCamera->bCollide = true;
    ASSERT_TRUE(mCamera->CalcView(0.0f, location, rotation, fov));
    // Pulled in to where the line meets the terrain, 200 units from the
    // focus, and the wall margin in front of it.
    const float pulled = 200.0f - AARVCamera_Player::WallMargin;
    // The line falls by half a unit for each unit of length, so from height 100 it meets the
    // ground after 200. Height uses the sine of 30 degrees (0.5), and the way back along X its
    // cosine (half the root of 3).
    EXPECT_NEAR(location.Z, 100.0f - pulled * 0.5f, 0.5f) << "in front of the terrain";
    EXPECT_NEAR(location.X, 500.0f - pulled * std::sqrt(3.0f) * 0.5f, 1.0f);
    EXPECT_NEAR(location.Y, 500.0f, 0.5f);

    mCamera->CameraRotation = FRotator{-5461, 0, 0};
    ASSERT_TRUE(mCamera->CalcView(0.0f, location, rotation, fov));
    // The same orbit mirrored upwards: 100 + 400 * 0.5 = 300, the full distance with nothing
    // pulled in.
    EXPECT_NEAR(location.Z, 300.0f, 0.5f) << "looking down nothing is in the way";
}

TEST_F(WorldTraceTest, ThePickFindsTheEntityActorNotTheGround)
{
    // Straight down over the pawn the ray reaches the top of the cylinder at 100 before the ground
    // at 0, so the nearer hit decides.
    EXPECT_EQ(AARVController_Player::PickEntityAlong(*mWorld, FVector(500.0f, 500.0f, 1000.0f), FVector(0, 0, -1)),
              PawnEntityId);
    // (300, 300) is about 283 units from the pawn, far outside its radius of 30, so the ray goes
    // past it to the terrain, and a hit on something that is no entity gives 0.
    EXPECT_EQ(AARVController_Player::PickEntityAlong(*mWorld, FVector(300.0f, 300.0f, 1000.0f), FVector(0, 0, -1)), 0)
        << "the terrain is no entity";
    EXPECT_EQ(AARVController_Player::PickEntityAlong(*mWorld, FVector(300.0f, 300.0f, 1000.0f), FVector(0, 0, 1)), 0)
        << "nothing above";
}

TEST_F(WorldTraceTest, TheGroundTargetGoesWhereTheMouseRayMeetsTheGround)
{
    // Collects failed checks, so the test can tell a quiet miss from a reported misuse.
    EntityTest::CheckRecorder checks;
    auto* target = ConstructObject<UARVGroundTarget>();
    // Held only by a local pointer, so it is rooted for the length of the test and released at the
    // end.
    target->AddToRoot();
    // Mouse look keeps the last ray: straight down onto (300, 300).
    mController->bMouseLook = true;
    mController->MouseRayOrigin = FVector(300.0f, 300.0f, 1000.0f);
    mController->MouseRayDirection = FVector(0.0f, 0.0f, -1.0f);
    mController->PlaceGroundTarget(target);
    ASSERT_NE(target->GetDecal(), nullptr) << "made on the first hit";
    const FVector location = target->GetDecalLocation();
    EXPECT_NEAR(location.X, 300.0f, 0.01f);
    EXPECT_NEAR(location.Z, 0.0f, 0.01f);
    // A pitch of -16384 is a quarter turn down, the direction of the ray itself.
    EXPECT_EQ(target->GetDecal()->Settings.Orientation.Pitch, -16384) << "looking into the ground";

    // A ray that meets nothing moves nothing.
    mController->MouseRayOrigin = FVector(300.0f, 300.0f, 1000.0f);
    mController->MouseRayDirection = FVector(0.0f, 0.0f, 1.0f);
    mController->PlaceGroundTarget(target);
    EXPECT_NEAR(target->GetDecalLocation().X, 300.0f, 0.01f);
    // Missing the ground is an ordinary case and must not count as a failed check.
    EXPECT_TRUE(checks.Checks().empty());

    mController->MouseRayDirection = FVector(0.0f, 0.0f, -1.0f);
    // The ray points at the ground again, so the null target is all that is wrong with this call;
    // it must be reported as one failed check.
    mController->PlaceGroundTarget(nullptr);
    EXPECT_EQ(checks.Checks(), std::vector<std::string>{"Target"});
    target->RemoveFromRoot();
}

TEST_F(WorldTraceTest, TheCameraAimsAtTheFocusBoneOfThePosedMesh)
{
    // The content root is the scratch directory, so the mesh has to be copied into it under the
    // same relative path before it can be loaded.
    std::filesystem::create_directories(mScratch / "Characters/HumanMale");
    std::filesystem::copy_file(std::filesystem::path(ARV_CONTENT_DIR) / "Characters/HumanMale/Body.glb",
                               mScratch / "Characters/HumanMale/Body.glb");
    USkeletalMesh* body = appLoadSkeletalMesh(L"Characters.HumanMale.Body");
    ASSERT_NE(body, nullptr);
    mPawn->Mesh->SetSkeletalMesh(body);
    // Bone positions come from the last pose, so the mesh is posed once before the camera asks for
    // the neck.
    mPawn->Mesh->UpdateSkelPose(0.0f);
    mCamera->FocusBoneName = FName(L"Neck");
    mCamera->FocusHeightOffset = 0.0f;
    // A high rate together with the full second passed to CalcView lets the smoothed height reach
    // the bone in a single call.
    mCamera->HeightSmoothRate = 100.0f;
    FVector location;
    FRotator rotation;
    float fov = 0.0f;
    ASSERT_TRUE(mCamera->CalcView(1.0f, location, rotation, fov));
    EXPECT_NEAR(mCamera->CurrentHeight, mPawn->Mesh->GetBoneLocation(FName(L"Neck")).Z, 0.01f);
    // Guards the comparison above: were the bone not found, both sides could agree on a height
    // that has nothing to do with the neck.
    EXPECT_GT(mCamera->CurrentHeight, mPawn->Location.Z) << "the neck stands above the pawn's centre";
}
