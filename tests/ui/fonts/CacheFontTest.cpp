/*
 * Checks how a cached font renders characters into its texture pages on demand and what it gives
 * up when they are full. RemapChar is the entry point: it returns the index of a cached glyph and
 * stamps it with GFrameCounter, or renders the character into a free place, or evicts the least
 * recently used glyph. A glyph used in the current frame is kept, and the new character waits for
 * a later frame. The eviction tests use one 32 by 32 page so that it fills after a few digits, and
 * they advance the frame counter by hand. The other tests read page pixels to check smoothing,
 * shadow, underline and the fallback face.
 */
#include "ui/fonts/ARVCacheFont.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
    // Shared at namespace scope because the assert handler is set as a plain function pointer,
    // which cannot carry captured state. Only the expression text is kept; the other arguments are
    // ignored.
    std::vector<std::string> Failed;
    void RecordFailure(const char* aExpression, const char*, int) { Failed.emplace_back(aExpression); }

    UARVCacheFont* MakeFont(const wchar_t* aName, std::int32_t aSide, std::int32_t aPages, bool aAntiAlias = true,
                            std::int32_t aShadow = 0)
    {
        // aSide is both width and height of each page, and with aPages it decides how many glyphs
        // fit before eviction starts. The fonts share the transient outer and stay rooted, so
        // aName must differ from test to test.
        auto* factory = ConstructObject<UARVTrueTypeCacheFontFactory>(UARVTrueTypeCacheFontFactory::StaticClass());
        factory->FontName = L"DejaVuSans";
        factory->Height = 12.0f;
        factory->USize = factory->VSize = aSide;
        factory->TexturePages = aPages;
        factory->AntiAlias = aAntiAlias;
        factory->DropShadowX = factory->DropShadowY = aShadow;
        auto* font = static_cast<UARVCacheFont*>(
            factory->FactoryCreateNew(UARVCacheFont::StaticClass(), UObject::GetTransientOuter(), FName(aName), 0));
        if (font != nullptr)
            font->AddToRoot();
        return font;
    }

    std::set<int> Alphas(const UARVCacheFont& aFont, const FFontCharacter& aGlyph)
    {
        // Collects the distinct alpha values inside the glyph's rectangle. Pixels are four bytes
        // with alpha last, so the pixel at (x, y) has its alpha at (y * width + x) * 4 + 3.
        std::set<int> alphas;
        const UTexture2D& page = *aFont.Textures[aGlyph.TextureIndex];
        for (int y = aGlyph.StartV; y < aGlyph.StartV + aGlyph.VSize; ++y)
            for (int x = aGlyph.StartU; x < aGlyph.StartU + aGlyph.USize; ++x)
                alphas.insert(page.GetPixels()[(static_cast<std::size_t>(y) * page.GetSizeX() + x) * 4 + 3]);
        return alphas;
    }
}

TEST(CacheFont, PagesAreNamedByLettersAndAtLeastOneIsMade)
{
    // The letters are digits in base 26 with A as zero. Page 26 is 1 * 26 + 0 and so BA, not AA,
    // and page 27 is BB.
    const std::vector<std::pair<int, const wchar_t*>> names = {
        {0, L"Font_PageA"}, {25, L"Font_PageZ"}, {26, L"Font_PageBA"}, {27, L"Font_PageBB"}};
    for (const auto& [page, name] : names)
        EXPECT_EQ(UARVTrueTypeCacheFontFactory::PageName(L"Font", page), name) << page;

    // Zero pages are asked for, and the font still gets one to render into.
    UARVCacheFont* font = MakeFont(L"NoPages", 64, 0);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->Textures.size(), 1u);
    EXPECT_EQ(font->Textures[0]->GetName(), L"NoPages_PageA");
    EXPECT_TRUE(font->Textures[0]->CompressionNone);

    Failed.clear();
    // The handler is in place only around the call with the wrong class and is removed before the
    // results are checked, so later asserts do not end up in Failed unnoticed.
    GFailAssertHandler = &RecordFailure;
    auto* factory = ConstructObject<UARVTrueTypeCacheFontFactory>(UARVTrueTypeCacheFontFactory::StaticClass());
    EXPECT_EQ(factory->FactoryCreateNew(UFont::StaticClass(), nullptr, FName(L"Wrong"), 0), nullptr);
    GFailAssertHandler = nullptr;
    EXPECT_EQ(Failed, (std::vector<std::string>{"Class==UARVCacheFont::StaticClass()"}));
}

