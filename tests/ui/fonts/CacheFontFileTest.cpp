/*
 * Saves cached TrueType fonts to a text file with PNG pages, loads them back, refuses damaged
 * files, and checks how the fonts draw and react to edits. The fixture gives each test a temporary
 * content root and makes fonts through the factory; a round trip saves a font, frees its name and
 * loads the same path from disk. The drawing tests send text to a recording canvas back end and
 * read the bounds of the recorded tile. Objects outlive a single test, so each test names its
 * fonts differently, and the tests set the global GFrameCounter by hand before they use glyphs.
 */
#include "ui/fonts/ARVCacheFontFile.h"

#include "platform/engine/UnCanvas.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPNG.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/RenderingThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace
{
    namespace fs = std::filesystem;

    // Binary mode keeps the bytes as they are on disk, which the exact comparisons of text and PNG
    // files need. A file that cannot be opened reads as an empty string.
    std::string ReadAll(const fs::path& aFile)
    {
        std::ifstream in(aFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void WriteAll(const fs::path& aFile, const std::string& aBytes)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a loader opens it. An existing file is overwritten; the
        // folder must exist already.
        std::ofstream(aFile, std::ios::binary) << aBytes;
    }

    class CacheFontFile : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // The running test's name is part of the path, so tests do not see each other's files.
            mRoot = fs::temp_directory_path() /
                    ("arv_cachefont_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
            // Clears what an earlier run that ended before TearDown may have left behind.
            fs::remove_all(mRoot);
            fs::create_directories(mRoot);
            FObjectPath::SetContentRoot(mRoot);
        }
        void TearDown() override
        {
            // The content root is reset before the folder goes, so it does not point at a deleted
            // directory after the test.
            FObjectPath::SetContentRoot({});
            fs::remove_all(mRoot);
        }

        // A font of the factory in aPackage, with settings other than the defaults.
        UARVCacheFont* MakeFont(const wchar_t* aPackage, const wchar_t* aName, std::int32_t aPages = 2)
        {
            auto* factory = ConstructObject<UARVTrueTypeCacheFontFactory>(UARVTrueTypeCacheFontFactory::StaticClass());
            factory->Height = 14.0f;
            factory->USize = factory->VSize = 64;
            factory->TexturePages = aPages;
            factory->XPad = 2;
            factory->Italic = true;
            factory->DropShadowX = factory->DropShadowY = 1;
            factory->Gamma = 1.25f;
            factory->Style = 700;
            // The factory returns null when the name is already taken in the package, as the first
            // test checks, so aName must be new for the whole run and not just for one test. The
            // factory's Style arrives in the font as Weight.
            auto* font = static_cast<UARVCacheFont*>(factory->FactoryCreateNew(
                UARVCacheFont::StaticClass(), UPackage::FindOrCreate(aPackage), FName(aName), 0));
            // Rooting keeps the font from being garbage collected while only a test's local
            // pointer refers to it. Forget is the counterpart.
            if (font != nullptr)
                font->AddToRoot();
            return font;
        }

        // Frees aFont's name, so that its path loads from the file.
        static void Forget(UARVCacheFont* aFont)
        {
            // The old object is not destroyed here: the first test still reads its settings after
            // this call to compare them with the loaded font.
            aFont->RemoveFromRoot();
            aFont->Rename(NAME_None);
        }

        fs::path mRoot;
    };
}

