// Edit > Duplicate. The current editing mode is asked first (the region
// mode copies its selected points); otherwise the selected actors are
// copied as one undo step, DuplicateOffset beside their originals, and the
// copies become the selection. A copied spec actor or region loses its
// record id: the next save creates its own record, and neither the copy nor
// its undo touches the original's. Spawn sets and the spawn points they own
// are not copied as actors (a copy would share the set's spawn points); the
// message says so. Main thread only.
#pragma once

#include "platform/engine/Core.h"
#include "platform/engine/UnMath.h"

#include <cstddef>

class UUnrealEdEngine;

// Far enough that the copy is seen and picked beside its original.
inline const FVector DuplicateOffset{32.0f, 32.0f, 0.0f};

struct FDuplicateResult
{
    // The mode duplicated; no actor was copied.
    bool bByMode = false;
    std::size_t Copied = 0;
    // What was not copied and why; empty when everything was.
    FString Message;
};

FDuplicateResult DuplicateSelection(UUnrealEdEngine& aEditor);
