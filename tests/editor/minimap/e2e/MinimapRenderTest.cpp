// A chunk of the chunked sample world drawn from a minimap layer's camera:
// the capture comes three frames after the request, shows the terrain over
// the layer's background, and a slice above the ground shows only the
// background.
#include "editor/minimap/MinimapCapture.h"
#include "editor/minimap/MinimapRenderViewport.h"
#include "tests/RenderTestWindow.h"

#include "platform/engine/UnLevelStreamingDistance.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnPNG.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "world/MinimapInfo.h"

#include <gtest/gtest.h>

namespace
{
    // Holds the newest capture and a running count of deliveries. Each delivery overwrites the
    // size and pixels, so the count is what tells a second capture from the first.
    class FSink final : public MinimapRenderSink
    {
    public:
        void capture(std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint8_t> aPixels) override
        {
            ++Captures;
            SizeX = aSizeX;
            SizeY = aSizeY;
            Pixels = std::move(aPixels);
        }
        int Captures = 0;
        std::int32_t SizeX = 0, SizeY = 0;
        std::vector<std::uint8_t> Pixels;
    };

    // Counts the four-byte pixels whose first three bytes match the colour's R, G and B; the
    // fourth byte is not compared. The i + 3 bound keeps a trailing partial pixel from being read
    // past the end.
    std::size_t CountColour(const std::vector<std::uint8_t>& aPixels, const FColor& aColour)
    {
        std::size_t count = 0;
        for (std::size_t i = 0; i + 3 < aPixels.size(); i += 4)
            if (aPixels[i] == aColour.R && aPixels[i + 1] == aColour.G && aPixels[i + 2] == aColour.B)
                ++count;
        return count;
    }
}

TEST(MinimapRender, AChunkIsCapturedTopDownBetweenTheLayersHeights)
{
    if (!ArvTest::HasDisplay())
        GTEST_SKIP() << "runs under xvfb-run";
    FViewport* viewport = ArvTest::OpenRenderWindow(320, 240);
    ASSERT_TRUE(viewport->HasWindow());
    UMinimapInfo::StaticClass();
    UMinimapLayer::StaticClass();
    UWorld* world = ConstructObject<UWorld>();
    // Rooting keeps the world from garbage collection while the test holds it through plain
    // pointers; RemoveFromRoot at the end gives it back.
    world->AddToRoot();
    GWorld = world;
    std::string error;
    ASSERT_TRUE(LoadMapIntoWorld(*world, L"Maps/ChunkedSample/ChunkedSample", error)) << error;
    ULevelStreaming* chunk = nullptr;
    for (ULevelStreaming* level : world->StreamingLevels)
        if (level != nullptr && level->PackageName == L"Maps/ChunkedSample/ChunkedSample-00000000")
            chunk = level;
    ASSERT_NE(chunk, nullptr);
    ASSERT_NE(chunk->LoadedLevel, nullptr);

    auto* layer = ConstructObject<UMinimapLayer>(UMinimapLayer::StaticClass());
    // The first slice reaches from 20000 down to -20000, so the chunk's ground lies inside it.
    layer->CameraHeight = 20000.0f;
    layer->Height = -20000.0f;
    layer->BackColor = FColor{255, 0, 255, 255};
    {
        // The inner scope destroys the render viewport before the window closes at the end of the
        // test.
        MinimapRenderViewport render;
        render.Camera = FMinimapCamera::ForLayer(chunk->Origin, *layer);
        FSink sink;
        FSink waiting;
        ASSERT_TRUE(render.requestCapture(sink));
        // A false return does not drop the request: the waiting sink still gets its capture, after
        // the first one is delivered.
        EXPECT_FALSE(render.requestCapture(waiting)) << "one capture at a time: the second waits its turn";
        render.draw();
        render.draw();
        EXPECT_EQ(sink.Captures, 0) << "two frames to settle";
        render.draw();
        ASSERT_EQ(sink.Captures, 1);
        // The waiting capture needs its own three frames, counted after the first was delivered on
        // the third draw.
        for (int frame = 0; frame < 3; ++frame)
            render.draw();
        EXPECT_EQ(waiting.Captures, 1) << "then the waiting one";
        ASSERT_EQ(sink.Pixels.size(), static_cast<std::size_t>(sink.SizeX * sink.SizeY) * 4);
        const std::size_t background = CountColour(sink.Pixels, layer->BackColor);
        // Four bytes make a pixel, so size / 4 is the pixel count and the limit is a tenth of it.
        // A 256 by 256 capture would have 65536 pixels and allow fewer than 6553 of background.
        EXPECT_LT(background, sink.Pixels.size() / 4 / 10) << "the terrain covers the chunk's square";
        EXPECT_TRUE(appSavePNGFile(ArvTest::ScreenshotFile("MinimapChunk.png").string(),
                                   FImageRGBA8{sink.SizeX, sink.SizeY, sink.Pixels}, error))
            << error;
        ASSERT_NE(CaptureIntoLayer(*layer, sink.SizeX, sink.SizeY, sink.Pixels), nullptr);

        // A slice high above the ground is all background.
        layer->CameraHeight = 60000.0f;
        layer->Height = 50000.0f;
        // The camera is set again once both heights have changed, and before the request that is
        // to show the new slice.
        render.Camera = FMinimapCamera::ForLayer(chunk->Origin, *layer);
        ASSERT_TRUE(render.requestCapture(sink));
        for (int frame = 0; frame < 3; ++frame)
            render.draw();
        // The same sink is used again, so its count goes from 1 to 2 and its pixels are now those
        // of the high slice.
        ASSERT_EQ(sink.Captures, 2);
        EXPECT_EQ(CountColour(sink.Pixels, layer->BackColor), sink.Pixels.size() / 4);
    }
    GWorld = nullptr;
    world->RemoveFromRoot();
    ArvTest::CloseRenderWindow();
}
