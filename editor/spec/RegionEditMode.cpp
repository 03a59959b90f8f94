/*
 * An editor mode for the points of the selected regions. Render draws each point under a hit proxy
 * holding its region and index, and HandleClick turns a hit on such a proxy into a selection, or
 * an Alt click elsewhere into a new point through AddPoint. The state they share lies in the
 * region component: bSelected on each point and CurrentPointIndex, which also steers where a new
 * point is inserted and where the widget stands. Changes to the point list are kept for undo
 * inside a scoped transaction before they are made.
 */
#include "editor/spec/RegionEditMode.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorRegistry.h"
#include "editor/EditorUI.h"
#include "editor/spec/RegionEditTool.h"
#include "editor/spec/RegionHitProxy.h"
#include "editor/spec/RegionPointEdits.h"
#include "platform/editor/UnEdDrawInterface.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdViewportClient.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnWorld.h"
#include "world/ARVSpecActors.h"

#include <algorithm>
#include <memory>

namespace
{
    const FLinearColor PointColor{2.0f, 2.0f, 0.0f, 1.0f};
    const FLinearColor CurrentColor{0.0f, 2.0f, 0.0f, 1.0f};
    const FLinearColor SelectedColor{2.0f, 0.0f, 0.0f, 1.0f};

    // Clears the current point along with the selection; -1 means there is none, and both AddPoint
    // and GetWidgetLocation test for it.
    void DeselectPoints(UARVRegionComponent& aComponent)
    {
        for (FRegionPoint& point : aComponent.Points)
            point.bSelected = false;
        aComponent.CurrentPointIndex = -1;
    }

    std::unique_ptr<FEdMode> MakeRegionMode(UUnrealEdEngine& aEditor)
    {
        return std::make_unique<FEdModeARVGenericRegion>(aEditor);
    }
}

FEdModeARVGenericRegion::FEdModeARVGenericRegion(UUnrealEdEngine& aEditor)
    : FEdMode(EM_RegionEdit, L"Region Editing"), mEditor(aEditor)
{
    mTools.push_back(std::make_unique<FModeTool_ARVRegionTool>(aEditor));
}

void FEdModeARVGenericRegion::Enter()
{
    FEdMode::Enter();
    // The mode needs a current tool by the time the base class has entered.
    checkMsg(mCurrentTool != nullptr, "CurrentTool");
}

bool FEdModeARVGenericRegion::ClaimsActor(const AActor& aActor) const
{
    // Derived classes count too, so a spawn set is claimed like a plain region.
    return aActor.IsA(AARVRegion::StaticClass());
}

bool FEdModeARVGenericRegion::InputDelta(FEditorViewportClient& aClient, const FVector& aDrag, const FRotator& aRotation,
                                         const FVector& aScale)
{
    const bool result = FEdMode::InputDelta(aClient, aDrag, aRotation, aScale);
    // Runs after the base class has handled the drag, so the components are updated from its
    // outcome. With none or several regions selected, no update is made here.
    const std::vector<AARVRegion*> regions = RegionPointEdits::SelectedRegions(mEditor);
    if (regions.size() == 1)
        regions.front()->ForceUpdateComponents(false, false);
    return result;
}

void FEdModeARVGenericRegion::Render(FEditorDrawInterface& aDraw) const
{
    for (AARVRegion* region : RegionPointEdits::SelectedRegions(mEditor))
    {
        const UARVRegionComponent& component = *region->GetRegionComponent();
        const FMatrix toWorld = region->PointsToWorld();
        for (std::size_t i = 0; i < component.Points.size(); ++i)
        {
            const FRegionPoint& point = component.Points[i];
            const auto index = static_cast<std::int32_t>(i);
            const FVector position = toWorld.TransformPosition(point.Location);
            // An unselected point keeps PointColor even when it is the current one; CurrentColor
            // needs both.
            const FLinearColor& colour =
                !point.bSelected ? PointColor : (index == component.CurrentPointIndex ? CurrentColor : SelectedColor);
            // The proxy is set around the point alone, so a click on the direction line does not
            // pick it.
            aDraw.SetHitProxy(std::make_shared<HARVRegionPoint>(region, point, index));
            aDraw.DrawPoint(position, colour, point.bSelected ? SelectedPointSize : PointSize, SDPG_Foreground);
            aDraw.SetHitProxy(nullptr);
            // The point's own direction; the region's rotation is not applied.
            aDraw.DrawLine(position, position + point.Rotation.Vector() * DirectionLength, CurrentColor, SDPG_Foreground);
        }
    }
}