TEST_F(CacheFontFile, ASavedFontLoadsBackEqualWithAnEmptyCache)
{
    UARVCacheFont* font = MakeFont(L"FontPkg", L"Saved");
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->GetClass()->HasAnyClassFlags(CLASS_Transient)) << "a font is saved with its package";
    // Both glyphs are stamped with this frame. Two cached glyphs give the record something to hold
    // besides the settings, hence the two Glyphs expected below.
    GFrameCounter = 7;
    ASSERT_GE(font->RemapChar(L'A'), 0);
    ASSERT_GE(font->RemapChar(L'g'), 0);
    FCacheFontRecord before;
    std::string error;
    // The record has to be taken before the save, because the save empties the cache and a record
    // made afterwards would have no glyphs to compare with the file.
    ASSERT_TRUE(appMakeCacheFontRecord(*font, before, error)) << error;
    ASSERT_EQ(before.Glyphs.size(), 2u);
    EXPECT_EQ(MakeFont(L"FontPkg", L"Saved"), nullptr) << "a name taken makes no second font";
    // A copy and not a reference, so that the comparison after the save is against the earlier
    // pixels.
    const std::vector<std::uint8_t> pageA = font->Textures[0]->GetPixels();

    ASSERT_TRUE(appSaveCacheFont(*font, error)) << error;
    EXPECT_TRUE(font->Characters.empty()) << "a save ends with an empty cache";
    EXPECT_EQ(font->Textures[0]->GetPixels(), pageA) << "the pages keep their pixels";
    // Parsing the written text into a second record and comparing whole records covers each field
    // that the record's equality looks at, without a separate line for each.
    FCacheFontRecord written;
    ASSERT_TRUE(appReadCacheFontText(ReadAll(mRoot / "FontPkg" / "Saved.font"), written, error)) << error;
    EXPECT_EQ(written, before) << "the records, the pen and every setting are written";
    // Page files are named after the font and a page letter, and are listed in page order: two
    // pages give A and B.
    EXPECT_EQ(written.PageFiles, (std::vector<FString>{L"Saved_PageA.png", L"Saved_PageB.png"}));

    // Without this the path would still lead to the living font and the load would not have to
    // touch the file. The check that loaded differs from font proves that a new object was made.
    Forget(font);
    UARVCacheFont* loaded = appLoadCacheFont(L"FontPkg.Saved", error);
    ASSERT_NE(loaded, nullptr) << error;
    ASSERT_NE(loaded, font);
    EXPECT_EQ(loaded->FontName, font->FontName);
    EXPECT_EQ(loaded->Height, 14.0f);
    EXPECT_EQ(loaded->XPad, 2);
    EXPECT_EQ(loaded->Gamma, 1.25f);
    EXPECT_EQ(loaded->Weight, 700);
    EXPECT_EQ(loaded->Flags, font->Flags);
    EXPECT_EQ(loaded->DropShadowX, 1);
    EXPECT_EQ(loaded->DropShadowY, 1);
    ASSERT_EQ(loaded->Textures.size(), 2u);
    EXPECT_EQ(loaded->Textures[1]->GetName(), L"Saved_PageB");
    EXPECT_EQ(loaded->PageSources, font->PageSources) << "the page files hold the source pixels";
    // The file holds two glyph records, yet the loaded font starts with no glyphs, no character
    // map and no use stamps. It renders each character again when it is first asked for, as the
    // last check does with 'A'.
    EXPECT_TRUE(loaded->Characters.empty() && loaded->CharRemap.empty() && loaded->LastUse.empty());
    EXPECT_EQ(appLoadCacheFont(L"FontPkg.Saved", error), loaded) << "loaded once";
    EXPECT_GE(loaded->RemapChar(L'A'), 0) << "the loaded font draws";
}

TEST_F(CacheFontFile, SavingALoadedFontAgainLeavesEveryFileAsItWas)
{
    UARVCacheFont* font = MakeFont(L"FontPkg", L"Again", 1);
    std::string error;
    ASSERT_TRUE(appSaveCacheFont(*font, error)) << error;
    const std::string text = ReadAll(mRoot / "FontPkg" / "Again.font");
    const std::string page = ReadAll(mRoot / "FontPkg" / "Again_PageA.png");
    Forget(font);
    UARVCacheFont* loaded = appLoadCacheFont(L"FontPkg.Again", error);
    ASSERT_NE(loaded, nullptr) << error;
    ASSERT_TRUE(appSaveCacheFont(*loaded, error)) << error;
    // The comparison is byte for byte, so the writer must be deterministic: the same order of
    // lines, the same number formatting and the same PNG encoding for a font that went through a
    // load.
    EXPECT_EQ(ReadAll(mRoot / "FontPkg" / "Again.font"), text);
    EXPECT_EQ(ReadAll(mRoot / "FontPkg" / "Again_PageA.png"), page);
}

