/*
 * Turns the request file into a checked FWorldBrowserRequest. ReadWorldBrowserRequest reads the
 * file with a size bound and hands the text to ParseWorldBrowserRequest, which cuts the first line
 * into fields, checks their lengths and passes them to the parser of the mode. The helpers return
 * false with a reason in aError, and the first failure ends the parse. Some parsers take an empty
 * aError to mean that fields were missing, so a caller must pass it in empty. After a failed parse
 * aOut may be partly filled and must not be used.
 */
#include "editor/chunks/WorldBrowserRequest.h"

#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnChunkGrid.h"
#include "platform/engine/UnFileRead.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnObjectPath.h"

#include <cctype>
#include <cwctype>
#include <filesystem>
#include <limits>

static_assert(FWorldBrowserLimits::MaxCreateCells == FMapLimits::MaxStreamingLevels);

namespace
{
    // Both strings must end together: "-" against "-w" leaves the loop with i at 1 and fails the
    // last test. The casts are needed because std::tolower is undefined for a negative char.
    bool SameNoCase(const std::string& aLeft, const char* aRight)
    {
        std::size_t i = 0;
        for (; i < aLeft.size() && aRight[i] != '\0'; ++i)
            if (std::tolower(static_cast<unsigned char>(aLeft[i])) != std::tolower(static_cast<unsigned char>(aRight[i])))
                return false;
        return i == aLeft.size() && aRight[i] == '\0';
    }

    // The result has at least one field: "a|b|" gives "a", "b" and "", and an empty line gives one
    // empty field.
    std::vector<std::string> SplitFields(const std::string& aText)
    {
        std::string line = aText.substr(0, aText.find('\n'));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (;;)
        {
            const std::size_t bar = line.find('|', start);
            fields.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (bar == std::string::npos)
                return fields;
            start = bar + 1;
        }
    }

    bool CheckName(const std::string& aField, const char* aWhat, FString& aOut, std::string& aError)
    {
        const FString name = appFromUTF8(aField);
        if (const char* problem = FObjectPath::ElementProblem(name))
        {
            aError = std::string(aWhat) + " '" + aField + "': " + problem;
            return false;
        }
        aOut = name;
        return true;
    }

    // The chunk maps' names must be acceptable names too.
    bool CheckPrefix(const std::string& aField, FString& aOut, std::string& aError)
    {
        if (!CheckName(aField, "prefix", aOut, aError))
            return false;
        if (const char* problem = FObjectPath::ElementProblem(FChunkGrid::MapName(aOut, 0, 0)))
        {
            aError = "prefix '" + aField + "' gives chunk maps no acceptable name: " + problem;
            return false;
        }
        return true;
    }

    // A map folder under MapPath, written with either separator, MapPath
    // itself leading or not.
    bool CheckFolder(const std::string& aField, FString& aOut, std::string& aError)
    {
        // The folder is rebuilt from MapPath and the checked elements, so the result begins with
        // MapPath in its own spelling. With MapPath "Maps", both "maps\W" and "W" become "Maps/W".
        const FString mapPath = UUnrealEdEngine::GetMapPath();
        FString folder = mapPath;
        std::size_t start = 0;
        bool first = true;
        const FString field = appFromUTF8(aField);
        while (start <= field.size())
        {
            const std::size_t end = field.find_first_of(L"/\\", start);
            const FString element = field.substr(start, end == FString::npos ? FString::npos : end - start);
            // After the last element start becomes size() + 1, which ends the loop. After a
            // trailing separator it equals size(), so one more, empty, element is still checked.
            start = end == FString::npos ? field.size() + 1 : end + 1;
            // Only the first element may stand for MapPath, so "Maps/Maps" keeps its second "Maps"
            // as a folder below it. The sizes are compared first because std::equal reads as many
            // characters of mapPath as element has.
            if (first && element.size() == mapPath.size() &&
                std::equal(element.begin(), element.end(), mapPath.begin(),
                           [](wchar_t aA, wchar_t aB) { return std::towupper(aA) == std::towupper(aB); }))
            {
                first = false;
                continue;
            }
            first = false;
            if (const char* problem = FObjectPath::ElementProblem(element))
            {
                aError = "folder '" + aField + "': " + problem;
                return false;
            }
            folder += L"/" + element;
        }
        aOut = folder;
        return true;
    }

