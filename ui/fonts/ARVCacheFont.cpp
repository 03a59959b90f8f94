/*
 * Draws characters with FreeType when they are first asked for and packs them into a fixed set of
 * texture pages. RemapChar is the way in: a known character gets its index back and is stamped
 * with the current frame, an unknown one goes to CacheChar, which draws, places, uploads and
 * records it. Characters and LastUse run in parallel, and CharRemap holds indices into both, so
 * the three must change together. Once the pages are full, the stamps decide which glyph gives up
 * its place. The face opens by itself on first need, but a page must have been added before any
 * glyph can be cached. The factory at the end makes a font with its blank pages.
 */
#include "ui/fonts/ARVCacheFont.h"

#include "platform/engine/UnLog.h"
#include "platform/engine/UnPNG.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace
{
    // Folders are searched in the order they were added, after the built-in one. The
    // function-local static makes the list exist at the first call, whichever code makes it.
    std::vector<std::string>& FontFolders()
    {
        static std::vector<std::string> folders{"/usr/share/fonts/truetype/dejavu"};
        return folders;
    }

    // FreeType is started once, at the first call. A failed start is kept as null and not tried
    // again; OpenFace then reports that there is no face.
    FT_Library Library()
    {
        static FT_Library library = [] {
            FT_Library made = nullptr;
            if (FT_Init_FreeType(&made) != 0)
                made = nullptr;
            return made;
        }();
        return library;
    }

    // Weights from this one up are bold (the system's font weights).
    constexpr std::int32_t BoldWeight = 600;

    // Faces for the characters the font's own face lacks (Chinese, Japanese,
    // Korean), the first one installed: Debian's fonts-wqy-microhei, or the
    // other CJK packages a player may have.
    constexpr const char* FallbackFaceFiles[] = {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                                 "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                                 "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"};

    // A face file, or "<name>.ttf" (or the OpenType "<name>.otf") in the font
    // folders; a bold weight takes "<name>-Bold" where there is one.
    std::string FindFaceFile(const FString& aName, std::int32_t aWeight)
    {
        const std::string name = appToUTF8(aName);
        std::error_code error;
        // A name that is itself the path of an existing file is taken as it stands, before the
        // rules for plain font names below apply.
        if (std::filesystem::is_regular_file(name, error))
            return name;
        std::string file = name;
        std::erase(file, ' ');
        // What is left is joined to a font folder, so a name with a slash or ".." ends here and
        // cannot lead out of that folder.
        if (file.empty() || file.find('/') != std::string::npos || file.find("..") != std::string::npos)
            return {};
        // Candidates are tried in this order, each in all folders before the next. "DejaVu Sans"
        // at weight 700 gives DejaVuSans-Bold.ttf, DejaVuSans.ttf, DejaVuSans-Bold.otf,
        // DejaVuSans.otf; at weight 400 the two bold names are absent.
        std::vector<std::string> candidates;
        for (const char* extension : {".ttf", ".otf"})
        {
            if (aWeight >= BoldWeight)
                candidates.push_back(file + "-Bold" + extension);
            candidates.push_back(file + extension);
        }
        for (const std::string& candidate : candidates)
            for (const std::string& folder : FontFolders())
            {
                const std::filesystem::path path = std::filesystem::path(folder) / candidate;
                if (std::filesystem::is_regular_file(path, error))
                    return path.string();
            }
        return {};
    }
}

// The opened font file with what was derived from it. A FreeType face has one active size at a
// time, so the same file is open twice: once at the drawing size, once at the font's own height.
// Ascender, TextHeight, InternalLeading and MaxCharWidth are in drawing pixels, which are
// Supersample times finer than page pixels; Line is in page pixels.
struct UARVCacheFont::FFace
{
    FT_Face Face = nullptr;
    // The same face at the font's own height: advances and line metrics
    // come from it, so text measures as FreeType measures it at that size
    // (halving the supersampled cell's metrics lost up to a pixel a glyph).
    FT_Face Metrics = nullptr;
    FLineMetrics Line;
    // Opened at the first character Face lacks; null when none is installed.
    FT_Face Fallback = nullptr;
    // Set before the search, so that a system without any of the fallback files is searched once
    // and not again for each missing character.
    bool FallbackTried = false;
    FT_UInt Pixels = 1;
    // FreeType's 16.16 fixed point: 0x10000 is 1.0, so this is the identity until OpenFace sets a
    // slant.
    FT_Matrix Transform{0x10000, 0, 0, 0x10000};
    bool Slanted = false;
    std::int32_t Supersample = 1;
    std::int32_t Ascender = 0;
    std::int32_t TextHeight = 0;      // H0
    std::int32_t InternalLeading = 0; // L
    std::int32_t MaxCharWidth = 0;    // M

    // Also runs for a face that OpenFace gives up half built, hence the null tests.
    ~FFace()
    {
        if (Face != nullptr)
            FT_Done_Face(Face);
        if (Metrics != nullptr)
            FT_Done_Face(Metrics);
        if (Fallback != nullptr)
            FT_Done_Face(Fallback);
    }

    // The face that draws aCharacter: the font's own, or the fallback when
    // only that one has it.
    FT_Face FaceFor(wchar_t aCharacter)
    {
        // Control characters (line ends) have no glyph anywhere: no box from
        // the fallback for them.
        const bool control = aCharacter < 0x20 || (aCharacter >= 0x7F && aCharacter < 0xA0);
        // Glyph index 0 is FreeType's answer for a character the face does not have.
        if (control || FT_Get_Char_Index(Face, static_cast<FT_ULong>(aCharacter)) != 0)
            return Face;
        if (!FallbackTried)
        {
            FallbackTried = true;
            std::error_code error;
            for (const char* file : FallbackFaceFiles)
            {
                if (!std::filesystem::is_regular_file(file, error) || FT_New_Face(Library(), file, 0, &Fallback) != 0)
                {
                    // Back to null, so that the next file starts clean and the test at the end
                    // sees no fallback when all of them fail.
                    Fallback = nullptr;
                    continue;
                }
                // The fallback gets the drawing size and slant of the font's own face, because its
                // glyphs go into the same cell on the same baseline.
                FT_Set_Pixel_Sizes(Fallback, 0, Pixels);
                if (Slanted)
                    FT_Set_Transform(Fallback, &Transform, nullptr);
                break;
            }
        }
        // When neither face has the character, the font's own face draws its missing-glyph shape.
        return Fallback != nullptr && FT_Get_Char_Index(Fallback, static_cast<FT_ULong>(aCharacter)) != 0 ? Fallback
                                                                                                           : Face;
    }
};

UARVCacheFont::UARVCacheFont() = default;
UARVCacheFont::~UARVCacheFont() = default;

// The font has a single set of pages for every resolution, so the page index is 0 and the scale
// below is 1 whatever is asked.
std::int32_t UARVCacheFont::GetResolutionPageIndex(float) const
{
    return 0;
}

float UARVCacheFont::GetScalingFactor(float) const
{
    return 1.0f;
}

void UARVCacheFont::AddFontFolder(const std::string& aFolder)
{
    FontFolders().push_back(aFolder);
}

UTexture2D* UARVCacheFont::AddPage(const FString& aName, std::int32_t aSizeX, std::int32_t aSizeY,
                                   std::vector<std::uint8_t> aPixels, std::vector<std::uint8_t> aSource)
{
    // A name already used under this font is not asked for again; the page is then constructed
    // with NAME_None.
    const bool taken = UObject::StaticFindObject(nullptr, this, FName(aName)) != nullptr;
    auto* page = ConstructObject<UTexture2D>(UTexture2D::StaticClass(), this, taken ? NAME_None : FName(aName));
    if (page == nullptr)
        return nullptr;
    page->CompressionNone = true;
    page->SetPixels(aSizeX, aSizeY, std::move(aPixels));
    Textures.push_back(page);
    // Keeps PageSources[i] belonging to Textures[i] even if earlier pages came without a source.
    // With two such pages, adding a third gives three textures; the sources are padded to two and
    // the new one lands at index 2.
    PageSources.resize(Textures.size() - 1);
    PageSources.push_back(std::move(aSource));
    return page;
}

// Counts four bytes a texel for the pages, so a 256 by 256 page adds 262144. The stored page
// sources and the glyph records are not counted.
std::size_t UARVCacheFont::GetResourceSize() const
{
    std::size_t size = sizeof(*this);
    for (const UTexture2D* page : Textures)
        if (page != nullptr)
            size += static_cast<std::size_t>(page->GetSizeX()) * static_cast<std::size_t>(page->GetSizeY()) * 4;
    return size;
}

// Opens and measures the face on first need. mFace is set at the very end, so after a failure it
// is still null and a later call searches again.
bool UARVCacheFont::OpenFace()
{
    if (mFace != nullptr)
        return true;
    if (Library() == nullptr)
        return false;
    const std::string file = FindFaceFile(FontName, Weight);
    auto face = std::make_unique<FFace>();
    FT_Face rendered = nullptr, sized = nullptr;
    if (!file.empty() && FT_New_Face(Library(), file.c_str(), 0, &rendered) == 0)
        face->Face = rendered;
    if (face->Face != nullptr && FT_New_Face(Library(), file.c_str(), 0, &sized) == 0)
        face->Metrics = sized;
    // Metrics is opened only once Face has been, so this one test covers a missing file and a
    // failure of either opening.
    if (face->Metrics == nullptr)
    {
        debugf("Warning", "Cached font %s: no face \"%s\"", appToUTF8(GetName()).c_str(), appToUTF8(FontName).c_str());
        return false;
    }
    face->Supersample = (Flags & FontFlag_AntiAlias) != 0 ? 2 : 1;
    // Smoothed text is drawn at twice the height and reduced later. A Height of 12.6 gives 25
    // pixels for drawing and 12 for the metrics; anything below 1 becomes 1.
    const auto pixels = static_cast<FT_UInt>(std::max(1.0f, std::trunc(static_cast<float>(face->Supersample) * Height)));
    FT_Set_Pixel_Sizes(face->Face, 0, pixels);
    face->Pixels = pixels;
    FT_Set_Pixel_Sizes(face->Metrics, 0, static_cast<FT_UInt>(std::max(1.0f, std::trunc(Height))));
    {
        // The face's design metrics scaled to the font's height, unrounded.
        const FT_Face metricsFace = face->Metrics;
        // y_scale is a 16.16 factor from font units to 1/64 pixels, hence the two divisions. A
        // face of 2048 units at 16 pixels has y_scale 32768, so the scale is 1/128 and an ascender
        // of 1900 units becomes about 14.84 pixels.
        const double scale = static_cast<double>(metricsFace->size->metrics.y_scale) / 65536.0 / 64.0;
        face->Line.Ascender = static_cast<float>(metricsFace->ascender * scale);
        face->Line.Descender = static_cast<float>(metricsFace->descender * scale);
        face->Line.Height = static_cast<float>(metricsFace->height * scale) + static_cast<float>(DropShadowY);
    }
    if ((Flags & FontFlag_Italic) != 0)
    {
        // A synthetic slant, as the system's font engine gives a face
        // without an italic style.
        face->Transform = FT_Matrix{0x10000, 0x0366A, 0, 0x10000};
        face->Slanted = true;
        FT_Set_Transform(face->Face, &face->Transform, nullptr);
    }
    // These metrics are in 1/64 pixel, so the shifts give whole pixels. The descender is negative
    // below the baseline, so subtracting it adds: at 25 pixels, an ascender of 24 and a descender
    // of -6 give a text height of 30 and an internal leading of 5.
    const FT_Size_Metrics& metrics = face->Face->size->metrics;
    face->Ascender = static_cast<std::int32_t>(metrics.ascender >> 6);
    face->TextHeight = static_cast<std::int32_t>((metrics.ascender - metrics.descender) >> 6);
    face->InternalLeading = std::max(0, face->TextHeight - static_cast<std::int32_t>(pixels));
    face->MaxCharWidth = static_cast<std::int32_t>(metrics.max_advance >> 6);
    mFace = std::move(face);
    return true;
}

// The scratch cell goes with the face, because CacheChar sizes it from the face's metrics and does
// so only while it is empty.
void UARVCacheFont::CloseFace()
{
    mFace.reset();
    mBitmap.clear();
    mBitmapX = mBitmapY = 0;
}

// Brought from drawing pixels to page pixels, rounding down: 23 at Supersample 2 gives 11. Without
// a face the answer is 0.
std::int32_t UARVCacheFont::GetAscender()
{
    return OpenFace() ? mFace->Ascender / mFace->Supersample : 0;
}

UARVCacheFont::FLineMetrics UARVCacheFont::GetLineMetrics()
{
    return OpenFace() ? mFace->Line : FLineMetrics{};
}

// Forgets every glyph and puts the pen back at the corner of the first page. Indices handed out
// before are invalid afterwards. The pages keep their old pixels, which new glyphs overwrite as
// they come.
void UARVCacheFont::ResetCache()
{
    ++mResets;
    Characters.clear();
    CharRemap.clear();
    LastUse.clear();
    mPenX = 0;
    mPenY = 0;
    mCurrentPage = 0;
    mRowHeight = 0;
}

// Goes further than ResetCache: the pages are refilled with zeros, that is transparent, and the
// face is closed. The next character opens it again, so changes to FontName, Height, Weight or
// Flags take effect here.
void UARVCacheFont::flushCache()
{
    ResetCache();
    for (UTexture2D* page : Textures)
        if (page != nullptr)
            page->SetPixels(page->GetSizeX(), page->GetSizeY(),
                            std::vector<std::uint8_t>(static_cast<std::size_t>(page->GetSizeX()) * page->GetSizeY() * 4));
    CloseFace();
}

std::int32_t UARVCacheFont::RemapChar(wchar_t aCharacter)
{
    if (!CharRemap.empty())
    {
        const auto found = CharRemap.find(aCharacter);
        if (found != CharRemap.end())
        {
            // This stamp protects the glyph for the rest of the frame: CacheChar does not evict an
            // entry whose stamp equals the current frame.
            LastUse[static_cast<std::size_t>(found->second)] = GFrameCounter;
            return found->second;
        }
    }
    return CacheChar(aCharacter);
}

bool UARVCacheFont::IsInUse(std::size_t aIndex) const
{
    return LastUse[aIndex] == GFrameCounter;
}

// Draws the character into the scratch cell, finds a place in the pages, reduces the cell to page
// size, uploads it and records it. Returns the new index, or NoGlyph when there is no first page,
// no face, or no place that can be given up during this frame.
std::int32_t UARVCacheFont::CacheChar(wchar_t aCharacter)
{
    if (Textures.empty() || Textures[0] == nullptr || !OpenFace())
        return NoGlyph;
    const std::uint64_t now = GFrameCounter;
    FFace& face = *mFace;
    const std::int32_t s = face.Supersample;

    // The character's cell: extent, spacing and coverage.
    const bool antiAlias = (Flags & FontFlag_AntiAlias) != 0;
    // Without smoothing FreeType delivers one bit a pixel, hinted for that; with it, one byte of
    // coverage a pixel.
    const FT_Int32 load = FT_LOAD_RENDER | (antiAlias ? FT_LOAD_TARGET_NORMAL : (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME));
    const FT_Face source = face.FaceFor(aCharacter);
    // A failed load is not the end: the character still gets a record, with an empty cell apart
    // from an underline, so later requests find it in CharRemap.
    const bool loaded = FT_Load_Char(source, static_cast<FT_ULong>(aCharacter), load) == 0;
    const FT_GlyphSlot slot = source->glyph;
    std::int32_t cx = loaded ? static_cast<std::int32_t>(slot->advance.x >> 6) : 0;
    std::int32_t a = 0, b = cx;
    // A glyph without pixels, such as a space, keeps A at 0 and B at its full advance.
    if (loaded && slot->bitmap.width > 0)
    {
        a = slot->bitmap_left;
        b = static_cast<std::int32_t>(slot->bitmap.width);
    }
    // The advance at the font's own height, in whole pixels as FreeType
    // hints it; the halved spacing before and of the glyph are rounded, and
    // the space after takes what is left, so A + B + C is that advance.
    // A fallback face's glyph keeps its own (halved) advance: the font's
    // face at its height does not have it.
    std::int32_t advance = (cx + s / 2) / s;
    // This load fills the glyph slot of Metrics. The drawn bitmap in slot belongs to another face
    // and stays valid for the copy below; loading through Face again would overwrite it. Adding 32
    // before the shift rounds 1/64 pixels to the nearest whole one.
    if (source == face.Face && FT_Load_Char(face.Metrics, static_cast<FT_ULong>(aCharacter), FT_LOAD_DEFAULT) == 0)
        advance = static_cast<std::int32_t>((face.Metrics->glyph->advance.x + 32) >> 6);
    const auto halve = [s](std::int32_t aValue) {
        return static_cast<std::int32_t>(std::lround(static_cast<double>(aValue) / s));
    };
    // With s = 2, a = 3, b = 11 and an advance of 8, A is 2, B is 6 and C is 0. With an advance of
    // 7, C becomes -1: a negative C means the glyph reaches past its advance.
    const std::int32_t recordA = halve(a);
    const std::int32_t recordB = halve(b);
    const std::int32_t recordC = advance - recordA - recordB;
    // From here on cx includes the shadow's width; the underline below takes it off again.
    cx += DropShadowX;
    const std::int32_t H = face.TextHeight + DropShadowY;
    mRowHeight = std::max(mRowHeight, H + 1);

    // Sized once per face for its widest character, then reused for every glyph until CloseFace.
    if (mBitmap.empty())
    {
        mBitmapX = DropShadowX + XPad + face.InternalLeading + face.MaxCharWidth;
        mBitmapY = YPad + H + 2;
    }
    // The cell is drawn at the top left, white on black.
    const std::int32_t drawRows = YPad + H + 1;
    // Clears what the previous glyph left in the cell.
    mBitmap.assign(static_cast<std::size_t>(mBitmapX) * mBitmapY, 0);
    if (loaded)
    {
        const FT_Bitmap& bitmap = slot->bitmap;
        // bitmap_top counts rows from the baseline up to the top of the glyph. With the baseline
        // at row 24 and a top of 18, the first row lands at 6.
        const std::int32_t originY = face.Ascender - slot->bitmap_top;
        for (std::int32_t y = 0; y < static_cast<std::int32_t>(bitmap.rows); ++y)
            for (std::int32_t x = 0; x < static_cast<std::int32_t>(bitmap.width); ++x)
            {
                const std::int32_t px = slot->bitmap_left + x, py = originY + y;
                // Cuts off what lies outside the cell, such as a glyph that starts left of its
                // origin or a fallback glyph larger than the font's own face allows for.
                if (px < 0 || py < 0 || px >= mBitmapX || py >= drawRows)
                    continue;
                // pitch is the step in bytes from one row to the next and need not equal the
                // width.
                const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
                // One-bit rows hold eight pixels a byte, the leftmost in the highest bit: x = 10
                // is bit 5 of byte 1. Both formats end up as 0 to 255.
                const std::uint8_t value = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                               ? (((row[x >> 3] >> (7 - (x & 7))) & 1) != 0 ? 255 : 0)
                                               : row[x];
                mBitmap[static_cast<std::size_t>(py) * mBitmapX + px] = value;
            }
    }
    if ((Flags & FontFlag_Underline) != 0 && face.Face->units_per_EM > 0)
    {
        // The face's underline, across the character's advance.
        const FT_Fixed scale = face.Face->size->metrics.y_scale;
        // The position is negative below the baseline, so subtracting it moves down. An ascender
        // of 24, a position of -3 and a thickness of 2 fill rows 27 and 28. The thickness is at
        // least one pixel.
        const auto position = static_cast<std::int32_t>(FT_MulFix(face.Face->underline_position, scale) >> 6);
        const auto thickness =
            std::max<std::int32_t>(1, static_cast<std::int32_t>(FT_MulFix(face.Face->underline_thickness, scale) >> 6));
        for (std::int32_t y = face.Ascender - position; y < face.Ascender - position + thickness; ++y)
            for (std::int32_t x = 0; x < std::min(cx - DropShadowX, mBitmapX); ++x)
                if (y >= 0 && y < drawRows)
                    mBitmap[static_cast<std::size_t>(y) * mBitmapX + x] = 255;
    }

    // Size of the cell on the page, with the internal leading as extra room on the right. With s =
    // 2, cx = 17, a leading of 5 and H = 30 it is 11 by 15.
    std::int32_t w = (cx + face.InternalLeading) / s;
    std::int32_t h = (H + 1) / s;
    // Limited so that a cell with its padding fits an empty row, and an empty page in height;
    // otherwise moving to a new row or page would not help.
    w = std::clamp(w, 0, Textures[0]->GetSizeX() - XPad);
    h = std::clamp(h, 0, Textures[0]->GetSizeY());

    // The place in the pages.
    std::int32_t evicted = NoGlyph;
    std::int32_t page = mCurrentPage;
    std::int32_t placeX = mPenX, placeY = mPenY;
    UTexture2D* current = Textures[static_cast<std::size_t>(std::min<std::int32_t>(page, static_cast<std::int32_t>(Textures.size()) - 1))];
    // On a page 256 wide, a pen at 250 with XPad 1 and w = 11 would reach 262, so a new row
    // starts. The row height is kept in drawing pixels and divided by s when the pen moves down.
    if (mPenX + XPad + w > current->GetSizeX())
    {
        mPenX = 0;
        mPenY += mRowHeight / s;
        mRowHeight = YPad + H + 1;
    }
    if (mPenY + h > current->GetSizeY())
    {
        mPenY = 0;
        ++mCurrentPage;
    }
    if (mCurrentPage >= static_cast<std::int32_t>(Textures.size()) || Textures[static_cast<std::size_t>(mCurrentPage)] == nullptr)
    {
        // Full: the least recently used glyph at least as large, unless in use.
        bool anyInUse = false;
        // Looks at every glyph, also to learn whether any is in use this frame, which decides
        // below between waiting and starting over.
        for (std::size_t i = 0; i < Characters.size(); ++i)
        {
            const bool inUse = IsInUse(i);
            anyInUse = anyInUse || inUse;
            const FFontCharacter& record = Characters[i];
            // The place may be up to XPad narrower than the new cell: with XPad 1, a cell 11 wide
            // can take a place 10 wide. The height has to fit in full.
            if (inUse || record.USize < w - XPad || record.VSize < h)
                continue;
            // The smaller stamp is the older use; among equal stamps the lowest index stays
            // chosen.
            if (evicted == NoGlyph || LastUse[i] < LastUse[static_cast<std::size_t>(evicted)])
                evicted = static_cast<std::int32_t>(i);
        }
        if (evicted == NoGlyph)
        {
            bool anyLargeEnough = false;
            for (const FFontCharacter& record : Characters)
                anyLargeEnough = anyLargeEnough || (record.USize >= w - XPad && record.VSize >= h);
            if (anyInUse)
            {
                // Every place that fits is drawn this frame (or a reset
                // would clear glyphs in use): wait for the next frame.
                mPenX = Textures[0]->GetSizeX();
                // Parks the pen beyond the last page. The extra 1 makes the height test above
                // succeed even for a cell of height 0, so the next new character comes straight
                // back to this search.
                mPenY = Textures[0]->GetSizeY() + 1;
                mCurrentPage = static_cast<std::int32_t>(Textures.size()) - 1;
                ++mGlyphsDeferred;
                return NoGlyph;
            }
            (void)anyLargeEnough;
            // No glyph is in use and no place is large enough, so the whole cache starts over and
            // this glyph takes the first corner.
            ResetCache();
            page = 0;
            placeX = placeY = 0;
        }
        else
        {
            const FFontCharacter& victim = Characters[static_cast<std::size_t>(evicted)];
            page = victim.TextureIndex;
            placeX = victim.StartU;
            placeY = victim.StartV;
            // The old character must leave the map, or it would go on being drawn from a place
            // that now shows the new one.
            CharRemap.erase(victim.Character);
        }
    }
    else
    {
        page = mCurrentPage;
        placeX = mPenX;
        placeY = mPenY;
    }

    // Copy the cell into the page.
    UTexture2D* target = Textures[static_cast<std::size_t>(page)];
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(std::max(0, w)) * std::max(0, h) * 4);
    // Coverage of one page texel, 0 to 255. With smoothing it is the sum of the 3 by 3 cell pixels
    // around (2 * aX, 2 * aY) divided by 9: nine full pixels give 255, six give 170. The factor 2
    // is the Supersample of smoothed fonts. Without smoothing the cell pixel is taken as it is.
    auto coverage = [&](std::int32_t aX, std::int32_t aY) -> std::int32_t {
        if (!antiAlias)
        {
            if (aX < 0 || aY < 0 || aX >= mBitmapX || aY >= mBitmapY)
                return 0;
            return mBitmap[static_cast<std::size_t>(aY) * mBitmapX + aX] == 255 ? 255 : 0;
        }
        std::int32_t sum = 0;
        for (std::int32_t dy = -1; dy <= 1; ++dy)
            for (std::int32_t dx = -1; dx <= 1; ++dx)
            {
                const std::int32_t sx = 2 * aX + dx, sy = 2 * aY + dy;
                if (sx <= 0 || sy <= 0 || sx >= 2 * w || sy >= 2 * h || sx >= mBitmapX || sy >= mBitmapY)
                    continue;
                sum += mBitmap[static_cast<std::size_t>(sy) * mBitmapX + sx];
            }
        return std::min(255, sum / 9);
    };
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
        {
            const std::int32_t t = coverage(x, y);
            std::int32_t shadow = 0;
            // The shadow is the glyph itself, displaced: with offsets of 1 and 1, texel (5, 7)
            // takes the coverage of (4, 6).
            if ((DropShadowX != 0 || DropShadowY != 0) && x >= DropShadowX && y >= DropShadowY)
                shadow = antiAlias ? coverage(x - DropShadowX, y - DropShadowY) : coverage(x - DropShadowX, y - DropShadowY);
            std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
            // A texel holds either glyph or shadow. Where the glyph covers it at all, it is white
            // with the coverage as alpha and the shadow is dropped; elsewhere it is black with the
            // shadow's alpha, 0 being fully transparent.
            if (t > 0)
            {
                pixel[0] = pixel[1] = pixel[2] = 255;
                pixel[3] = static_cast<std::uint8_t>(t);
            }
            else
            {
                pixel[0] = pixel[1] = pixel[2] = 0;
                pixel[3] = static_cast<std::uint8_t>(shadow);
            }
        }
    // An empty cell uploads nothing but still gets its record below, so its spacing is known.
    if (w > 0 && h > 0)
        target->UpdateRegion(placeX, placeY, w, h, pixels.data());
    ++mGlyphsRendered;

    FFontCharacter record;
    record.StartU = placeX;
    record.StartV = placeY;
    record.USize = w;
    record.VSize = h;
    record.TextureIndex = static_cast<std::uint8_t>(page);
    record.A = recordA;
    record.B = recordB;
    record.C = recordC;
    record.Character = aCharacter;
    std::int32_t index = 0;
    if (evicted != NoGlyph)
    {
        // The new glyph takes over the victim's index, so the indices of all other glyphs stay
        // valid. The pages are still full, so the pen is parked again.
        index = evicted;
        Characters[static_cast<std::size_t>(index)] = record;
        LastUse[static_cast<std::size_t>(index)] = now;
        mPenX = Textures[0]->GetSizeX();
        mPenY = Textures[0]->GetSizeY() + 1;
        mCurrentPage = static_cast<std::int32_t>(Textures.size()) - 1;
    }
    else
    {
        // The next cell goes to the right of this one, XPad apart, in the same row.
        mPenX = placeX + XPad + w;
        mPenY = placeY;
        mCurrentPage = page;
        index = static_cast<std::int32_t>(Characters.size());
        // Both lists grow together; LastUse is read with indices into Characters.
        Characters.push_back(record);
        LastUse.push_back(now);
    }
    CharRemap[aCharacter] = index;
    return index;
}

