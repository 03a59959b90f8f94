/*
 * Carries a cached font to disk and back: a text file of settings, cache state and glyph lines,
 * with one PNG file per page beside it. FCacheFontRecord stands between the font object and the
 * text. Saving fills it from the font, proves the text by reading it back, then writes pages
 * before text. Loading parses the text into a record, decodes and checks the pages, and only then
 * makes the object. A successful save or fresh load ends with empty glyph records. Single settings
 * are read and changed through the same text lines, so the file's ranges hold for them too.
 */
#include "ui/fonts/ARVCacheFontFile.h"

#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnFileWrite.h"
#include "platform/engine/UnMaterialFile.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPNG.h"
#include "platform/engine/UnPackage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

namespace
{
    // Compared with the whole first line, so even a trailing space there makes the reader refuse
    // the file.
    constexpr const char* Header = "ARVCacheFont 1";
    // Glyph lines of the largest font, with room.
    constexpr std::size_t MaxFileBytes = 16u << 20;
    // A page of the largest side, compressed at worst, with room.
    constexpr std::size_t MaxPageBytes = 4096u * 4096u * 4u + (1u << 20);
    // The factory's largest page side.
    constexpr std::int32_t MaxPageSide = 4096;
    // Far above any font an interface draws, and small enough that the
    // supersampled glyph bitmap stays a few megabytes.
    constexpr float MaxHeight = 1024.0f;
    // Pads and shadows of more pixels than that leave no room for a glyph.
    constexpr std::int32_t MaxOffset = 256;
    // The system's font weights.
    constexpr std::int32_t MaxWeight = 1000;
    constexpr std::int32_t MaxCharacterSet = 255;
    // The largest code point.
    constexpr std::int64_t MaxCharacter = 0x10FFFF;

