/*
 * Sorts the pixels of a screenshot's minimap square by colour, so that a test can tell what is
 * drawn there. The colour checks are independent, so one pixel can count for more than one kind.
 */
#include "MinimapPixels.h"

#include "platform/engine/UnPNG.h"

#include <cstdlib>

MinimapPixels ReadMinimapPixels(const std::filesystem::path& aShot)
{
    MinimapPixels result;
    FImageRGBA8 image;
    if (!appLoadPNGFile(aShot.string(), image, result.mWhy))
        return result;
    constexpr int Side = 160;
    const int left = image.SizeX - 10 - Side;
    const int top = 10;
    // The square and its margin need at least 170 x 170 pixels; in a smaller image the index below
    // would miss the square.
    if (left < 0 || image.SizeY < top + Side)
    {
        result.mWhy = "the screenshot is too small for the minimap";
        return result;
    }
    for (int y = 0; y < Side; ++y)
    {
        for (int x = 0; x < Side; ++x)
        {
            const std::size_t at = (static_cast<std::size_t>(top + y) * image.SizeX + left + x) * 4;
            const int r = image.Pixels[at], g = image.Pixels[at + 1], b = image.Pixels[at + 2];
            // The box spans x 74 to 86 and y 72 to 88, so light pixels elsewhere do not count as
            // the arrow.
            if (std::abs(x - Side / 2) <= 6 && std::abs(y - Side / 2) <= 8 && r > 160 && g > 160 && b > 160)
                ++result.mArrowPixels;
            // The plain's grass on the minimap picture: green well above red and blue.
            if (g > 90 && g > r + 40 && g > b + 40)
                ++result.mTerrainPixels;
            if (r < 40 && g < 40 && b < 40)
                ++result.mCoveredPixels;
            // Gold (FFD700), antialiased: red and green high, blue low.
            if (r > 140 && g > 100 && b < 80 && r >= g)
                result.mMissionPixels.emplace_back(x, y);
        }
    }
    result.read = true;
    return result;
}
