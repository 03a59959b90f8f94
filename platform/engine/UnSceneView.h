// The scene view: what a player's camera sees, as a perspective frustum of
// six planes built from the view's location, rotation, horizontal field of
// view and the viewport's size, and the tests of spheres, upright cylinders
// and points against it. Also the radius search over a level's actors.
//
// Engine units and engine rotation units (X forward, Y right, Z up at zero
// rotation). Plain values; the actor search runs on the main thread.
#pragma once

#include "platform/engine/UnMath.h"

#include <cstdint>
#include <vector>

class AActor;
class UClass;
class ULevel;

// A plane n·p = W with a unit normal n pointing out of the volume it bounds.
struct FPlane
{
    FVector Normal;
    float W = 0.0f;

    // Positive outside, negative inside.
    float DistanceTo(const FVector& aPoint) const
    {
        return Normal.X * aPoint.X + Normal.Y * aPoint.Y + Normal.Z * aPoint.Z - W;
    }
};

// A position after the view's projection: inside the view, X and Y lie in
// [-W, W]; W is the depth in front of the eye (not above 0 behind it).
struct FClipPosition
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
    float W = 0.0f;
};

struct FSceneViewInit
{
    FVector ViewLocation;
    FRotator ViewRotation;
    // Horizontal, degrees; kept inside (0, 180).
    float FOV = 90.0f;
    // Pixels; a size of 0 counts as 1, so a degenerate viewport still gives a view.
    std::int32_t SizeX = 1024;
    std::int32_t SizeY = 768;
    // Engine units in front of the eye. A far plane of 0 or less puts it at
    // FarPlaneDefault, far enough for any level.
    float NearPlane = 10.0f;
    float FarPlane = 0.0f;
};

class FSceneView
{
public:
    static constexpr float FarPlaneDefault = 524288.0f;

    enum EPlane
    {
        Plane_Near,
        Plane_Far,
        Plane_Left,
        Plane_Right,
        Plane_Top,
        Plane_Bottom,
        Plane_Count,
    };

    explicit FSceneView(const FSceneViewInit& aInit);

    const FVector& GetViewLocation() const { return mLocation; }
    const FVector& GetViewDirection() const { return mForward; }
    const FPlane& GetPlane(EPlane aPlane) const { return mPlanes[aPlane]; }
    // The view's rectangle on its viewport, pixels (the stand-in's views
    // start at the viewport's corner).
    float GetViewOriginX() const { return 0.0f; }
    float GetViewOriginY() const { return 0.0f; }
    float GetViewSizeX() const { return mSizeX; }
    float GetViewSizeY() const { return mSizeY; }
    // aPoint through the view-projection transform (Z is the depth too).
    FClipPosition Project(const FVector& aPoint) const;
    // The unit world direction from the eye through the pixel (aX, aY) of the
    // view (the inverse of Project's screen mapping).
    FVector DeprojectDirection(float aX, float aY) const;

    // Row-vector matrices (UnMath.h). The view matrix takes world positions
    // to view space (X right, Y up, Z forward, engine units); the projection
    // takes view space to clip space: x / tan(half FOV), y likewise with the
    // aspect, w = depth, and z / w = 0 at the near plane, 1 at the far plane.
    const FMatrix& GetViewMatrix() const { return mViewMatrix; }
    const FMatrix& GetProjectionMatrix() const { return mProjectionMatrix; }
    float GetNearPlane() const { return mNear; }
    float GetFarPlane() const { return mFar; }

    bool ContainsPoint(const FVector& aPoint) const { return IntersectsSphere(aPoint, 0.0f); }
    // True unless the sphere lies wholly outside one of the planes. Near the
    // frustum's edges this may keep a sphere that touches no plane inside
    // (the usual conservative plane test), never drop one that is inside.
    bool IntersectsSphere(const FVector& aCenter, float aRadius) const;
    // The same for an upright cylinder around aCenter of radius aRadius and
    // half-height aHalfHeight (an actor's collision cylinder).
    bool IntersectsCylinder(const FVector& aCenter, float aRadius, float aHalfHeight) const;

    // The unit axes of a rotation: forward, right and up.
    static void GetAxes(const FRotator& aRotation, FVector& aForward, FVector& aRight, FVector& aUp);

private:
    FVector mLocation;
    FVector mForward;
    FVector mRight;
    FVector mUp;
    float mTanX = 1.0f;
    float mTanY = 1.0f;
    float mSizeX = 1.0f;
    float mSizeY = 1.0f;
    FPlane mPlanes[Plane_Count];
    float mNear = 10.0f;
    float mFar = FarPlaneDefault;
    FMatrix mViewMatrix;
    FMatrix mProjectionMatrix;
};

// The live actors of aLevel whose location lies within aRadius engine units
// of aCenter, in the level's order, appended to aOut; only those of aClass or
// derived from it when aClass is given.
void FindActorsInRadius(const ULevel& aLevel, const FVector& aCenter, float aRadius, const UClass* aClass,
                        std::vector<AActor*>& aOut);
