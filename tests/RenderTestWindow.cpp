/*
 * Gives render tests a window, draws a world into it and hands the pixels back. OpenRenderWindow
 * comes first and CloseRenderWindow last; between them ShootWorld builds a draw list, has
 * DrawAndReadBack run it through the render command queue, and saves the result as a PNG.
 */
#include "tests/RenderTestWindow.h"

#include "platform/engine/Core.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnCanvas.h"
#include "platform/engine/UnObject.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPNG.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorldRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ArvTest
{
    bool HasDisplay()
    {
        // A DISPLAY that is set but empty counts as no display.
        const char* display = std::getenv("DISPLAY");
        return display != nullptr && *display != '\0';
    }

    FViewport* OpenRenderWindow(std::int32_t aWidth, std::int32_t aHeight, bool aRenderingThread)
    {
        appInitPaths(ARV_CONTENT_DIR, ARV_SCREENSHOT_DIR);
        FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
        if (aRenderingThread)
            StartRenderingThread();
        FViewportSettings settings;
        settings.SizeX = aWidth;
        settings.SizeY = aHeight;
        settings.Windowed = true;
        return FViewport::Open(settings);
    }

    void CloseRenderWindow()
    {
        // Assets and the viewport go while the rendering thread has not yet been stopped; the
        // object system is shut down last.
        appResetAssets();
        FViewport::Close();
        StopRenderingThread();
        UObject::StaticExit();
    }

    std::filesystem::path ScreenshotFile(const char* aName)
    {
        return std::filesystem::path(ARV_SCREENSHOT_DIR) / aName;
    }

    std::vector<std::uint8_t> DrawAndReadBack(const FWorldDrawList& aList, FViewport& aViewport)
    {
        FRenderTarget* target = aViewport.GetRenderTarget();
        std::vector<std::uint8_t> pixels;
        // The command captures this function's locals by reference, so the flush below must finish
        // before they are returned or go out of scope.
        EnqueueRenderCommand([&] {
            RenderWorldDrawList(aList, *target);
            pixels = GetCanvasBackEnd().ReadPixels(*target);
        });
        FlushRenderingCommands();
        return pixels;
    }

    std::vector<std::uint8_t> ShootWorld(UWorld& aWorld, FViewport& aViewport, const FSceneViewInit& aInit,
                                         const char* aName)
    {
        FWorldDrawList list;
        BuildWorldDrawList(aWorld, FSceneView(aInit), list);
        std::vector<std::uint8_t> pixels = DrawAndReadBack(list, aViewport);
        // Four bytes per pixel: 640 by 480 gives 1,228,800. The size comes from aInit, so it must
        // match the viewport's target. A mismatch fails the test, but the pixels are still
        // returned.
        EXPECT_EQ(pixels.size(), static_cast<std::size_t>(aInit.SizeX) * static_cast<std::size_t>(aInit.SizeY) * 4);
        std::string error;
        EXPECT_TRUE(appSavePNGFile(ScreenshotFile(aName).string(), FImageRGBA8{aInit.SizeX, aInit.SizeY, pixels}, error)) << error;
        return pixels;
    }
}