    // Gives the shortest text that reads back as the same float, whatever the locale: 16.0f
    // becomes "16" and 0.1f becomes "0.1". The buffer holds the longest such form, so the result
    // code needs no test.
    std::string Number(float aValue)
    {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), aValue);
        return std::string(buffer, result.ptr);
    }

    // True only when the whole word is a number that fits T: "12px" stops at the p and fails, as
    // do an empty word, a leading plus, and a minus sign for an unsigned T. For floats "inf" and
    // "nan" do parse, so a caller that wants finite values must test for them.
    template <class T>
    bool Parse(const std::string& aWord, T& aValue)
    {
        const char* end = aWord.data() + aWord.size();
        const auto result = std::from_chars(aWord.data(), end, aValue);
        return result.ec == std::errc() && result.ptr == end;
    }

    // Both bounds are allowed values. aValue may already hold the parsed number when the range
    // test fails, so use it only after true.
    bool ParseInt(const std::string& aWord, std::int64_t aMin, std::int64_t aMax, std::int64_t& aValue)
    {
        return Parse(aWord, aValue) && aValue >= aMin && aValue <= aMax;
    }

    // Splits at whitespace and drops it, so a blank line gives no words and a word is never empty.
    std::vector<std::string> Words(const std::string& aLine)
    {
        std::vector<std::string> words;
        std::istringstream stream(aLine);
        for (std::string word; stream >> word;)
            words.push_back(word);
        return words;
    }

    // A page file: one path element with ".png", nothing that leaves the folder.
    const char* PageFileProblem(const FString& aFile)
    {
        // Case counts, so "A.PNG" is refused. The length test also refuses a bare ".png" and keeps
        // the subtraction from wrapping on shorter names. Loading relies on this ending when it
        // cuts four characters off to get the page's name.
        const FString extension = L".png";
        if (aFile.size() <= extension.size() || aFile.compare(aFile.size() - extension.size(), extension.size(), extension) != 0)
            return "a page file ends in .png";
        return FObjectPath::ElementProblem(aFile.substr(0, aFile.size() - extension.size()));
    }

    // Ties a key of the text to its allowed range and its member in the record, so that reader and
    // writer share one table. The reader finds a row by Key, the writer by its index.
    struct FNumberField
    {
        const char* Key;
        std::int64_t Min;
        std::int64_t Max;
        std::int32_t FCacheFontRecord::*Field;
    };

    // The 4-byte values after the face name, in their order; Height, Gamma
    // and the three switches are the lines of their own kind.
    const FNumberField IntFields[] = {
        {"CharacterSet", 0, MaxCharacterSet, &FCacheFontRecord::CharacterSet},
        {"XPad", 0, MaxOffset, &FCacheFontRecord::XPad},
        {"YPad", 0, MaxOffset, &FCacheFontRecord::YPad},
        {"PenX", 0, MaxPageSide + 1, &FCacheFontRecord::PenX},
        {"PenY", 0, MaxPageSide + 1, &FCacheFontRecord::PenY},
        {"CurrentPage", 0, static_cast<std::int64_t>(MaxCacheFontPages), &FCacheFontRecord::CurrentPage},
        // A supersampled row: twice the height, pads and shadow, with room.
        {"RowHeight", 0, 2 * (static_cast<std::int64_t>(MaxHeight) + MaxOffset) * 4, &FCacheFontRecord::RowHeight},
        {"Weight", 0, MaxWeight, &FCacheFontRecord::Weight},
        {"DropShadowX", 0, MaxOffset, &FCacheFontRecord::DropShadowX},
        {"DropShadowY", 0, MaxOffset, &FCacheFontRecord::DropShadowY},
    };

    // The same tie for a bool, written as 0 or 1; the reader takes no other spelling.
    struct FSwitchField
    {
        const char* Key;
        bool FCacheFontRecord::*Field;
    };
    const FSwitchField SwitchFields[] = {{"AntiAlias", &FCacheFontRecord::AntiAlias},
                                         {"Italic", &FCacheFontRecord::Italic},
                                         {"Underline", &FCacheFontRecord::Underline}};

    // The file holds one setting a line, so a line break inside a name would end its line and
    // start another. An empty name passes here; callers that need a name test for that themselves.
    bool IsWritableName(const FString& aName)
    {
        for (const wchar_t character : aName)
            if (character < 0x20 || character == 0x7F)
                return false;
        return true;
    }

    // Spaces inside the text stay: " DejaVu Sans " gives "DejaVu Sans".
    std::string Trim(const std::string& aText)
    {
        const std::size_t first = aText.find_first_not_of(" \t\r");
        // Blank text has no first character to cut from, and substr would throw on npos.
        if (first == std::string::npos)
            return {};
        return aText.substr(first, aText.find_last_not_of(" \t\r") - first + 1);
    }

    // One setting line's value (FontName: the rest of aLine) into aRecord;
    // false with the reason, aRecord unchanged.
    bool ReadSetting(const std::string& aKey, const std::vector<std::string>& aWords, const std::string& aLine,
                     FCacheFontRecord& aRecord, std::string& aWhy)
    {
        if (aKey == "FontName")
        {
            // The value comes from the raw line, not from aWords, so that a face name with spaces
            // stays whole. The key is the line's first word, so the first match is the key itself
            // even when the face name contains it; 8 is the key's length.
            const std::size_t at = aLine.find("FontName");
            const std::string face = at == std::string::npos ? std::string() : Trim(aLine.substr(at + 8));
            if (face.empty())
            {
                aWhy = "FontName without a face";
                return false;
            }
            aRecord.FontName = appFromUTF8(face);
            return true;
        }
        // From here on a line is the key and one word: "XPad 1 2" is refused rather than read as
        // 1.
        if (aWords.size() != 2)
        {
            aWhy = aKey + " takes one value";
            return false;
        }
        for (const FNumberField& field : IntFields)
            if (aKey == field.Key)
            {
                std::int64_t value = 0;
                if (!ParseInt(aWords[1], field.Min, field.Max, value))
                {
                    aWhy = aKey + " " + aWords[1] + " is not a whole number from " + std::to_string(field.Min) + " to " +
                           std::to_string(field.Max);
                    return false;
                }
                // The member pointer is looked up first, then applied to aRecord. The narrowing
                // loses nothing, since the table's bounds all fit 32 bits.
                aRecord.*field.Field = static_cast<std::int32_t>(value);
                return true;
            }
        for (const FSwitchField& field : SwitchFields)
            if (aKey == field.Key)
            {
                if (aWords[1] != "0" && aWords[1] != "1")
                {
                    aWhy = aKey + " is 0 or 1";
                    return false;
                }
                aRecord.*field.Field = aWords[1] == "1";
                return true;
            }
        if (aKey == "Height" || aKey == "Gamma")
        {
            float value = 0.0f;
            const bool height = aKey == "Height";
            // The finite test has to be there because Parse takes "nan", and a NaN would slip
            // through both height comparisons. Height must lie above 0 and may be exactly 1024;
            // Gamma may be any finite number, negative ones included.
            if (!Parse(aWords[1], value) || !std::isfinite(value) || (height && (value <= 0.0f || value > MaxHeight)))
            {
                aWhy = aKey + " " + aWords[1] + (height ? " is not a height from 0 to 1024 pixels" : " is not a number");
                return false;
            }
            (height ? aRecord.Height : aRecord.Gamma) = value;
            return true;
        }
        aWhy = "unknown key " + aKey;
        return false;
    }

    // The font's settings and cache state as its file holds them, unchecked.
    FCacheFontRecord RecordOf(const UARVCacheFont& aFont)
    {
        FCacheFontRecord record;
        // A null page becomes an empty file name. That keeps the page indices in step and lets
        // appMakeCacheFontRecord refuse the font by its name check.
        for (const UTexture2D* page : aFont.Textures)
            record.PageFiles.push_back(page != nullptr ? page->GetName() + L".png" : FString());
        record.Glyphs = aFont.Characters;
        record.LastUse = aFont.LastUse;
        // Glyphs and last uses pair by index, so the lengths are made equal: missing entries
        // become 0 and surplus ones are dropped.
        record.LastUse.resize(record.Glyphs.size());
        record.FontName = aFont.FontName;
        record.CharacterSet = aFont.CharacterSet;
        record.XPad = aFont.XPad;
        record.YPad = aFont.YPad;
        record.Height = aFont.Height;
        record.PenX = aFont.GetPenX();
        record.PenY = aFont.GetPenY();
        record.CurrentPage = aFont.GetCurrentPage();
        record.RowHeight = aFont.GetRowHeight();
        record.Gamma = aFont.Gamma;
        record.Weight = aFont.Weight;
        record.AntiAlias = (aFont.Flags & UARVCacheFont::FontFlag_AntiAlias) != 0;
        record.Italic = (aFont.Flags & UARVCacheFont::FontFlag_Italic) != 0;
        record.Underline = (aFont.Flags & UARVCacheFont::FontFlag_Underline) != 0;
        record.DropShadowX = aFont.DropShadowX;
        record.DropShadowY = aFont.DropShadowY;
        return record;
    }

    // The face settings of aRecord into aFont (not its pages or its cache).
    void ApplySettings(const FCacheFontRecord& aRecord, UARVCacheFont& aFont)
    {
        // Touches no glyph or texture, so on a font that has already drawn something the caller
        // must flush the cache first, as appSetCacheFontSetting does.
        aFont.FontName = aRecord.FontName;
        aFont.CharacterSet = aRecord.CharacterSet;
        aFont.XPad = aRecord.XPad;
        aFont.YPad = aRecord.YPad;
        aFont.Height = aRecord.Height;
        aFont.Gamma = aRecord.Gamma;
        aFont.Weight = aRecord.Weight;
        // Replaces the whole flag word, so a bit other than these three is cleared.
        aFont.Flags = (aRecord.AntiAlias ? UARVCacheFont::FontFlag_AntiAlias : 0u) |
                      (aRecord.Italic ? UARVCacheFont::FontFlag_Italic : 0u) |
                      (aRecord.Underline ? UARVCacheFont::FontFlag_Underline : 0u);
        aFont.DropShadowX = aRecord.DropShadowX;
        aFont.DropShadowY = aRecord.DropShadowY;
    }
}

