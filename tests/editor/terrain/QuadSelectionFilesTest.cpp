/*
 * Checks the files that a quad selection is saved to and loaded from: a 16-bit height PNG, four
 * alpha PNGs, a layer list and a text file, their names built from the height image's path. The
 * round trip exports quads of West, clears the actor and loads heights, alpha and layers in that
 * order, because the heights create the quads that the alpha words belong to. Other tests give
 * small grey images, raw image bytes and layer list text to the readers, and expect malformed
 * input to be refused, often with an exact message.
 */
#include "editor/terrain/BmpReader.h"
#include "editor/terrain/QuadLayerList.h"
#include "editor/terrain/QuadSelectionFiles.h"
#include "editor/terrain/TerrainAccess.h"
#include "editor/terrain/TerrainQuadMath.h"
#include "tests/editor/terrain/TerrainTestSupport.h"

#include "platform/engine/UnPNG.h"

#include <png.h>

using TerrainTest::LinkedTerrainFixture;

namespace
{
    // A file that cannot be opened gives an empty vector, so the failure shows where the bytes are
    // decoded.
    std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& aPath)
    {
        std::ifstream stream(aPath, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), {}};
    }

    FImageGray16 ReadGray16(const std::filesystem::path& aPath)
    {
        FImageGray16 image;
        std::string error;
        // EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns an image.
        EXPECT_TRUE(appDecodePNGGray16(ReadBytes(aPath), image, error)) << aPath << ": " << error;
        return image;
    }

    // An 8-bit grey PNG, every sample aValue.
    void WriteGray8(const std::filesystem::path& aPath, std::int32_t aWidth, std::int32_t aHeight, std::uint8_t aValue)
    {
        // libpng needs the structure zeroed and its version set before the call.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(aWidth);
        image.height = static_cast<png_uint_32>(aHeight);
        image.format = PNG_FORMAT_GRAY;
        const std::vector<std::uint8_t> samples(static_cast<std::size_t>(aWidth) * aHeight, aValue);
        // A row stride of 0 tells libpng that the rows are packed without gaps. A failed ASSERT
        // leaves only this helper; the calling test goes on.
        ASSERT_NE(png_image_write_to_file(&image, aPath.string().c_str(), 0, samples.data(), 0, nullptr), 0);
    }

    class QuadFilesTest : public LinkedTerrainFixture
    {
    protected:
        // A name in the scratch folder, as the string the import and export functions take and
        // repeat in their errors.
        std::string Path(const std::string& aName) const { return (mScratch / aName).string(); }
    };
}

TEST(QuadSelectionFileNames, OnlyTheFinalPngIsReplacedAndAPathWithoutOneIsAppendedTo)
{
    struct FCase
    {
        const char* Path;
        const char* Suffix;
        const char* Expected;
    };
    // Every ".png" was replaced: a folder "maps.png" put the files elsewhere, and a
    // path without ".png" gave all seven files one name.
    const FCase cases[] = {
        {"q/terrainQuad.png", "alpha.png", "q/terrainQuadalpha.png"},
        {"maps.png/terrainQuad.png", "layers.txt", "maps.png/terrainQuadlayers.txt"},
        {"q/terrainQuad", "alpha.png", "q/terrainQuadalpha.png"},
        {"q/terrainQuad", ".txt", "q/terrainQuad.txt"},
    };
    for (const FCase& c : cases)
        EXPECT_EQ(QuadSelectionFileName(c.Path, c.Suffix), c.Expected) << c.Path;
    // The first alpha map has no number and the others count from one, so index 3 gives "alpha4".
    EXPECT_EQ(QuadAlphaFileName("a.png", 0), "aalpha.png");
    EXPECT_EQ(QuadAlphaFileName("a.png", 3), "aalpha4.png");
}

