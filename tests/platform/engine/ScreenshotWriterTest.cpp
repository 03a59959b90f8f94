// Screenshots written on the writer's worker: every shot handed is on disk
// after a flush, in full, beyond the shots that may wait at once; a shot
// that cannot be written is refused without stopping the ones after it.
#include "platform/engine/UnPNG.h"
#include "platform/engine/UnScreenshotWriter.h"
#include "tests/TestTempPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

namespace
{
    FImageRGBA8 Image(std::uint8_t aShade)
    {
        FImageRGBA8 image;
        image.SizeX = 4;
        image.SizeY = 3;
        image.Pixels.assign(4 * 3 * 4, aShade);
        return image;
    }
}

TEST(ScreenshotWriter, EveryShotHandedIsWrittenByTheFlushAndABadOneStopsNoOther)
{
    const std::filesystem::path folder = ArvTest::TempPath("arv_screenshot_writer");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    constexpr int Shots = static_cast<int>(FScreenshotWriter::MaxWaiting) * 2 + 1;
    {
        FScreenshotWriter writer;
        // Handed from another thread, as the rendering thread hands them,
        // more than may wait at once.
        std::thread renderer([&] {
            for (int shot = 0; shot < Shots; ++shot)
            {
                if (shot == 3)
                    writer.Write((folder / "no-such-folder" / "shot.png").string(), Image(1));
                writer.Write((folder / ("shot" + std::to_string(shot) + ".png")).string(),
                             Image(static_cast<std::uint8_t>(shot)));
            }
        });
        renderer.join();
        writer.Flush();
        for (int shot = 0; shot < Shots; ++shot)
        {
            SCOPED_TRACE(shot);
            FImageRGBA8 read;
            std::string error;
            ASSERT_TRUE(appLoadPNGFile((folder / ("shot" + std::to_string(shot) + ".png")).string(), read, error))
                << error;
            EXPECT_EQ(read.Pixels, Image(static_cast<std::uint8_t>(shot)).Pixels);
        }
        EXPECT_FALSE(std::filesystem::exists(folder / "no-such-folder"));
        // One handed just before the writer goes is written, not dropped.
        writer.Write((folder / "last.png").string(), Image(9));
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "last.png"));
    std::filesystem::remove_all(folder);
}