    // Optional blanks and sign, then digits up to the first other
    // character; none reads as 0. An index the chunk grid cannot hold is
    // refused.
    bool ParseIndex(const std::string& aField, std::int16_t& aOut, std::string& aError)
    {
        std::size_t i = 0;
        while (i < aField.size() && std::isspace(static_cast<unsigned char>(aField[i])))
            ++i;
        bool negative = false;
        if (i < aField.size() && (aField[i] == '+' || aField[i] == '-'))
            negative = aField[i++] == '-';
        std::int32_t value = 0;
        for (; i < aField.size() && std::isdigit(static_cast<unsigned char>(aField[i])); ++i)
        {
            value = value * 10 + (aField[i] - '0');
            // Testing after each digit keeps value from overflowing: it is at most 32768 before a
            // step and 327689 after it. 32768 itself must pass here because "-32768" is a valid
            // index.
            if (value > 32768)
            {
                aError = "index '" + aField + "' is outside the chunk grid";
                return false;
            }
        }
        value = negative ? -value : value;
        // "32768" without a minus sign is caught here, while -32768 fits. "12x" gives 12, since
        // reading stopped at the 'x'.
        if (value > std::numeric_limits<std::int16_t>::max())
        {
            aError = "index '" + aField + "' is outside the chunk grid";
            return false;
        }
        aOut = static_cast<std::int16_t>(value);
        return true;
    }

    // The limit follows from a field's position, so this must agree with the layouts that
    // ParseEdit and ParseCreate read. The whole line is checked, so an overlong field behind the
    // last record refuses the request too.
    bool CheckLengths(const std::vector<std::string>& aFields, EWorldBrowserMode aMode, std::string& aError)
    {
        for (std::size_t i = 0; i < aFields.size(); ++i)
        {
            // The records of an edit request start at index 5 and take five fields each: 5 and 10
            // hold file names, 6 to 9 and 11 to 14 the edge marks with their short limit.
            std::size_t limit = FWorldBrowserLimits::MaxField;
            if (i == 2 && (aMode == EWorldBrowserMode::Edit || aMode == EWorldBrowserMode::Create))
                limit = FWorldBrowserLimits::MaxFolderField;
            else if (aMode == EWorldBrowserMode::Edit && i >= 5 && (i - 5) % 5 != 0)
                limit = FWorldBrowserLimits::MaxEdgeField;
            if (aFields[i].size() > limit)
            {
                aError = "field " + std::to_string(i + 1) + " is longer than " + std::to_string(limit) + " characters";
                return false;
            }
        }
        return true;
    }

    bool ParseEdit(const std::vector<std::string>& aFields, FWorldBrowserRequest& aOut, std::string& aError)
    {
        // The size test must come first, since the calls after it index up to aFields[4].
        if (aFields.size() < 5 || !CheckFolder(aFields[2], aOut.Folder, aError) ||
            !CheckName(aFields[4], "map", aOut.MapName, aError))
        {
            if (aError.empty())
                aError = "an edit request names a folder and a map";
            return false;
        }
        // The loop ends at an empty file field or at a record of fewer than five fields: with 12
        // fields, 5 to 9 form one record and 10 and 11 are left out.
        for (std::size_t i = 5; i + 4 < aFields.size() && !aFields[i].empty(); i += 5)
        {
            FWorldBrowserChunk chunk;
            FString name;
            if (!CheckName(aFields[i].substr(0, aFields[i].find('.')), "chunk map", name, aError))
                return false;
            if (!FChunkGrid::ParseIndices(name, chunk.X, chunk.Y))
            {
                aError = "chunk map '" + aFields[i] + "' does not end in its chunk's indices";
                return false;
            }
            chunk.PackageName = aOut.Folder + L"/" + name;
            // Text other than the mark, an empty field included, leaves the edge false and is no
            // error.
            chunk.bWest = SameNoCase(aFields[i + 1], "-w");
            chunk.bNorth = SameNoCase(aFields[i + 2], "-n");
            chunk.bEast = SameNoCase(aFields[i + 3], "-e");
            chunk.bSouth = SameNoCase(aFields[i + 4], "-s");
            aOut.Chunks.push_back(std::move(chunk));
        }
        return true;
    }

    bool ParseCreate(const std::vector<std::string>& aFields, FWorldBrowserRequest& aOut, std::string& aError)
    {
        if (aFields.size() < 4 || !CheckFolder(aFields[2], aOut.Folder, aError) ||
            !CheckPrefix(aFields[3], aOut.Prefix, aError))
        {
            if (aError.empty())
                aError = "a create request names a folder and a prefix";
            return false;
        }
        // An X without its Y at the end is left out, and an empty X ends the list. Repeated cells
        // are kept and count towards the limit.
        for (std::size_t i = 4; i + 1 < aFields.size() && !aFields[i].empty(); i += 2)
        {
            std::pair<std::int16_t, std::int16_t> cell;
            if (!ParseIndex(aFields[i], cell.first, aError) || !ParseIndex(aFields[i + 1], cell.second, aError))
                return false;
            if (aOut.Cells.size() == FWorldBrowserLimits::MaxCreateCells)
            {
                aError = "a create request names more than " + std::to_string(FWorldBrowserLimits::MaxCreateCells) +
                         " cells (a world holds at most that many chunks)";
                return false;
            }
            aOut.Cells.push_back(cell);
        }
        return true;
    }