TEST_F(QuadFilesTest, ThreeByTwoQuadsSaveAsAFourByThreeHeightImageWithSixteenByTwelveAlphaAndLoadBack)
{
    FTerrainLayer layer;
    layer.TexturePath = L"Textures.Grass";
    layer.Priority = 3;
    West->Layers = {layer};
    TerrainSetAlpha(*West, 0, 4, 4, 200);
    // Vertex (3, 2) is the far corner of the 3 x 2 quads selected below, so it becomes the last of
    // the 4 x 3 samples, at row 2, column 3.
    West->SetHeight(3, 2, 40000);
    West->UpdatePatches(0, 0, 4, 4);
    AARV_TerrainSelStaticMeshActor& actor = Actor();
    actor.SelectQuads(*West, 0, 0, 3, 2);
    std::string error;
    ASSERT_TRUE(ExportQuadSelection(actor, Path("terrainQuad.png"), error)) << error;

    const FImageGray16 heights = ReadGray16(mScratch / "terrainQuad.png");
    EXPECT_EQ(heights.SizeX, 4);
    EXPECT_EQ(heights.SizeY, 3);
    EXPECT_EQ(heights.Samples[2 * 4 + 3], 40000);
    // An untouched vertex is stored as 32768, the level that the import takes as height zero.
    EXPECT_EQ(heights.Samples[0], 32768);
    for (const char* name : {"terrainQuadalpha.png", "terrainQuadalpha2.png", "terrainQuadalpha3.png", "terrainQuadalpha4.png"})
    {
        const FImageGray16 alpha = ReadGray16(mScratch / name);
        EXPECT_EQ(alpha.SizeX, 16) << name;
        EXPECT_EQ(alpha.SizeY, 12) << name;
    }
    // Each vertex covers 4 x 4 texels, so vertex (1, 1) fills columns 4 to 7 and rows 4 to 7, and
    // row 5, column 6 lies inside. Multiplying by 257 widens the byte to 16 bits: 200 becomes
    // 51400.
    EXPECT_EQ(ReadGray16(mScratch / "terrainQuadalpha.png").Samples[5 * 16 + 6], 200 * 257);
    EXPECT_TRUE(std::filesystem::exists(mScratch / "terrainQuadlayers.txt"));
    EXPECT_TRUE(std::filesystem::exists(mScratch / "terrainQuad.txt"));

    actor.ClearSelection();
    // Stale words, whose count fits no number of quads, are planted so that the height import has
    // something to drop.
    actor.SelectedAlpha.assign(5, 0xffffffffu);
    ASSERT_TRUE(ImportQuadHeights(actor, Path("terrainQuad.png"), error)) << error;
    EXPECT_EQ(actor.NumQuads(), 6u);
    EXPECT_TRUE(actor.SelectedAlpha.empty()) << "a load starts from empty alpha words";
    // Three by two quads span 300 by 200, so vertices lie 100 apart. The raised corner comes back
    // as 40000 - 32768 = 7232.
    const FQuadBox box = FQuadBox::Of(actor.SelectedPoints);
    EXPECT_EQ(box.MaxX, 300.0f);
    EXPECT_EQ(box.MaxY, 200.0f);
    EXPECT_EQ(box.MaxZ, 40000.0f - 32768.0f);
    ASSERT_TRUE(ImportQuadAlpha(actor, Path("terrainQuadalpha.png"), 0, error)) << error;
    // A quad holds 64 words, 16 for each of its four corners.
    ASSERT_EQ(actor.SelectedAlpha.size(), 6u * 64u);
    // The whole word is compared, so this also shows that map 0 uses the lowest byte and leaves
    // the other three at zero.
    const auto painted = std::count(actor.SelectedAlpha.begin(), actor.SelectedAlpha.end(), 200u);
    EXPECT_EQ(painted, 4 * 16) << "vertex (1, 1) is a corner of four quads";
    // Takes the height image's path, not that of the layer list.
    ASSERT_TRUE(ImportQuadLayers(actor, Path("terrainQuad.png"), error)) << error;
    ASSERT_EQ(actor.SelectedLayers.size(), 1u);
    EXPECT_EQ(actor.SelectedLayers[0].TexturePath, L"Textures.Grass");
    EXPECT_EQ(actor.SelectedLayers[0].Priority, 3);
}

TEST_F(QuadFilesTest, AnEightBitGreyImageImportsItsValues)
{
    AARV_TerrainSelStaticMeshActor& actor = Actor();
    // Pixels are vertices: 3 x 2 of them enclose two quads.
    WriteGray8(mScratch / "grey.png", 3, 2, 200);
    std::string error;
    ASSERT_TRUE(ImportQuadHeights(actor, Path("grey.png"), error)) << error;
    EXPECT_EQ(actor.NumQuads(), 2u);
    // 200 * 257 = 51400, less 32768, gives a height of 18632.
    EXPECT_EQ(actor.SelectedPoints[0].Z, 200.0f * 257.0f - 32768.0f) << "the byte repeated, no gamma";
    // The alpha image must have four texels per vertex each way, so 3 x 2 vertices need 12 x 8.
    // The 4 x 4 image further down is refused for this selection.
    WriteGray8(mScratch / "alpha.png", 12, 8, 200);
    ASSERT_TRUE(ImportQuadAlpha(actor, Path("alpha.png"), 1, error)) << error;
    ASSERT_EQ(actor.SelectedAlpha.size(), 2u * 64u);
    // Map 1 goes into the second byte of the word.
    EXPECT_EQ(actor.SelectedAlpha[0], 200u << 8);

    WriteGray8(mScratch / "small.png", 4, 4, 1);
    EXPECT_FALSE(ImportQuadAlpha(actor, Path("small.png"), 0, error));
    EXPECT_EQ(error, "Failed opening alpha map " + Path("small.png"));
    EXPECT_FALSE(ImportQuadHeights(actor, Path("missing.png"), error));
    EXPECT_EQ(error, "Failed opening layer map " + Path("missing.png"));
}