UARVTrueTypeCacheFontFactory::UARVTrueTypeCacheFontFactory()
{
    SupportedClass = UARVCacheFont::StaticClass();
    Description = FactoryDescription;
    bCreateNew = true;
}

// The first 26 pages end in one letter, later ones in two: page 0 is "_PageA", page 25 "_PageZ",
// page 26 "_PageBA" and page 30 "_PageBE". "AA" does not occur, as the first letter of a pair
// starts at B.
FString UARVTrueTypeCacheFontFactory::PageName(const FString& aFontName, std::int32_t aPage)
{
    FString name = aFontName + L"_Page";
    if (aPage < 26)
        name += static_cast<wchar_t>(L'A' + aPage);
    else
    {
        name += static_cast<wchar_t>(L'A' + aPage / 26);
        name += static_cast<wchar_t>(L'A' + aPage % 26);
    }
    return name;
}

// Makes a font from the factory's current settings and gives it blank pages. Null is returned for
// another class, a name already taken or a failed construction. No face is opened here, so an
// unknown FontName shows up when the font is first used.
UObject* UARVTrueTypeCacheFontFactory::FactoryCreateNew(UClass* aClass, UObject* aOuter, const FName& aName,
                                                        EObjectFlags aFlags)
{
    checkMsg(aClass == UARVCacheFont::StaticClass(), "Class==UARVCacheFont::StaticClass()");
    if (aClass != UARVCacheFont::StaticClass())
        return nullptr;
    // A name taken is no new font: the editor says nothing was made.
    if (aOuter != nullptr && aName != NAME_None && UObject::StaticFindObject(nullptr, aOuter, aName) != nullptr)
        return nullptr;
    auto* font = static_cast<UARVCacheFont*>(UObject::StaticConstructObject(aClass, aOuter, aName, aFlags));
    if (font == nullptr)
        return nullptr;
    // Rooted like every asset the editor makes until its package goes.
    font->AddToRoot();
    font->XPad = XPad;
    font->YPad = YPad;
    font->FontName = FontName;
    font->Gamma = Gamma;
    font->Flags = (AntiAlias ? UARVCacheFont::FontFlag_AntiAlias : 0u) | (Italic ? UARVCacheFont::FontFlag_Italic : 0u) |
                  (Underline ? UARVCacheFont::FontFlag_Underline : 0u);
    // The factory's Style is the weight; from BoldWeight up, the search for the face file tries a
    // bold file too.
    font->Weight = Style;
    font->Height = Height;
    font->CharacterSet = FontCharacterSet;
    font->DropShadowX = DropShadowX;
    font->DropShadowY = DropShadowY;
    // CacheChar cannot place anything without a first page, so there is at least one. The
    // correction stays in the factory's own field.
    if (TexturePages <= 0)
        TexturePages = 1;
    // A size of 0 or less becomes 1, and 5000 becomes 4096.
    const std::int32_t sizeX = std::clamp(USize, 1, 4096);
    const std::int32_t sizeY = std::clamp(VSize, 1, 4096);
    for (std::int32_t n = 0; n < TexturePages; ++n)
    {
        std::vector<std::uint8_t> blank(static_cast<std::size_t>(sizeX) * sizeY * 4, 0);
        std::vector<std::uint8_t> compressed;
        std::string error;
        // Encoded before the call below, which moves the blank pixels into the page and leaves
        // nothing to encode.
        appEncodePNG(FImageRGBA8{sizeX, sizeY, blank}, compressed, error);
        checkMsg(!compressed.empty(), "CompressedData.Num()");
        // A page that could not be encoded is left out, and the font then has fewer pages than
        // asked for.
        if (!compressed.empty())
            font->AddPage(PageName(font->GetName(), n), sizeX, sizeY, std::move(blank), std::move(compressed));
    }
    return font;
}
