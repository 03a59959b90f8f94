/*
 * Turns widget drags and the Delete key into changes of the selected regions' points. InputDelta
 * stops when no point is selected, otherwise hands each region to MoveBox or MovePoints with the
 * drag turned into that region's frame. InputKey is the separate path of a single Delete press and
 * wraps its work in one transaction. Selection is read from bSelected and CurrentPointIndex in the
 * region's component, so the tool keeps no state between calls.
 */
#include "editor/spec/RegionEditTool.h"

#include "editor/spec/RegionPointEdits.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdViewportClient.h"
#include "world/ARVRegion.h"

#include <cmath>

namespace
{
    // A box region is its four corners: 0 (x0, y0), 1 (x1, y0), 2 (x1, y1), 3 (x0, y1).
    constexpr std::size_t BoxCorners = 4;

    bool DeleteHeld(const FEditorViewportClient& aClient)
    {
        return aClient.Keys.IsKeyDown(FName(L"Delete"));
    }
}

bool FModeTool_ARVRegionTool::InputDelta(FEditorViewportClient& aClient, const FVector& aDrag, const FRotator& aRotation,
                                         const FVector& aScale)
{
    const std::vector<AARVRegion*> regions = RegionPointEdits::SelectedRegions(mEditor);
    bool anySelected = false;
    for (AARVRegion* region : regions)
        for (const FRegionPoint& point : region->GetRegionComponent()->Points)
            anySelected = anySelected || point.bSelected;
    if (!anySelected)
        return false;
    // Without a widget axis or Ctrl the points stay put, but the regions are still visited, since
    // a held Delete acts without either.
    const bool moving = aClient.GetWidgetAxis() != EWidgetAxis::None || aClient.Keys.IsCtrlDown();
    bool result = false;
    // The list is a copy made by SelectedRegions, so a region destroyed and deselected in the loop
    // does not disturb the walk.
    for (AARVRegion* region : regions)
    {
        // The drag in the region's frame; its scale is not undone.
        const FVector local = FQuat(region->Rotation).Inverse().RotateVector(aDrag);
        result = RegionPointEdits::IsBoxRegion(*region) ? MoveBox(aClient, *region, local, aRotation, aScale, moving)
                                                        : MovePoints(aClient, *region, local, aRotation, aScale, moving);
    }
    if (moving && result && aClient.Keys.IsShiftDown())
        aClient.DragCameraAlong(aDrag);
    return result;
}

bool FModeTool_ARVRegionTool::MoveBox(FEditorViewportClient& aClient, AARVRegion& aRegion, const FVector& aLocalDrag,
                                      const FRotator& aRotation, const FVector& aScale, bool aMoving)
{
    UARVRegionComponent* component = aRegion.GetRegionComponent();
    const std::int32_t current = component->CurrentPointIndex;
    // Only a whole box with a current corner: a box loaded with fewer
    // corners is left as it is.
    if (component->Points.size() != BoxCorners || current < 0 || current >= static_cast<std::int32_t>(BoxCorners))
        return false;
    // A box cannot lose a single corner, so Delete takes the whole region. Nothing may touch
    // component after this, hence the return.
    if (DeleteHeld(aClient))
    {
        RegionPointEdits::DestroyRegion(mEditor, aRegion);
        return true;
    }
    if (!aMoving)
        return false;
    RegionPointEdits::KeepForUndo(mEditor, aRegion);
    const auto i = static_cast<std::size_t>(current);
    std::vector<FRegionPoint>& corners = component->Points;
    corners[i].Location = corners[i].Location + aLocalDrag;
    // The corner across in X and the one across in Y keep the rectangle.
    corners[3 - i].Location.X += aLocalDrag.X;
    // Corners 0 and 3 share x0, 1 and 2 share x1 (3 - i); 0 and 1 share y0, 2 and 3 share y1 (i ^
    // 1). Dragging corner 1 by (10, 5) moves corner 2 by 10 in X and corner 0 by 5 in Y, and
    // corner 3 stays.
    corners[i ^ 1u].Location.Y += aLocalDrag.Y;
    corners[i].Rotation = corners[i].Rotation + aRotation;
    component->Height += aScale.Y;
    aRegion.ForceUpdateComponents(false, false);
    return true;
}

bool FModeTool_ARVRegionTool::MovePoints(FEditorViewportClient& aClient, AARVRegion& aRegion, const FVector& aLocalDrag,
                                         const FRotator& aRotation, const FVector& aScale, bool aMoving)
{
    UARVRegionComponent* component = aRegion.GetRegionComponent();
    bool result = false;
    if (DeleteHeld(aClient))
    {
        result = RegionPointEdits::RemoveSelectedPoints(mEditor, aRegion) > 0;
        aRegion.ForceUpdateComponents(false, false);
    }
    else if (aMoving)
    {
        RegionPointEdits::KeepForUndo(mEditor, aRegion);
        // The larger of the X and Y scales, by size, goes to the radius with its sign: (-3, 2)
        // adds -3 per selected point, so two selected points shrink it by 6.
        for (FRegionPoint& point : component->Points)
        {
            if (!point.bSelected)
                continue;
            point.Location = point.Location + aLocalDrag;
            point.Rotation = point.Rotation + aRotation;
            // Once for every selected point, as designers know it.
            component->Radius += std::fabs(aScale.X) > std::fabs(aScale.Y) ? aScale.X : aScale.Y;
            component->Height += aScale.Z;
            result = true;
        }
        if (result)
            RegionPointEdits::NotePointsChanged(aRegion);
    }
    // Comes last because the region and its component must not be used once it is destroyed;
    // result is a local and survives.
    if (component->Points.empty())
        RegionPointEdits::DestroyRegion(mEditor, aRegion);
    return result;
}

bool FModeTool_ARVRegionTool::InputKey(FEditorViewportClient&, const FName& aKey, EInputEvent aEvent)
{
    if (aEvent != IE_Pressed || aKey != FName(L"Delete"))
        return false;
    const std::vector<AARVRegion*> regions = RegionPointEdits::SelectedRegions(mEditor);
    if (regions.size() != 1)
        return false;
    AARVRegion& region = *regions.front();
    UARVRegionComponent* component = region.GetRegionComponent();
    // One undo step: the points, their spawn points and the region if it goes.
    FScopedTransaction transaction(mEditor.Trans, L"Delete Points");
    const std::size_t removed = RegionPointEdits::RemoveSelectedPoints(mEditor, region);
    if (removed > 0)
    {
        // Clears the index that RemoveSelectedPoints had only clamped, so no point is current
        // after a Delete press.
        component->CurrentPointIndex = -1;
        RegionPointEdits::NotePointsChanged(region);
    }
    // A box goes whole, as MoveBox works only with all four corners.
    if (component->Points.empty() || RegionPointEdits::IsBoxRegion(region))
        RegionPointEdits::DestroyRegion(mEditor, region);
    if (removed == 0)
        return false;
    RegionPointEdits::RedrawViewports();
    return true;
}
