// The character screens' map drawn through its Praxis preview camera, with
// the composited character standing where the preview dummy stands: once
// with head A, once with head B. Both frames are written out; they differ,
// and every differing pixel lies above the character's middle.
#include "AppearanceTestSupport.h"
#include "tests/RenderTestWindow.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "player/appearance/BodySet.h"
#include "player/appearance/CompositorAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
    constexpr std::int32_t Width = 320;
    constexpr std::int32_t Height = 240;

    AActor* ActorNamed(ULevel& aLevel, const wchar_t* aName)
    {
        for (AActor* actor : aLevel.GetActors())
            if (actor != nullptr && actor->GetName() == aName)
                return actor;
        return nullptr;
    }
}

TEST(FrontEndPreviewRender, TheSecondHeadChangesThePreviewAboutTheHeadOnly)
{
    if (!ArvTest::HasDisplay())
        GTEST_SKIP() << "runs under xvfb-run";
    CompositorAllocator::connectFreeCallbacks();
    FViewport* viewport = ArvTest::OpenRenderWindow(Width, Height, true);
    ASSERT_TRUE(viewport->HasWindow());
    AppearanceTest::TestHost host;
    SetCompositingHost(&host);

    // The map as the program reads it; the dummies are the game's class,
    // so the preview's place comes from the file.
    FMapData data;
    std::string fileName;
    std::string error;
    ASSERT_TRUE(appReadMapFile(L"Maps/CharacterSelect", data, fileName, error)) << error;
    const auto dummy = std::find_if(data.Actors.begin(), data.Actors.end(),
                                    [](const FMapActor& aActor) { return aActor.Name == L"Preview_Praxis"; });
    ASSERT_NE(dummy, data.Actors.end());
    FVector place;
    FRotator facing;
    for (const auto& [key, value] : dummy->Properties)
    {
        if (key == L"Location")
        {
            ASSERT_TRUE(MapValue::ParseVector(value, place));
        }
        if (key == L"Rotation")
        {
            ASSERT_TRUE(MapValue::ParseRotator(value, facing));
        }
    }

    UWorld* world = ConstructObject<UWorld>();
    world->AddToRoot();
    ASSERT_TRUE(LoadMapIntoWorld(*world, L"Maps/CharacterSelect", error)) << error;
    ULevel* level = ULevel::GetPersistentLevel(world);
    AActor* camera = ActorNamed(*level, L"Cam_Praxis");
    ASSERT_NE(camera, nullptr);
    FSceneViewInit init;
    ASSERT_TRUE(camera->CalcCamera(0.0f, init.ViewLocation, init.ViewRotation, init.FOV));
    init.SizeX = Width;
    init.SizeY = Height;

    auto* pawn = static_cast<APawn*>(world->SpawnActor(APawn::StaticClass(), NAME_None, place, facing));
    pawn->Mesh->Translation = FVector(0, 0, -place.Z);
    USkeletalMesh* headA = nullptr;
    USkeletalMesh* headB = nullptr;
    ASSERT_NO_FATAL_FAILURE(AppearanceTest::ComposeSampleCharacter(host, L"Characters.HumanMale.HeadA", headA));
    ASSERT_NO_FATAL_FAILURE(AppearanceTest::ComposeSampleCharacter(host, L"Characters.HumanMale.HeadB", headB));

    pawn->Mesh->SetSkeletalMesh(headA);
    pawn->Mesh->UpdateSkelPose(0.0f);
    const std::vector<std::uint8_t> first = ArvTest::ShootWorld(*world, *viewport, init, "PreviewHeadA.png");
    pawn->Mesh->SetSkeletalMesh(headB);
    pawn->Mesh->UpdateSkelPose(0.0f);
    const std::vector<std::uint8_t> second = ArvTest::ShootWorld(*world, *viewport, init, "PreviewHeadB.png");
    ASSERT_EQ(first.size(), second.size());

    // Rows counted from the top of the image.
    int differing = 0;
    int lowestRow = -1;
    for (std::size_t pixel = 0; pixel < first.size() / 4; ++pixel)
    {
        bool differs = false;
        for (std::size_t channel = 0; channel < 3; ++channel)
            differs = differs || std::abs(int(first[pixel * 4 + channel]) - int(second[pixel * 4 + channel])) > 16;
        if (!differs)
            continue;
        ++differing;
        lowestRow = std::max(lowestRow, static_cast<int>(pixel / Width));
    }
    const FSceneView view(init);
    const FClipPosition middle = view.Project(place);
    ASSERT_GT(middle.W, 0.0f) << "the preview stands before its camera";
    // Read-back rows may start at the bottom: the screen row of the middle
    // either way, and the differing rows must lie on the head's side of it.
    const float middleFromTop = (1.0f - middle.Y / middle.W) * 0.5f * Height;
    EXPECT_GT(differing, 30) << "the heads look alike from the preview camera";
    const bool bottomUp = lowestRow >= 0 && lowestRow > Height / 2 && middleFromTop < Height / 2;
    const int lowestFromTop = bottomUp ? Height - 1 - lowestRow : lowestRow;
    EXPECT_LT(lowestFromTop, middleFromTop) << "a pixel below the character's middle changed";

    SetCompositingHost(nullptr);
    headA->RemoveFromRoot();
    headB->RemoveFromRoot();
    appResetBodySets();
    ArvTest::CloseRenderWindow();
}
