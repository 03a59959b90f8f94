// The point edits that the region mode and its tool share: removing points
// with their spawn point and label, renumbering a spawn set's spawn points,
// destroying a region, and the selected regions. Main thread only.
#pragma once

#include "world/ARVRegion.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class UUnrealEdEngine;

namespace RegionPointEdits
{
    // The selected regions (AARVRegion or derived, not being destroyed), in selection order.
    std::vector<AARVRegion*> SelectedRegions(const UUnrealEdEngine& aEditor);
    // Removes every point whose bSelected is set, the indices collected
    // first: each one's spawn point destroyed and its label (the first point
    // label numbered with the point's id) detached. Afterwards the current
    // index is clamped into the list (-1 when it is empty) and the spawn
    // points renumbered. Returns the number removed. Within a transaction
    // the region and the spawn points destroyed are kept for undo.
    std::size_t RemoveSelectedPoints(UUnrealEdEngine& aEditor, AARVRegion& aRegion);
    // Keeps the region's points (its properties) for undo, once per
    // transaction; nothing outside one.
    void KeepForUndo(UUnrealEdEngine& aEditor, AARVRegion& aRegion);
    // Each point's spawn point gets the point's index.
    void RenumberSpawnPoints(AARVRegion& aRegion);
    // Destroys the region (its spawn points go with their points' owner's
    // commit), kept for undo, and tells the selection.
    void DestroyRegion(UUnrealEdEngine& aEditor, AARVRegion& aRegion);
    // The region's point edits are seen: its outline's crossing recomputed
    // (while it has points) and its components updated.
    void NotePointsChanged(AARVRegion& aRegion);
    // The level viewports drawn again with their hit proxies made anew.
    void RedrawViewports();
    bool IsBoxRegion(const AARVRegion& aRegion);
}
