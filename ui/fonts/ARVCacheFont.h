// Cached TrueType fonts: an engine font whose glyphs are rendered on demand,
// at run time, with FreeType into a fixed number of page textures, and
// evicted least recently used when the pages are full. Any character of the
// face can be drawn on a fixed texture budget.
//
// A glyph asked for in the current frame (its last use is the engine's
// current frame time) is in use: text drawn earlier in the frame, not yet
// flushed to the rendering thread, samples its place in the page. Such a
// glyph is never evicted, and the cache is never reset while any glyph is in
// use: a character that finds the pages full of glyphs in use gets no glyph
// this frame, and its eviction happens when it is asked for again in a later
// frame.
//
// UARVTrueTypeCacheFontFactory makes such a font from a face: it copies the
// face settings and creates the empty pages ("<font>_PageA", ...).
//
// Game thread only; page updates reach the rendering thread through the
// texture's update.
#pragma once

#include "platform/engine/UnFont.h"
#include "platform/engine/UnFactory.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UARVCacheFont : public UFont
{
    DECLARE_CLASS(UARVCacheFont, UFont, CLASS_Intrinsic, Engine)

    // Per glyph record: the frame (GFrameCounter) it was last used in; a
    // frame count, since float seconds since start stop telling frames apart
    // after some weeks.
    std::vector<std::uint64_t> LastUse;
    std::int32_t XPad = 1;
    std::int32_t YPad = 1;
    FString FontName;           // a face file, or a face name found in the font folders
    float Gamma = 1.0f;         // stored, not used
    std::uint32_t Flags = 0;    // FontFlag_*
    std::int32_t Weight = 400;  // from 600 up the face's bold file is used
    float Height = 16.0f;       // pixels
    std::int32_t CharacterSet = 0; // stored, not used
    std::int32_t DropShadowX = 0; // pixels
    std::int32_t DropShadowY = 0;
    // Per page: its source pixels, PNG-compressed (what a saved font's page
    // file holds). The cache draws into the page's pixels only.
    std::vector<std::vector<std::uint8_t>> PageSources;

    static constexpr std::uint32_t FontFlag_AntiAlias = 1u << 0;
    static constexpr std::uint32_t FontFlag_Italic = 1u << 1;
    static constexpr std::uint32_t FontFlag_Underline = 1u << 2;

    UARVCacheFont();
    ~UARVCacheFont() override;

    // The glyph of aCharacter, cached on a miss; NoGlyph when the face
    // cannot be opened or the pages are full of glyphs in use this frame.
    std::int32_t RemapChar(wchar_t aCharacter) override;
    // Glyphs are rendered at the font's own pixel height for any target:
    // one set of records, never scaled.
    std::int32_t GetResolutionPageIndex(float aHeightTest) const override;
    float GetScalingFactor(float aHeightTest) const override;
    // Empties the cache, clears every page to transparent black and closes the face.
    void flushCache();
    // Empties the glyph records; the pages keep their pixels.
    void ResetCache();

    // Appends a page aName (the engine's name when the font holds that name
    // already) of aPixels, its source aSource; null when none was made.
    UTexture2D* AddPage(const FString& aName, std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint8_t> aPixels,
                        std::vector<std::uint8_t> aSource);

    // The engine's generated resource size: the object and its pages.
    std::size_t GetResourceSize() const;

    // Folders searched for "<FontName>.ttf" or ".otf" (spaces dropped) when FontName
    // is not a file.
    static void AddFontFolder(const std::string& aFolder);

    // Where the next glyph goes.
    std::int32_t GetPenX() const { return mPenX; }
    std::int32_t GetPenY() const { return mPenY; }
    std::int32_t GetCurrentPage() const { return mCurrentPage; }
    std::int32_t GetRowHeight() const { return mRowHeight; }
    // Where the baseline lies in a glyph's cell, page pixels (opens the
    // face); 0 when it cannot be opened.
    std::int32_t GetAscender();
    // FreeType's line metrics of the face at the font's height (pixels,
    // unrounded; the height is the face's line spacing plus the drop
    // shadow); zero when the face cannot be opened.
    struct FLineMetrics
    {
        float Ascender = 0.0f;
        float Descender = 0.0f; // negative: below the baseline
        float Height = 0.0f;
    };
    FLineMetrics GetLineMetrics();
    // Counts whole-cache resets, so users of glyph records know when every
    // record they hold changed.
    std::uint64_t GetResetCount() const { return mResets; }
    // Glyphs rendered so far (misses), and those that had to wait a frame.
    std::uint64_t GetGlyphsRendered() const { return mGlyphsRendered; }
    std::uint64_t GetGlyphsDeferred() const { return mGlyphsDeferred; }

private:
    struct FFace;

    std::int32_t CacheChar(wchar_t aCharacter);
    bool OpenFace();
    void CloseFace();
    bool IsInUse(std::size_t aIndex) const;

    std::unique_ptr<FFace> mFace;
    std::int32_t mPenX = 0;
    std::int32_t mPenY = 0;
    std::int32_t mCurrentPage = 0;
    std::int32_t mRowHeight = 0;
    std::vector<std::uint8_t> mBitmap; // coverage, one byte a pixel
    std::int32_t mBitmapX = 0;
    std::int32_t mBitmapY = 0;
    std::uint64_t mGlyphsRendered = 0;
    std::uint64_t mGlyphsDeferred = 0;
    std::uint64_t mResets = 0;
};

class UARVTrueTypeCacheFontFactory : public UTrueTypeFontFactory
{
    DECLARE_CLASS(UARVTrueTypeCacheFontFactory, UTrueTypeFontFactory, CLASS_Intrinsic | CLASS_Transient, Editor)

    static constexpr const wchar_t* FactoryDescription = L"Cached Font Imported From TrueType";

    // Offered by the editor's new-asset dialog.
    UARVTrueTypeCacheFontFactory();

    // The face settings copied into the font.
    FString FontName = L"DejaVuSans";
    float Height = 16.0f;
    std::int32_t USize = 256; // page size, pixels
    std::int32_t VSize = 256;
    std::int32_t XPad = 1;
    std::int32_t YPad = 1;
    float Gamma = 1.0f;
    bool AntiAlias = true;
    bool Italic = false;
    bool Underline = false;
    std::int32_t Style = 400;
    std::int32_t FontCharacterSet = 0;
    std::int32_t DropShadowX = 0;
    std::int32_t DropShadowY = 0;
    std::int32_t TexturePages = 4;

    // A new cached font aName in aOuter; aClass must be UARVCacheFont.
    UObject* FactoryCreateNew(UClass* aClass, UObject* aOuter, const FName& aName, EObjectFlags aFlags) override;

    // "<font>_Page" + "A".."Z" for pages 0 to 25, then two letters ("BA" for 26).
    static FString PageName(const FString& aFontName, std::int32_t aPage);
};
