// The world renderer in a window: the sample world's sky, terrain, a hut
// and a skinned pawn at its pose, read back from the frame.
#include "tests/RenderTestWindow.h"

#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnCanvas.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnPNG.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnTexture.h"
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

    // The sample map in a world of its own; null (aError says why) when it
    // does not load.
    UWorld* SampleWorld(std::string& aError)
    {
        UWorld* world = ConstructObject<UWorld>();
        world->AddToRoot();
        return LoadMapIntoWorld(*world, L"Maps/Sample", aError) ? world : nullptr;
    }

    // A pawn of the sample body standing at the origin.
    APawn* SampleBody(UWorld& aWorld)
    {
        auto* pawn = static_cast<APawn*>(aWorld.SpawnActor(APawn::StaticClass(), NAME_None, FVector(0, 0, 88)));
        pawn->Mesh->Translation = FVector(0, 0, -88);
        pawn->Mesh->SetSkeletalMesh(appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
        pawn->Mesh->AnimSets.push_back(appLoadAnimSet(L"Characters.HumanMale.Body"));
        return pawn;
    }
}

// Each case draws into the test window, with the sample map loaded in a
// world of its own.
class WorldRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!ArvTest::HasDisplay())
            GTEST_SKIP() << "runs under xvfb-run";
        mViewport = ArvTest::OpenRenderWindow(Width, Height);
        ASSERT_TRUE(mViewport->HasWindow());
        std::string error;
        mWorld = SampleWorld(error);
        ASSERT_NE(mWorld, nullptr) << error;
    }

    FViewport* mViewport = nullptr;
    UWorld* mWorld = nullptr;
};

TEST_F(WorldRender, TheSampleWorldDrawsItsSkyTerrainMeshesAndAPosedPawn)
{
    APawn* pawn = SampleBody(*mWorld);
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
    BuildWorldDrawList(*mWorld, FSceneView(init), list);
    ASSERT_GE(list.Records.size(), 2u);
    ASSERT_EQ(list.Lines.size(), 1u);
    ASSERT_EQ(list.Sprites.size(), 1u);
    const std::vector<std::uint8_t> pixels = ArvTest::DrawAndReadBack(list, *mViewport);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(Width * Height * 4));
    FImageRGBA8 image{Width, Height, pixels};
    std::string error;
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

namespace
{
    // A being as the world draws one: a body of three sections on one
    // material (a composited body's parts on their atlas), a name plate of
    // its own texture, a meter of two untextured quads and a ring of lines.
    class UBeingOverlay : public UPrimitiveComponent
    {
        DECLARE_CLASS(UBeingOverlay, UPrimitiveComponent, CLASS_Intrinsic | CLASS_Transient, Tests)
    public:
        FTextureResource* Name = nullptr;
        void GetDynamicSprites(const FSceneView&, std::vector<FWorldSprite>& aSprites) const override
        {
            const FVector at = Owner->Location + FVector(0, 0, 120);
            aSprites.push_back({at, 40.0f, 8.0f, Name, FLinearColor{1, 1, 1, 1}});
            aSprites.push_back({at - FVector(0, 0, 10), 40.0f, 4.0f, nullptr, FLinearColor{0.1f, 0.1f, 0.1f, 1}});
            aSprites.push_back({at - FVector(0, 0, 10), 30.0f, 4.0f, nullptr, FLinearColor{0.9f, 0.1f, 0.1f, 1}});
        }
        void GetDynamicLines(std::vector<FWorldLine>& aLines) const override
        {
            appAddWorldEllipse(aLines, Owner->Location, FVector(30, 0, 0), FVector(0, 30, 0), FLinearColor{1, 1, 0, 1}, 12);
        }
    };