// Glyphs are compared by position, so the same glyphs in another order make a different record.
// Floats are compared exactly, which suits the text form because Number loses nothing.
bool FCacheFontRecord::operator==(const FCacheFontRecord& aOther) const
{
    const auto sameGlyph = [](const FFontCharacter& aA, const FFontCharacter& aB) {
        return aA.StartU == aB.StartU && aA.StartV == aB.StartV && aA.USize == aB.USize && aA.VSize == aB.VSize &&
               aA.TextureIndex == aB.TextureIndex && aA.A == aB.A && aA.B == aB.B && aA.C == aB.C &&
               aA.Character == aB.Character;
    };
    // Must come before the loop, which indexes both lists with one counter.
    if (Glyphs.size() != aOther.Glyphs.size())
        return false;
    for (std::size_t i = 0; i < Glyphs.size(); ++i)
        if (!sameGlyph(Glyphs[i], aOther.Glyphs[i]))
            return false;
    return PageFiles == aOther.PageFiles && LastUse == aOther.LastUse && FontName == aOther.FontName &&
           CharacterSet == aOther.CharacterSet && XPad == aOther.XPad && YPad == aOther.YPad && Height == aOther.Height &&
           PenX == aOther.PenX && PenY == aOther.PenY && CurrentPage == aOther.CurrentPage &&
           RowHeight == aOther.RowHeight && Gamma == aOther.Gamma && Weight == aOther.Weight &&
           AntiAlias == aOther.AntiAlias && Italic == aOther.Italic && Underline == aOther.Underline &&
           DropShadowX == aOther.DropShadowX && DropShadowY == aOther.DropShadowY;
}

