// The level minimap window's model: one tile of 101 x 101 pixels per chunk
// level of the world, placed by the grid numbers its package name ends in
// ("ChunkedSample-ffff0000": -1, 0 as 16-bit two's complement), the second
// number to the right, the first upwards (width from the second range,
// height from the first, whatever the grid's shape or start), each tile
// showing the level's "_th.bmp" thumbnail. A camera marker and the
// double-click inverse use the same layout: 101 pixels a 10000-unit chunk.
// Any thread: no state beyond its own.
#pragma once

#include "platform/engine/Core.h"
#include "platform/engine/UnPNG.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct FLevelOverviewEntry
{
    FString PackageName;
    std::int32_t First = 0;
    std::int32_t Second = 0;
};

class FLevelOverviewLayout
{
public:
    static constexpr std::int32_t TileSize = 101;
    // The marker's text box, kept inside the picture.
    static constexpr std::int32_t MarkerSize = 16;
    // Pixels a world unit, and back.
    static constexpr double PixelsPerUnit = 0.0101;
    static constexpr double UnitsPerPixel = 99.0099;
    // A larger picture is not made: 8192 x 8192 colour pixels are 256 MiB,
    // more than an editor window shows.
    static constexpr std::int32_t MaxPictureSide = 8192;

    // Adds the level aPackageName (a map name; its part before the last "."
    // counts); false, nothing added, when its last eight characters are not
    // all hexadecimal digits.
    bool add(const FString& aPackageName);
    const std::vector<FLevelOverviewEntry>& entries() const { return mEntries; }
    bool empty() const { return mEntries.empty(); }

    // The picture's size; 0 x 0 without entries.
    std::int32_t width() const;
    std::int32_t height() const;
    // The top-left pixel of an entry's tile.
    std::pair<std::int32_t, std::int32_t> tileOf(const FLevelOverviewEntry& aEntry) const;
    // Where the camera at world (aX, aY) is marked, inside the picture.
    std::pair<std::int32_t, std::int32_t> marker(float aX, float aY) const;
    // The first entry whose tile holds the pixel (edges inclusive).
    const FLevelOverviewEntry* entryAt(std::int32_t aX, std::int32_t aY) const;
    // The world X, Y of a picture pixel; none outside every tile.
    std::optional<std::pair<double, double>> worldAt(std::int32_t aX, std::int32_t aY) const;

private:
    std::vector<FLevelOverviewEntry> mEntries;
    std::int32_t mMinFirst = 0, mMaxFirst = -1, mMinSecond = 0, mMaxSecond = -1;
};

// A "_th.bmp" thumbnail, either kind the editor writes: 24-bit colour, or
// 16-bit heights drawn grey from their high byte. False with aError when
// the bytes are neither.
bool DecodeLevelThumbnail(const std::string& aBytes, FImageRGBA8& aImage, std::string& aError);

// The overview picture (black where no thumbnail is), each entry's
// thumbnail read by aRead (its package name to the file's bytes; false for
// none) and drawn scaled into its tile. False with aError when the picture
// would pass MaxPictureSide.
bool ComposeLevelOverview(const FLevelOverviewLayout& aLayout,
                          bool (*aRead)(const FString& aPackageName, std::string& aBytes, void* aUser), void* aUser,
                          FImageRGBA8& aPicture, std::string& aError);
