// Cached-font files: a cached font the editor made, saved so that the game
// loads it back. The font's object path names its file under the content
// folder ("<content>/<Package>[/<Group>]/<Name>.font", UnObjectPath.h); its
// pages are PNG files beside it, each holding the page's source pixels:
//
//   ARVCacheFont 1                       first line
//   Page <file>.png                      one per page, in page order
//   Glyph <char> <u> <v> <w> <h> <page> <a> <b> <c> <last use>
//                                        the glyph records, in order
//   FontName <face>                      the rest of the line, UTF-8
//   CharacterSet, XPad, YPad, Height, PenX, PenY, CurrentPage, RowHeight,
//   Gamma, Weight, AntiAlias, Italic, Underline, DropShadowX, DropShadowY
//                                        one "<key> <number>" line each
//
// Loading (and saving) a font ends with an empty cache, as after every
// serialization of the font: the glyph records are read and checked, then
// dropped, and the pages keep their pixels. Every count, number and name is
// checked against its range where it is read. Main thread only.
#pragma once

#include "ui/fonts/ARVCacheFont.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct FCacheFontRecord
{
    std::vector<FString> PageFiles;
    std::vector<FFontCharacter> Glyphs;
    std::vector<std::uint64_t> LastUse; // one per glyph
    FString FontName;
    std::int32_t CharacterSet = 0;
    std::int32_t XPad = 1;
    std::int32_t YPad = 1;
    float Height = 16.0f;
    std::int32_t PenX = 0;
    std::int32_t PenY = 0;
    std::int32_t CurrentPage = 0;
    std::int32_t RowHeight = 0;
    float Gamma = 1.0f;
    std::int32_t Weight = 400;
    bool AntiAlias = false;
    bool Italic = false;
    bool Underline = false;
    std::int32_t DropShadowX = 0;
    std::int32_t DropShadowY = 0;

    bool operator==(const FCacheFontRecord& aOther) const;
};

// More pages than a cached font's fixed budget ever needs (each may be 4096
// pixels square), and more glyph records than fit on them.
constexpr std::size_t MaxCacheFontPages = 64;
constexpr std::size_t MaxCacheFontGlyphs = 1u << 16;

// Reads aText into aRecord; false with aError ("line 3: ...") and aRecord
// unchanged when it is not a cached-font file this reader takes.
bool appReadCacheFontText(const std::string& aText, FCacheFontRecord& aRecord, std::string& aError);
std::string appWriteCacheFontText(const FCacheFontRecord& aRecord);
// What aFont's file holds; its pages are "<page name>.png". False with
// aError when a value cannot be written (a face name with a line break).
bool appMakeCacheFontRecord(const UARVCacheFont& aFont, FCacheFontRecord& aRecord, std::string& aError);

// The face settings a designer edits, by their keys in the file.
const std::vector<std::string>& appCacheFontSettingKeys();
// aKey's value as the file writes it.
FString appGetCacheFontSetting(const UARVCacheFont& aFont, const std::string& aKey);
// Takes aText as the file reads aKey's value: false with aError, nothing
// changed, for a text the file would refuse; else aAboutToChange runs (the
// editor's undo record), the cache is flushed (its glyphs show the old
// settings) and the setting changed.
bool appSetCacheFontSetting(UARVCacheFont& aFont, const std::string& aKey, const FString& aText, std::string& aError,
                            const std::function<void()>& aAboutToChange = {});

// The file aFont is saved to; false with aError for a path refused.
bool appCacheFontFile(const UObject& aFont, std::filesystem::path& aFile, std::string& aError);
// Writes aFont's pages and then its file (each through a temporary file),
// then empties its cache; false with aError, the old files kept.
bool appSaveCacheFont(UARVCacheFont& aFont, std::string& aError);
// The cached font at aPath ("Package.Name" or "Package.Group.Name"): the
// object when one is loaded (or made) already, else read from its file and
// its page files. Null with aError naming the file (and the page) and why:
// a missing file or page, a page that is no PNG libpng reads, pages of
// different sizes, a glyph outside its page.
UARVCacheFont* appLoadCacheFont(const FString& aPath, std::string& aError);
