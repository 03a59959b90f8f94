/*
 * Checks that the panel's bitmaps exist and have the right size. The test gathers the names for
 * both looks of each tool button and for the quad selection, compares a few with fixed names, then
 * reads and decodes the file behind each name. ARV_CONTENT_DIR has to lead to the content, since
 * the files are found below that root.
 */
#include "editor/terrain/BmpReader.h"
#include "editor/terrain/TerrainPanelBitmaps.h"
#include "editor/terrain/TerrainToolButtons.h"

#include "platform/engine/UnObjectPath.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

TEST(TerrainPanelBitmaps, EveryButtonNamesBothLooksAndTheContentHoldsThemAsThirtyTwoPixelBitmaps)
{
    FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
    std::vector<std::wstring> names;
    for (std::int32_t button = 0; button < NumTerrainToolButtons; ++button)
        for (bool active : {false, true})
            names.push_back(TerrainToolBitmap(button, active));
    for (const FPanelBitmaps& bitmaps : QuadSelectionBitmaps)
    {
        names.push_back(bitmaps.Normal);
        names.push_back(bitmaps.Selected);
    }
    EXPECT_EQ(TerrainToolBitmap(20, true), L"TerrainEdit_QuadSelect_Active");
    EXPECT_EQ(TerrainToolBitmap(21, false), L"TerrainEdit_Speckle");
    EXPECT_EQ(TerrainToolBitmap(22, false), L"TerrainEdit_Gradient");
    EXPECT_EQ(TerrainToolBitmap(11, false), L"TerrainEdit_TexPan");
    EXPECT_EQ(TerrainToolBitmap(14, false), L"TerrainEdit_None");
    EXPECT_NE(TerrainToolBitmap(2, false), TerrainToolBitmap(2, true)) << "the active look is a file of its own";
    for (const std::wstring& name : names)
    {
        SCOPED_TRACE(appToUTF8(name));
        // A file that cannot be opened yields no bytes, so it reaches the decoder as empty input;
        // the trace tells which name it was.
        std::ifstream in(PanelBitmapFile(name), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        FImageRGB16 image;
        std::string error;
        ASSERT_TRUE(appDecodeBMPRGB16(bytes, image, error)) << error;
        EXPECT_EQ(image.SizeX, 32);
        EXPECT_EQ(image.SizeY, 32);
    }
}
