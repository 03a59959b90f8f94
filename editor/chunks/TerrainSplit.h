// Cutting a chunk's terrain of 100 x 100 patches into 10 x 10 pieces of
// 10 x 10 patches each, named "<name>_<column>-<row>" ("T_0-0" ... "T_9-9",
// the terrain itself becoming "T_0-0"): the "MAP SPLIT_TO_10x10" command.
// Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <cstddef>
#include <vector>

class ATerrain;
class FEditorUI;
class FOutputDevice;
class UUnrealEdEngine;

struct FTerrainSplitGrid
{
    static constexpr int Pieces = 10;
    static constexpr int PatchesPerPiece = 10;
    // A chunk's terrain: one piece per 10 x 10 patches.
    static constexpr int SplitPatches = Pieces * PatchesPerPiece;
};

// The pieces made (a cut the terrain refuses is passed over).
std::size_t SplitTerrainTo10x10(ATerrain& aTerrain);
// The selected terrains of 100 x 100 patches are split, each other selected
// one told "Selected Terrain can not be split it is not a 100x100 chunk";
// with none selected, aUI is asked whether to split every such terrain of
// the world (without aUI nothing is split). Messages go to aUI, or aOut.
void SplitAllTerrainsTo10x10(UUnrealEdEngine& aEditor, FEditorUI* aUI, FOutputDevice& aOut);
// The UI that "MAP SPLIT_TO_10x10" asks while a menu command runs it; none
// for a typed command.
void SetTerrainSplitUI(FEditorUI* aUI);
// The exec handler.
bool SplitTerrainCommand(const std::vector<FString>& aArguments, FOutputDevice& aOut);