TEST_F(CacheFontFile, AFontWhosePagesArePNGFilesIsMadeFromThem)
{
    // A designer's page: any PNG of the page size, opaque red here.
    fs::create_directories(mRoot / "Pages");
    // 8 by 4 pixels of four bytes each, so the loop appends 32 pixels or 128 bytes. Width and
    // height differ, so a loader that swapped them would fail the size check.
    FImageRGBA8 red{8, 4, {}};
    for (int i = 0; i < 8 * 4; ++i)
        red.Pixels.insert(red.Pixels.end(), {255, 0, 0, 255});
    std::string error;
    ASSERT_TRUE(appSavePNGFile((mRoot / "Pages" / "Red.png").string(), red, error)) << error;
    // The page is named relative to the font file's own folder. The texture takes the name of the
    // PNG without its extension, and its size comes from the image, as the file has no line for
    // it.
    WriteAll(mRoot / "Pages" / "Face.font", "ARVCacheFont 1\nPage Red.png\nFontName DejaVuSans\nHeight 9\n");
    UARVCacheFont* font = appLoadCacheFont(L"Pages.Face", error);
    ASSERT_NE(font, nullptr) << error;
    ASSERT_EQ(font->Textures.size(), 1u);
    EXPECT_EQ(font->Textures[0]->GetName(), L"Red");
    EXPECT_EQ(font->Textures[0]->GetSizeX(), 8);
    EXPECT_EQ(font->Textures[0]->GetPixels(), red.Pixels);
    EXPECT_TRUE(font->Textures[0]->CompressionNone);
    EXPECT_EQ(font->Height, 9.0f);
    EXPECT_EQ(font->XPad, 1) << "what the file leaves out keeps its default";
}

TEST_F(CacheFontFile, BadFilesAreRefusedWithTheirReasonAndMakeNothing)
{
    // A good font supplies the valid text and page bytes that the cases then damage one at a time.
    // It has two pages of 64 by 64, and no glyph is drawn, so no glyph record in its text can
    // disturb the expected errors.
    UARVCacheFont* font = MakeFont(L"Good", L"Font");
    std::string error;
    ASSERT_TRUE(appSaveCacheFont(*font, error)) << error;
    Forget(font);
    const std::string text = ReadAll(mRoot / "Good" / "Font.font");
    const std::string page = ReadAll(mRoot / "Good" / "Font_PageA.png");
    // A valid PNG of 16 by 16, which is refused only because the first page is 64 by 64.
    FImageRGBA8 small{16, 16, std::vector<std::uint8_t>(16 * 16 * 4)};
    std::vector<std::uint8_t> smallBytes;
    ASSERT_TRUE(appEncodePNG(small, smallBytes, error));

    struct FCase
    {
        const char* Name;
        std::string Text;
        std::string PageB; // the second page's bytes; "-" none
        const char* Expected;
    };
    const std::vector<FCase> cases = {
        {"truncated page", text, page.substr(0, page.size() / 2), "page Font_PageB.png: not a PNG image"},
        {"missing page", text, "-", "page Font_PageB.png: no such file"},
        {"text as a page", text, "not an image", "page Font_PageB.png: not a PNG image"},
        {"pages of two sizes", text, std::string(smallBytes.begin(), smallBytes.end()), "a font's pages share one size"},
        {"page outside the folder", "ARVCacheFont 1\nPage ../x.png\nFontName A\nHeight 9\n", page,
         "line 2: page file ../x.png"},
        {"no header", "Page Font_PageA.png\n", page, "line 1: a cached-font file begins with"},
        {"glyph past the page",
         "ARVCacheFont 1\nPage Font_PageA.png\nGlyph 65 60 0 8 8 0 0 8 0 1\nFontName A\nHeight 9\n", page,
         "the glyph of character 65 lies outside its page"},
        {"glyph on no page", "ARVCacheFont 1\nPage Font_PageA.png\nGlyph 65 0 0 8 8 1 0 8 0 1\nFontName A\nHeight 9\n",
         page, "lies on page 1, past the last page"},
        {"height out of range", "ARVCacheFont 1\nPage Font_PageA.png\nFontName A\nHeight 1e9\n", page, "line 4: Height"},
        {"no page", "ARVCacheFont 1\nFontName A\nHeight 9\n", page, "at least one Page"},
    };
    for (const FCase& test : cases)
    {
        SCOPED_TRACE(test.Name);
        const fs::path folder = mRoot / "Bad";
        // The folder is built anew for each case; otherwise a case with a missing second page
        // would find the one an earlier case wrote.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The pages keep the names the good font gave them.
        WriteAll(folder / "Bad.font", test.Text);
        WriteAll(folder / "Font_PageA.png", page);
        if (test.PageB != "-")
            WriteAll(folder / "Font_PageB.png", test.PageB);
        error.clear();
        EXPECT_EQ(appLoadCacheFont(L"Bad.Bad", error), nullptr);
        EXPECT_NE(error.find(test.Expected), std::string::npos) << error;
        // All cases load the same path, and a load returns an object that already exists there. A
        // half-made font left behind by one refusal would therefore spoil the next case as well.
        EXPECT_EQ(UObject::StaticFindObject(nullptr, UPackage::FindOrCreate(L"Bad"), FName(L"Bad")), nullptr);
    }
}

