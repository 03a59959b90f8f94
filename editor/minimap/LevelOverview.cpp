/*
 * Turns package names into grid entries, grid bounds into picture coordinates, and thumbnail bytes
 * into one composed picture. Each added level can widen the bounds from which sizes, tile corners,
 * the camera marker and the click lookup are computed, so positions read earlier no longer hold
 * once a bound moves. Composing takes the size and each tile's corner from the layout, while the
 * caller's function supplies the file bytes.
 */
#include "editor/minimap/LevelOverview.h"

#include "platform/engine/UnBMP.h"
#include "platform/engine/UnChunkGrid.h"

#include <algorithm>
#include <cmath>

bool FLevelOverviewLayout::add(const FString& aPackageName)
{
    // Only the text before the last dot is parsed, but the entry keeps the full name, which the
    // read function later receives.
    const std::size_t dot = aPackageName.rfind(L'.');
    const FString name = dot == FString::npos ? aPackageName : aPackageName.substr(0, dot);
    std::int16_t first = 0, second = 0;
    if (!FChunkGrid::ParseIndices(name, first, second))
        return false;
    // The first level sets all four bounds itself; otherwise the initial minimum of 0 would stay
    // in the range and a world starting at 5, 5 would stretch back to the origin.
    if (mEntries.empty())
    {
        mMinFirst = mMaxFirst = first;
        mMinSecond = mMaxSecond = second;
    }
    mMinFirst = std::min<std::int32_t>(mMinFirst, first);
    mMaxFirst = std::max<std::int32_t>(mMaxFirst, first);
    mMinSecond = std::min<std::int32_t>(mMinSecond, second);
    mMaxSecond = std::max<std::int32_t>(mMaxSecond, second);
    mEntries.push_back({aPackageName, first, second});
    return true;
}

std::int32_t FLevelOverviewLayout::width() const
{
    // Both bounds count, hence the + 1: second numbers -1 to 2 make 4 tiles, 404 pixels.
    return mEntries.empty() ? 0 : (mMaxSecond - mMinSecond + 1) * TileSize;
}

std::int32_t FLevelOverviewLayout::height() const
{
    return mEntries.empty() ? 0 : (mMaxFirst - mMinFirst + 1) * TileSize;
}

std::pair<std::int32_t, std::int32_t> FLevelOverviewLayout::tileOf(const FLevelOverviewEntry& aEntry) const
{
    // Rows run down from the highest first number: with firsts -1 to 1, first 1 starts at y 0 and
    // first -1 at 2 * 101 = 202.
    return {(aEntry.Second - mMinSecond) * TileSize, (mMaxFirst - aEntry.First) * TileSize};
}

std::pair<std::int32_t, std::int32_t> FLevelOverviewLayout::marker(float aX, float aY) const
{
    // Clamped while still a double, so a camera far outside the world cannot overflow the integer.
    // The limit is held at 0 or more because std::clamp needs a high bound not below its low one,
    // which an empty layout's 0 - 16 would break.
    const auto place = [](double aValue, std::int32_t aSide) {
        const double limit = std::max(0, aSide - MarkerSize);
        return static_cast<std::int32_t>(std::clamp(std::trunc(aValue), 0.0, limit));
    };
    // World Y runs right and world X runs up. With the single level 0, 0, a camera at X 2500, Y
    // 5000 gives x = 50 and y = 101 - 25 = 76.
    const double x = std::trunc(static_cast<double>(aY) * PixelsPerUnit) - static_cast<double>(mMinSecond) * TileSize;
    const double y = static_cast<double>(mMaxFirst + 1) * TileSize - std::trunc(static_cast<double>(aX) * PixelsPerUnit);
    return {place(x, width()), place(y, height())};
}

const FLevelOverviewEntry* FLevelOverviewLayout::entryAt(std::int32_t aX, std::int32_t aY) const
{
    for (const FLevelOverviewEntry& entry : mEntries)
    {
        const auto [x, y] = tileOf(entry);
        // Neighbouring tiles share their border pixel: x 101 lies in both the first and the second
        // column, and the entry added first wins.
        if (aX >= x && aX <= x + TileSize && aY >= y && aY <= y + TileSize)
            return &entry;
    }
    return nullptr;
}

