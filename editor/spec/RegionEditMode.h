// The region editing mode (mode 7, "Region Editing"): the points of the
// selected regions drawn over the world as picks (HARVRegionPoint), picked
// with a click (Ctrl: one more), added with an Alt-click where the mouse
// ray meets the world (a spawn set's point with its own spawn point),
// duplicated, and moved or deleted through the mode's one tool. The editor
// enters the mode when a region is selected and leaves it when none is.
// Selection state lives in the regions (a point's bSelected, the region's
// CurrentPointIndex); the mode keeps none. Main thread only.
#pragma once

#include "platform/editor/UnEdMode.h"

class AARVRegion;
class FEditorRegistry;
class UUnrealEdEngine;

class FEdModeARVGenericRegion final : public FEdMode
{
public:
    // Pixels across of a point, and the length of its direction line.
    static constexpr float PointSize = 15.0f;
    static constexpr float SelectedPointSize = 25.0f;
    static constexpr float DirectionLength = 50.0f;

    explicit FEdModeARVGenericRegion(UUnrealEdEngine& aEditor);

    // The region tool becomes current.
    void Enter() override;
    bool InputDelta(FEditorViewportClient& aClient, const FVector& aDrag, const FRotator& aRotation,
                    const FVector& aScale) override;
    bool HandleClick(FEditorViewportClient& aClient, HHitProxy* aProxy, const FViewportClick& aClick) override;
    void Render(FEditorDrawInterface& aDraw) const override;
    bool GetWidgetLocation(FVector& aLocation) const override;
    bool DuplicateSelected() override { return DuplicateSelectedPoints(); }
    // Each selected point of the selected regions copied whole before
    // itself, the copy selected; true when any point was copied.
    bool DuplicateSelectedPoints();
    bool FollowsSelection() const override { return true; }
    bool ClaimsActor(const AActor& aActor) const override;

private:
    // The Alt-click's new point where the click's ray meets the world.
    void AddPoint(AARVRegion& aRegion, const FViewportClick& aClick);

    UUnrealEdEngine& mEditor;
};

// Registers the mode with the editor's mode tools, and its mode-bar command.
void RegisterRegionEditMode(FEditorRegistry& aRegistry);
