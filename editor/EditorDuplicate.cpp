/*
 * Copies what is selected, by way of the current editing mode if that takes the request, else
 * actor by actor. On the actor path, copies are made inside one transaction, stripped of their
 * record ids, and then made the new selection. Failures and skipped actors do not stop the loop;
 * they add lines to the result's message.
 */
#include "editor/EditorDuplicate.h"

#include "platform/editor/UnEdDuplicate.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdMode.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnWorldInfo.h"
#include "world/ARVSpecActors.h"

#include <vector>

namespace
{
    // True for a spawn set and for a point with an owning set. A spawn point that belongs to no
    // set is copied like other actors.
    bool OwnsSpawnPoints(const AActor& aActor)
    {
        if (aActor.IsA(AARVSpecSpawnSet::StaticClass()))
            return true;
        const auto* point = dynamic_cast<const AARVSpecSpawnPoint*>(&aActor);
        return point != nullptr && point->OwningSpawnSet != nullptr;
    }

    // Spec actors and regions each hold a SpecId of their own, hence the two casts; other actors
    // pass through unchanged.
    void ForgetRecord(AActor& aCopy)
    {
        if (auto* spec = dynamic_cast<AARVSpecActor*>(&aCopy))
            spec->SpecId.clear();
        else if (auto* region = dynamic_cast<AARVSpecRegion*>(&aCopy))
            region->SpecId.clear();
    }
}

FDuplicateResult DuplicateSelection(UUnrealEdEngine& aEditor)
{
    FDuplicateResult result;
    if (FEdMode* mode = aEditor.ModeTools.GetCurrentMode(); mode != nullptr && mode->DuplicateSelected())
    {
        result.bByMode = true;
        aEditor.NoteWorldChange();
        return result;
    }
    USelection& selection = aEditor.GetSelectedActors();
    std::vector<AActor*> copies;
    std::size_t skipped = 0;
    {
        FScopedTransaction transaction(aEditor.Trans, L"Duplicate");
        for (AActor* actor : selection.GetSelectedOf<AActor>())
        {
            ULevel* level = actor->GetLevel();
            // The level's world info is passed over silently, neither counted as skipped nor named
            // in the message.
            if (level == nullptr || actor == level->GetWorldInfo())
                continue;
            if (OwnsSpawnPoints(*actor))
            {
                ++skipped;
                continue;
            }
            FString error;
            AActor* copy = appDuplicateActor(aEditor.Trans, *actor, DuplicateOffset, error);
            if (copy == nullptr)
            {
                result.Message += error + L"\n";
                continue;
            }
            ForgetRecord(*copy);
            copies.push_back(copy);
        }
    }
    if (skipped > 0)
        result.Message += L"Spawn sets and their spawn points are not duplicated as actors; duplicate their points in "
                          L"region editing\n";
    // When nothing could be copied, the user's selection stays as it was.
    if (!copies.empty())
    {
        selection.DeselectAll();
        for (AActor* copy : copies)
            selection.Select(copy);
        selection.NoteSelectionChange();
        aEditor.NoteWorldChange();
    }
    result.Copied = copies.size();
    return result;
}