bool FEdModeARVGenericRegion::HandleClick(FEditorViewportClient&, HHitProxy* aProxy, const FViewportClick& aClick)
{
    if (aClick.Button == FEditorViewportClient::Button_Right)
        return false;
    if (auto* pick = HitProxyCast<HARVRegionPoint>(aProxy); pick != nullptr && pick->Region != nullptr && !pick->Region->IsPendingKill())
    {
        UARVRegionComponent& component = *pick->Region->GetRegionComponent();
        // A plain click clears first, so the toggle below leaves just this point selected. With 0
        // and 2 selected, a plain click on 2 leaves 2; a Ctrl click on 2 leaves 0, though 2
        // becomes the current point.
        if (!aClick.bCtrl)
            DeselectPoints(component);
        // The index dates from when the proxy was drawn, and the list may have become shorter
        // since.
        if (pick->Index < 0 || pick->Index >= static_cast<std::int32_t>(component.Points.size()))
            return false;
        component.CurrentPointIndex = pick->Index;
        FRegionPoint& point = component.Points[static_cast<std::size_t>(pick->Index)];
        point.bSelected = !point.bSelected;
        RegionPointEdits::RedrawViewports();
        return true;
    }
    // Comes before the Alt test, so an Alt click on a region's actor deselects its points and adds
    // none.
    if (auto* actor = HitProxyCast<HActor>(aProxy); actor != nullptr && actor->Actor != nullptr && actor->Actor->IsA(AARVRegion::StaticClass()))
    {
        DeselectPoints(*static_cast<AARVRegion*>(actor->Actor)->GetRegionComponent());
        return true;
    }
    if (!aClick.bAlt)
        return false;
    // Which region gets the point must be clear, so exactly one may be selected. The Alt click
    // counts as handled even when nothing is added.
    const std::vector<AARVRegion*> regions = RegionPointEdits::SelectedRegions(mEditor);
    if (regions.size() == 1 && regions.front()->canEditPoints())
        AddPoint(*regions.front(), aClick);
    return true;
}

void FEdModeARVGenericRegion::AddPoint(AARVRegion& aRegion, const FViewportClick& aClick)
{
    FCheckResult hit;
    // Leaving here, before the transaction is opened, means a click into empty space leaves no
    // undo step.
    if (!appEditorLineTrace(hit, aClick.Origin + aClick.Direction, aClick.Origin + aClick.Direction * FEditorViewportClient::PickDistance))
        return;
    FRegionPoint point;
    point.bSelected = true;
    // Points are stored relative to their region: for a region at (100, 0, 0) and a hit at (150,
    // 20, 0), the offset (50, 20, 0) is what gets converted.
    point.Location = aRegion.transformPointLocation(hit.Location - aRegion.Location);
    // Opened ahead of the spawn so that the new actor and the changed point list belong to one
    // undo step.
    FScopedTransaction transaction(mEditor.Trans, L"Add Point");
    if (aRegion.IsA(AARVSpecSpawnSet::StaticClass()))
    {
        auto& set = static_cast<AARVSpecSpawnSet&>(aRegion);
        // The stand-in simulates no collision at the spawn point, so only a
        // bad class or a missing world fail.
        UWorld* world = set.GetWorld();
        AActor* spawned = world != nullptr ? world->SpawnActor(AARVSpecSpawnPoint::StaticClass(), NAME_None, hit.Location) : nullptr;
        // A point whose spawn point could not be made is not added.
        if (spawned == nullptr || !spawned->IsA(AARVSpecSpawnPoint::StaticClass()))
        {
            debugf("Warning", "Region Editing: no spawn point could be made for the new point of %s",
                   appToUTF8(set.GetName()).c_str());
            return;
        }
        auto* spawnPoint = static_cast<AARVSpecSpawnPoint*>(spawned);
        spawnPoint->SetHidden(true);
        // The link runs both ways: the spawn point knows its set by id and pointer, and the region
        // point holds the spawn point.
        spawnPoint->SpawnSetId = set.getSpecId();
        spawnPoint->OwningSpawnSet = &set;
        point.AttachedActor = spawnPoint;
        mEditor.Trans.RecordSpawn(*spawnPoint);
    }
    // Has to come before the first change to the component, or the kept state would already
    // contain it.
    RegionPointEdits::KeepForUndo(mEditor, aRegion);
    UARVRegionComponent& component = *aRegion.GetRegionComponent();
    for (FRegionPoint& existing : component.Points)
        existing.bSelected = false;
    // Before the current point; without one (or past the end) at the end.
    const auto count = static_cast<std::int32_t>(component.Points.size());
    // With four points and current 1, the new one takes index 1 and the old 1 moves to 2; with
    // current -1 it takes index 4. It then becomes current itself, so the next point goes in front
    // of it.
    const std::int32_t at = component.CurrentPointIndex >= 0 && component.CurrentPointIndex < count ? component.CurrentPointIndex : count;
    component.Points.insert(component.Points.begin() + at, point);
    component.CurrentPointIndex = at;
    // Only after the insertion, which shifted the indices of the points behind it.
    RegionPointEdits::RenumberSpawnPoints(aRegion);
    RegionPointEdits::NotePointsChanged(aRegion);
    mEditor.NoteWorldChange(&aRegion);
    RegionPointEdits::RedrawViewports();
}

