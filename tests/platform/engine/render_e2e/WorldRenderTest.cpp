// The world renderer in a window: the sample world's sky, terrain, a hut
// and a skinned pawn at its pose, read back from the frame.
#include "tests/RenderTestWindow.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnPNG.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    constexpr std::int32_t Width = 320;
    constexpr std::int32_t Height = 200;

    struct FPixel
    {
        int R, G, B;
    };

    // A debug display: one red line across the view, above the pawn.
    class UTestLineComponent : public UPrimitiveComponent
    {
        DECLARE_CLASS(UTestLineComponent, UPrimitiveComponent, CLASS_Intrinsic | CLASS_Transient, Tests)
        void GetDynamicLines(std::vector<FWorldLine>& aLines) const override
        {
            aLines.push_back({FVector(0, -300, 260), FVector(0, 300, 260), FLinearColor{1, 0, 0, 1}});
        }
    };

    FPixel At(const std::vector<std::uint8_t>& aPixels, int aX, int aY)
    {
        const std::size_t at = (static_cast<std::size_t>(aY) * Width + static_cast<std::size_t>(aX)) * 4;
        return {aPixels[at], aPixels[at + 1], aPixels[at + 2]};
    }
}

TEST(WorldRender, TheSampleWorldDrawsItsSkyTerrainMeshesAndAPosedPawn)
{
    if (!ArvTest::HasDisplay())
        GTEST_SKIP() << "runs under xvfb-run";
    FViewport* viewport = ArvTest::OpenRenderWindow(Width, Height);
    ASSERT_TRUE(viewport->HasWindow());

    UWorld* world = ConstructObject<UWorld>();
    world->AddToRoot();
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*world, L"Maps/Sample", error)) << error;
    auto* pawn = static_cast<APawn*>(world->SpawnActor(APawn::StaticClass(), NAME_None, FVector(0, 0, 88)));
    pawn->Mesh->Translation = FVector(0, 0, -88);
    pawn->Mesh->SetSkeletalMesh(appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
    pawn->Mesh->AnimSets.push_back(appLoadAnimSet(L"Characters.HumanMale.Body"));
    ASSERT_TRUE(pawn->Mesh->PlayAnim(L"walk"));
    pawn->Mesh->UpdateSkelPose(0.25f);
    pawn->AttachComponent(ConstructObject<UTestLineComponent>(UTestLineComponent::StaticClass(), pawn));
    auto* glow = ConstructObject<UParticleSystemComponent>(UParticleSystemComponent::StaticClass(), pawn);
    glow->SetTemplate(appLoadParticleSystem(L"Particles.Sprites.Glow"));
    glow->Template->SpriteSize = 60.0f;
    glow->Template->Color = FLinearColor{1.0f, 1.0f, 0.0f, 1.0f};
    pawn->Mesh->AttachComponentToSocket(glow, L"Top");

    FSceneViewInit init;
    init.ViewLocation = FVector(-450, 0, 160);
    init.ViewRotation = FRotator{-1200, 0, 0};
    init.SizeX = Width;
    init.SizeY = Height;
    FWorldDrawList list;
    BuildWorldDrawList(*world, FSceneView(init), list);
    ASSERT_GE(list.Records.size(), 2u);
    ASSERT_EQ(list.Lines.size(), 1u);
    ASSERT_EQ(list.Sprites.size(), 1u);
    const std::vector<std::uint8_t> pixels = ArvTest::DrawAndReadBack(list, *viewport);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(Width * Height * 4));
    FImageRGBA8 image{Width, Height, pixels};
    appSavePNGFile(ArvTest::ScreenshotFile("world.png").string(), image, error);

    EXPECT_GT(GetWorldRenderStats().DrawCalls, 2u);
    // The sky at the top, the grass at the bottom, the pawn in the middle.
    const FPixel sky = At(pixels, 5, 3);
    EXPECT_NEAR(sky.R, 120, 12);
    EXPECT_NEAR(sky.G, 163, 12);
    EXPECT_NEAR(sky.B, 219, 12);
    const FPixel grass = At(pixels, Width / 2, Height - 3);
    EXPECT_GT(grass.G, grass.R);
    EXPECT_GT(grass.G, grass.B);
    const FPixel body = At(pixels, Width / 2, Height / 2);
    EXPECT_FALSE(std::abs(body.R - sky.R) < 20 && std::abs(body.G - sky.G) < 20 && std::abs(body.B - sky.B) < 20);
    EXPECT_FALSE(body.G > body.R && body.G > body.B);
    // The line and the sprite: some red and some yellow pixels.
    int red = 0, yellow = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
        {
            const FPixel p = At(pixels, x, y);
            red += p.R > 200 && p.G < 60 && p.B < 60 ? 1 : 0;
            yellow += p.R > 200 && p.G > 200 && p.B < 90 ? 1 : 0;
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(yellow, 20);

    ArvTest::CloseRenderWindow();
}
