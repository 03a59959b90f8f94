#include "ScreenshotComparison.h"

#include "platform/engine/UnPNG.h"

#include <cstdlib>
#include <system_error>

ScreenshotDifference CompareScreenshot(const std::filesystem::path& aShot, const std::filesystem::path& aReference)
{
    ScreenshotDifference result;
    FImageRGBA8 image;
    if (!appLoadPNGFile(aShot.string(), image, result.why))
        return result;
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
    std::size_t differing = 0;
    for (std::size_t i = 0; i + 3 < image.Pixels.size(); i += 4)
        for (std::size_t channel = 0; channel < 3; ++channel)
            if (std::abs(image.Pixels[i + channel] - expected.Pixels[i + channel]) > ScreenshotChannelTolerance)
            {
                ++differing;
                break;
            }
    result.compared = true;
    result.differingShare = image.Pixels.empty() ? 0.0 : static_cast<double>(differing) / (image.Pixels.size() / 4);
    return result;
}