// Parses into a local record and hands it over at the end, so aRecord is unchanged on failure.
// Page and Glyph lines may repeat and may stand in any order; every other key may come once.
// Checks that need the whole file, such as a glyph's page existing, wait until after the loop
// because a Page line may follow the glyphs that use it.
bool appReadCacheFontText(const std::string& aText, FCacheFontRecord& aRecord, std::string& aError)
{
    FCacheFontRecord record;
    std::istringstream stream(aText);
    std::string line;
    std::size_t number = 0;
    // Returns false so that a caller can report and leave in one statement. It reads the line
    // counter when called: a fault found after the loop carries the last line's number, or 0 for
    // empty text.
    const auto fail = [&](const std::string& aWhy) {
        aError = "line " + std::to_string(number) + ": " + aWhy;
        return false;
    };
    bool headed = false, named = false, heightGiven = false;
    std::set<std::string> given;
    std::set<wchar_t> characters;
    while (std::getline(stream, line))
    {
        ++number;
        // getline leaves the carriage return of a Windows line ending, which would make the exact
        // header comparison fail.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Stands before the skipping of blank lines and remarks, so neither may come ahead of the
        // header.
        if (!headed)
        {
            if (line != Header)
                return fail(std::string("a cached-font file begins with \"") + Header + "\"");
            headed = true;
            continue;
        }
        const std::vector<std::string> words = Words(line);
        // A # starts a remark only as the first character of the first word; later in a line it
        // belongs to the value, as in a face name.
        if (words.empty() || words[0][0] == '#')
            continue;
        const std::string& key = words[0];
        if (key == "Page")
        {
            if (words.size() != 2)
                return fail("Page takes one file name");
            if (record.PageFiles.size() >= MaxCacheFontPages)
                return fail("more than " + std::to_string(MaxCacheFontPages) + " pages");
            const FString file = appFromUTF8(words[1]);
            if (const char* problem = PageFileProblem(file))
                return fail("page file " + words[1] + ": " + problem);
            record.PageFiles.push_back(file);
            continue;
        }
        if (key == "Glyph")
        {
            // The key, nine bounded integers and the last use. "Glyph 65 10 0 8 12 0 0 0 0 42" is
            // character 65 at u 10, v 0, 8 wide and 12 high on page 0, with no spacing, last used
            // in frame 42.
            if (words.size() != 11)
                return fail("Glyph takes the character, u, v, width, height, page, the three spacings and the last use");
            if (record.Glyphs.size() >= MaxCacheFontGlyphs)
                return fail("more than " + std::to_string(MaxCacheFontGlyphs) + " glyphs");
            std::int64_t values[9] = {};
            // Rows follow the order of the words after the key: row i bounds word i + 1. The three
            // spacings alone may be negative.
            const std::int64_t limits[9][2] = {{0, MaxCharacter},
                                               {0, MaxPageSide},
                                               {0, MaxPageSide},
                                               {0, MaxPageSide},
                                               {0, MaxPageSide},
                                               {0, static_cast<std::int64_t>(MaxCacheFontPages) - 1},
                                               {-MaxPageSide, MaxPageSide},
                                               {-MaxPageSide, MaxPageSide},
                                               {-MaxPageSide, MaxPageSide}};
            for (std::size_t i = 0; i < 9; ++i)
                if (!ParseInt(words[i + 1], limits[i][0], limits[i][1], values[i]))
                    return fail("bad glyph value " + words[i + 1]);
            // Read apart from the others because a frame count may use all 64 unsigned bits, more
            // than the signed values of ParseInt hold.
            std::uint64_t lastUse = 0;
            if (!Parse(words[10], lastUse))
                return fail("bad last use " + words[10]);
            FFontCharacter glyph;
            glyph.Character = static_cast<wchar_t>(values[0]);
            glyph.StartU = static_cast<std::int32_t>(values[1]);
            glyph.StartV = static_cast<std::int32_t>(values[2]);
            glyph.USize = static_cast<std::int32_t>(values[3]);
            glyph.VSize = static_cast<std::int32_t>(values[4]);
            glyph.TextureIndex = static_cast<std::uint8_t>(values[5]);
            glyph.A = static_cast<std::int32_t>(values[6]);
            glyph.B = static_cast<std::int32_t>(values[7]);
            glyph.C = static_cast<std::int32_t>(values[8]);
            // A character may have one record only. The two pushes below must stay together, since
            // a glyph and its last use are matched by index.
            if (!characters.insert(glyph.Character).second)
                return fail("character " + words[1] + " has two glyphs");
            record.Glyphs.push_back(glyph);
            record.LastUse.push_back(lastUse);
            continue;
        }
        // Page and Glyph lines have already gone on to the next line, so their repeats never reach
        // this test.
        if (!given.insert(key).second)
            return fail(key + " given twice");
        std::string why;
        if (!ReadSetting(key, words, line, record, why))
            return fail(why);
        heightGiven = heightGiven || key == "Height";
        named = named || key == "FontName";
    }
    // Reached with no header only when the text is empty; otherwise the first line has settled it.
    if (!headed)
        return fail(std::string("a cached-font file begins with \"") + Header + "\"");
    // Loading takes the common page size from page 0 and depends on this check for there being
    // one.
    if (record.PageFiles.empty())
        return fail("a cached font has at least one Page");
    if (!named || !heightGiven)
        return fail("a cached font names its FontName and Height");
    // With two pages, index 1 passes and index 2 is refused.
    for (const FFontCharacter& glyph : record.Glyphs)
        if (glyph.TextureIndex >= record.PageFiles.size())
            return fail("a glyph of character " + std::to_string(static_cast<std::uint32_t>(glyph.Character)) +
                        " lies on page " + std::to_string(glyph.TextureIndex) + ", past the last page");
    aRecord = std::move(record);
    return true;
}

