// Under an X server: /showfps typed as the chat box types it puts the frame
// time on the window's screenshot, and "/showfps off" takes it away again.
#include "commands/ARVGameCommands.h"
#include "commands/ARVTextCommandMgr.h"
#include "events/CommandEvents.h"
#include "events/ARVEventManager.h"
#include "launch/ARVGameStartupSteps.h"
#include "platform/engine/Core.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnScreenshotWriter.h"
#include "platform/engine/UnPNG.h"
#include "platform/engine/UnViewport.h"
#include "tests/TestTempPath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace
{
    namespace fs = std::filesystem;

    // Tells the viewport that 20 ms have passed and then lets 20 ms pass, so its time and the real
    // time stay roughly in step.
    void Frames(int aCount)
    {
        for (int frame = 0; frame < aCount; ++frame)
        {
            FViewport::Get()->Tick(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // Types aLine into the text commands and lets its event be delivered.
    void Type(const wchar_t* aLine)
    {
        ARVTextCommandMgr::GetInstance().processTextCommand(aLine);
        ARVEventManager::GetInstance().BroadCastEvents();
    }

    // The bright pixels where the frame-time line stands (viewport width -
    // 220, 120; a line of text high), in a screenshot of the window.
    int BrightPixelsOfTheFrameTime(const fs::path& aShot, int aWidth)
    {
        FImageRGBA8 image;
        std::string error;
        EXPECT_TRUE(appLoadPNGFile(aShot.string(), image, error)) << error;
        int bright = 0;
        // Starts four pixels above and to the left of the text's corner. With a width of 640, that
        // covers x from 416 to 539 and y from 116 to 145. The checks against the image size keep
        // the index inside a smaller screenshot.
        for (int y = 116; y < 146 && y < image.SizeY; ++y)
        {
            for (int x = aWidth - 224; x < aWidth - 100 && x < image.SizeX; ++x)
            {
                // Four bytes for each pixel, row after row. Red, green and blue must all be
                // bright, so coloured pixels do not count; alpha is ignored.
                const std::size_t at = (static_cast<std::size_t>(y) * image.SizeX + x) * 4;
                if (image.Pixels[at] > 160 && image.Pixels[at + 1] > 160 && image.Pixels[at + 2] > 160)
                    ++bright;
            }
        }
        return bright;
    }

    fs::path Shot(FViewport& aViewport, const char* aName)
    {
        const fs::path shot = fs::path(ARV_SCREENSHOT_DIR) / aName;
        // A picture left by an earlier run would satisfy the exists check below.
        fs::remove(shot);
        aViewport.RequestScreenshot(shot.string());
        // The order matters: the frames carry out the request, the rendering commands have to
        // finish before the picture is handed over, and only then can flushing the writer put it
        // on disk.
        Frames(2);
        FlushRenderingCommands();
        FScreenshotWriter::Get().Flush();
        EXPECT_TRUE(fs::exists(shot)) << shot;
        return shot;
    }
}

TEST(FrameTimeOnScreen, ShowFpsDrawsTheFrameTimeAndOffTakesItAway)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under xvfb-run";
    appInitPaths(ARV_CONTENT_DIR, ArvTest::TempPath("arv_showfps_e2e").string());
    appInitConfig(L"");
    registerCommandEventTypes();
    for (const char* file : {"SlashCommands.xml", "InternalSlashCommands.xml", "FinalSlashCommands.xml"})
    {
        std::ifstream input(std::string(ARV_CONTENT_DIR) + "/XML/" + file);
        ASSERT_TRUE(ARVTextCommandMgr::GetInstance().loadCommandList(input, file));
    }
    // Called for its effect alone: the object that handles the commands must exist before /showfps
    // is typed.
    ARVGameCommands::GetInstance();
    StartRenderingThread();
    FViewportSettings settings;
    settings.SizeX = 640;
    settings.SizeY = 480;
    settings.Windowed = true;
    FViewport* viewport = FViewport::Open(settings);
    ASSERT_TRUE(viewport->HasWindow());
    // As the program's start-up installs it.
    ARVGameStartupSteps::InstallDebugOverlay();
    Frames(3);

    // The baseline: the spot has to be dark without the overlay, or a count taken later would
    // prove nothing.
    const int before = BrightPixelsOfTheFrameTime(Shot(*viewport, "showfps-before.png"), settings.SizeX);
    Type(L"/showfps");
    // Type has already broadcast the event, so the switch is on by now; the frames below are
    // needed only to draw the text.
    ASSERT_TRUE(ARVGameCommands::isFrameTimeDisplayOn());
    Frames(3);
    const int shown = BrightPixelsOfTheFrameTime(Shot(*viewport, "showfps-on.png"), settings.SizeX);
    Type(L"/showfps off");
    Frames(3);
    const int hidden = BrightPixelsOfTheFrameTime(Shot(*viewport, "showfps-off.png"), settings.SizeX);

    EXPECT_EQ(before, 0);
    EXPECT_GT(shown, 40) << "the white digits of the frame time";
    EXPECT_EQ(hidden, 0);

    // Taken down in the reverse order of the set-up: overlay, viewport, rendering thread.
    FViewport::SetOverlay(nullptr);
    FViewport::Close();
    StopRenderingThread();
}
