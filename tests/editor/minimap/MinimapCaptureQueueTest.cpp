// Regression: a capture asked for while another was pending was refused
// without a word, and its caller never got its picture.
#include "editor/minimap/MinimapRenderViewport.h"
#include "platform/engine/UnObject.h"

#include <gtest/gtest.h>

namespace
{
    // Records the camera's height at the moment a picture arrives and ignores the pixels, so the
    // test can tell whose camera was in force. Viewport must be set before the first draw, because
    // capture reads through it.
    struct FSink : MinimapRenderSink
    {
        std::vector<float> Heights;
        const MinimapRenderViewport* Viewport = nullptr;
        void capture(std::int32_t, std::int32_t, std::vector<std::uint8_t>) override
        {
            Heights.push_back(Viewport->Camera.ViewLocation.Z);
        }
    };

    void Draw(MinimapRenderViewport& aViewport, int aFrames)
    {
        for (int frame = 0; frame < aFrames; ++frame)
            aViewport.draw();
    }
}

TEST(MinimapCaptureQueue, ARequestWhileOneIsPendingWaitsItsTurnWithItsOwnCamera)
{
    {
        // The inner block destroys the viewport and the sinks before UObject::StaticExit shuts the
        // object system down.
        MinimapRenderViewport render;
        FSink first;
        FSink second;
        first.Viewport = second.Viewport = &render;
        render.Camera.ViewLocation.Z = 100.0f;
        EXPECT_TRUE(render.requestCapture(first));
        render.Camera.ViewLocation.Z = 200.0f;
        // False means queued and not refused. The height 200 is stored with the second request,
        // and the viewport's camera goes back to the 100 of the pending one.
        EXPECT_FALSE(render.requestCapture(second)) << "it waits";
        EXPECT_EQ(render.queued(), 1u);
        EXPECT_FLOAT_EQ(render.Camera.ViewLocation.Z, 100.0f) << "the pending capture keeps its camera";

        // One more frame than the delay delivers the first picture and starts the waiting request,
        // which then needs a full delay of its own.
        Draw(render, MinimapRenderViewport::CaptureDelayFrames + 1);
        ASSERT_EQ(first.Heights.size(), 1u);
        EXPECT_TRUE(second.Heights.empty());
        EXPECT_TRUE(render.isPending()) << "the waiting one started";
        Draw(render, MinimapRenderViewport::CaptureDelayFrames + 1);
        ASSERT_EQ(second.Heights.size(), 1u);
        EXPECT_FLOAT_EQ(second.Heights.front(), 200.0f) << "drawn from the camera it was asked with";
        EXPECT_FALSE(render.isPending());
        EXPECT_EQ(render.queued(), 0u);
    }
    UObject::StaticExit();
}