bool FEdModeARVGenericRegion::GetWidgetLocation(FVector& aLocation) const
{
    const std::vector<AARVRegion*> regions = RegionPointEdits::SelectedRegions(mEditor);
    if (!regions.empty())
    {
        const AARVRegion& region = *regions.front();
        const UARVRegionComponent& component = *region.RegionComponent;
        const std::int32_t current = component.CurrentPointIndex;
        // The region's own location serves when it has no valid current point. Otherwise the
        // point's offset is turned with the region: (10, 0, 0) on a region at (100, 0, 0) with a
        // yaw of 90 degrees gives (100, 10, 0). Of several selected regions the first counts.
        aLocation = region.Location;
        if (current >= 0 && current < static_cast<std::int32_t>(component.Points.size()))
            aLocation = aLocation + FQuat(region.Rotation).RotateVector(component.Points[static_cast<std::size_t>(current)].Location);
        return true;
    }
    const std::vector<AActor*> actors = mEditor.GetSelectedActors().GetSelectedOf<AActor>();
    // Without a region, the first selected actor gives the place, and with no actor the shared
    // pivot does.
    aLocation = actors.empty() ? mEditor.ModeTools.PivotLocation : actors.front()->Location;
    return true;
}

bool FEdModeARVGenericRegion::DuplicateSelectedPoints()
{
    bool any = false;
    FScopedTransaction transaction(mEditor.Trans, L"Duplicate");
    for (AARVRegion* region : RegionPointEdits::SelectedRegions(mEditor))
    {
        std::vector<FRegionPoint>& points = region->GetRegionComponent()->Points;
        bool copied = false;
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            if (!points[i].bSelected)
                continue;
            // Kept once per region, ahead of its first copy; a region without a selected point is
            // not kept at all.
            if (!copied)
                RegionPointEdits::KeepForUndo(mEditor, *region);
            const FRegionPoint copy = points[i];
            points.insert(points.begin() + static_cast<std::ptrdiff_t>(i), copy);
            // The source, now one further, hands its selection to the copy.
            points[++i].bSelected = false;
            // In A, B, C with B selected, the copy goes in at 1 and the source moves to 2. The two
            // increments then lead on to C, so neither is copied again.
            copied = true;
        }
        // The outline is checked once per region, after all its copies are in.
        if (copied)
            region->GetRegionComponent()->UpdateSelfIntersection();
        any = any || copied;
    }
    return any;
}

void RegisterRegionEditMode(FEditorRegistry& aRegistry)
{
    FEditorModeTools::RegisterMode(&MakeRegionMode);
    // The mode bar's button: the mode follows the selection, so entering it
    // by hand lasts while a region is selected.
    aRegistry.Commands.Bind(
        IDM_MODE_REGION_EDITING,
        [](FEditorCommandContext& aContext) {
            // Works as a toggle: pressed in region editing it goes back to the default mode, from
            // any other mode it enters region editing.
            aContext.Editor.ModeTools.ActivateMode(aContext.Editor.ModeTools.GetCurrentModeID() == EM_RegionEdit ? EM_Default : EM_RegionEdit);
            aContext.UI.RefreshViews();
        },
        [](const UUnrealEdEngine& aEditor, FEditorCommandState& aState) {
            aState.Checked = aEditor.ModeTools.GetCurrentModeID() == EM_RegionEdit;
        });
}