namespace
{
    // An engine font with one glyph record per resolution page.
    class UTwoResolutionFont : public UFont
    {
        // The class stands in for an engine font that switches pages by target height: below 1000
        // rows it uses page 0, from 1000 on page 1.
        DECLARE_CLASS(UTwoResolutionFont, UFont, CLASS_Intrinsic | CLASS_Transient, ARVTest)

        std::int32_t GetResolutionPageIndex(float aHeightTest) const override { return aHeightTest >= 1000.0f ? 1 : 0; }
    };

    // The bounds of the one tile that drawing aText on a target aHeight rows high gives.
    FRecordedDraw DrawOne(UFont& aFont, std::int32_t aHeight, const wchar_t* aText)
    {
        FRenderTarget target;
        target.SizeX = 1280;
        target.SizeY = aHeight;
        target.Name = "Screen";
        // Finishes draws still queued from before and then throws them away with Take, so that the
        // result holds only what this call draws.
        FlushRenderingCommands();
        GetRecordingCanvasBackEnd().Take();
        {
            // The canvas lives in its own scope, so it is flushed and destroyed before the
            // rendering commands are awaited and the recording is read.
            FCanvas canvas(&target);
            appDrawString(canvas, aFont, 10.0f, 20.0f, aText, FColorWhite);
            canvas.Flush();
        }
        FlushRenderingCommands();
        // The last batch wins, so aText should give a single tile. If nothing was drawn the
        // default record comes back.
        FRecordedDraw found;
        for (const FRecordedDraw& draw : GetRecordingCanvasBackEnd().Take())
            if (draw.Kind == FRecordedDraw::Batch)
                found = draw;
        return found;
    }
}

TEST_F(CacheFontFile, ResolutionsGiveTheCachedFontPageZeroAtItsOwnSize)
{
    UARVCacheFont* font = MakeFont(L"FontPkg", L"Sizes", 1);
    // The engine font's scale does not reach the cache: glyphs are rendered at the font's height.
    font->ScalingFactor = 2.0f;
    auto* engineFont = ConstructObject<UTwoResolutionFont>(UTwoResolutionFont::StaticClass());
    engineFont->Textures = {font->Textures[0]};
    // With NumCharacters at 1, the first record belongs to resolution page 0 and the second to
    // page 1. Their widths of 4 and 8 show which one was drawn.
    engineFont->Characters = {FFontCharacter{0, 0, 4, 6, 0, 0, 4, 1, L'x'}, FFontCharacter{0, 0, 8, 12, 0, 0, 8, 2, L'x'}};
    engineFont->CharRemap = {{L'x', 0}};
    engineFont->NumCharacters = 1;
    engineFont->ScalingFactor = 2.0f;

    GFrameCounter = 3;
    const std::int32_t glyph = font->RemapChar(L'H');
    ASSERT_GE(glyph, 0);
    // The glyph is rendered first and its record copied, so the drawn tiles are compared with the
    // cached size at every target height.
    const FFontCharacter record = font->Characters[static_cast<std::size_t>(glyph)];
    struct FRow
    {
        std::int32_t Height;
        std::int32_t EnginePage; // the engine font's page at that height
    };
    for (const FRow row : {FRow{0, 0}, FRow{480, 0}, FRow{720, 0}, FRow{1080, 1}, FRow{2160, 1}})
    {
        SCOPED_TRACE(row.Height);
        const float height = static_cast<float>(row.Height);
        EXPECT_EQ(font->GetResolutionPageIndex(height), 0);
        EXPECT_EQ(font->GetScalingFactor(height), 1.0f);
        const FRecordedDraw cached = DrawOne(*font, row.Height, L"H");
        EXPECT_FLOAT_EQ(cached.Right - cached.Left, static_cast<float>(record.USize));
        EXPECT_FLOAT_EQ(cached.Bottom - cached.Top, static_cast<float>(record.VSize));

        EXPECT_EQ(engineFont->GetResolutionPageIndex(height), row.EnginePage);
        EXPECT_EQ(engineFont->GetScalingFactor(height), 2.0f);
        const FRecordedDraw drawn = DrawOne(*engineFont, row.Height, L"x");
        // The engine font applies both page and scale: at 720 rows 4 * 2 = 8 pixels, at 1080 rows
        // 8 * 2 = 16.
        EXPECT_FLOAT_EQ(drawn.Right - drawn.Left, (row.EnginePage == 0 ? 4.0f : 8.0f) * 2.0f);
    }
}

