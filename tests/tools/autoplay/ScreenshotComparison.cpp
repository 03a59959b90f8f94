/*
 * Compares a screenshot with a reference image pixel by pixel, and averages the colour of one
 * area. Both functions load PNG files, clip the area to the image and walk its rows of four-byte
 * pixels, leaving out the fourth byte. An empty area means the whole image to CompareScreenshot
 * but is an error to MeanColour.
 */
#include "ScreenshotComparison.h"

#include "platform/engine/UnPNG.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

ScreenshotDifference CompareScreenshot(const std::filesystem::path& aShot, const std::filesystem::path& aReference,
                                       const ScreenshotArea& aArea)
{
    ScreenshotDifference result;
    FImageRGBA8 image;
    if (!appLoadPNGFile(aShot.string(), image, result.why))
        return result;
    // A value that starts with 1 rewrites the reference, and the comparison then goes on against
    // the new copy, so a successful update reports a share of 0.
    if (const char* update = std::getenv("ARV_UPDATE_REFERENCE"); update != nullptr && *update == '1')
    {
        std::error_code error;
        std::filesystem::create_directories(aReference.parent_path(), error);
        std::filesystem::copy_file(aShot, aReference, std::filesystem::copy_options::overwrite_existing, error);
        if (error)
        {
            result.why = "the reference " + aReference.string() + " was not written: " + error.message();
            return result;
        }
    }
    FImageRGBA8 expected;
    if (!appLoadPNGFile(aReference.string(), expected, result.why))
        return result;
    if (image.SizeX != expected.SizeX || image.SizeY != expected.SizeY)
    {
        result.why = "the screenshot is " + std::to_string(image.SizeX) + "x" + std::to_string(image.SizeY) +
                     ", the reference " + std::to_string(expected.SizeX) + "x" + std::to_string(expected.SizeY);
        return result;
    }
    const bool whole = aArea.width <= 0 || aArea.height <= 0;
    const int left = whole ? 0 : std::clamp(aArea.x, 0, image.SizeX);
    const int top = whole ? 0 : std::clamp(aArea.y, 0, image.SizeY);
    // The far edge comes from the unclipped x, so an area shrinks at the border instead of moving:
    // x -10 with width 50 covers columns 0 to 39 of a wider image. The lower limit left keeps the
    // width from going negative when the area lies outside.
    const int right = whole ? image.SizeX : std::clamp(aArea.x + aArea.width, left, image.SizeX);
    const int bottom = whole ? image.SizeY : std::clamp(aArea.y + aArea.height, top, image.SizeY);
    std::size_t differing = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
        {
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.SizeX) + static_cast<std::size_t>(x)) * 4;
            // One channel is enough, and the break counts the pixel once. A difference of 40 still
            // passes, 41 does not.
            for (std::size_t channel = 0; channel < 3; ++channel)
                if (std::abs(image.Pixels[i + channel] - expected.Pixels[i + channel]) > ScreenshotChannelTolerance)
                {
                    ++differing;
                    break;
                }
        }
    const std::size_t pixels = static_cast<std::size_t>(right - left) * static_cast<std::size_t>(bottom - top);
    result.compared = true;
    // An area wholly outside the image has no pixels and gives 0 instead of a division by zero.
    result.differingShare = pixels == 0 ? 0.0 : static_cast<double>(differing) / static_cast<double>(pixels);
    return result;
}

bool MeanColour(const std::filesystem::path& aShot, const ScreenshotArea& aArea, int (&aColour)[3], std::string& aWhy)
{
    FImageRGBA8 image;
    if (!appLoadPNGFile(aShot.string(), image, aWhy))
        return false;
    const int left = std::clamp(aArea.x, 0, image.SizeX);
    const int top = std::clamp(aArea.y, 0, image.SizeY);
    const int right = std::clamp(aArea.x + aArea.width, left, image.SizeX);
    const int bottom = std::clamp(aArea.y + aArea.height, top, image.SizeY);
    long long sums[3] = {0, 0, 0};
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            for (std::size_t channel = 0; channel < 3; ++channel)
                sums[channel] += image.Pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.SizeX) +
                                               static_cast<std::size_t>(x)) * 4 + channel];
    const long long pixels = static_cast<long long>(right - left) * (bottom - top);
    if (pixels == 0)
    {
        aWhy = "the area lies outside the image";
        return false;
    }
    // Integer division drops the fraction: a sum of 500 over 3 pixels gives 166.
    for (std::size_t channel = 0; channel < 3; ++channel)
        aColour[channel] = static_cast<int>(sums[channel] / pixels);
    return true;
}
