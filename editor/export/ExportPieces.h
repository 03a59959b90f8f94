// The pieces a level's brush model was cut into for the export: one entry
// per piece in piece order, its engine-space centre and whether its files
// were written. The exporter owns the list; the level-model export fills it
// and the chunk writer turns the written pieces into model entries. A piece
// keeps its number whether or not it was written.
#pragma once

#include "platform/engine/Core.h"
#include "platform/engine/UnMath.h"

#include <cstdint>
#include <string>
#include <vector>

class ULevel;

struct FExportPiece
{
    FVector Position;
    bool bWritten = false;
};
using FExportPieces = std::vector<FExportPiece>;

// The name of a level's brush model, as its piece files are named after it.
inline constexpr const wchar_t* LevelModelName = L"Model";

// "Model_<package>-<index>": the piece's name, and so its files' names.
FString ExportPieceName(const FString& aLevelPackage, std::size_t aIndex);
// Its model resource: "models/<package>/model_<package>-<index>.model",
// lower-case as every path the export writes.
std::string ExportPieceResource(const FString& aLevelPackage, std::size_t aIndex);
// The package a level's pieces are named after.
FString ExportLevelPackage(const ULevel& aLevel);
// The text lower-cased, ASCII letters only (resource paths).
std::string ExportLowerPath(std::string aPath);
