/*
 * Converts between PNG data and RGBA8 or 16-bit grey images in memory, through libpng's simplified
 * png_image interface. The decoders check the dimensions between libpng's begin and finish calls,
 * and fill the caller's image only after both succeeded, so a failed call leaves it as it was. The
 * two save functions check that the buffer matches the stated size, then share WritePNG. No state
 * is kept between calls.
 */
#include "platform/engine/UnPNG.h"

#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnFileWrite.h"

#include <png.h>

#include <cstdio>
#include <filesystem>

bool appDecodePNG(const std::vector<std::uint8_t>& aBytes, FImageRGBA8& aImage, std::string& aError)
{
    // The struct must start zeroed with its version set, or libpng refuses it.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, aBytes.data(), aBytes.size()) == 0)
    {
        aError = image.message;
        return false;
    }
    // Only the header has been read here, so an oversized image is refused before its pixel buffer
    // is allocated. The largest one accepted, 8192 x 8192, takes 268435456 bytes.
    if (image.width == 0 || image.height == 0 || image.width > MaxPNGSide || image.height > MaxPNGSide)
    {
        // A successful begin call leaves libpng holding memory that this early exit must release.
        // The free does not touch width and height, so the message can still use them.
        png_image_free(&image);
        aError = "image size " + std::to_string(image.width) + "x" + std::to_string(image.height) + " out of range";
        return false;
    }
    // The format has to be set before PNG_IMAGE_SIZE, which derives the bytes per pixel from it: a
    // 2 x 2 image gives 16. libpng converts whatever the file holds to this layout.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, top row first.
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0)
    {
        aError = image.message;
        png_image_free(&image);
        return false;
    }
    aImage.SizeX = static_cast<std::int32_t>(image.width);
    aImage.SizeY = static_cast<std::int32_t>(image.height);
    aImage.Pixels = std::move(pixels);
    return true;
}

// Applies no size limit of its own, so the caller must compare the result with its budget. The two
// outputs are written only on success.
bool appReadPNGSize(const std::uint8_t* aBytes, std::size_t aSize, std::uint32_t& aWidth, std::uint32_t& aHeight,
                    std::string& aError)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, aBytes, aSize) == 0)
    {
        aError = image.message;
        return false;
    }
    aWidth = image.width;
    aHeight = image.height;
    // The finish call would normally release libpng's state; it is never made here, so this must.
    png_image_free(&image);
    return true;
}

bool appLoadPNGFile(const std::string& aPath, FImageRGBA8& aImage, std::string& aError)
{
    // A PNG of the largest side, with room for its compression's overhead.
    constexpr std::size_t MaxFileBytes = static_cast<std::size_t>(MaxPNGSide) * MaxPNGSide * 4 + (1u << 20);
    std::string bytes;
    if (!appReadFileBytes(aPath, MaxFileBytes, bytes, aError))
        return false;
    // The decoder takes a byte vector, so the file's contents are copied once more for this call.
    if (!appDecodePNG(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), aImage, aError))
    {
        // The decoder knows only bytes, so the path is put in front of its reason here.
        aError = aPath + ": " + aError;
        return false;
    }
    return true;
}

namespace
{
    bool WritePNG(const std::string& aPath, std::int32_t aSizeX, std::int32_t aSizeY, png_uint_32 aFormat,
                  const void* aPixels, std::string& aError);
}

bool appSavePNGFile(const std::string& aPath, const FImageRGBA8& aImage, std::string& aError)
{
    // The sign tests come first so that the casts below see positive values only. A 2 x 2 image
    // must hold exactly 16 bytes.
    if (aImage.SizeX <= 0 || aImage.SizeY <= 0 ||
        aImage.Pixels.size() != static_cast<std::size_t>(aImage.SizeX) * static_cast<std::size_t>(aImage.SizeY) * 4)
    {
        aError = "no image to write";
        return false;
    }
    return WritePNG(aPath, aImage.SizeX, aImage.SizeY, PNG_FORMAT_RGBA, aImage.Pixels.data(), aError);
}

