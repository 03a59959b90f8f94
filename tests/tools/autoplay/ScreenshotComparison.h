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

// A rectangle of the image in pixels; empty (the default): the whole image.
struct ScreenshotArea
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Compares the pixels of aArea (clipped to the image) only: a window whose
// surroundings change with the session's timing (combat texts, the health
// of a fight, beings that walk about).
ScreenshotDifference CompareScreenshot(const std::filesystem::path& aShot, const std::filesystem::path& aReference,
                                       const ScreenshotArea& aArea = {});

// The mean colour (red, green, blue) of aArea of aShot: a part of the view
// that shows which world it is (the sky) without depending on where the
// camera stands to the unit. False, with aWhy, when the file does not read.
bool MeanColour(const std::filesystem::path& aShot, const ScreenshotArea& aArea, int (&aColour)[3], std::string& aWhy);
