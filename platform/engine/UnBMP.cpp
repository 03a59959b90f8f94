/*
 * Encodes and decodes two kinds of uncompressed BMP in memory: 16-bit grey stored as bit fields,
 * and 24-bit colour. The encoders check the image, let Headers write the fixed part and append the
 * rows bottom first. The decoders rely on ReadHeader for every bounds check and then use RowAt to
 * bring rows of either order into images that start at the top. Failures return false with a
 * reason in aError. The save functions encode completely before they touch a file.
 */
#include "platform/engine/UnBMP.h"

#include "platform/engine/UnFileWrite.h"

namespace
{
    constexpr std::size_t FileHeaderBytes = 14;
    constexpr std::size_t InfoHeaderBytes = 40;
    constexpr std::size_t MaskBytes = 12;
    constexpr std::uint32_t CompressionRGB = 0;
    constexpr std::uint32_t CompressionBitFields = 3;
    // Red, green and blue share one mask over all 16 bits, so a pixel is a single 16-bit grey
    // value instead of three small channels.
    constexpr std::uint32_t GreyMask = 0xFFFF;

    // Writes the low byte first whatever the machine's byte order, as the format demands: 0x1234
    // becomes 34 12. Higher bits of aValue are ignored.
    void Put16(std::string& aBytes, std::uint32_t aValue)
    {
        aBytes += static_cast<char>(aValue & 0xFF);
        aBytes += static_cast<char>((aValue >> 8) & 0xFF);
    }

    void Put32(std::string& aBytes, std::uint32_t aValue)
    {
        Put16(aBytes, aValue & 0xFFFF);
        Put16(aBytes, aValue >> 16);
    }

