// The region editing mode's one tool ("RegionEdit"): the transform
// widget's drags move the selected points of the selected regions (a box
// region keeps its four corners a rectangle), and Delete removes them. A
// region whose last point goes is destroyed. Point edits are not kept for
// undo. Main thread only.
#pragma once

#include "platform/editor/UnEdMode.h"

class AARVRegion;
class UUnrealEdEngine;

class FModeTool_ARVRegionTool final : public FModeTool
{
public:
    explicit FModeTool_ARVRegionTool(UUnrealEdEngine& aEditor) : mEditor(aEditor) {}

    FString GetName() const override { return L"RegionEdit"; }
    // False when no selected region has a selected point: the editor then
    // moves the selected actors.
    bool InputDelta(FEditorViewportClient& aClient, const FVector& aDrag, const FRotator& aRotation,
                    const FVector& aScale) override;
    // A Delete press with one region selected removes its selected points.
    bool InputKey(FEditorViewportClient& aClient, const FName& aKey, EInputEvent aEvent) override;

private:
    bool MoveBox(FEditorViewportClient& aClient, AARVRegion& aRegion, const FVector& aLocalDrag, const FRotator& aRotation,
                 const FVector& aScale, bool aMoving);
    bool MovePoints(FEditorViewportClient& aClient, AARVRegion& aRegion, const FVector& aLocalDrag,
                    const FRotator& aRotation, const FVector& aScale, bool aMoving);

    UUnrealEdEngine& mEditor;
};