std::optional<std::pair<double, double>> FLevelOverviewLayout::worldAt(std::int32_t aX, std::int32_t aY) const
{
    if (entryAt(aX, aY) == nullptr)
        return std::nullopt;
    // Undoes marker() up to its truncation: with the single level 0, 0, pixel 50, 76 gives X =
    // (101 - 76) * 99.0099, about 2475, and Y about 4950.
    const double worldX = (static_cast<double>(mMaxFirst + 1) * TileSize - aY) * UnitsPerPixel;
    const double worldY = (aX + static_cast<double>(mMinSecond) * TileSize) * UnitsPerPixel;
    return std::make_pair(worldX, worldY);
}

bool DecodeLevelThumbnail(const std::string& aBytes, FImageRGBA8& aImage, std::string& aError)
{
    // Colour is tried first and its message kept aside, so that when the grey attempt fails too,
    // aError holds both reasons.
    std::string colorError;
    if (appDecodeBMPColor(aBytes, aImage, colorError))
        return true;
    FImageGray16 heights;
    if (!appDecodeBMPGray16(aBytes, heights, aError))
    {
        aError = colorError + "; " + aError;
        return false;
    }
    aImage.SizeX = heights.SizeX;
    aImage.SizeY = heights.SizeY;
    aImage.Pixels.resize(heights.Samples.size() * 4);
    for (std::size_t i = 0; i < heights.Samples.size(); ++i)
    {
        // A sample of 32768 becomes grey 128; the low byte is dropped.
        const auto grey = static_cast<std::uint8_t>(heights.Samples[i] >> 8);
        aImage.Pixels[i * 4 + 0] = grey;
        aImage.Pixels[i * 4 + 1] = grey;
        aImage.Pixels[i * 4 + 2] = grey;
        aImage.Pixels[i * 4 + 3] = 255;
    }
    return true;
}

bool ComposeLevelOverview(const FLevelOverviewLayout& aLayout,
                          bool (*aRead)(const FString& aPackageName, std::string& aBytes, void* aUser), void* aUser,
                          FImageRGBA8& aPicture, std::string& aError)
{
    // Checked before any pixel memory is taken: 81 tiles on a side (8181 pixels) pass, 82 (8282)
    // do not.
    if (aLayout.width() > FLevelOverviewLayout::MaxPictureSide ||
        aLayout.height() > FLevelOverviewLayout::MaxPictureSide)
    {
        aError = "the overview of " + std::to_string(aLayout.width()) + " x " + std::to_string(aLayout.height()) +
                 " pixels is larger than " + std::to_string(FLevelOverviewLayout::MaxPictureSide) + " on a side";
        return false;
    }
    aPicture.SizeX = aLayout.width();
    aPicture.SizeY = aLayout.height();
    aPicture.Pixels.assign(static_cast<std::size_t>(aPicture.SizeX) * static_cast<std::size_t>(aPicture.SizeY) * 4, 0);
    for (std::size_t i = 3; i < aPicture.Pixels.size(); i += 4)
        aPicture.Pixels[i] = 255;
    for (const FLevelOverviewEntry& entry : aLayout.entries())
    {
        std::string bytes;
        FImageRGBA8 thumbnail;
        std::string ignored;
        // A level that cannot be read or decoded keeps its black tile and does not fail the
        // picture; its message is dropped.
        if (aRead == nullptr || !aRead(entry.PackageName, bytes, aUser) ||
            !DecodeLevelThumbnail(bytes, thumbnail, ignored))
            continue;
        // Scaled to its tile (nearest pixel), whatever size it was written at.
        const auto [left, top] = aLayout.tileOf(entry);
        constexpr std::int32_t tile = FLevelOverviewLayout::TileSize;
        for (std::int32_t y = 0; y < tile && top + y < aPicture.SizeY; ++y)
            for (std::int32_t x = 0; x < tile && left + x < aPicture.SizeX; ++x)
            {
                // Integer division picks the source pixel: in a thumbnail 256 wide, column 100
                // reads 100 * 256 / 101 = 253. As x stays below 101, the result stays below the
                // thumbnail's width.
                const std::size_t from = (static_cast<std::size_t>(y * thumbnail.SizeY / tile) * thumbnail.SizeX +
                                          static_cast<std::size_t>(x * thumbnail.SizeX / tile)) * 4;
                std::copy_n(thumbnail.Pixels.begin() + static_cast<std::ptrdiff_t>(from), 4,
                            aPicture.Pixels.begin() +
                                (static_cast<std::ptrdiff_t>(top + y) * aPicture.SizeX + left + x) * 4);
            }
    }
    return true;
}
