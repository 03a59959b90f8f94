/*
 * Places, sizes and draws the transform handles, and turns a pointer move into a world
 * translation. Drawing and axis drags both take their direction from AxisVector, so a handle
 * points the way its drag goes. No state is kept between calls: location and length are worked out
 * from the editor each time, and DragDelta gets them as arguments. DragDelta returns a
 * default-made vector when the move gives no usable drag.
 */
#include "platform/editor/UnEdWidget.h"

#include "platform/editor/UnEdDrawInterface.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdMode.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnActor.h"
#include "platform/engine/UnSceneView.h"

#include <cmath>
#include <memory>

bool FEditorWidget::GetLocation(const UUnrealEdEngine& aEditor, FVector& aLocation)
{
    if (aEditor.CurrentMode != nullptr && aEditor.CurrentMode->GetWidgetLocation(aLocation))
        return true;
    const std::vector<AActor*> actors = aEditor.GetSelectedActors().GetSelectedOf<AActor>();
    if (actors.empty())
        return false;
    aLocation = actors.front()->Location;
    return true;
}

float FEditorWidget::HandleLength(const UUnrealEdEngine& aEditor, const FVector& aLocation)
{
    // Never shorter than a few units, so a camera on the widget still picks it.
    constexpr float ShortestHandle = 8.0f;
    // A camera 1000 units away gives 1000 * 0.12 = 120 units; nearer than about 67 units the floor
    // of 8 takes over.
    return std::max(ShortestHandle, (aLocation - aEditor.Camera.Location).Size() * ScreenShare);
}

FVector FEditorWidget::AxisVector(EWidgetAxis aAxis)
{
    switch (aAxis)
    {
    case EWidgetAxis::X:
        return {1.0f, 0.0f, 0.0f};
    case EWidgetAxis::Y:
        return {0.0f, 1.0f, 0.0f};
    case EWidgetAxis::Z:
        return {0.0f, 0.0f, 1.0f};
    default:
        // XY spans two directions, so it has no single vector here; DragDelta handles it before it
        // asks for one.
        return {};
    }
}

void FEditorWidget::Draw(const UUnrealEdEngine& aEditor, FEditorDrawInterface& aDraw)
{
    FVector location;
    if (!GetLocation(aEditor, location))
        return;
    const float length = HandleLength(aEditor, location);
    const struct
    {
        EWidgetAxis Axis;
        FLinearColor Color;
    } axes[] = {{EWidgetAxis::X, {1.0f, 0.0f, 0.0f, 1.0f}},
                {EWidgetAxis::Y, {0.0f, 1.0f, 0.0f, 1.0f}},
                {EWidgetAxis::Z, {0.0f, 0.0f, 1.0f, 1.0f}}};
    for (const auto& axis : axes)
    {
        // The proxy has to be set before the line it is to cover, so each axis sets its own first.
        aDraw.SetHitProxy(std::make_shared<HWidgetAxis>(axis.Axis));
        aDraw.DrawLine(location, location + AxisVector(axis.Axis) * length, axis.Color, SDPG_Foreground);
    }
    aDraw.SetHitProxy(std::make_shared<HWidgetAxis>(EWidgetAxis::XY));
    const float side = length * PlaneShare;
    const FVector corners[4] = {location, location + FVector(side, 0.0f, 0.0f), location + FVector(side, side, 0.0f),
                                location + FVector(0.0f, side, 0.0f)};
    // The modulo closes the square: at k = 3 the line runs from corner 3 back to corner 0.
    for (int k = 0; k < 4; ++k)
        aDraw.DrawLine(corners[k], corners[(k + 1) % 4], {1.0f, 1.0f, 0.0f, 1.0f}, SDPG_Foreground);
    // Cleared so that whatever is drawn next does not count as part of the plane handle.
    aDraw.SetHitProxy(nullptr);
}

FVector FEditorWidget::DragDelta(EWidgetAxis aAxis, const FSceneView& aView, const FVector& aLocation, float aLength,
                                 float aX0, float aY0, float aX1, float aY1)
{
    if (aAxis == EWidgetAxis::XY)
    {
        const FVector eye = aView.GetViewLocation();
        // Solves eye.Z + direction.Z * t = aLocation.Z: an eye at height 100 over a plane at 0
        // with direction.Z = -0.5 gives t = 200. A t of zero or less puts the plane behind or at
        // the eye, and the point is refused.
        const auto meet = [&](float aX, float aY, FVector& aPoint) {
            const FVector direction = aView.DeprojectDirection(aX, aY);
            // A ray nearly along the plane meets it too far off to mean anything.
            constexpr float Grazing = 1e-3f;
            if (std::fabs(direction.Z) < Grazing)
                return false;
            const float t = (aLocation.Z - eye.Z) / direction.Z;
            aPoint = eye + direction * t;
            return t > 0.0f;
        };
        FVector from;
        FVector to;
        if (!meet(aX0, aY0, from) || !meet(aX1, aY1, to))
            return {};
        // Both points lie in the plane, so Z is given as exactly 0 and rounding cannot lift what
        // is dragged.
        return {to.X - from.X, to.Y - from.Y, 0.0f};
    }
    const FVector axis = AxisVector(aAxis);
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    if (!appProjectToPixel(aView, aLocation, x0, y0) || !appProjectToPixel(aView, aLocation + axis * aLength, x1, y1))
        return {};
    const float sx = x1 - x0;
    const float sy = y1 - y0;
    const float length2 = sx * sx + sy * sy;
    // An axis seen end-on has no direction on screen to drag along.
    if (length2 < 1.0f)
        return {};
    // The dot product over the squared length is the move as a share of the handle. A handle 100
    // pixels long to the right and a pointer move of (50, 30) give 5000 / 10000 = 0.5, half of
    // aLength; the sideways 30 adds nothing.
    const float t = ((aX1 - aX0) * sx + (aY1 - aY0) * sy) / length2;
    return axis * (aLength * t);
}