TEST(CacheFont, AGlyphIsRenderedOnceAndThenOnlyRefreshed)
{
    UARVCacheFont* font = MakeFont(L"Once", 128, 1);
    GFrameCounter = 1;
    const std::int32_t first = font->RemapChar(L'A');
    ASSERT_GE(first, 0);
    // Moving to another frame makes the refresh visible: LastUse goes from 1 to 2 while the index
    // and the count of rendered glyphs stay the same.
    GFrameCounter = 2;
    EXPECT_EQ(font->RemapChar(L'A'), first);
    EXPECT_EQ(font->GetGlyphsRendered(), 1u);
    EXPECT_EQ(font->LastUse[static_cast<std::size_t>(first)], 2u);
    EXPECT_GT(font->Characters[static_cast<std::size_t>(first)].USize, 0);
}

TEST(CacheFont, FullPagesEvictTheLeastRecentlyUsedGlyphAndKeepEvicting)
{
    UARVCacheFont* font = MakeFont(L"Full", 32, 1);
    // Digits share one width, so any of them fits the place of another.
    std::size_t capacity = 0;
    std::uint64_t frame = 10;
    for (wchar_t digit = L'0'; digit <= L'9'; ++digit)
    {
        // Each digit gets a frame of its own, so the ages are distinct and no older digit is
        // protected as in use when the page is full.
        GFrameCounter = frame++;
        const std::size_t before = font->Characters.size();
        ASSERT_GE(font->RemapChar(digit), 0);
        // An eviction reuses the record of the glyph it replaces, so a successful RemapChar that
        // does not grow Characters marks the point where the page was full. Capacity then holds
        // the count before it.
        if (font->Characters.size() == before)
            break;
        capacity = font->Characters.size();
    }
    // At least three places are needed so that '1' and '2' are both cached after '0' is evicted.
    // At most seven keeps the digit used below, '0' + capacity + 1, no higher than '8'.
    ASSERT_GE(capacity, 3u);
    ASSERT_LE(capacity, 7u) << "the page must fill for this test";
    // The digit that did not fit took the place of '0', the oldest.
    EXPECT_EQ(font->CharRemap.count(L'0'), 0u);
    EXPECT_EQ(font->Characters.size(), capacity);
    // Refresh '1'; the next new character evicts '2', the oldest now.
    GFrameCounter = frame++;
    font->RemapChar(L'1');
    GFrameCounter = frame++;
    // With a capacity of 4, for example, '0' to '3' fit, '4' replaces '0', and the next digit not
    // seen yet is '5'.
    const auto next = static_cast<wchar_t>(L'0' + capacity + 1);
    ASSERT_GE(font->RemapChar(next), 0);
    EXPECT_EQ(font->CharRemap.count(L'1'), 1u);
    EXPECT_EQ(font->CharRemap.count(L'2'), 0u);
    EXPECT_EQ(font->CharRemap.count(next), 1u);
    EXPECT_EQ(font->Characters.size(), capacity);
}

