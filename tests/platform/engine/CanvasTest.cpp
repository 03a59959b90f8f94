/*
 * Checks canvas drawing, PNG files and textures found in package folders by looking at what comes
 * out at the far end. Tiles drawn on an FCanvas are gathered into batches, handed to the rendering
 * thread's command queue when the canvas goes out of scope, and noted by a recording back end. The
 * canvas tests therefore empty the recorder with Take(), draw, let the canvas end, call
 * FlushRenderingCommands() and only then read the records. The recorder, the command trace, the
 * package folders and the viewport's overlay are global, so what one test leaves there can reach
 * the next.
 */
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnCanvas.h"
#include "platform/engine/UnPNG.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnViewport.h"
#include "tests/TestTempPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
    std::vector<std::string> GTrace;
    void Trace(const char* aName) { GTrace.emplace_back(aName); }

    UTexture2D* MakeTexture(const wchar_t* aName, std::uint8_t aAlpha)
    {
        // 4 by 4 pixels of 4 bytes are 64 bytes; the loop then overwrites offsets 3, 7, 11 and so
        // on, leaving the colour at 200 and setting the alpha.
        std::vector<std::uint8_t> pixels(4 * 4 * 4, 200);
        for (std::size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = aAlpha;
        return UTexture2D::CreateFromRawColor(nullptr, aName, 4, 4, pixels);
    }
}

TEST(Canvas, QuadsOnOneTextureJoinOneBatchUntilTheStateChanges)
{
    // The result is dropped on purpose: draws recorded earlier would otherwise be counted in the
    // five expected below.
    GetRecordingCanvasBackEnd().Take();
    UTexture2D* a = MakeTexture(L"CanvasA", 255);
    UTexture2D* b = MakeTexture(L"CanvasB", 128);
    FRenderTarget target{64, 64, nullptr, "Target"};
    const FIntRect clip{{0, 0}, {10, 10}};
    {
        // The inner scope matters: the batches are issued when the canvas is destroyed, which has
        // to happen before the flush that follows.
        FCanvas canvas(&target);
        // Quads run from x 0 to x 99, each one wide, so the joined batch ends at 99 + 1 = 100.
        // That is past the 64-wide target, so the recorded bounds are those of the quads, not of
        // the target.
        for (int i = 0; i < 100; ++i)
            canvas.DrawTile(i, 0, 1, 1, 0, 0, 1, 1, FColorWhite, a->GetResource());
        // From here each change of state opens a batch: another texture, another blend mode, a
        // clip. The last tile returns to the first texture but does not rejoin the first batch, as
        // that would change the drawing order; hence 1 + 4 = 5.
        canvas.DrawTile(0, 0, 1, 1, 0, 0, 1, 1, FColorWhite, b->GetResource());
        canvas.DrawTile(0, 0, 1, 1, 0, 0, 1, 1, FColorWhite, b->GetResource(), SE_BLEND_Opaque);
        canvas.DrawTile(0, 0, 1, 1, 0, 0, 1, 1, FColorWhite, b->GetResource(), SE_BLEND_Opaque, &clip);
        canvas.DrawTile(5, 5, 2, 2, 0, 0, 1, 1, FColorWhite, a->GetResource());
        EXPECT_EQ(canvas.GetNumBatches(), 5u);
    }
    FlushRenderingCommands();
    const std::vector<FRecordedDraw> draws = GetRecordingCanvasBackEnd().Take();
    ASSERT_EQ(draws.size(), 5u);
    // Two triangles of three vertices make a quad, so 100 quads give 600 vertices.
    EXPECT_EQ(draws[0].VertexCount, 600u) << "100 quads, one draw";
    EXPECT_EQ(draws[0].Texture, "Transient.CanvasA");
    EXPECT_EQ(draws[0].Right, 100.0f);
    EXPECT_EQ(draws[1].Texture, "Transient.CanvasB");
    EXPECT_EQ(draws[2].BlendMode, SE_BLEND_Opaque);
    EXPECT_FALSE(draws[2].Clipped);
    EXPECT_TRUE(draws[3].Clipped);
    EXPECT_EQ(draws[3].Clip, clip);
    EXPECT_EQ(draws[4].Left, 5.0f);
    EXPECT_EQ(draws[4].Bottom, 7.0f);
    EXPECT_TRUE(a->CompressionNoAlpha) << "every alpha 255";
    EXPECT_FALSE(b->CompressionNoAlpha);
}

TEST(Canvas, ATextureCollectedAfterAFlushIsReleasedAfterTheDrawOnTheRenderingThread)
{
    // Clears leftovers of earlier tests first, so that their textures' releases do not turn up in
    // the trace.
    UObject::CollectGarbage();
    StartRenderingThread();
    GetRecordingCanvasBackEnd().Take();
    UTexture2D* texture = MakeTexture(L"CanvasCollected", 255);
    FRenderTarget target{8, 8, nullptr, "Target"};
    GTrace.clear();
    GRenderCommandTrace = &Trace;
    {
        // The canvas must end before the collection: its FlushCanvas command then stands in the
        // queue ahead of the texture's release.
        FCanvas canvas(&target);
        canvas.DrawTile(0, 0, 4, 4, 0, 0, 1, 1, FColorWhite, texture->GetResource());
    }
    UObject::CollectGarbage();
    // The hook comes out before the flush, so the expected trace holds just the commands issued by
    // the canvas and by the collector.
    GRenderCommandTrace = nullptr;
    FlushRenderingCommands();
    EXPECT_EQ(GTrace, (std::vector<std::string>{"FlushCanvas", "ReleaseTextureResource"}));
    const std::vector<FRecordedDraw> draws = GetRecordingCanvasBackEnd().Take();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Texture, "Transient.CanvasCollected") << "the resource was still there when drawn";
    StopRenderingThread();
}

