/*
 * Records points and lines drawn in world space, then serves them in two ways: as coloured world
 * lines for rendering and as targets for a mouse pick. Each item keeps a share of the hit proxy
 * that was current when it was drawn, so the proxy must be set before the draw call. Both uses
 * take the view as an argument, so sizes given in pixels are resolved against the view in use.
 * Clear starts a new recording.
 */
#include "platform/editor/UnEdDrawInterface.h"

#include "platform/engine/UnActor.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnWorldRenderer.h"

#include <cmath>

void HActor::AddReferencedObjects(std::vector<UObject*>& aObjects) const
{
    UObject::AddReferencedObject(aObjects, Actor);
}

bool appProjectToPixel(const FSceneView& aView, const FVector& aPoint, float& aX, float& aY)
{
    // W of zero or less means the point is not in front of the eye, where the division would fail
    // or mirror it; aX and aY are then left untouched. Pixel Y runs downwards, hence the flip: X =
    // 1, Y = 1, W = 2 in an 800 by 600 view gives (600, 150).
    const FClipPosition clip = aView.Project(aPoint);
    if (clip.W <= 0.0f)
        return false;
    aX = (clip.X / clip.W + 1.0f) * 0.5f * aView.GetViewSizeX();
    aY = (1.0f - clip.Y / clip.W) * 0.5f * aView.GetViewSizeY();
    return true;
}

namespace
{
    // World units one pixel covers at aPoint's depth.
    float WorldPerPixel(const FSceneView& aView, const FVector& aPoint)
    {
        const FClipPosition clip = aView.Project(aPoint);
        // Held at the near plane or beyond, so a point behind the eye does not get a negative
        // size. With depth 100, scale 1 and 800 pixels across, one pixel covers 0.25 units.
        const float depth = std::max(clip.W, aView.GetNearPlane());
        // Projection's x scale is 1 / tan(half FOV): the view spans 2 depth tan across.
        const float scaleX = aView.GetProjectionMatrix().M[0][0];
        return scaleX > 0.0f ? 2.0f * depth / (scaleX * aView.GetViewSizeX()) : 1.0f;
    }

    float DistanceToSegment(float aX, float aY, float aX0, float aY0, float aX1, float aY1)
    {
        const float dx = aX1 - aX0;
        const float dy = aY1 - aY0;
        const float length2 = dx * dx + dy * dy;
        // A segment of zero length is treated as its start point. Otherwise t is clamped to the
        // ends: from (13, 4) to the segment (0, 0)-(10, 0), t goes from 1.3 to 1 and the distance
        // is 5.
        float t = length2 > 0.0f ? ((aX - aX0) * dx + (aY - aY0) * dy) / length2 : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        return std::hypot(aX - (aX0 + t * dx), aY - (aY0 + t * dy));
    }
}

void FEditorDrawInterface::Clear()
{
    mPoints.clear();
    mLines.clear();
    // Dropped too, so that items drawn next do not inherit the last proxy of the previous
    // recording.
    mProxy.reset();
}

void FEditorDrawInterface::DrawPoint(const FVector& aPosition, const FLinearColor& aColor, float aSizePixels,
                                     ESceneDepthPriorityGroup aGroup)
{
    mPoints.push_back({aPosition, aColor, aSizePixels, aGroup, mProxy});
}

void FEditorDrawInterface::DrawLine(const FVector& aStart, const FVector& aEnd, const FLinearColor& aColor,
                                    ESceneDepthPriorityGroup aGroup)
{
    mLines.push_back({aStart, aEnd, aColor, aGroup, mProxy});
}

// Appends without clearing aLines. Depth group and proxy are not carried over; only ends and
// colour are.
void FEditorDrawInterface::AppendLines(const FSceneView& aView, std::vector<FWorldLine>& aLines) const
{
    // The view's right and up axes in the world: the view matrix's columns.
    const FMatrix& view = aView.GetViewMatrix();
    const FVector right(view.M[0][0], view.M[1][0], view.M[2][0]);
    const FVector up(view.M[0][1], view.M[1][1], view.M[2][1]);
    for (const FPoint& point : mPoints)
    {
        // Scaling by depth keeps the square's size on screen constant: 8 pixels at 0.25 units each
        // give a half side of 1 unit.
        const float half = point.Size * 0.5f * WorldPerPixel(aView, point.Position);
        const FVector r = right * half;
        const FVector u = up * half;
        const FVector corners[4] = {point.Position - r - u, point.Position + r - u, point.Position + r + u,
                                    point.Position - r + u};
        for (int side = 0; side < 4; ++side)
            aLines.push_back({corners[side], corners[(side + 1) % 4], point.Color});
        // The diagonals fill the square enough to read as a dot.
        aLines.push_back({corners[0], corners[2], point.Color});
        aLines.push_back({corners[1], corners[3], point.Color});
    }
    for (const FLine& line : mLines)
        aLines.push_back({line.Start, line.End, line.Color});
}

// The result is owned by the recorded items, so it must not be kept beyond Clear. Null when
// nothing with a proxy lies under the pixel.
HHitProxy* FEditorDrawInterface::HitTest(const FSceneView& aView, float aX, float aY) const
{
    HHitProxy* best = nullptr;
    float bestDepth = 0.0f;
    const auto consider = [&](const std::shared_ptr<HHitProxy>& aProxy, float aDepth) {
        // Higher priority wins regardless of depth; at equal priority the nearer item wins. On a
        // full tie the earlier one stays, and points are considered before lines.
        if (best == nullptr || aProxy->Priority > best->Priority || (aProxy->Priority == best->Priority && aDepth < bestDepth))
        {
            best = aProxy.get();
            bestDepth = aDepth;
        }
    };
    for (const FPoint& point : mPoints)
    {
        float x = 0.0f;
        float y = 0.0f;
        if (point.Proxy == nullptr || !appProjectToPixel(aView, point.Position, x, y))
            continue;
        if (std::fabs(aX - x) <= point.Size * 0.5f && std::fabs(aY - y) <= point.Size * 0.5f)
            consider(point.Proxy, aView.Project(point.Position).W);
    }
    for (const FLine& line : mLines)
    {
        float x0 = 0.0f;
        float y0 = 0.0f;
        float x1 = 0.0f;
        float y1 = 0.0f;
        // A line with either end behind the eye cannot be picked, as that end has no pixel.
        if (line.Proxy == nullptr || !appProjectToPixel(aView, line.Start, x0, y0) || !appProjectToPixel(aView, line.End, x1, y1))
            continue;
        if (DistanceToSegment(aX, aY, x0, y0, x1, y1) <= LinePickPixels)
            consider(line.Proxy, aView.Project(line.Start).W);
    }
    return best;
}

void FEditorDrawInterface::AddReferencedObjects(std::vector<UObject*>& aObjects) const
{
    // A proxy shared by several items is asked once for each, so an object may be reported more
    // than once.
    for (const FPoint& point : mPoints)
        if (point.Proxy != nullptr)
            point.Proxy->AddReferencedObjects(aObjects);
    for (const FLine& line : mLines)
        if (line.Proxy != nullptr)
            line.Proxy->AddReferencedObjects(aObjects);
}