// Writes the record as it is, without checks; appMakeCacheFontRecord finds out whether the reader
// would take the result.
std::string appWriteCacheFontText(const FCacheFontRecord& aRecord)
{
    std::string out = std::string(Header) + "\n";
    for (const FString& page : aRecord.PageFiles)
        out += "Page " + appToUTF8(page) + "\n";
    // A glyph without a last use is written with 0, so the line still has its eleven words.
    for (std::size_t i = 0; i < aRecord.Glyphs.size(); ++i)
    {
        const FFontCharacter& glyph = aRecord.Glyphs[i];
        out += "Glyph " + std::to_string(static_cast<std::uint32_t>(glyph.Character)) + " " + std::to_string(glyph.StartU) +
               " " + std::to_string(glyph.StartV) + " " + std::to_string(glyph.USize) + " " +
               std::to_string(glyph.VSize) + " " + std::to_string(glyph.TextureIndex) + " " + std::to_string(glyph.A) +
               " " + std::to_string(glyph.B) + " " + std::to_string(glyph.C) + " " +
               std::to_string(i < aRecord.LastUse.size() ? aRecord.LastUse[i] : 0) + "\n";
    }
    out += "FontName " + appToUTF8(aRecord.FontName) + "\n";
    const auto line = [&out, &aRecord](const FNumberField& aField) {
        out += std::string(aField.Key) + " " + std::to_string(aRecord.*aField.Field) + "\n";
    };
    // The Part's order: character set, pads, height, pen, gamma, weight, switches, shadow.
    line(IntFields[0]);
    // The writer picks rows of IntFields by index: 0 to 2 are character set and pads, 3 to 6 pen,
    // page and row height, 7 weight, 8 and 9 the shadow. A row added or moved in the table must be
    // followed here, or settings go missing or change places. The reader does not depend on this
    // order.
    line(IntFields[1]);
    line(IntFields[2]);
    out += "Height " + Number(aRecord.Height) + "\n";
    for (std::size_t i = 3; i < 7; ++i)
        line(IntFields[i]);
    out += "Gamma " + Number(aRecord.Gamma) + "\n";
    line(IntFields[7]);
    for (const FSwitchField& field : SwitchFields)
        out += std::string(field.Key) + " " + (aRecord.*field.Field ? "1" : "0") + "\n";
    line(IntFields[8]);
    line(IntFields[9]);
    return out;
}

