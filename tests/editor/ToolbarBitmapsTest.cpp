// The toolbar's pictures: every tool has its own 16 x 16 picture in the
// content, and the transform tools' pictures show how they move the actor.
#include "editor/EditorMenus.h"
#include "editor/WxHeaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
    // The picture's pixels: white on the tile.
    using FMask = std::vector<std::vector<bool>>;

    FMask PictureOf(const std::string& aName)
    {
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler);
        const std::filesystem::path file = std::filesystem::path(ARV_CONTENT_DIR) / "EditorResources" / "Bitmaps" / (aName + ".png");
        wxImage image;
        if (!image.LoadFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG) || image.GetWidth() != 16 || image.GetHeight() != 16)
            return {};
        FMask mask(16, std::vector<bool>(16));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                mask[y][x] = image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255 &&
                             (!image.HasAlpha() || image.GetAlpha(x, y) == 255);
        return mask;
    }

    FMask Mirrored(FMask aMask, bool aAcross)
    {
        if (aAcross)
            for (std::vector<bool>& row : aMask)
                row.assign(row.rbegin(), row.rend());
        else
            aMask.assign(aMask.rbegin(), aMask.rend());
        return aMask;
    }
}

TEST(ToolbarBitmaps, EveryToolHasAPictureOfItsOwnAndTheTransformsShowTheirMove)
{
    std::vector<std::pair<std::string, FMask>> pictures;
    for (const FToolDef& tool : EditorMainToolbar())
    {
        if (tool.Kind == FToolDef::EKind::Separator)
            continue;
        const std::string name = appToUTF8(tool.Bitmap);
        // The chunk build shows the paths tool's picture again, by name.
        if (std::any_of(pictures.begin(), pictures.end(), [&](const auto& aPicture) { return aPicture.first == name; }))
            continue;
        const FMask mask = PictureOf(name);
        ASSERT_FALSE(mask.empty()) << name << ": no 16 x 16 picture";
        for (const auto& [other, otherMask] : pictures)
            EXPECT_NE(mask, otherMask) << name << " looks like " << other;
        pictures.emplace_back(name, mask);
    }
    // A move goes every way, a stretch both ways along one axis; a turn has
    // one sense and a uniform scale one diagonal, so neither is the same mirrored.
    const FMask move = PictureOf("Translate");
    EXPECT_EQ(Mirrored(move, true), move);
    EXPECT_EQ(Mirrored(move, false), move);
    const FMask stretch = PictureOf("ScaleNonUniform");
    EXPECT_EQ(Mirrored(stretch, true), stretch);
    for (const char* oneWay : {"Rotate", "Scale"})
        EXPECT_NE(Mirrored(PictureOf(oneWay), true), PictureOf(oneWay)) << oneWay;
}
