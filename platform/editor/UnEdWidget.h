// The transform widget: three axis handles and an X-Y plane handle drawn at
// the selection (or where the current mode puts it), each under its
// HWidgetAxis proxy, so that the viewport can tell a press on a handle and
// turn the pointer's moves into a world drag along that axis or plane.
// Handles keep a steady size on screen: their length is a share of the
// camera's distance. Main thread only.
#pragma once

#include "platform/editor/UnEdHitProxy.h"
#include "platform/engine/UnMath.h"

class FEditorDrawInterface;
class FSceneView;
class UUnrealEdEngine;

class FEditorWidget
{
public:
    // Share of the camera's distance an axis handle spans (about a tenth
    // of a 90-degree view across).
    static constexpr float ScreenShare = 0.12f;
    // The plane handle's square, as a share of an axis handle.
    static constexpr float PlaneShare = 0.3f;

    // The current mode's place for the widget, else the first selected
    // actor's; false when the mode has none and nothing is selected.
    static bool GetLocation(const UUnrealEdEngine& aEditor, FVector& aLocation);
    static float HandleLength(const UUnrealEdEngine& aEditor, const FVector& aLocation);
    static FVector AxisVector(EWidgetAxis aAxis);
    static void Draw(const UUnrealEdEngine& aEditor, FEditorDrawInterface& aDraw);
    // The world drag that moving the pointer from (aX0, aY0) to (aX1, aY1)
    // gives while aAxis of the widget at aLocation (handles aLength long) is
    // held: along an axis, the pointer's move along the axis's picture on
    // screen; on the plane, between the two rays' meets with it.
    static FVector DragDelta(EWidgetAxis aAxis, const FSceneView& aView, const FVector& aLocation, float aLength, float aX0,
                             float aY0, float aX1, float aY1);
};