// aRecord is set only on success. It also vouches for the pages: a null one has an empty file name
// and is refused, which is why appSaveCacheFont can dereference them without a test.
bool appMakeCacheFontRecord(const UARVCacheFont& aFont, FCacheFontRecord& aRecord, std::string& aError)
{
    FCacheFontRecord record;
    if (aFont.FontName.empty() || !IsWritableName(aFont.FontName))
    {
        aError = "the face name \"" + appToUTF8(aFont.FontName) + "\" cannot be written (empty, or a control character)";
        return false;
    }
    if (aFont.Textures.empty() || aFont.Textures.size() > MaxCacheFontPages)
    {
        aError = "a saved font has 1 to " + std::to_string(MaxCacheFontPages) + " pages";
        return false;
    }
    record = RecordOf(aFont);
    for (const FString& file : record.PageFiles)
        if (PageFileProblem(file) != nullptr)
        {
            aError = "the page " + appToUTF8(file) + " has no name a file can take";
            return false;
        }
    // What the reader would refuse is not written.
    std::string problem;
    // Catches what the tests above let through. A face name of spaces only is not empty and has no
    // control character, but trims to nothing in the reader; a height of 2000 fails the reader's
    // range.
    FCacheFontRecord checked;
    if (!appReadCacheFontText(appWriteCacheFontText(record), checked, problem))
    {
        aError = "the font cannot be written as it stands (" + problem + ")";
        return false;
    }
    aRecord = std::move(record);
    return true;
}

// Loading resolves its path with the same call and extension, so both arrive at the same file for
// the same path.
bool appCacheFontFile(const UObject& aFont, std::filesystem::path& aFile, std::string& aError)
{
    return FObjectPath::Resolve(aFont.GetPathName(), ".font", aFile, aError);
}

// The font is checked before the first write, and the text goes last, after every page it names is
// on disk. When a page fails, the function leaves without touching the font's text file, and the
// glyph records in memory stay.
bool appSaveCacheFont(UARVCacheFont& aFont, std::string& aError)
{
    FCacheFontRecord record;
    std::filesystem::path file;
    if (!appMakeCacheFontRecord(aFont, record, aError) || !appCacheFontFile(aFont, file, aError))
        return false;
    std::error_code code;
    // The overload with an error code does not throw; the code is not read.
    std::filesystem::create_directories(file.parent_path(), code);
    for (std::size_t i = 0; i < aFont.Textures.size(); ++i)
    {
        // A page made without a source (by code) is saved as it stands.
        std::vector<std::uint8_t> encoded;
        // The stored source is preferred to the page's pixels because the cache draws its glyphs
        // into those pixels. A page with a source is therefore saved without the glyphs rendered
        // since.
        const std::vector<std::uint8_t>* source = i < aFont.PageSources.size() ? &aFont.PageSources[i] : nullptr;
        if (source == nullptr || source->empty())
        {
            const UTexture2D& page = *aFont.Textures[i];
            FImageRGBA8 image{page.GetSizeX(), page.GetSizeY(), page.GetPixels()};
            if (!appEncodePNG(image, encoded, aError))
            {
                aError = appToUTF8(record.PageFiles[i]) + ": " + aError;
                return false;
            }
            source = &encoded;
        }
        const std::string bytes(source->begin(), source->end());
        if (!appSaveFileReplacing((file.parent_path() / appToUTF8(record.PageFiles[i])).string(), bytes, aError))
            return false;
    }
    if (!appSaveFileReplacing(file.string(), appWriteCacheFontText(record), aError))
        return false;
    // The text above already holds the records. Emptying them here means that glyph indices handed
    // out before the save are no longer valid and must be asked for again.
    aFont.ResetCache();
    return true;
}

