/*
 * Changes a region's point list together with the things tied to a point: its spawn point actor,
 * its text label and the stored indices. RemoveSelectedPoints is the centre: it saves the region,
 * destroys and detaches what belongs to the chosen points, erases them, then clamps the current
 * index and renumbers. Callers refresh the region afterwards, for instance through
 * NotePointsChanged, and call DestroyRegion last if the region is to go.
 */
#include "editor/spec/RegionPointEdits.h"

#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnLevel.h"
#include "world/ARVPointTextComponent.h"
#include "world/ARVSpecActors.h"

#include <algorithm>

namespace RegionPointEdits
{
    // Callers use GetRegionComponent() of these regions unchecked, which holds because regions
    // without a component are left out here.
    std::vector<AARVRegion*> SelectedRegions(const UUnrealEdEngine& aEditor)
    {
        std::vector<AARVRegion*> regions;
        for (AARVRegion* region : aEditor.GetSelectedActors().GetSelectedOf<AARVRegion>())
            if (!region->IsPendingKill() && region->GetRegionComponent() != nullptr)
                regions.push_back(region);
        return regions;
    }

    namespace
    {
        void DestroyActor(UUnrealEdEngine& aEditor, AActor* aActor)
        {
            if (aActor == nullptr || aActor->IsPendingKill())
                return;
            if (ULevel* level = aActor->GetLevel())
            {
                // Recorded first, while the actor is still intact in its level.
                aEditor.Trans.RecordDestroy(*aActor);
                level->DestroyActor(aActor);
            }
        }

        void DetachLabel(AARVRegion& aRegion, const FRegionPoint& aPoint)
        {
            const std::uint64_t id = aPoint.getPointId();
            // Labels are numbered by the low 32 bits; a larger id has none.
            if (id > 0xFFFFFFFFull)
                return;
            for (UActorComponent* component : aRegion.Components)
                if (component != nullptr && component->IsA(UARVPointTextComponent::StaticClass()) &&
                    static_cast<std::uint32_t>(static_cast<UARVPointTextComponent*>(component)->PointNumber) == id)
                {
                    // Detaching may change Components, so the walk ends here instead of going on
                    // through the list.
                    aRegion.DetachComponent(component);
                    return;
                }
        }
    }

    // Has to be called before the change, because undo returns to the state kept here.
    void KeepForUndo(UUnrealEdEngine& aEditor, AARVRegion& aRegion)
    {
        if (aEditor.Trans.IsActive())
            aEditor.Trans.Modify(aRegion);
    }

    std::size_t RemoveSelectedPoints(UUnrealEdEngine& aEditor, AARVRegion& aRegion)
    {
        UARVRegionComponent* component = aRegion.GetRegionComponent();
        std::vector<std::size_t> selected;
        for (std::size_t i = 0; i < component->Points.size(); ++i)
            if (component->Points[i].bSelected)
                selected.push_back(i);
        // The region before its spawn points: undo makes them first, then
        // the region that names them.
        if (!selected.empty())
            KeepForUndo(aEditor, aRegion);
        // From the back, so that the indices collected stay valid.
        for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        {
            // A copy, so that the actor and id stay readable whatever the next two calls do to the
            // list.
            const FRegionPoint point = component->Points[*it];
            DestroyActor(aEditor, point.AttachedActor);
            DetachLabel(aRegion, point);
            component->Points.erase(component->Points.begin() + static_cast<std::ptrdiff_t>(*it));
        }
        if (!selected.empty())
        {
            // With points 0 to 4 and 1 and 3 removed, last is 2: a current index of 4 becomes 2,
            // while 1 stays 1 and now names the former point 2.
            const auto last = static_cast<std::int32_t>(component->Points.size()) - 1;
            component->CurrentPointIndex = std::min(component->CurrentPointIndex, last);
            RenumberSpawnPoints(aRegion);
        }
        return selected.size();
    }

    void RenumberSpawnPoints(AARVRegion& aRegion)
    {
        UARVRegionComponent* component = aRegion.GetRegionComponent();
        // Points behind a removed one have moved down, so their old PointIndex would name the
        // wrong point. Attached actors of other classes are passed over.
        for (std::size_t i = 0; i < component->Points.size(); ++i)
            if (AActor* actor = component->Points[i].AttachedActor;
                actor != nullptr && !actor->IsPendingKill() && actor->IsA(AARVSpecSpawnPoint::StaticClass()))
                static_cast<AARVSpecSpawnPoint*>(actor)->PointIndex = static_cast<std::int32_t>(i);
    }

    void DestroyRegion(UUnrealEdEngine& aEditor, AARVRegion& aRegion)
    {
        USelection& selection = aEditor.GetSelectedActors();
        // Deselected while still a live actor, so the selection is not left holding a destroyed
        // one; the change is announced after both steps.
        selection.Deselect(&aRegion);
        DestroyActor(aEditor, &aRegion);
        selection.NoteSelectionChange();
        aEditor.NoteWorldChange();
    }

    void NotePointsChanged(AARVRegion& aRegion)
    {
        UARVRegionComponent* component = aRegion.GetRegionComponent();
        if (!component->Points.empty())
            component->UpdateSelfIntersection();
        // Follows the crossing test, so the components are updated with its new result.
        aRegion.ForceUpdateComponents(false, false);
    }

    void RedrawViewports()
    {
        GCallbackEvent->Send(CALLBACK_RedrawAllViewports);
    }

    bool IsBoxRegion(const AARVRegion& aRegion)
    {
        return aRegion.IsA(AARVSpecBoxRegion::StaticClass());
    }
}
