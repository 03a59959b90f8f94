/*
 * Decodes an uncompressed BMP of 8, 24 or 32 bits a pixel into 16-bit RGB samples, top row first.
 * The header fields are read, then sizes, palette and pixel data are checked against the length of
 * the file, and only then are pixels converted. The order matters because Read16, Read32 and the
 * pixel loop index the bytes without length checks of their own. A failure returns false with a
 * reason in aError and leaves aImage untouched.
 */
#include "editor/terrain/BmpReader.h"

#include <cstdlib>

namespace
{
    // The file header (14 bytes) and the smallest info header (40 bytes).
    constexpr std::size_t FileHeaderSize = 14;
    constexpr std::uint32_t MinInfoSize = 40;
    constexpr std::uint32_t CompressionNone = 0;
    // An 8-bit palette has at most this many entries of 4 bytes.
    constexpr std::uint32_t MaxPaletteEntries = 256;

    // Little-endian whatever the host. The casts come before the shifts because a byte of 128 or
    // more shifted by 24 would not fit a signed 32-bit int.
    std::uint32_t Read32(const std::vector<std::uint8_t>& aBytes, std::size_t aAt)
    {
        return static_cast<std::uint32_t>(aBytes[aAt]) | static_cast<std::uint32_t>(aBytes[aAt + 1]) << 8 |
               static_cast<std::uint32_t>(aBytes[aAt + 2]) << 16 | static_cast<std::uint32_t>(aBytes[aAt + 3]) << 24;
    }
    std::uint16_t Read16(const std::vector<std::uint8_t>& aBytes, std::size_t aAt)
    {
        return static_cast<std::uint16_t>(aBytes[aAt] | aBytes[aAt + 1] << 8);
    }
    // An 8-bit channel in 16 bits, as the PNG reader widens it.
    std::uint16_t Widen(std::uint8_t aValue)
    {
        // 255 becomes 65535 and 128 becomes 32896, so the full 16-bit range is used.
        return static_cast<std::uint16_t>(aValue * 257u);
    }
}

bool appDecodeBMPRGB16(const std::vector<std::uint8_t>& aBytes, FImageRGB16& aImage, std::string& aError)
{
    // These 54 bytes cover the fixed header reads below, the furthest being the four at 46.
    if (aBytes.size() < FileHeaderSize + MinInfoSize || aBytes[0] != 'B' || aBytes[1] != 'M')
    {
        aError = "not a BMP";
        return false;
    }
    const std::uint32_t dataOffset = Read32(aBytes, 10);
    const std::uint32_t infoSize = Read32(aBytes, 14);
    const auto width = static_cast<std::int32_t>(Read32(aBytes, 18));
    const auto rawHeight = static_cast<std::int32_t>(Read32(aBytes, 22));
    const std::uint16_t bits = Read16(aBytes, 28);
    const std::uint32_t compression = Read32(aBytes, 30);
    if (infoSize < MinInfoSize || infoSize > aBytes.size() - FileHeaderSize)
    {
        aError = "bad BMP header size";
        return false;
    }
    if (compression != CompressionNone || (bits != 8 && bits != 24 && bits != 32))
    {
        aError = "unsupported BMP format (" + std::to_string(bits) + " bits, compression " + std::to_string(compression) + ")";
        return false;
    }
    // A negative height stores the top row first.
    const bool topDown = rawHeight < 0;
    // Widened first: -2147483648 has no positive counterpart in 32 bits.
    const std::int64_t height = std::llabs(static_cast<std::int64_t>(rawHeight));
    if (width <= 0 || height <= 0 || width > MaxPNGSide || height > MaxPNGSide)
    {
        aError = "image size " + std::to_string(width) + "x" + std::to_string(height) + " out of range";
        return false;
    }
    std::uint32_t paletteEntries = 0;
    if (bits == 8)
    {
        // A count of 0 stands for the full 256 entries.
        paletteEntries = Read32(aBytes, 46);
        if (paletteEntries == 0)
            paletteEntries = MaxPaletteEntries;
        if (paletteEntries > MaxPaletteEntries ||
            FileHeaderSize + infoSize + std::size_t{4} * paletteEntries > aBytes.size())
        {
            aError = "bad BMP palette";
            return false;
        }
    }
    // Rows are padded to four bytes: 5 pixels of 24 bits are 15 bytes, stored as 16.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bits / 8 + 3) / 4 * 4;
    const auto rows = static_cast<std::size_t>(height);
    // The offset is tested first, since the unsigned subtraction would otherwise wrap to a huge
    // value.
    if (dataOffset > aBytes.size() || rowBytes * rows > aBytes.size() - dataOffset)
    {
        aError = "truncated BMP";
        return false;
    }
    const std::size_t palette = FileHeaderSize + infoSize;
    // Allocated only now, so a short file that claims large dimensions has already been refused.
    std::vector<std::uint16_t> samples(static_cast<std::size_t>(width) * rows * 3);
    for (std::size_t row = 0; row < rows; ++row)
    {
        // In a bottom-up file of 3 rows, output row 0 reads stored row 2.
        const std::size_t source = dataOffset + (topDown ? row : rows - 1 - row) * rowBytes;
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x)
        {
            std::uint8_t blue = 0;
            std::uint8_t green = 0;
            std::uint8_t red = 0;
            if (bits == 8)
            {
                const std::uint8_t index = aBytes[source + x];
                // An index past the table would read bytes that are not palette entries, perhaps
                // beyond the end of the file.
                if (index >= paletteEntries)
                {
                    aError = "BMP colour index past its palette";
                    return false;
                }
                const std::size_t entry = palette + std::size_t{4} * index;
                blue = aBytes[entry];
                green = aBytes[entry + 1];
                red = aBytes[entry + 2];
            }
            else
            {
                // Steps by 3 or 4 bytes; the fourth byte of a 32-bit pixel is not used.
                const std::size_t pixel = source + x * (bits / 8);
                blue = aBytes[pixel];
                green = aBytes[pixel + 1];
                red = aBytes[pixel + 2];
            }
            std::uint16_t* out = &samples[(row * static_cast<std::size_t>(width) + x) * 3];
            out[0] = Widen(red);
            out[1] = Widen(green);
            out[2] = Widen(blue);
        }
    }
    aImage.SizeX = width;
    aImage.SizeY = static_cast<std::int32_t>(height);
    aImage.Samples = std::move(samples);
    return true;
}