// Gives the font already in memory when there is one, otherwise reads it from disk; null with
// aError set on failure. A font made here is rooted, so the caller does not own it.
UARVCacheFont* appLoadCacheFont(const FString& aPath, std::string& aError)
{
    std::vector<FString> elements;
    // Splits at the dots: "UI.Fonts.Body" gives package, group and name. Two dots in a row leave
    // an empty element, which still counts.
    for (std::size_t start = 0;;)
    {
        const std::size_t dot = aPath.find(L'.', start);
        elements.push_back(aPath.substr(start, dot == FString::npos ? FString::npos : dot - start));
        if (dot == FString::npos)
            break;
        start = dot + 1;
    }
    if (elements.size() < 2 || elements.size() > 3)
    {
        aError = "bad font path '" + appToUTF8(aPath) + "': Package.Name or Package.Group.Name";
        return nullptr;
    }
    std::filesystem::path file;
    // Comes before the package is looked up, so a path that is refused here creates no package.
    if (!FObjectPath::Resolve(aPath, ".font", file, aError))
        return nullptr;
    UPackage* package = UPackage::FindOrCreate(elements[0]);
    UObject* outer = package == nullptr ? nullptr
                     : elements.size() == 3 ? appMaterialGroup(*package, elements[1])
                                            : static_cast<UObject*>(package);
    if (outer == nullptr)
    {
        aError = "bad font path '" + appToUTF8(aPath) + "': its package or group is another kind of object";
        return nullptr;
    }
    const FName name(elements.back());
    // The object in memory wins and the file is not read, so changes not yet saved survive a
    // second load and both callers share one font.
    if (UObject* existing = UObject::StaticFindObject(nullptr, outer, name))
    {
        if (auto* font = dynamic_cast<UARVCacheFont*>(existing))
            return font;
        aError = appToUTF8(aPath) + " is another kind of object";
        return nullptr;
    }

    const std::string fileName = file.string();
    std::string text;
    if (!appReadFileBytes(fileName, MaxFileBytes, text, aError))
        return nullptr;
    FCacheFontRecord record;
    if (!appReadCacheFontText(text, record, aError))
    {
        aError = fileName + ": " + aError;
        return nullptr;
    }
    // Every page read and checked before anything is made.
    std::vector<FImageRGBA8> pages(record.PageFiles.size());
    // The compressed bytes are kept next to the decoded pixels because AddPage takes both, and a
    // later save writes these bytes back.
    std::vector<std::vector<std::uint8_t>> sources(record.PageFiles.size());
    for (std::size_t i = 0; i < record.PageFiles.size(); ++i)
    {
        const std::filesystem::path pageFile = file.parent_path() / appToUTF8(record.PageFiles[i]);
        const auto failPage = [&](const std::string& aWhy) {
            aError = fileName + ": page " + appToUTF8(record.PageFiles[i]) + ": " + aWhy;
            return nullptr;
        };
        if (const std::string problem = appLinkProblem(pageFile, file.parent_path()); !problem.empty())
            return failPage(problem);
        std::string bytes, why;
        std::error_code code;
        // Asked separately to give a plain message; a query that fails counts as a missing file.
        if (!std::filesystem::exists(pageFile, code))
            return failPage("no such file");
        if (!appReadFileBytes(pageFile.string(), MaxPageBytes, bytes, why))
            return failPage(why);
        sources[i].assign(bytes.begin(), bytes.end());
        if (!appDecodePNG(sources[i], pages[i], why))
            return failPage("not a PNG image that can be read (" + why + ")");
        if (pages[i].SizeX > MaxPageSide || pages[i].SizeY > MaxPageSide)
            return failPage("larger than " + std::to_string(MaxPageSide) + " pixels on a side");
        // Page 0 is decoded in the first round, where it is compared with itself. Sharing one size
        // lets the glyph check below use page 0 for every glyph.
        if (pages[i].SizeX != pages[0].SizeX || pages[i].SizeY != pages[0].SizeY)
            return failPage(std::to_string(pages[i].SizeX) + "x" + std::to_string(pages[i].SizeY) + " where the first page is " +
                            std::to_string(pages[0].SizeX) + "x" + std::to_string(pages[0].SizeY) +
                            ": a font's pages share one size");
    }
    // A glyph may end exactly at the edge: on a page 256 wide, u 248 with width 8 gives 256 and
    // passes, u 249 gives 257 and fails. The reader holds each term to 4096, so the sums cannot
    // overflow.
    for (const FFontCharacter& glyph : record.Glyphs)
        if (glyph.StartU + glyph.USize > pages[0].SizeX || glyph.StartV + glyph.VSize > pages[0].SizeY)
        {
            aError = fileName + ": the glyph of character " + std::to_string(static_cast<std::uint32_t>(glyph.Character)) +
                     " lies outside its page";
            return nullptr;
        }

    // The last step that can refuse the load. Earlier failures return before this point and leave
    // no half-filled font under the name.
    auto* font = ConstructObject<UARVCacheFont>(UARVCacheFont::StaticClass(), outer, name);
    if (font == nullptr)
    {
        aError = appToUTF8(aPath) + ": the font object could not be made";
        return nullptr;
    }
    // Rooted like every asset loaded from the content until its package goes.
    font->AddToRoot();
    for (std::size_t i = 0; i < pages.size(); ++i)
    {
        const FString& pageFile = record.PageFiles[i];
        // Cuts ".png" off, so "Body_PageA.png" gives the page "Body_PageA". The sizes are members
        // apart from Pixels, so moving the pixels in the same call does not disturb them.
        font->AddPage(pageFile.substr(0, pageFile.size() - 4), pages[i].SizeX, pages[i].SizeY, std::move(pages[i].Pixels),
                      std::move(sources[i]));
    }
    // Takes over the face settings only. The pen, current page, row height and glyph lines of the
    // file have been checked but are not restored.
    ApplySettings(record, *font);
    // The records came with the file; like every serialization, loading
    // leaves the cache empty.
    font->ResetCache();
    return font;
}

