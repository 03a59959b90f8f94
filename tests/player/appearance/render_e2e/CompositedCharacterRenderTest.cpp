// The sample character composited on the workers (head, torso, legs and
// hands into one mesh and one atlas) and drawn in the world, read back from
// the frame: it matches its reference image and the same parts drawn from
// the whole-body file with their own materials.
#include "AppearanceTestSupport.h"
#include "ScreenshotComparison.h"
#include "tests/RenderTestWindow.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "player/appearance/CompositorAllocator.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
    constexpr std::int32_t Width = 320;
    constexpr std::int32_t Height = 240;

    std::filesystem::path Frame(UWorld& aWorld, FViewport& aViewport, const char* aName)
    {
        FSceneViewInit init;
        init.ViewLocation = FVector(-260, 0, 130);
        init.ViewRotation = FRotator{-900, 0, 0};
        init.SizeX = Width;
        init.SizeY = Height;
        ArvTest::ShootWorld(aWorld, aViewport, init, aName);
        return ArvTest::ScreenshotFile(aName);
    }
}

TEST(CompositedCharacterRender, TheCompositedCharacterLooksLikeItsParts)
{
    if (!ArvTest::HasDisplay())
        GTEST_SKIP() << "runs under xvfb-run";
    CompositorAllocator::connectFreeCallbacks();
    FViewport* viewport = ArvTest::OpenRenderWindow(Width, Height, true);
    ASSERT_TRUE(viewport->HasWindow());

    // Composed on real workers, finished at the game thread's drain.
    AppearanceTest::TestHost host;
    SetCompositingHost(&host);
    USkeletalMesh* composited = nullptr;
    ASSERT_NO_FATAL_FAILURE(AppearanceTest::ComposeSampleCharacter(host, L"Characters.HumanMale.HeadA", composited));

    UWorld* world = ConstructObject<UWorld>();
    world->AddToRoot();
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*world, L"Maps/Sample", error)) << error;
    auto* pawn = static_cast<APawn*>(world->SpawnActor(APawn::StaticClass(), NAME_None, FVector(0, 0, 88)));
    pawn->Mesh->Translation = FVector(0, 0, -88);
    pawn->Mesh->AnimSets.push_back(appLoadAnimSet(L"Characters.HumanMale.Body"));

    pawn->Mesh->SetSkeletalMesh(composited);
    ASSERT_TRUE(pawn->Mesh->PlayAnim(L"walk"));
    pawn->Mesh->UpdateSkelPose(0.25f);
    const auto compositedShot = Frame(*world, *viewport, "Composited.png");

    // The same pose: the walk from its start again.
    pawn->Mesh->SetSkeletalMesh(appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
    pawn->Mesh->StopAnim();
    ASSERT_TRUE(pawn->Mesh->PlayAnim(L"walk"));
    pawn->Mesh->UpdateSkelPose(0.25f);
    const auto partsShot = Frame(*world, *viewport, "Parts.png");

    const ScreenshotDifference fromParts = CompareScreenshot(compositedShot, partsShot);
    ASSERT_TRUE(fromParts.compared) << fromParts.why;
    EXPECT_LE(fromParts.differingShare, ScreenshotDifferingShare)
        << fromParts.differingShare * 100 << "% of the pixels differ from the parts drawn as they are";
    const ScreenshotDifference fromReference =
        CompareScreenshot(compositedShot, std::filesystem::path(ARV_TEST_SOURCE_DIR) / "reference" / "Composited.png");
    ASSERT_TRUE(fromReference.compared) << fromReference.why;
    EXPECT_LE(fromReference.differingShare, ScreenshotDifferingShare)
        << fromReference.differingShare * 100 << "% of the pixels differ from the reference; this run's image: "
        << compositedShot;

    SetCompositingHost(nullptr);
    composited->RemoveFromRoot();
    appResetBodySets();
    ArvTest::CloseRenderWindow();
}