TEST_F(CacheFontFile, AnEditFlushesTheCacheAndChangesWhatIsDrawn)
{
    UARVCacheFont* font = MakeFont(L"FontPkg", L"Edited", 1);
    GFrameCounter = 4;
    // Drawing 'H' also puts exactly one glyph in the cache, which the refused edits below must
    // leave there.
    const FRecordedDraw before = DrawOne(*font, 720, L"H");
    ASSERT_GT(before.Bottom - before.Top, 0.0f);
    const std::uint64_t resets = font->GetResetCount();
    std::string error;

    // A refused text changes nothing and keeps the glyphs.
    struct FRefused
    {
        const char* Key;
        const wchar_t* Text;
    };
    // The texts cover a value out of range, one that is no number, a negative padding, a word
    // where a flag is expected and an empty name. PenX is refused although 3 is a plain number,
    // because of its key.
    for (const FRefused refused : {FRefused{"Height", L"0"}, FRefused{"Height", L"tall"}, FRefused{"XPad", L"-1"},
                                   FRefused{"Italic", L"yes"}, FRefused{"FontName", L""}, FRefused{"PenX", L"3"}})
    {
        SCOPED_TRACE(refused.Key);
        EXPECT_FALSE(appSetCacheFontSetting(*font, refused.Key, refused.Text, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(font->Characters.size(), 1u);
    }
    EXPECT_EQ(font->Height, 14.0f);

    ASSERT_TRUE(appSetCacheFontSetting(*font, "Height", L"28", error)) << error;
    EXPECT_EQ(font->Height, 28.0f);
    EXPECT_EQ(appGetCacheFontSetting(*font, "Height"), L"28");
    EXPECT_TRUE(font->Characters.empty()) << "the glyphs of the old height are dropped";
    EXPECT_GT(font->GetResetCount(), resets) << "so the interface's glyph cache rebuilds";
    const std::vector<std::uint8_t>& pixels = font->Textures[0]->GetPixels();
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t aByte) { return aByte == 0; }))
        << "the pages are cleared";
    // The frame has not advanced, but the edit left the cache empty, so 'H' finds a free place at
    // once. Twice the font height should nearly double the tile; the factor 1.5 leaves room for
    // padding and rounding.
    const FRecordedDraw after = DrawOne(*font, 720, L"H");
    EXPECT_GT(after.Bottom - after.Top, (before.Bottom - before.Top) * 1.5f) << "drawn at the new height";

    ASSERT_TRUE(appSetCacheFontSetting(*font, "FontName", L"DejaVu Serif", error)) << error;
    EXPECT_EQ(font->FontName, L"DejaVu Serif");
    ASSERT_TRUE(appSetCacheFontSetting(*font, "Underline", L"1", error)) << error;
    EXPECT_NE(font->Flags & UARVCacheFont::FontFlag_Underline, 0u);
}
