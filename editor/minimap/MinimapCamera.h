// How a minimap layer is rendered: the top orthographic view of one level's
// 10000 x 10000 square, centred on its origin, showing what lies between the
// layer's clip plane (Height) and its camera height, cleared to its
// background colour. The batch and the layer dialog set up their render
// viewports from it alike. Any thread: no state.
#pragma once

#include "platform/engine/UnMath.h"
#include "platform/engine/UnSceneCapture.h"

class MinimapLevel;
class UMinimapLayer;

struct FMinimapCamera
{
    // A level's square, in world units.
    static constexpr float OrthoSize = 10000.0f;
    // Just below the camera height, so that a floor at that height is drawn.
    static constexpr float DefaultNearPlane = 0.1f;

    FVector ViewLocation;
    float NearPlane = DefaultNearPlane;
    float FarPlane = 1.0f;
    FColor BackColor;

    // The camera for aLayer of the level whose streaming origin is aOrigin.
    static FMinimapCamera ForLayer(const FVector& aOrigin, const UMinimapLayer& aLayer);
    static FMinimapCamera ForLayer(const MinimapLevel& aLevel, const UMinimapLayer& aLayer);
    // Follows a changed camera height (view height and far plane) or clip
    // plane (far plane only).
    void SetHeights(const UMinimapLayer& aLayer);

    // Left-handed orthographic: depth 0 at the near plane, 1 at the far.
    FMatrix Projection() const;
    // The view looking straight down from ViewLocation, world X up the
    // picture and world Y to its right.
    FMatrix View() const;
};
