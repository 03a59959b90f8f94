// Arbitrary bytes as a level's "_th.bmp" thumbnail, read as the level
// overview reads it and drawn into its tile. Nothing may crash, and an
// image that reads has the size its pixels fill.
#include "editor/minimap/LevelOverview.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
    bool ReadInput(const FString&, std::string& aBytes, void* aUser)
    {
        aBytes = *static_cast<const std::string*>(aUser);
        return true;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const std::string bytes(reinterpret_cast<const char*>(aData), aSize);
    FImageRGBA8 image;
    std::string error;
    if (DecodeLevelThumbnail(bytes, image, error) &&
        image.Pixels.size() != static_cast<std::size_t>(image.SizeX) * static_cast<std::size_t>(image.SizeY) * 4)
    {
        std::fprintf(stderr, "a thumbnail's pixels do not fill it\n");
        std::abort();
    }
    // Drawn into the tile of a 2 x 2 grid, clipped to the picture.
    FLevelOverviewLayout layout;
    layout.add(L"W-00000000");
    layout.add(L"W-00010001");
    FImageRGBA8 picture;
    std::string input = bytes;
    ComposeLevelOverview(layout, &ReadInput, &input, picture, error);
    return 0;
}
