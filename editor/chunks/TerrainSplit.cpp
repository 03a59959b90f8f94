/*
 * Cuts terrains into a square grid of smaller ones and names the pieces by column and row.
 * SplitTerrainCommand passes the UI kept in GSplitUI to SplitAllTerrainsTo10x10, which splits the
 * selected terrains or, when none is selected, asks before splitting those of the whole world.
 * SplitTerrainTo10x10 does the cutting and does not test the size itself, so its callers here ask
 * IsSplittable first.
 */
#include "editor/chunks/TerrainSplit.h"

#include "editor/EditorUI.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdExec.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnWorld.h"

#include <vector>

namespace
{
    // Not owned. While it is null, messages go to the command's output and the whole-world
    // question counts as no.
    FEditorUI* GSplitUI = nullptr;

    void Name(ATerrain& aPiece, const FString& aBase, int aColumn, int aRow)
    {
        // Base Terrain_0, column 2, row 1 gives Terrain_0_2-1.
        const FString name = aBase + L"_" + std::to_wstring(aColumn) + L"-" + std::to_wstring(aRow);
        if (!aPiece.Rename(FName(name)))
            debugf("Warning", "A terrain piece could not be named %s", appToUTF8(name).c_str());
    }

    bool IsSplittable(const ATerrain& aTerrain)
    {
        return aTerrain.NumPatchesX() == FTerrainSplitGrid::SplitPatches &&
               aTerrain.NumPatchesY() == FTerrainSplitGrid::SplitPatches;
    }

    void Tell(FEditorUI* aUI, FOutputDevice& aOut, const FString& aText)
    {
        if (aUI != nullptr)
            aUI->ShowMessage(aText);
        else
            aOut.Log(aText);
    }

    std::vector<ATerrain*> WorldTerrains()
    {
        // The list is gathered before any splitting starts, so the walk over the world's actors is
        // over when pieces begin to appear.
        std::vector<ATerrain*> terrains;
        if (GWorld == nullptr)
            return terrains;
        for (FActorIterator it(*GWorld); it; ++it)
            if (it->IsA(ATerrain::StaticClass()))
                terrains.push_back(static_cast<ATerrain*>(*it));
        return terrains;
    }
}

std::size_t SplitTerrainTo10x10(ATerrain& aTerrain)
{
    // Copied before the first Name call, which renames aTerrain itself.
    const FString base = aTerrain.GetName();
    std::size_t pieces = 0;
    ATerrain* column = &aTerrain;
    for (int i = 0; i < FTerrainSplitGrid::Pieces && column != nullptr; ++i)
    {
        // The remaining columns are cut off before this column is cut into rows, so they stay
        // whole for their own turn. The last column has nothing left to cut off.
        ATerrain* rest = i + 1 < FTerrainSplitGrid::Pieces ? column->SplitAtPatch(FTerrainSplitGrid::PatchesPerPiece, true)
                                                            : nullptr;
        Name(*column, base, i, 0);
        ++pieces;
        ATerrain* piece = column;
        for (int j = 1; j < FTerrainSplitGrid::Pieces && piece != nullptr; ++j)
        {
            ATerrain* next = piece->SplitAtPatch(FTerrainSplitGrid::PatchesPerPiece, false);
            // A failed cut leaves the rest of this column in one piece; the next column still gets
            // its turn.
            if (next == nullptr)
                break;
            Name(*next, base, i, j);
            ++pieces;
            piece = next;
        }
        column = rest;
    }
    return pieces;
}

void SplitAllTerrainsTo10x10(UUnrealEdEngine& aEditor, FEditorUI* aUI, FOutputDevice& aOut)
{
    bool anySelected = false;
    for (ATerrain* terrain : aEditor.GetSelectedActors().GetSelectedOf<ATerrain>())
    {
        anySelected = true;
        if (IsSplittable(*terrain))
            SplitTerrainTo10x10(*terrain);
        else
            Tell(aUI, aOut, L"Selected Terrain can not be split it is not a 100x100 chunk");
    }
    // Selected terrains of the wrong size were reported above and do not lead to the question.
    if (!anySelected)
    {
        const FString question = L"Split All 100x100 terrain chucks to 10x10?";
        if (aUI == nullptr)
        {
            aOut.Log(question + L" (nothing split: there is no one to answer)");
            return;
        }
        if (!aUI->AskYesNo(question))
            return;
        for (ATerrain* terrain : WorldTerrains())
            if (IsSplittable(*terrain))
                SplitTerrainTo10x10(*terrain);
    }
    aEditor.NoteWorldChange();
}

void SetTerrainSplitUI(FEditorUI* aUI)
{
    GSplitUI = aUI;
}

bool SplitTerrainCommand(const std::vector<FString>&, FOutputDevice& aOut)
{
    UUnrealEdEngine* editor = GetEditorEngine();
    if (editor == nullptr || GWorld == nullptr)
    {
        aOut.Log(L"MAP SPLIT_TO_10x10: there is no world");
        return false;
    }
    SplitAllTerrainsTo10x10(*editor, GSplitUI, aOut);
    return true;
}