    // The cast to an unsigned byte comes first because char may be signed, and a byte of 0x80 or
    // more would otherwise spread its sign over the upper bits. There is no range check; callers
    // make sure that aAt + 1 lies inside.
    std::uint32_t Get16(const std::string& aBytes, std::size_t aAt)
    {
        return static_cast<std::uint8_t>(aBytes[aAt]) | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(aBytes[aAt + 1])) << 8);
    }

    std::uint32_t Get32(const std::string& aBytes, std::size_t aAt)
    {
        return Get16(aBytes, aAt) | (Get16(aBytes, aAt + 2) << 16);
    }

    // BMP rows are padded to a multiple of four bytes. Three pixels of 24 bits take 9 bytes and
    // become 12; three of 16 bits take 6 and become 8. The division is exact for these depths.
    std::size_t RowBytes(std::int32_t aSizeX, std::uint32_t aBitsPerPixel)
    {
        return (static_cast<std::size_t>(aSizeX) * aBitsPerPixel / 8 + 3) & ~std::size_t{3};
    }

    // Called before any sides are multiplied, so the size calculations that follow work with
    // positive, bounded numbers.
    bool SaneSize(std::int32_t aSizeX, std::int32_t aSizeY, std::string& aError)
    {
        if (aSizeX > 0 && aSizeY > 0 && aSizeX <= MaxBMPSide && aSizeY <= MaxBMPSide)
            return true;
        aError = "a bitmap of " + std::to_string(aSizeX) + " x " + std::to_string(aSizeY) + " pixels (1 to " +
                 std::to_string(MaxBMPSide) + " a side)";
        return false;
    }

    // The headers of an image of aSizeX x aSizeY, with masks for bit fields.
    std::string Headers(std::int32_t aSizeX, std::int32_t aSizeY, std::uint32_t aBitsPerPixel, bool aMasks)
    {
        // Pixels start at byte 54, or at 66 when the three masks come between.
        const std::size_t offset = FileHeaderBytes + InfoHeaderBytes + (aMasks ? MaskBytes : 0);
        const std::size_t imageBytes = RowBytes(aSizeX, aBitsPerPixel) * static_cast<std::size_t>(aSizeY);
        std::string bytes = "BM";
        // The size of the whole file: a 3 x 2 colour image has two rows of 12 bytes, so 54 + 24 =
        // 78.
        Put32(bytes, static_cast<std::uint32_t>(offset + imageBytes));
        Put32(bytes, 0);
        Put32(bytes, static_cast<std::uint32_t>(offset));
        // Stays 40 even with masks, since they follow this header and are not part of it;
        // ReadHeader looks for them on the same terms.
        Put32(bytes, InfoHeaderBytes);
        Put32(bytes, static_cast<std::uint32_t>(aSizeX));
        Put32(bytes, static_cast<std::uint32_t>(aSizeY)); // positive: bottom row first
        Put16(bytes, 1);
        Put16(bytes, aBitsPerPixel);
        Put32(bytes, aMasks ? CompressionBitFields : CompressionRGB);
        Put32(bytes, static_cast<std::uint32_t>(imageBytes));
        Put32(bytes, 2835); // 72 dots an inch
        Put32(bytes, 2835);
        Put32(bytes, 0);
        Put32(bytes, 0);
        if (aMasks)
            for (int mask = 0; mask < 3; ++mask)
                Put32(bytes, GreyMask);
        // Room for the pixels, so the encoders can append byte by byte without reallocating.
        bytes.reserve(offset + imageBytes);
        return bytes;
    }

    // What the decoders need once ReadHeader has returned true: both sides positive, with the sign
    // of the stored height kept in BottomUp, and Offset pointing at the first stored row.
    struct FHeader
    {
        std::int32_t SizeX = 0;
        std::int32_t SizeY = 0;
        bool BottomUp = true;
        std::size_t Offset = 0;
    };

    bool ReadHeader(const std::string& aBytes, std::uint32_t aBitsPerPixel, std::uint32_t aCompression, FHeader& aHeader,
                    std::string& aError)
    {
        // The length is tested first, so the fixed positions read below, up to byte 54, are all
        // inside the file.
        if (aBytes.size() < FileHeaderBytes + InfoHeaderBytes || aBytes[0] != 'B' || aBytes[1] != 'M')
        {
            aError = "not a bitmap file";
            return false;
        }
        const std::uint32_t infoBytes = Get32(aBytes, 14);
        const auto sizeX = static_cast<std::int32_t>(Get32(aBytes, 18));
        const auto sizeY = static_cast<std::int32_t>(Get32(aBytes, 22));
        const std::uint32_t bits = Get16(aBytes, 28);
        const std::uint32_t compression = Get32(aBytes, 30);
        // Only the exact depth and compression asked for are accepted, with no conversion. The
        // info header may be longer than 40 bytes, because the later versions begin with the same
        // fields.
        if (infoBytes < InfoHeaderBytes || Get16(aBytes, 26) != 1 || bits != aBitsPerPixel || compression != aCompression)
        {
            aError = "a bitmap of " + std::to_string(bits) + " bits a pixel, compression " + std::to_string(compression) +
                     " (expected " + std::to_string(aBitsPerPixel) + " bits, compression " + std::to_string(aCompression) + ")";
            return false;
        }
        aHeader.BottomUp = sizeY > 0;
        aHeader.SizeX = sizeX;
        // A negative height marks rows stored top first. INT32_MIN has no positive counterpart and
        // negating it would overflow, so it becomes 0, which SaneSize refuses.
        aHeader.SizeY = sizeY == INT32_MIN ? 0 : (sizeY > 0 ? sizeY : -sizeY);
        if (!SaneSize(aHeader.SizeX, aHeader.SizeY, aError))
            return false;
        const std::size_t masksAt = FileHeaderBytes + infoBytes;
        if (aCompression == CompressionBitFields)
        {
            // The masks follow a 40-byte header; larger headers hold them inside.
            const std::size_t at = infoBytes == InfoHeaderBytes ? masksAt : FileHeaderBytes + InfoHeaderBytes;
            // Both cases put the masks at byte 54. The length test leads the chain so that the
            // three reads after it stay inside the file.
            if (aBytes.size() < at + MaskBytes || Get32(aBytes, at) != GreyMask || Get32(aBytes, at + 4) != GreyMask ||
                Get32(aBytes, at + 8) != GreyMask)
            {
                aError = "a bit-field bitmap whose masks are not one grey value";
                return false;
            }
        }
        aHeader.Offset = Get32(aBytes, 10);
        const std::size_t needed = RowBytes(aHeader.SizeX, aBitsPerPixel) * static_cast<std::size_t>(aHeader.SizeY);
        // The offset is compared with the size before it is subtracted, so the subtraction cannot
        // wrap. The rows needed include padding, the last row's too. Passing this test is what
        // lets the decoders read pixels without checks of their own.
        if (aHeader.Offset < FileHeaderBytes + InfoHeaderBytes || aHeader.Offset > aBytes.size() ||
            aBytes.size() - aHeader.Offset < needed)
        {
            aError = "the bitmap's pixels end before its " + std::to_string(aHeader.SizeY) + " rows";
            return false;
        }
        return true;
    }

    // The file row of image row aY.
    std::size_t RowAt(const FHeader& aHeader, std::int32_t aY, std::uint32_t aBitsPerPixel)
    {
        // In a bottom-up file of 3 rows, image row 0 is file row 2 and image row 2 is file row 0.
        const std::int32_t fileRow = aHeader.BottomUp ? aHeader.SizeY - 1 - aY : aY;
        return aHeader.Offset + RowBytes(aHeader.SizeX, aBitsPerPixel) * static_cast<std::size_t>(fileRow);
    }
}

bool appEncodeBMPGray16(const FImageGray16& aImage, std::string& aBytes, std::string& aError)
{
    if (!SaneSize(aImage.SizeX, aImage.SizeY, aError) ||
        aImage.Samples.size() != static_cast<std::size_t>(aImage.SizeX) * static_cast<std::size_t>(aImage.SizeY))
    {
        // SaneSize leaves a text when it refuses, so an empty aError means that the sample count
        // was wrong. Callers should therefore pass aError in empty.
        if (aError.empty())
            aError = "the samples do not fill the image";
        return false;
    }
    aBytes = Headers(aImage.SizeX, aImage.SizeY, 16, true);
    // Two bytes for an odd width, none for an even one.
    const std::size_t padding = RowBytes(aImage.SizeX, 16) - static_cast<std::size_t>(aImage.SizeX) * 2;
    // Last row first, to match the positive height in the header.
    for (std::int32_t y = aImage.SizeY - 1; y >= 0; --y)
    {
        for (std::int32_t x = 0; x < aImage.SizeX; ++x)
            Put16(aBytes, aImage.Samples[static_cast<std::size_t>(y) * static_cast<std::size_t>(aImage.SizeX) +
                                         static_cast<std::size_t>(x)]);
        aBytes.append(padding, '\0');
    }
    return true;
}