// The settings a user may change. PenX, PenY, CurrentPage and RowHeight are left out on purpose of
// safety for the cache: ReadSetting would accept them, and this list is what makes
// appSetCacheFontSetting refuse them.
const std::vector<std::string>& appCacheFontSettingKeys()
{
    static const std::vector<std::string> keys{"FontName", "Height",     "XPad",      "YPad",        "Gamma",
                                               "Weight",   "AntiAlias",  "Italic",    "Underline",   "CharacterSet",
                                               "DropShadowX", "DropShadowY"};
    return keys;
}

// Writes the whole font as text and returns the rest of the first line that starts with the key
// and a space: "Height 16" gives "16". The value so has the spelling of the file and can be passed
// back to appSetCacheFontSetting. A key with no line gives an empty string.
FString appGetCacheFontSetting(const UARVCacheFont& aFont, const std::string& aKey)
{
    const std::string text = appWriteCacheFontText(RecordOf(aFont));
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        if (line.compare(0, aKey.size() + 1, aKey + " ") == 0)
            return appFromUTF8(line.substr(aKey.size() + 1));
    return {};
}

// Validates on a copy first, so a refused value leaves the font and its cache alone. An accepted
// value empties the cache even when it equals the old one.
bool appSetCacheFontSetting(UARVCacheFont& aFont, const std::string& aKey, const FString& aText, std::string& aError,
                            const std::function<void()>& aAboutToChange)
{
    const auto& keys = appCacheFontSettingKeys();
    if (std::find(keys.begin(), keys.end(), aKey) == keys.end())
    {
        aError = "unknown setting " + aKey;
        return false;
    }
    const std::string value = appToUTF8(aText);
    if (!IsWritableName(aText))
    {
        aError = aKey + " takes no control character";
        return false;
    }
    // Starts from the font's present settings because ApplySettings writes all of them; those not
    // named by aKey get their own value back.
    FCacheFontRecord record = RecordOf(aFont);
    const std::string line = aKey + " " + value;
    // The value is put in the form of a file line, so the ranges of the file apply: "Height 0" is
    // refused here just as it is when loading.
    if (!ReadSetting(aKey, Words(line), line, record, aError))
        return false;
    // Called once the value is accepted and before anything changes, so the callback still sees
    // the old settings. It is not called for a refused value.
    if (aAboutToChange)
        aAboutToChange();
    // The cached glyphs were drawn with the old settings.
    aFont.flushCache();
    // Follows the flush, which has closed the face, so the next glyph opens it again with the new
    // settings.
    ApplySettings(record, aFont);
    return true;
}
