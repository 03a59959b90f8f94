// PNG files through libpng: decoding to RGBA8 and writing RGBA8 frames
// (textures and screenshots). Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FImageRGBA8
{
    std::int32_t SizeX = 0;
    std::int32_t SizeY = 0;
    std::vector<std::uint8_t> Pixels; // RGBA8, top row first
};

// False with a reason in aError when the bytes are not a PNG libpng reads,
// or the image is larger than MaxPNGSide on a side.
bool appDecodePNG(const std::vector<std::uint8_t>& aBytes, FImageRGBA8& aImage, std::string& aError);
// The image's size from its header, nothing decoded: what a caller with a
// memory budget checks first.
bool appReadPNGSize(const std::uint8_t* aBytes, std::size_t aSize, std::uint32_t& aWidth, std::uint32_t& aHeight,
                    std::string& aError);
// A PNG file through the bounded reader (a FIFO or a device is refused).
bool appLoadPNGFile(const std::string& aPath, FImageRGBA8& aImage, std::string& aError);
// aImage compressed to PNG bytes; false with a reason (aBytes empty) when
// libpng gives nothing.
bool appEncodePNG(const FImageRGBA8& aImage, std::vector<std::uint8_t>& aBytes, std::string& aError);
// Writes aImage to aPath (through a temporary file renamed over it).
bool appSavePNGFile(const std::string& aPath, const FImageRGBA8& aImage, std::string& aError);

// 16-bit grey images (terrain heights): samples row by row, top row first.
struct FImageGray16
{
    std::int32_t SizeX = 0;
    std::int32_t SizeY = 0;
    std::vector<std::uint16_t> Samples;
};
// False with a reason unless the bytes are a PNG of 16-bit grey samples
// within MaxPNGSide (an 8-bit or colour image is refused: heights would
// lose their precision).
bool appDecodePNGGray16(const std::vector<std::uint8_t>& aBytes, FImageGray16& aImage, std::string& aError);
// Any PNG libpng reads (grey or colour, with or without alpha, 1 to 16
// bits) as 16-bit RGB, alpha dropped: a channel of fewer bits is widened by
// repeating it (8-bit 200 is 200 x 257), palettes and grey expanded; no
// gamma is applied. False with a reason for bytes that are not such a PNG
// or an image larger than MaxPNGSide.
struct FImageRGB16
{
    std::int32_t SizeX = 0;
    std::int32_t SizeY = 0;
    std::vector<std::uint16_t> Samples; // R, G, B per pixel, top row first
};
bool appDecodePNGRGB16(const std::vector<std::uint8_t>& aBytes, FImageRGB16& aImage, std::string& aError);
bool appSavePNGGray16File(const std::string& aPath, const FImageGray16& aImage, std::string& aError);

// Larger images are refused: more than any texture the interface uses, and
// small enough that width x height x 4 never overflows.
constexpr std::int32_t MaxPNGSide = 8192;
