// The pictures a minimap tile shows in place of a layer's: the editor's
// "not loaded" and "bad" placeholders from its resources, and none (the
// view draws its own colour) when their files are missing.
#include "editor/minimap/MinimapLevelCollection.h"

#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnTexture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

namespace
{
    // The first pixel's red, green and blue.
    std::tuple<int, int, int> Corner(const UTexture2D& aTexture)
    {
        const std::vector<std::uint8_t>& pixels = aTexture.GetPixels();
        return pixels.size() < 3 ? std::tuple(-1, -1, -1) : std::tuple<int, int, int>(pixels[0], pixels[1], pixels[2]);
    }
}

TEST(MinimapPlaceholders, AnUnloadedLevelAndAMissingLayerShowTheirPlaceholdersAndMissingFilesShowNone)
{
    const std::filesystem::path previous = FObjectPath::GetContentRoot();
    FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
    appResetAssets();
    const MinimapLevel notLoaded(nullptr, false, false);
    const MinimapLevel withoutLayers(nullptr, true, true);
    const UTexture2D* notLoadedPicture = notLoaded.getLayerTexture(0);
    const UTexture2D* badPicture = withoutLayers.getLayerTexture(0);
    ASSERT_NE(notLoadedPicture, nullptr);
    ASSERT_NE(badPicture, nullptr);
    EXPECT_EQ(Corner(*notLoadedPicture), std::tuple(72, 72, 72)) << "the grey hatch";
    EXPECT_EQ(Corner(*badPicture), std::tuple(200, 64, 200)) << "the purple cross";
    EXPECT_EQ(withoutLayers.getLayerTexture(-1), badPicture) << "no layer for the view height";
    EXPECT_EQ(notLoaded.getLayerTexture(0), notLoadedPicture) << "looked up again, loaded once";

    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "arv-minimap-no-resources";
    std::filesystem::create_directories(empty);
    FObjectPath::SetContentRoot(empty);
    appResetAssets();
    EXPECT_EQ(notLoaded.getLayerTexture(0), nullptr);
    EXPECT_EQ(withoutLayers.getLayerTexture(0), nullptr);
    EXPECT_TRUE(appGetPlaceholderPaths().empty()) << "a missing placeholder is not reported";
    FObjectPath::SetContentRoot(previous);
    appResetAssets();
}
