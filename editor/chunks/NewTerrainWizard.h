// The new-terrain wizard's finish for chunked worlds, without its windows: a
// rectangle of chunk maps copied from the chunk template (each attached and
// loaded), then the chunk maps and the persistent map
// "<MapPath>/<prefix>/<prefix>.umap" saved. A world that is chunked already
// gains the chunks; a new world may not take the name of a map that exists.
// Main thread only.
#pragma once

#include "platform/engine/Core.h"
#include "platform/engine/UnTerrain.h"

#include <optional>
#include <vector>

class FEditorUI;
class UUnrealEdEngine;

// A layer the second page offers for every new terrain: one of the layers
// of the terrains in memory, shown "<priority> - <texture>".
struct FNewTerrainLayerChoice
{
    FString Label;
    FTerrainLayer Layer;
};
// Each distinct layer (texture, priority, mapping) once, by ascending
// priority, then texture; "None" is not among them.
std::vector<FNewTerrainLayerChoice> ListTerrainLayerSetups();

// Where the finish tells of its progress: the progress list (cleared and
// shown first, hidden at the end), the editor's status line and the slow
// task around the saves.
class FNewTerrainProgress
{
public:
    virtual ~FNewTerrainProgress() = default;
    virtual void ShowList() = 0;
    virtual void Status(const FString& aText) = 0;
    virtual void BeginSlowTask(const FString& aTitle) = 0;
    virtual void EndSlowTask() = 0;
    virtual void HideList() = 0;
};

// The first page's fields as typed.
struct FNewTerrainFields
{
    FString X = L"0.0";
    FString Y = L"0.0";
    FString Z = L"0.0";
    FString XChunks = L"1";
    FString YChunks = L"1";
    FString Prefix;
    // The layer put on every new terrain (appended to its list); none: no layer.
    std::optional<FTerrainLayer> LayerSetup;
};

// False when nothing was made: bad input ("Error_InvalidInput"), no prefix
// ("Error_MissingMapRootName") or the name of an existing map for a new
// world ("Error_MapNameExists"), shown on aUI. Otherwise the world (its
// persistent level and package) takes the prefix's name, then aProgress
// hears "Creating Map n of m" per chunk, and "Saving sub levels" and
// "Saving persistent level" inside the slow task "RefactorLevelChunks".
bool FinishNewTerrainWizard(UUnrealEdEngine& aEditor, FEditorUI& aUI, const FNewTerrainFields& aFields,
                            FNewTerrainProgress& aProgress);
