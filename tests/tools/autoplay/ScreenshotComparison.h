// A screenshot against its reference image, robust to the software
// renderer's rounding and to font antialiasing: a pixel differs only when a
// channel is off by more than a tolerance, and a small share of differing
// pixels (glyph edges) is allowed. ARV_UPDATE_REFERENCE=1 in the environment
// writes the reference from the screenshot instead.
#pragma once

#include <filesystem>
#include <string>

struct ScreenshotDifference
{
    bool compared = false; // false: aWhy says why not (a file, the sizes)
    double differingShare = 0.0;
    std::string why;
};

// A channel off by more than this makes the pixel differ.
constexpr int ScreenshotChannelTolerance = 40;
// The share of differing pixels a match allows.
constexpr double ScreenshotDifferingShare = 0.01;

ScreenshotDifference CompareScreenshot(const std::filesystem::path& aShot, const std::filesystem::path& aReference);
