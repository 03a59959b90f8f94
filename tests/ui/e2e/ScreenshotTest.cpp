// ARVGame in a window on the sample interface: its screenshot against the
// reference image, within a tolerance for the software renderer's rounding.
// Set ARV_UPDATE_REFERENCE=1 to write the reference from this run.
#include "platform/engine/UnPNG.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
    // A pixel differs when a channel is off by more than this.
    constexpr int ChannelTolerance = 40;
    // Share of differing pixels allowed (text edges under another rasteriser).
    constexpr double DifferingShare = 0.01;

    const fs::path Reference = fs::path(ARV_TEST_SOURCE_DIR) / "reference" / "sample.png";
}

TEST(Screenshot, TheSampleInterfaceDrawsAsTheReference)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        GTEST_SKIP() << "no display: run under xvfb-run";
    const fs::path run = fs::temp_directory_path() / ("arv_screenshot_" + std::to_string(::getpid()));
    fs::remove_all(run);
    fs::create_directories(run / "Config");
    // A small window keeps the reference small.
    std::ofstream(run / "Config" / "ARVEngine.ini") << "[SystemSettings]\nResX=320\nResY=200\n";
    const fs::path shot = run / "shot.png";
    // Under the address sanitizer the window's drivers (Mesa, SDL's D-Bus
    // connection) keep allocations past exit that the leak checker would
    // report; the program's own memory is checked by its headless runs.
    const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" " + std::string(ARV_GAME_BINARY) +
                                " SECONDS=60 USERDIR=" + run.string() +
                                " SCREENSHOT=" + shot.string() + " > " + (run / "out.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << (run / "out.txt");

    FImageRGBA8 image;
    std::string error;
    ASSERT_TRUE(appLoadPNGFile(shot.string(), image, error)) << error;
    if (const char* update = std::getenv("ARV_UPDATE_REFERENCE"); update != nullptr && *update == '1')
    {
        fs::create_directories(Reference.parent_path());
        fs::copy_file(shot, Reference, fs::copy_options::overwrite_existing);
    }
    FImageRGBA8 expected;
    ASSERT_TRUE(appLoadPNGFile(Reference.string(), expected, error)) << error;
    ASSERT_EQ(image.SizeX, expected.SizeX);
    ASSERT_EQ(image.SizeY, expected.SizeY);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < image.Pixels.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(image.Pixels[i + c] - expected.Pixels[i + c]) > ChannelTolerance)
            {
                ++differing;
                break;
            }
    const double share = static_cast<double>(differing) / (image.Pixels.size() / 4);
    EXPECT_LE(share, DifferingShare) << differing << " pixels differ; this run's image: " << shot;
    if (!HasFailure())
        fs::remove_all(run);
}