    UStaticMesh* ThreePartBody()
    {
        auto* mesh = ConstructObject<UStaticMesh>();
        auto data = std::make_shared<FMeshRenderData>();
        for (int part = 0; part < 3; ++part)
        {
            for (const FVector& corner : {FVector(0, -20, 0), FVector(0, 20, 0), FVector(0, 0, 40)})
            {
                FMeshVertex vertex;
                vertex.Position = corner + FVector(0, 0, 40.0f * static_cast<float>(part));
                data->Indices.push_back(static_cast<std::uint32_t>(data->Vertices.size()));
                data->Vertices.push_back(vertex);
            }
            data->Sections.push_back({static_cast<std::uint32_t>(part * 3), 3, 0});
        }
        mesh->RenderData = data;
        mesh->Materials.push_back({L"Atlas", nullptr, FLinearColor{0.5f, 0.5f, 0.8f, 1}, nullptr});
        mesh->Bounds += FVector(-20, -20, 0);
        mesh->Bounds += FVector(20, 20, 120);
        return mesh;
    }
}

TEST_F(WorldRender, ACrowdOfOneBodyIsOneInstancedDrawWithEachBodyInItsPlace)
{
    FSceneViewInit init;
    init.ViewLocation = FVector(-900, 0, 300);
    init.ViewRotation = FRotator{-1500, 0, 0};
    init.SizeX = Width;
    init.SizeY = Height;
    std::vector<std::uint8_t> pixels;
    const auto draws = [&] {
        FWorldDrawList list;
        BuildWorldDrawList(*mWorld, FSceneView(init), list);
        pixels = ArvTest::DrawAndReadBack(list, *mViewport);
        return GetWorldRenderStats();
    };
    const FWorldRenderStats empty = draws();

    UStaticMesh* body = ThreePartBody();
    constexpr int Beings = 40;
    std::vector<FVector> places;
    for (int being = 0; being < Beings; ++being)
    {
        places.emplace_back(150.0f * static_cast<float>(being / 8), -300.0f + 75.0f * static_cast<float>(being % 8), 0.0f);
        AActor* actor = mWorld->SpawnActor(AActor::StaticClass(), NAME_None, places.back());
        auto* mesh = ConstructObject<UStaticMeshComponent>(UStaticMeshComponent::StaticClass(), actor);
        mesh->SetStaticMesh(body);
        actor->AttachComponent(mesh);
        auto* overlay = ConstructObject<UBeingOverlay>(UBeingOverlay::StaticClass(), actor);
        overlay->Name = UTexture2D::CreateFromRawColor(nullptr, L"Name" + std::to_wstring(being), 8, 2,
                                                       std::vector<std::uint8_t>(8 * 2 * 4, 255))
                            ->GetResource();
        actor->AttachComponent(overlay);
    }
    draws();
    // The second frame: the body's buffers were made with the first.
    const FWorldRenderStats crowd = draws();
    // The bodies one draw; the names a draw for each sixteen textures, the
    // meters one, the rings' lines one.
    EXPECT_LE(crowd.DrawCalls - empty.DrawCalls, 1u + (Beings + 15) / 16 + 2)
        << crowd.DrawCalls << " draws against " << empty.DrawCalls << " without the crowd";
    EXPECT_EQ(crowd.Triangles - empty.Triangles, static_cast<std::uint32_t>(Beings * 3 + Beings * 3 * 2))
        << "every body's three triangles and each being's three sprites";
    // The instances' matrices, the sprites and lines in one upload beside the bones'.
    EXPECT_EQ(crowd.Uploads, 2u);
    // Each body where its actor stands: its lowest part's pixel is the body's
    // grey-blue, neither grass nor sky.
    const FSceneView view(init);
    for (int being = 0; being < Beings; ++being)
    {
        const FClipPosition clip = view.Project(places[static_cast<std::size_t>(being)] + FVector(0, 0, 25));
        const int x = static_cast<int>((clip.X / clip.W * 0.5f + 0.5f) * Width);
        const int y = static_cast<int>((0.5f - clip.Y / clip.W * 0.5f) * Height);
        ASSERT_TRUE(x >= 0 && x < Width && y >= 0 && y < Height) << being;
        const FPixel pixel = At(pixels, x, y);
        EXPECT_TRUE(std::abs(pixel.R - pixel.G) < 16 && pixel.B > pixel.R + 30)
            << "being " << being << " at (" << x << ", " << y << "): " << pixel.R << "," << pixel.G << "," << pixel.B;
    }
    ArvTest::CloseRenderWindow();
}