TEST(QuadImageDecoding, BitmapsAndPngsOfEveryLayoutGiveTheirGreyLevel)
{
    // A 2 x 1 24-bit bitmap, bottom-up: pixel (0, 0) grey 90, (1, 0) red 255.
    std::vector<std::uint8_t> bmp = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0,
                                     1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     90, 90, 90, 0, 0, 255, 0, 0};
    FQuadImage image;
    std::string error;
    ASSERT_TRUE(DecodeQuadImage(bmp, image, error)) << error;
    EXPECT_EQ(image.SizeX, 2);
    EXPECT_EQ(image.Samples[0], 90 * 257);
    // Pure red counts for about a third: 65535 * 0.333334 is cut to 21845.
    EXPECT_EQ(image.Samples[1], static_cast<std::uint16_t>(255 * 257 * 0.333334));

    // Byte 28 of the header holds the bits per pixel. It is set back to 24 before the next case,
    // so that only the missing bytes can cause that failure.
    bmp[28] = 16;
    EXPECT_FALSE(DecodeQuadImage(bmp, image, error));
    bmp[28] = 24;
    // Two pixels take 6 bytes, padded to 8. Cutting the 62 bytes to 60 removes just the padding,
    // and the row is still refused as incomplete.
    bmp.resize(60);
    EXPECT_FALSE(DecodeQuadImage(bmp, image, error)) << "truncated pixels";
    EXPECT_EQ(error, "truncated BMP");
    // Both inputs start with a valid signature but end before a full header, so recognising the
    // format must not be enough.
    EXPECT_FALSE(DecodeQuadImage({'B', 'M', 1}, image, error));
    EXPECT_FALSE(DecodeQuadImage({0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0}, image, error));
}

TEST_F(QuadFilesTest, LayerListsBreakingTheirCountAreRefusedWithTheFileAndLine)
{
    // Error is the whole message: the list's name, the line counted from 1, and the reason.
    // Without a Count line the count is 0, so even Index=0 is refused; a Count too large for 32
    // bits gets the same answer as 5.
    struct FCase
    {
        const char* Text;
        const char* Error;
    };
    // An index at or past Count wrote past the layer records.
    const FCase cases[] = {
        {"Begin TerrainLayerData\r\n   Count=1\r\n   Begin TerrainLayer Index=1 Name=A\r\n",
         "list:3: layer Index=1 is not below Count=1"},
        {"Begin TerrainLayerData\r\n   Begin TerrainLayer Index=0 Name=A\r\n", "list:2: layer Index=0 is not below Count=0"},
        {"Count=2\r\nBegin TerrainLayer Index=-1 Name=A\r\n", "list:2: layer Index=-1 is not below Count=2"},
        {"Count=1\r\nBegin TerrainLayer Name=A\r\n", "list:2: a layer without Index= or Name="},
        {"Count=99999999999\r\n", "list:1: Count= must be 0 ... 4"},
        {"Count=5\r\n", "list:1: Count= must be 0 ... 4"},
    };
    AARV_TerrainSelStaticMeshActor& actor = Actor();
    for (const FCase& c : cases)
    {
        std::string error;
        EXPECT_FALSE(ParseQuadLayerList(c.Text, "list", actor.SelectedLayers, error)) << c.Text;
        EXPECT_EQ(error, c.Error);
    }
    std::string error;
    // Keywords match in any case and lines may end in a bare newline. The Index=7 layer would
    // break Count=2, but it comes after the end of the data and is ignored.
    ASSERT_TRUE(ParseQuadLayerList("begin terrainlayerdata\ncount=2\nbegin terrainlayer index=1 name=B\n"
                                   "alphamapindex=3\nend terrainlayer\nend terrainlayerdata\nBegin TerrainLayer Index=7 Name=X\n",
                                   "list", actor.SelectedLayers, error))
        << error;
    // The size follows Count, not the number of layer blocks: only Index=1 is given, yet there are
    // two records.
    ASSERT_EQ(actor.SelectedLayers.size(), 2u);
    EXPECT_EQ(actor.SelectedLayers[1].TexturePath, L"B");
    EXPECT_EQ(actor.SelectedLayers[1].AlphaMapIndex, 3);
}
