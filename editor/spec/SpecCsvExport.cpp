/*
 * Builds one table of spawn points per spawn set and saves it. ExportSpawnPoints first gathers the
 * spec actors of the loaded levels into one FSpecSetMap, so a set spread over several levels still
 * gives one file, then turns a group at a time into text, a file name and bytes. A group without
 * spawn points makes no file, and one that fails adds its reason to the problem list while the
 * others go on.
 */
#include "editor/spec/SpecCsvExport.h"

#include "platform/engine/UnFileWrite.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnWorld.h"
#include "world/ARVCoverNodeComponent.h"
#include "world/ARVSpecActors.h"

#include <algorithm>
#include <charconv>

namespace
{
    // 250 units become 2.5 metres.
    constexpr float UnitsToMetres = 0.01f;
    // Rotation units (65536 a turn) to degrees, then degrees to radians;
    // the yaw is not wrapped into one turn.
    constexpr float RotationUnitsToDegrees = 0.005493164f;
    // A yaw of 16384 gives 90 degrees, about 1.570796 radians; 81920, a full turn more, gives
    // about 7.853982.
    constexpr float DegreesToRadians = 0.017453292f;

    // Ends in a comma like the rows, where AppendCsvField puts one after each field.
    const wchar_t* const SpawnPointHeader =
        L"SpawnPointXPosition,SpawnPointYPosition,SpawnPointZPosition,OrientationRadians,\n";
    const FString CsvExtension = L".csv";
}

void AppendCsvField(float aValue, FString& aText)
{
    // Wide enough for any float in fixed notation with six decimals.
    char digits[64];
    // The longest finite value takes 47 characters: sign, 39 digits, point and six decimals. No
    // terminator is written, so result.ptr marks the end.
    const auto result =
        std::to_chars(digits, digits + sizeof(digits), static_cast<double>(aValue), std::chars_format::fixed, 6);
    aText.append(digits, result.ptr);
    aText += L',';
}

FSpecSetMap::FGroup& FSpecSetMap::FindOrAdd(const FString& aName)
{
    for (FGroup& group : Groups)
        if (SameTextNoCase(group.Name, aName))
            return group;
    // Growing Groups can move its elements, so a reference returned earlier must not be kept
    // across another call.
    Groups.push_back(FGroup{aName, {}});
    return Groups.back();
}

void CollectSpecActorsBySet(const ULevel& aLevel, FSpecSetMap& aMap)
{
    for (AActor* actor : aLevel.GetActors())
        if (actor != nullptr && actor->IsA(AARVSpecActor::StaticClass()))
            aMap.FindOrAdd(static_cast<AARVSpecActor*>(actor)->SpawnSetName).Actors.push_back(actor);
}

int AppendSpawnPointRows(const std::vector<AActor*>& aActors, FString& aText)
{
    int rows = 0;
    for (const AActor* actor : aActors)
    {
        if (actor == nullptr || !actor->IsA(AARVSpecSpawnPoint::StaticClass()))
            continue;
        AppendCsvField(actor->Location.Z * UnitsToMetres, aText);
        AppendCsvField(actor->Location.X * UnitsToMetres, aText);
        AppendCsvField(actor->Location.Y * UnitsToMetres, aText);
        AppendCsvField(static_cast<float>(actor->Rotation.Yaw) * RotationUnitsToDegrees * DegreesToRadians, aText);
        aText += L'\n';
        ++rows;
    }
    return rows;
}

bool SpecCsvFileName(const FString& aChosenPath, const FString& aSetName, FString& aFile, FString& aError)
{
    // A separator or ".." could lead out of the chosen folder.
    const bool control = std::any_of(aSetName.begin(), aSetName.end(), [](wchar_t aC) { return aC < 0x20 || aC == 0x7f; });
    if (control || aSetName.find_first_of(L"/\\") != FString::npos || aSetName.find(L"..") != FString::npos)
    {
        aError = L"The spawn set \"" + aSetName + L"\" cannot be part of a file name; its spawn points were not exported.";
        return false;
    }
    const std::size_t extension = aChosenPath.rfind(CsvExtension);
    // For set Alpha, out.csv and out both give outAlpha.csv, while a.csv.txt, where the extension
    // is not last, gives a.csv.txtAlpha.csv. An empty set name leaves out.csv as it is.
    const bool ends = extension != FString::npos && extension + CsvExtension.size() == aChosenPath.size();
    aFile = (ends ? aChosenPath.substr(0, extension) : aChosenPath) + aSetName + CsvExtension;
    return true;
}

std::string EncodeSavedText(const FString& aText)
{
    std::string bytes;
    // A single character of 256 or more switches the whole text to two-byte units; empty text
    // gives no bytes at all.
    if (std::all_of(aText.begin(), aText.end(), [](wchar_t aC) { return static_cast<std::uint32_t>(aC) < 256; }))
    {
        for (wchar_t c : aText)
            bytes += static_cast<char>(c);
        return bytes;
    }
    bytes = "\xFF\xFE";
    const auto unit = [&bytes](std::uint32_t aUnit) {
        bytes += static_cast<char>(aUnit & 0xff);
        bytes += static_cast<char>((aUnit >> 8) & 0xff);
    };
    for (wchar_t c : aText)
    {
        const auto code = static_cast<std::uint32_t>(c);
        // Characters past the basic plane take a surrogate pair.
        if (code >= 0x10000)
        {
            // U+1F600 leaves F600 after the subtraction, giving D83D and DE00, stored as 3D D8 00
            // DE.
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3ff));
        }
        else
            unit(code);
    }
    return bytes;
}

int ExportSpawnPoints(UWorld& aWorld, const FString& aChosenPath, std::vector<FString>& aProblems)
{
    FSpecSetMap map;
    for (const ULevel* level : aWorld.GetLevels())
        if (level != nullptr)
            CollectSpecActorsBySet(*level, map);
    int written = 0;
    for (const FSpecSetMap::FGroup& group : map.Groups)
    {
        FString text = SpawnPointHeader;
        // The text already holds the header, so the row count, not the length, tells whether there
        // is anything to save.
        if (AppendSpawnPointRows(group.Actors, text) == 0)
            continue;
        FString file;
        FString error;
        if (!SpecCsvFileName(aChosenPath, group.Name, file, error))
        {
            aProblems.push_back(error);
            continue;
        }
        if (SaveCsvText(file, text, aProblems))
            ++written;
    }
    return written;
}

bool SaveCsvText(const FString& aFile, const FString& aText, std::vector<FString>& aProblems)
{
    std::string error;
    if (appSaveFileReplacing(appToUTF8(aFile), EncodeSavedText(aText), error))
        return true;
    aProblems.push_back(aFile + L" was not written: " + appFromUTF8(error));
    return false;
}
