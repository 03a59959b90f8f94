/*
 * Derives a piece's name and lower-case model path from the level package and piece number alone,
 * so code that writes a piece and code that refers to it reach the same path.
 */
#include "editor/export/ExportPieces.h"

#include "entities/BWResDir.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPackage.h"

#include <algorithm>

FString ExportPieceName(const FString& aLevelPackage, std::size_t aIndex)
{
    return FString(LevelModelName) + L"_" + aLevelPackage + L"-" + std::to_wstring(aIndex);
}

std::string ExportPieceResource(const FString& aLevelPackage, std::size_t aIndex)
{
    // The model's own resource with its name cut off gives the folder.
    const FString modelPath = GetBWResourcePath(aLevelPackage + L"." + LevelModelName);
    const FString folder = modelPath.substr(0, modelPath.find(LevelModelName));
    // Lower-casing comes last so that it covers the package and piece name too: package "Arena",
    // piece 3, ends in "model_arena-3.model".
    return ExportLowerPath(appToUTF8(folder + ExportPieceName(aLevelPackage, aIndex)) + ".model");
}

std::string ExportLowerPath(std::string aPath)
{
    // Bytes of multi-byte UTF-8 characters lie outside 'A' to 'Z' and pass unchanged.
    std::transform(aPath.begin(), aPath.end(), aPath.begin(), [](char aCharacter) {
        return aCharacter >= 'A' && aCharacter <= 'Z' ? static_cast<char>(aCharacter - 'A' + 'a') : aCharacter;
    });
    return aPath;
}

FString ExportLevelPackage(const ULevel& aLevel)
{
    if (aLevel.Package != nullptr)
        return aLevel.Package->GetName();
    const UPackage* package = appGetOutermostPackage(&aLevel);
    return package != nullptr ? package->GetName() : aLevel.GetName();
}