TEST(PNG, AFrameWrittenReadsBackAndBadBytesAreRefusedWithAReason)
{
    FImageRGBA8 image;
    image.SizeX = 3;
    image.SizeY = 2;
    // The first channel takes 0, 40, 80 up to 200, so the six pixels all differ and swapped rows
    // or columns would show in the comparison.
    for (int i = 0; i < 6; ++i)
        image.Pixels.insert(image.Pixels.end(), {static_cast<std::uint8_t>(i * 40), 10, 20, 255});
    const std::string path = ArvTest::TempPath("arv_png_test.png").string();
    std::string error;
    ASSERT_TRUE(appSavePNGFile(path, image, error)) << error;
    FImageRGBA8 read;
    ASSERT_TRUE(appLoadPNGFile(path, read, error)) << error;
    EXPECT_EQ(read.SizeX, 3);
    EXPECT_EQ(read.SizeY, 2);
    EXPECT_EQ(read.Pixels, image.Pixels);
    std::filesystem::remove(path);

    FImageRGBA8 bad;
    EXPECT_FALSE(appDecodePNG({'n', 'o', 't', ' ', 'p', 'n', 'g'}, bad, error));
    EXPECT_FALSE(error.empty());
    // An image of no size is refused by the writer as well, rather than producing an empty
    // picture.
    EXPECT_FALSE(appSavePNGFile(path, FImageRGBA8{}, error));
}

TEST(PackageTextures, FoundInThePackageFoldersOnceAndRefusedOutsideThem)
{
    const std::filesystem::path folder = ArvTest::TempPath("arv_package_test");
    std::filesystem::create_directories(folder);
    FImageRGBA8 image{2, 2, std::vector<std::uint8_t>(16, 255)};
    std::string error;
    ASSERT_TRUE(appSavePNGFile((folder / "Dot.png").string(), image, error)) << error;
    appRegisterPackageFolder(L"TESTPKG", folder.string());
    UTexture2D* texture = appLoadTexture2D(L"TESTPKG.Dot.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetPathName(), L"TESTPKG.Dot.png");
    // Comparing pointers shows that the second request returns the object already made, not an
    // equal copy.
    EXPECT_EQ(appLoadTexture2D(L"TESTPKG.Dot.png"), texture) << "loaded once";
    EXPECT_EQ(appLoadTexture2D(L"TESTPKG.Missing.png"), nullptr);
    // With the package name and its dot taken off, "../Dot.png" remains, which would climb out of
    // the registered folder.
    EXPECT_EQ(appLoadTexture2D(L"TESTPKG.../Dot.png"), nullptr) << "no path outside the folders";
    EXPECT_EQ(appLoadTexture2D(L"NOPACKAGE.Dot.png"), nullptr);
    // The registration is global, so it is dropped before the folder it points to is deleted.
    appClearPackageFolders();
    std::filesystem::remove_all(folder);
}

namespace
{
    // The overlay function has no parameter for a texture, so it takes it from here; this must be
    // set before the viewport draws.
    UTexture2D* GOverlayTexture = nullptr;
    void DrawOverlayTile(FViewport&, FCanvas& aCanvas)
    {
        aCanvas.DrawTile(0, 0, 8, 8, 0, 0, 1, 1, FColorWhite, GOverlayTexture->GetResource());
    }
    struct TileClient final : FViewportClient
    {
        UTexture2D* mTexture = nullptr;
        // Covers the same 8 by 8 square as the overlay's tile, so whichever is drawn later hides
        // the other.
        void Draw(FViewport*, FCanvas* aCanvas) override
        {
            aCanvas->DrawTile(0, 0, 8, 8, 0, 0, 1, 1, FColorWhite, mTexture->GetResource());
        }
    };
}

// The read-outs drew after the interface, over the titles of the windows the player had open.
TEST(Canvas, TheViewportsOverlayDrawsUnderItsClient)
{
    FViewportSettings settings;
    settings.SizeX = 64;
    settings.SizeY = 64;
    FViewport* viewport = FViewport::Open(settings);
    ASSERT_NE(viewport, nullptr);
    TileClient client;
    client.mTexture = MakeTexture(L"InterfaceTile", 255);
    GOverlayTexture = MakeTexture(L"OverlayTile", 255);
    viewport->SetClient(&client);
    FViewport::SetOverlay(&DrawOverlayTile);
    GetRecordingCanvasBackEnd().Take();
    viewport->Draw();
    FlushRenderingCommands();
    std::vector<std::string> order;
    // Records of other kinds are skipped; the order of the texture batches is what is compared.
    for (const FRecordedDraw& draw : GetRecordingCanvasBackEnd().Take())
        if (draw.Kind == FRecordedDraw::Batch)
            order.push_back(draw.Texture);
    EXPECT_EQ(order, (std::vector<std::string>{"Transient.OverlayTile", "Transient.InterfaceTile"}));
    // The client lives on this test's stack, so the viewport must let go of it before the test
    // returns.
    FViewport::SetOverlay(nullptr);
    viewport->SetClient(nullptr);
    FViewport::Close();
}
