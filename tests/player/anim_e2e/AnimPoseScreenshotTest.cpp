// A game pawn on the sample world, drawn in a window while its animation
// tree poses it: standing, stepping round on the spot, running and in the
// air. Each frame is read back and written as a PNG ("anim_idle.png",
// "anim_turn.png", "anim_run.png", "anim_jump.png");
// the poses must differ where the pawn stands and the sky must not.
#include "player/appearance/BodySet.h"
#include "player/appearance/AppearanceProxy.h"
#include "player/AARVGamePawn.h"
#include "player/ARVAnimClasses.h"
#include "tests/RenderTestWindow.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    constexpr std::int32_t Width = 320;
    constexpr std::int32_t Height = 240;

    // The frame as the window shows it, also written to aName.
    std::vector<std::uint8_t> Shoot(UWorld& aWorld, FViewport& aViewport, const char* aName)
    {
        FSceneViewInit init;
        init.ViewLocation = FVector(-260, -160, 130);
        init.ViewRotation = FRotator{-1500, 5500, 0};
        init.SizeX = Width;
        init.SizeY = Height;
        return ArvTest::ShootWorld(aWorld, aViewport, init, aName);
    }

    // Pixels whose colour differs by more than a little, in the given rows.
    int Differing(const std::vector<std::uint8_t>& aA, const std::vector<std::uint8_t>& aB, int aFirstRow, int aLastRow)
    {
        int count = 0;
        for (int y = aFirstRow; y < aLastRow; ++y)
            for (int x = 0; x < Width; ++x)
            {
                const std::size_t at = (static_cast<std::size_t>(y) * Width + static_cast<std::size_t>(x)) * 4;
                const int difference = std::abs(aA[at] - aB[at]) + std::abs(aA[at + 1] - aB[at + 1]) +
                                       std::abs(aA[at + 2] - aB[at + 2]);
                count += difference > 30 ? 1 : 0;
            }
        return count;
    }
}

TEST(AnimPoseScreenshots, ThePawnsTreeStandsRunsAndJumpsInTheWorld)
{
    if (!ArvTest::HasDisplay())
        GTEST_SKIP() << "runs under xvfb-run";
    FViewport* viewport = ArvTest::OpenRenderWindow(Width, Height);
    RegisterARVAnimClasses();
    ASSERT_TRUE(viewport->HasWindow());

    UWorld* world = ConstructObject<UWorld>();
    world->AddToRoot();
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*world, L"Maps/Sample", error)) << error;
    auto* pawn = world->SpawnActor<AARVGamePawn>(NAME_None, FVector(0, 0, 88));
    ASSERT_NE(pawn, nullptr);
    pawn->Mesh->Translation = FVector(0, 0, -88);
    pawn->Mesh->SetSkeletalMesh(appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
    std::wstring setError;
    pawn->SetBodySet(appLoadBodySet(L"Characters.HumanMale.HumanMale", setError), {});
    CompositedAppearanceProxy(EntityAppearanceLog::create(0)).applyToPawn(*pawn, nullptr, pawn->Mesh->SkeletalMesh);
    pawn->Mesh->Translation = FVector(0, 0, -88);
    ASSERT_NE(pawn->Mesh->Animations, nullptr) << "the body has its tree";

    const auto pose = [&](float aSeconds) {
        for (float t = 0.0f; t < aSeconds; t += 1.0f / 30.0f)
            pawn->Mesh->UpdateSkelPose(1.0f / 30.0f);
    };
    pose(0.5f);
    const std::vector<std::uint8_t> idle = Shoot(*world, *viewport, "anim_idle.png");
    // Turning on the spot: the feet stay until the offset calls for a step.
    for (int frame = 0; frame < 6; ++frame)
    {
        pawn->Rotation.Yaw += 2500;
        pawn->Mesh->UpdateSkelPose(1.0f / 30.0f);
    }
    pose(0.1f);
    const std::vector<std::uint8_t> turn = Shoot(*world, *viewport, "anim_turn.png");
    pawn->Rotation.Yaw = 0;
    pose(0.6f);
    pawn->Velocity = FVector(600, 0, 0);
    pose(0.4f);
    const std::vector<std::uint8_t> run = Shoot(*world, *viewport, "anim_run.png");
    pawn->Velocity = FVector(0, 0, 300);
    pawn->Physics = PHYS_Falling;
    pose(0.3f);
    const std::vector<std::uint8_t> jump = Shoot(*world, *viewport, "anim_jump.png");
    ASSERT_EQ(idle.size(), static_cast<std::size_t>(Width * Height * 4));

    // The pawn stands in the lower middle of the view; the sky above is the same.
    EXPECT_GT(Differing(idle, turn, Height / 4, Height), 50) << "a turning step is not standing";
    EXPECT_GT(Differing(idle, run, Height / 4, Height), 100) << "running is not standing";
    EXPECT_GT(Differing(run, jump, Height / 4, Height), 100) << "in the air is not running";
    EXPECT_LT(Differing(idle, run, 0, 8), 10);

    ArvTest::CloseRenderWindow();
}
