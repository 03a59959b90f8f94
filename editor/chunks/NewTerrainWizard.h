// The new-terrain wizard's finish for chunked worlds, without its windows: a
// rectangle of chunk maps copied from the chunk template (each attached and
// loaded), then the chunk maps and the persistent map
// "<MapPath>/<prefix>/<prefix>.umap" saved. A world that is chunked already
// gains the chunks; a new world may not take the name of a map that exists.
// Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <vector>

class FEditorUI;
class UUnrealEdEngine;

// The first page's fields as typed.
struct FNewTerrainFields
{
    FString X = L"0.0";
    FString Y = L"0.0";
    FString Z = L"0.0";
    FString XChunks = L"1";
    FString YChunks = L"1";
    FString Prefix;
};

// False when nothing was made: bad input ("Error_InvalidInput"), no prefix
// ("Error_MissingMapRootName") or the name of an existing map for a new
// world ("Error_MapNameExists"), shown on aUI. aProgress receives the
// "Creating Map n of m" lines.
bool FinishNewTerrainWizard(UUnrealEdEngine& aEditor, FEditorUI& aUI, const FNewTerrainFields& aFields,
                            std::vector<FString>& aProgress);
