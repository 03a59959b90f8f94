/*
 * Derives an orthographic camera from a level's origin and a layer's heights, then builds its
 * matrices on request. The matrices are computed from the current fields, so a height change must
 * reach SetHeights before they are asked for.
 */
#include "editor/minimap/MinimapCamera.h"

#include "editor/minimap/MinimapLevelCollection.h"
#include "platform/engine/UnLevelStreamingDistance.h"
#include "world/MinimapInfo.h"

FMinimapCamera FMinimapCamera::ForLayer(const FVector& aOrigin, const UMinimapLayer& aLayer)
{
    FMinimapCamera camera;
    camera.ViewLocation = FVector(aOrigin.X, aOrigin.Y, 0.0f);
    camera.BackColor = aLayer.BackColor;
    camera.SetHeights(aLayer);
    return camera;
}

FMinimapCamera FMinimapCamera::ForLayer(const MinimapLevel& aLevel, const UMinimapLayer& aLayer)
{
    const ULevelStreamingDistance* level = aLevel.streamingLevel();
    return ForLayer(level != nullptr ? level->Origin : FVector(), aLayer);
}

void FMinimapCamera::SetHeights(const UMinimapLayer& aLayer)
{
    // With a camera height of 1000, a clip height of -20 and a near plane of 0.1, the view sits at
    // 999.9 and the far plane is 1020.
    ViewLocation.Z = aLayer.CameraHeight - NearPlane;
    FarPlane = aLayer.CameraHeight - aLayer.Height;
}

FMatrix FMinimapCamera::Projection() const
{
    FMatrix projection;
    projection.M[0][0] = 2.0f / OrthoSize;
    projection.M[1][1] = 2.0f / OrthoSize;
    projection.M[2][2] = 1.0f / (FarPlane - NearPlane);
    projection.M[3][2] = NearPlane / (NearPlane - FarPlane);
    return projection;
}

FMatrix FMinimapCamera::View() const
{
    // Rows are the world axes in view space: world Y is view x (right),
    // world X is view y (up), world -Z is view depth (into the screen).
    FMatrix view;
    view.M[0][0] = 0.0f;
    view.M[0][1] = 1.0f;
    view.M[1][0] = 1.0f;
    view.M[1][1] = 0.0f;
    view.M[2][2] = -1.0f;
    // Moves the view location to the origin after the axis swap: a point 100 units along world X
    // from it lands at view x 0, y 100.
    view.M[3][0] = -ViewLocation.Y;
    view.M[3][1] = -ViewLocation.X;
    view.M[3][2] = ViewLocation.Z;
    return view;
}