bool appEncodeBMPColor(const FImageRGBA8& aImage, std::string& aBytes, std::string& aError)
{
    if (!SaneSize(aImage.SizeX, aImage.SizeY, aError) ||
        aImage.Pixels.size() != static_cast<std::size_t>(aImage.SizeX) * static_cast<std::size_t>(aImage.SizeY) * 4)
    {
        if (aError.empty())
            aError = "the pixels do not fill the image";
        return false;
    }
    aBytes = Headers(aImage.SizeX, aImage.SizeY, 24, false);
    // A width of 3 gives 12 - 9 = 3 padding bytes, a width of 4 gives none.
    const std::size_t padding = RowBytes(aImage.SizeX, 24) - static_cast<std::size_t>(aImage.SizeX) * 3;
    for (std::int32_t y = aImage.SizeY - 1; y >= 0; --y)
    {
        for (std::int32_t x = 0; x < aImage.SizeX; ++x)
        {
            // Four bytes a pixel in the source but three in the file: alpha is not written.
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(aImage.SizeX) +
                                    static_cast<std::size_t>(x)) * 4;
            aBytes += static_cast<char>(aImage.Pixels[at + 2]); // blue, green, red
            aBytes += static_cast<char>(aImage.Pixels[at + 1]);
            aBytes += static_cast<char>(aImage.Pixels[at]);
        }
        aBytes.append(padding, '\0');
    }
    return true;
}

// An image that cannot be encoded stops here, and an existing file at aPath is left alone.
bool appSaveBMPGray16File(const std::string& aPath, const FImageGray16& aImage, std::string& aError)
{
    std::string bytes;
    return appEncodeBMPGray16(aImage, bytes, aError) && appSaveFileReplacing(aPath, bytes, aError);
}

bool appSaveBMPColorFile(const std::string& aPath, const FImageRGBA8& aImage, std::string& aError)
{
    std::string bytes;
    return appEncodeBMPColor(aImage, bytes, aError) && appSaveFileReplacing(aPath, bytes, aError);
}

bool appDecodeBMPGray16(const std::string& aBytes, FImageGray16& aImage, std::string& aError)
{
    FHeader header;
    // On failure aImage is left as it was.
    if (!ReadHeader(aBytes, 16, CompressionBitFields, header, aError))
        return false;
    aImage.SizeX = header.SizeX;
    aImage.SizeY = header.SizeY;
    aImage.Samples.assign(static_cast<std::size_t>(header.SizeX) * static_cast<std::size_t>(header.SizeY), 0);
    for (std::int32_t y = 0; y < header.SizeY; ++y)
    {
        // Looked up for each row, since the file may hold them in either order; the samples always
        // end up top row first.
        const std::size_t row = RowAt(header, y, 16);
        for (std::int32_t x = 0; x < header.SizeX; ++x)
            aImage.Samples[static_cast<std::size_t>(y) * static_cast<std::size_t>(header.SizeX) + static_cast<std::size_t>(x)] =
                static_cast<std::uint16_t>(Get16(aBytes, row + static_cast<std::size_t>(x) * 2));
    }
    return true;
}

bool appDecodeBMPColor(const std::string& aBytes, FImageRGBA8& aImage, std::string& aError)
{
    FHeader header;
    if (!ReadHeader(aBytes, 24, CompressionRGB, header, aError))
        return false;
    aImage.SizeX = header.SizeX;
    aImage.SizeY = header.SizeY;
    // Filling with 255 makes each pixel opaque, because the loop sets only the three colour bytes.
    // An image that was encoded and decoded again therefore comes back with full alpha.
    aImage.Pixels.assign(static_cast<std::size_t>(header.SizeX) * static_cast<std::size_t>(header.SizeY) * 4, 255);
    for (std::int32_t y = 0; y < header.SizeY; ++y)
    {
        const std::size_t row = RowAt(header, y, 24);
        for (std::int32_t x = 0; x < header.SizeX; ++x)
        {
            const std::size_t from = row + static_cast<std::size_t>(x) * 3;
            const std::size_t to = (static_cast<std::size_t>(y) * static_cast<std::size_t>(header.SizeX) +
                                    static_cast<std::size_t>(x)) * 4;
            // The file's order is blue, green, red, so the first and third bytes change places.
            aImage.Pixels[to] = static_cast<std::uint8_t>(aBytes[from + 2]);
            aImage.Pixels[to + 1] = static_cast<std::uint8_t>(aBytes[from + 1]);
            aImage.Pixels[to + 2] = static_cast<std::uint8_t>(aBytes[from]);
        }
    }
    return true;
}