// Fault pinned down: a cache that filled mid-frame overwrote the place of a
// glyph already drawn that frame, so text drawn earlier showed another glyph.
TEST(CacheFont, AGlyphInUseThisFrameIsNotEvictedTheNewOneWaitsForTheNextFrame)
{
    UARVCacheFont* font = MakeFont(L"InUse", 32, 1);
    // The frame stays at 100 for the whole loop, so each cached digit counts as in use and the
    // first one without a free place gets a negative index.
    GFrameCounter = 100;
    std::vector<std::int32_t> cached;
    for (wchar_t digit = L'0'; digit <= L'9'; ++digit)
    {
        const std::int32_t index = font->RemapChar(digit);
        if (index < 0)
            break;
        cached.push_back(index);
    }
    ASSERT_LT(cached.size(), 9u);
    // The digits are cached in order from '0', so the count of cached ones gives the digit that
    // was refused: after '0' to '3' it is '4'.
    const auto waiting = static_cast<wchar_t>(L'0' + cached.size());
    const std::vector<FFontCharacter> before = font->Characters;
    // Read before the character is asked for again, so the count covers just the one miss in the
    // loop.
    EXPECT_EQ(font->GetGlyphsDeferred(), 1u) << "the character that found no free place waits";
    EXPECT_EQ(font->RemapChar(waiting), UFont::NoGlyph);
    ASSERT_EQ(font->Characters.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(font->Characters[i].Character, before[i].Character) << "no glyph in use lost its place";

    // One frame later the glyphs stamped 100 may be replaced. All have the same age, and the tie
    // goes to the first, '0'.
    GFrameCounter = 101;
    const std::uint64_t resets = font->GetResetCount();
    EXPECT_GE(font->RemapChar(waiting), 0) << "evicted at the next frame";
    EXPECT_EQ(font->CharRemap.count(L'0'), 0u) << "the oldest went";
    EXPECT_EQ(font->GetResetCount(), resets) << "an eviction, not a reset";
}

// "In use this frame" compared float seconds since start: after about 24 days at 60 frames a second, consecutive
// frames compared equal and a full cache never evicted again.
TEST(CacheFont, AfterWeeksOfFramesTheNextFrameStillEvicts)
{
    UARVCacheFont* font = MakeFont(L"Weeks", 32, 1);
    // This is 124,416,000 frames, or 2,073,600 seconds. A float has 24 bits of precision and near
    // that many seconds can only step by 0.125, far more than a frame of 1/60 second, so the test
    // needs a counter that still tells neighbouring frames apart.
    GFrameCounter = 24ull * 24 * 3600 * 60; // 24 days of frames
    std::size_t cached = 0;
    wchar_t digit = L'0';
    // The loop stops at the first refused digit without advancing past it, so the same character
    // is asked for again in the next frame.
    for (; digit <= L'9' && font->RemapChar(digit) >= 0; ++digit)
        ++cached;
    ASSERT_LT(cached, 9u);
    ++GFrameCounter;
    EXPECT_GE(font->RemapChar(digit), 0) << "the glyphs of the last frame are no longer in use";
}

TEST(CacheFont, ACharacterLargerThanEveryGlyphResetsTheWholeCache)
{
    UARVCacheFont* font = MakeFont(L"Reset", 32, 1);
    std::uint64_t frame = 200;
    const std::wstring narrow = L"il.,:;!|'`";
    // One frame for each narrow character, so none of them is in use when 'W' arrives. It is the
    // size that prevents an eviction: no narrow glyph's place can hold 'W'.
    for (wchar_t character : narrow)
    {
        GFrameCounter = frame++;
        font->RemapChar(character);
    }
    ASSERT_GT(font->Characters.size(), 1u);
    const std::uint64_t resets = font->GetResetCount();
    GFrameCounter = frame++;
    const std::int32_t wide = font->RemapChar(L'W');
    // After a reset the cache starts over, so 'W' gets index 0 and the top left corner of page 0,
    // and is the only glyph left.
    ASSERT_EQ(wide, 0);
    EXPECT_GT(font->GetResetCount(), resets);
    EXPECT_EQ(font->Characters.size(), 1u);
    EXPECT_EQ(font->Characters[0].StartU, 0);
    EXPECT_EQ(font->Characters[0].StartV, 0);
    EXPECT_EQ(font->Characters[0].TextureIndex, 0);
}

TEST(CacheFont, AntiAliasingGivesPartialAlphaAndTheShadowLeavesBlackPixels)
{
    GFrameCounter = 300;
    UARVCacheFont* smooth = MakeFont(L"Smooth", 128, 1, true);
    UARVCacheFont* sharp = MakeFont(L"Sharp", 128, 1, false);
    UARVCacheFont* shadowed = MakeFont(L"Shadowed", 128, 1, false, 2);
    // These references point into each font's Characters. They stay valid because each font is
    // asked for one character only; another RemapChar could grow the vector and move its records.
    const FFontCharacter& smoothO = smooth->Characters[static_cast<std::size_t>(smooth->RemapChar(L'O'))];
    const FFontCharacter& sharpO = sharp->Characters[static_cast<std::size_t>(sharp->RemapChar(L'O'))];
    const std::set<int> smoothAlphas = Alphas(*smooth, smoothO);
    const std::set<int> sharpAlphas = Alphas(*sharp, sharpO);
    // More than three distinct values means at least two between 0 and 255. Without smoothing just
    // the two end values may occur.
    EXPECT_GT(smoothAlphas.size(), 3u) << "edges between 0 and 255";
    EXPECT_EQ(sharpAlphas, (std::set<int>{0, 255}));

    const FFontCharacter& shadowO = shadowed->Characters[static_cast<std::size_t>(shadowed->RemapChar(L'O'))];
    const UTexture2D& page = *shadowed->Textures[0];
    int black = 0;
    for (int y = shadowO.StartV; y < shadowO.StartV + shadowO.VSize; ++y)
        for (int x = shadowO.StartU; x < shadowO.StartU + shadowO.USize; ++x)
        {
            const std::uint8_t* pixel = &page.GetPixels()[(static_cast<std::size_t>(y) * page.GetSizeX() + x) * 4];
            // Smoothing is off for this font, so a shadow pixel is fully opaque and can be told
            // from the empty background by its alpha, and from the glyph by its colour.
            if (pixel[0] == 0 && pixel[3] == 255)
                ++black;
        }
    EXPECT_GT(black, 0) << "the glyph moved 2 right and 2 down leaves its shadow";
    EXPECT_EQ(shadowO.USize, sharpO.USize + 2);
}

TEST(CacheFont, AnUnderlinedFontDrawsALineAcrossTheAdvance)
{
    // Built here and not with MakeFont, which has no parameter for the underline.
    auto* factory = ConstructObject<UARVTrueTypeCacheFontFactory>(UARVTrueTypeCacheFontFactory::StaticClass());
    factory->FontName = L"DejaVuSans";
    factory->Height = 12.0f;
    factory->USize = factory->VSize = 64;
    factory->AntiAlias = false;
    factory->Underline = true;
    auto* font = static_cast<UARVCacheFont*>(
        factory->FactoryCreateNew(UARVCacheFont::StaticClass(), UObject::GetTransientOuter(), FName(L"Under"), 0));
    GFrameCounter = 400;
    const FFontCharacter& glyph = font->Characters[static_cast<std::size_t>(font->RemapChar(L'n'))];
    const UTexture2D& page = *font->Textures[0];
    bool fullRow = false;
    for (int y = glyph.StartV; y < glyph.StartV + glyph.VSize && !fullRow; ++y)
    {
        int opaque = 0;
        // A + B + C is the whole advance, including the space on both sides of the letter, so the
        // line has to reach beyond the strokes to join with the next character's. Without
        // smoothing a covered pixel is exactly 255.
        for (int x = glyph.StartU; x < glyph.StartU + glyph.A + glyph.B + glyph.C; ++x)
            opaque += page.GetPixels()[(static_cast<std::size_t>(y) * page.GetSizeX() + x) * 4 + 3] == 255 ? 1 : 0;
        fullRow = opaque == glyph.A + glyph.B + glyph.C;
    }
    EXPECT_TRUE(fullRow) << "'n' has no full row of its own";
}

// Chinese and Japanese drew as the default face's empty box: it has no such glyphs.
TEST(CacheFont, CharactersTheFaceLacksComeFromTheCJKFallback)
{
    ASSERT_TRUE(std::filesystem::exists("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"))
        << "install fonts-wqy-microhei (tools/packages.txt)";
    GCurrentTime = 500.0;
    UARVCacheFont* font = MakeFont(L"Fallback", 256, 1, false);
    // Returns a copy of the glyph's alpha values, so results can be compared after later
    // characters are rendered. The index from RemapChar is used unchecked, which is why the page
    // is large enough at 256 to hold all the characters asked for in one frame.
    const auto pixelsOf = [&](wchar_t aCharacter) {
        const FFontCharacter& glyph = font->Characters[static_cast<std::size_t>(font->RemapChar(aCharacter))];
        const UTexture2D& page = *font->Textures[glyph.TextureIndex];
        std::vector<std::uint8_t> alphas;
        for (int y = glyph.StartV; y < glyph.StartV + glyph.VSize; ++y)
            for (int x = glyph.StartU; x < glyph.StartU + glyph.USize; ++x)
                alphas.push_back(page.GetPixels()[(static_cast<std::size_t>(y) * page.GetSizeX() + x) * 4 + 3]);
        return alphas;
    };
    const std::vector<std::uint8_t> middle = pixelsOf(L'\u4E2D'); // 中
    const std::vector<std::uint8_t> sun = pixelsOf(L'\u65E5');    // 日
    const std::vector<std::uint8_t> kana = pixelsOf(L'\u3042');   // あ
    const std::vector<std::uint8_t> none = pixelsOf(L'\uE000');   // in no face: the box
    // U+E000 lies in Unicode's private use area, and its pixels serve as the picture of the empty
    // box. A character that differs from it was found in some face.
    EXPECT_NE(middle, none);
    EXPECT_NE(middle, sun) << "two characters, not two boxes";
    EXPECT_NE(kana, none);
    EXPECT_NE(pixelsOf(L'A'), none) << "the face's own characters stay its own";
    EXPECT_EQ(pixelsOf(L'\n'), pixelsOf(L'\r')) << "line ends draw nothing from the fallback either";
}