namespace
{
    // The share of body pixels (neither sky nor grass) and their mean
    // brightness: a body drawn inside out shows its back faces, lit apart.
    struct FBodyPixels
    {
        int Count = 0;
        double Brightness = 0.0;
    };

    FBodyPixels BodyPixels(const std::vector<std::uint8_t>& aPixels, const FPixel& aSky)
    {
        FBodyPixels body;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
            {
                const FPixel p = At(aPixels, x, y);
                const bool sky = std::abs(p.R - aSky.R) < 20 && std::abs(p.G - aSky.G) < 20 && std::abs(p.B - aSky.B) < 20;
                if (sky || (p.G > p.R && p.G > p.B))
                    continue;
                ++body.Count;
                body.Brightness += p.R + p.G + p.B;
            }
        body.Brightness /= body.Count > 0 ? body.Count : 1;
        return body;
    }
}

// Bodies are drawn without their back faces: seen in a window, in a texture
// target (whose picture is upside down, so its winding turns round) and
// mirrored, the same faces show.
TEST_F(WorldRender, ABodyShowsItsOuterFacesInTheWindowInATextureTargetAndMirrored)
{
    APawn* pawn = SampleBody(*mWorld);
    pawn->Mesh->UpdateSkelPose(0.0f);
    FSceneViewInit init;
    init.ViewLocation = FVector(-300, 0, 100);
    init.SizeX = Width;
    init.SizeY = Height;
    FWorldDrawList list;
    BuildWorldDrawList(*mWorld, FSceneView(init), list);
    const std::vector<std::uint8_t> window = ArvTest::DrawAndReadBack(list, *mViewport);
    ASSERT_EQ(window.size(), static_cast<std::size_t>(Width * Height * 4));
    const FPixel sky = At(window, 5, 3);
    const FBodyPixels seen = BodyPixels(window, sky);
    ASSERT_GT(seen.Count, Width * Height / 50) << "the body fills part of the frame";

    auto* portrait = ConstructObject<UTextureRenderTarget2D>(UTextureRenderTarget2D::StaticClass());
    portrait->Init(Width, Height);
    FRenderTarget target{Width, Height, portrait->GameThread_GetRenderTargetResource(), "Portrait"};
    std::vector<std::uint8_t> captured;
    EnqueueRenderCommand([&] {
        RenderWorldDrawList(list, target);
        captured = GetCanvasBackEnd().ReadPixels(target);
    });
    FlushRenderingCommands();
    ASSERT_EQ(captured.size(), window.size());
    int differing = 0;
    for (std::size_t at = 0; at < window.size(); at += 4)
        differing += std::abs(window[at] - captured[at]) + std::abs(window[at + 1] - captured[at + 1]) +
                             std::abs(window[at + 2] - captured[at + 2]) > 24
                         ? 1
                         : 0;
    EXPECT_LT(differing, seen.Count / 20) << "the texture target's picture is the window's";

    // Mirrored across its forward axis, the body's outline and light stay
    // close to the unmirrored one's.
    pawn->DrawScale3D = FVector(1.0f, -1.0f, 1.0f);
    BuildWorldDrawList(*mWorld, FSceneView(init), list);
    const FBodyPixels mirrored = BodyPixels(ArvTest::DrawAndReadBack(list, *mViewport), sky);
    EXPECT_NEAR(mirrored.Count, seen.Count, seen.Count / 10);
    EXPECT_NEAR(mirrored.Brightness, seen.Brightness, seen.Brightness * 0.1);

    ArvTest::CloseRenderWindow();
}