    bool ParseRange(const std::vector<std::string>& aFields, FWorldBrowserRequest& aOut, std::string& aError)
    {
        if (aFields.size() < 7)
        {
            aError = "a range request has seven fields";
            return false;
        }
        // The chain stops at the first refused field, so aError holds that field's reason. A
        // minimum above its maximum is accepted here and later matches no chunk.
        return CheckFolder(aFields[0], aOut.Folder, aError) && CheckPrefix(aFields[1], aOut.Prefix, aError) &&
               CheckName(aFields[2], "map", aOut.MapName, aError) && ParseIndex(aFields[3], aOut.MinX, aError) &&
               ParseIndex(aFields[4], aOut.MaxX, aError) && ParseIndex(aFields[5], aOut.MinY, aError) &&
               ParseIndex(aFields[6], aOut.MaxY, aError);
    }
}

std::string appWorldBrowserRequestFile()
{
    const std::filesystem::path folder = std::filesystem::path(appUserDir()) / "Temp";
    std::error_code error;
    // create_directories returns true only when it made a directory, so the permissions of a
    // folder already there are not touched. Neither call throws; a folder that could not be made
    // shows up when the file is read.
    if (std::filesystem::create_directories(folder, error))
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    return (folder / "worldbrowser.txt").string();
}

bool ParseWorldBrowserRequest(const std::string& aText, EWorldBrowserMode aMode, FWorldBrowserRequest& aOut,
                              std::string& aError)
{
    aOut = FWorldBrowserRequest();
    aOut.Mode = aMode;
    const std::vector<std::string> fields = SplitFields(aText);
    if (!CheckLengths(fields, aMode, aError))
        return false;
    // A range request carries no marker or mode, so it must branch off before the header test.
    // ModeNames has no entry for it, and indexing it with Range would read past the end.
    if (aMode == EWorldBrowserMode::Range)
        return ParseRange(fields, aOut, aError);
    // Indexed by the mode's value, so the order must stay that of EWorldBrowserMode: Edit 0,
    // BuildShip 1, Create 2.
    static constexpr const char* ModeNames[] = {"edit", "buildship", "create"};
    if (fields.size() < 2 || !SameNoCase(fields[0], "WB-UNREAL") ||
        !SameNoCase(fields[1], ModeNames[static_cast<int>(aMode)]))
    {
        aError = std::string("not a WB-UNREAL ") + ModeNames[static_cast<int>(aMode)] + " request";
        return false;
    }
    switch (aMode)
    {
    case EWorldBrowserMode::Edit:
        return ParseEdit(fields, aOut, aError);
    case EWorldBrowserMode::Create:
        return ParseCreate(fields, aOut, aError);
    case EWorldBrowserMode::BuildShip:
        if (fields.size() < 4 || !CheckFolder(fields[2], aOut.Folder, aError) ||
            !CheckName(fields[3].substr(0, fields[3].find('.')), "map", aOut.MapName, aError))
        {
            if (aError.empty())
                aError = "a buildship request names a folder and a map";
            return false;
        }
        return true;
    case EWorldBrowserMode::Range:
        break;
    }
    return false;
}

EWorldBrowserRead ReadWorldBrowserRequest(EWorldBrowserMode aMode, FWorldBrowserRequest& aOut)
{
    const std::string file = appWorldBrowserRequestFile();
    std::string text;
    std::string reason;
    const EFileRead read = appReadBoundedFile(file, FWorldBrowserLimits::MaxFileBytes, text, reason);
    // A missing file is reported to the caller without a log line, unlike a refusal.
    if (read == EFileRead::Missing)
        return EWorldBrowserRead::Missing;
    if (read == EFileRead::Refused)
    {
        debugf("Warning", "%s refused: %s", file.c_str(), reason.c_str());
        return EWorldBrowserRead::Refused;
    }
    std::string error;
    if (!ParseWorldBrowserRequest(text, aMode, aOut, error))
    {
        debugf("Warning", "%s refused: %s", file.c_str(), error.c_str());
        return EWorldBrowserRead::Refused;
    }
    return EWorldBrowserRead::Read;
}