bool appEncodePNG(const FImageRGBA8& aImage, std::vector<std::uint8_t>& aBytes, std::string& aError)
{
    // Cleared before any check, so that a refused image also leaves no bytes behind.
    aBytes.clear();
    if (aImage.SizeX <= 0 || aImage.SizeY <= 0 || aImage.SizeX > MaxPNGSide || aImage.SizeY > MaxPNGSide ||
        aImage.Pixels.size() != static_cast<std::size_t>(aImage.SizeX) * static_cast<std::size_t>(aImage.SizeY) * 4)
    {
        aError = "no image to compress";
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(aImage.SizeX);
    image.height = static_cast<png_uint_32>(aImage.SizeY);
    image.format = PNG_FORMAT_RGBA;
    // The first call measures, the second writes.
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, aImage.Pixels.data(), 0, nullptr) == 0 || size == 0)
    {
        aError = image.message;
        return false;
    }
    aBytes.resize(size);
    if (png_image_write_to_memory(&image, aBytes.data(), &size, 0, aImage.Pixels.data(), 0, nullptr) == 0)
    {
        aError = image.message;
        aBytes.clear();
        return false;
    }
    // The second call sets size to the bytes it wrote; the vector is cut to that.
    aBytes.resize(size);
    return true;
}

bool appDecodePNGGray16(const std::vector<std::uint8_t>& aBytes, FImageGray16& aImage, std::string& aError)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, aBytes.data(), aBytes.size()) == 0)
    {
        aError = image.message;
        return false;
    }
    // The simplified reader marks 16-bit files linear; colour is refused too.
    if ((image.format & PNG_FORMAT_FLAG_LINEAR) == 0 || (image.format & PNG_FORMAT_FLAG_COLOR) != 0)
    {
        png_image_free(&image);
        aError = "not a 16-bit grey image";
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > MaxPNGSide || image.height > MaxPNGSide)
    {
        png_image_free(&image);
        aError = "image size " + std::to_string(image.width) + "x" + std::to_string(image.height) + " out of range";
        return false;
    }
    // A grey image with alpha passes the test above; asking for a format without alpha makes
    // libpng composite it on black.
    image.format = PNG_FORMAT_LINEAR_Y;
    // Counted in samples, not bytes: one 16-bit value per pixel.
    std::vector<std::uint16_t> samples(static_cast<std::size_t>(image.width) * image.height);
    if (png_image_finish_read(&image, nullptr, samples.data(), 0, nullptr) == 0)
    {
        aError = image.message;
        png_image_free(&image);
        return false;
    }
    aImage.SizeX = static_cast<std::int32_t>(image.width);
    aImage.SizeY = static_cast<std::int32_t>(image.height);
    aImage.Samples = std::move(samples);
    return true;
}

bool appSavePNGGray16File(const std::string& aPath, const FImageGray16& aImage, std::string& aError)
{
    if (aImage.SizeX <= 0 || aImage.SizeY <= 0 ||
        aImage.Samples.size() != static_cast<std::size_t>(aImage.SizeX) * static_cast<std::size_t>(aImage.SizeY))
    {
        aError = "no image to write";
        return false;
    }
    return WritePNG(aPath, aImage.SizeX, aImage.SizeY, PNG_FORMAT_LINEAR_Y, aImage.Samples.data(), aError);
}

namespace
{
// The caller must have checked that aPixels holds the whole image in aFormat, because only the
// pointer arrives here. Encoding goes to a neighbouring ".tmp" file, so a failure while encoding
// leaves an existing file at aPath untouched.
bool WritePNG(const std::string& aPath, std::int32_t aSizeX, std::int32_t aSizeY, png_uint_32 aFormat,
              const void* aPixels, std::string& aError)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(aSizeX);
    image.height = static_cast<png_uint_32>(aSizeY);
    image.format = aFormat;
    const std::string temporary = aPath + ".tmp";
    // The 0 after the file name keeps 16-bit samples at 16 bits instead of reducing them to 8.
    if (png_image_write_to_file(&image, temporary.c_str(), 0, aPixels, 0, nullptr) == 0)
    {
        aError = temporary + ": " + image.message;
        std::remove(temporary.c_str());
        return false;
    }
    return appReplaceWithTemporary(temporary, aPath, aError);
}
}
