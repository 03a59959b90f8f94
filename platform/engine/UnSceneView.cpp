/*
 * Builds a camera's frustum once, in the constructor, and answers visibility and screen-mapping
 * questions from the stored result. The rotation gives three axes, and the field of view and
 * aspect give two half-angle tangents; the matrices, the planes, Project and DeprojectDirection
 * all derive from these, so they must stay consistent with each other. A separate search collects
 * a level's actors by distance.
 */
#include "platform/engine/UnSceneView.h"

#include "platform/engine/UnLevel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
    // A full turn is 65536 rotation units, so 16384 is 90 degrees.
    constexpr float RotationUnitsToRadians = 2.0f * std::numbers::pi_v<float> / 65536.0f;
    // Keeps the tangent of the half angle finite and positive.
    constexpr float MinFOV = 0.01f;
    constexpr float MaxFOV = 179.0f;

    float Dot(const FVector& aA, const FVector& aB) { return aA.X * aB.X + aA.Y * aB.Y + aA.Z * aB.Z; }

    FVector Normalized(const FVector& aVector)
    {
        // A zero vector is returned unchanged rather than divided by its length.
        const float size = aVector.Size();
        return size > 0.0f ? aVector * (1.0f / size) : aVector;
    }

    FPlane MakePlane(const FVector& aNormal, const FVector& aPoint)
    {
        const FVector normal = Normalized(aNormal);
        return FPlane{normal, Dot(normal, aPoint)};
    }
}

FVector FSceneView::DeprojectDirection(float aX, float aY) const
{
    const float halfX = mSizeX * 0.5f;
    const float halfY = mSizeY * 0.5f;
    const float screenX = (aX - halfX) / halfX;
    // Pixel rows grow downward while the view's up axis grows upward, hence the minus. On a 1024 x
    // 768 view, pixel (0, 0) maps to (-1, 1) and (512, 384) to the centre, which gives the forward
    // axis.
    const float screenY = -(aY - halfY) / halfY;
    const FVector direction = mForward + mRight * (screenX * mTanX) + mUp * (screenY * mTanY);
    const float length = direction.Size();
    return length > 0.0f ? direction * (1.0f / length) : mForward;
}

void FSceneView::GetAxes(const FRotator& aRotation, FVector& aForward, FVector& aRight, FVector& aUp)
{
    const float pitch = static_cast<float>(aRotation.Pitch) * RotationUnitsToRadians;
    const float yaw = static_cast<float>(aRotation.Yaw) * RotationUnitsToRadians;
    const float roll = static_cast<float>(aRotation.Roll) * RotationUnitsToRadians;
    const float sp = std::sin(pitch), cp = std::cos(pitch);
    const float sy = std::sin(yaw), cy = std::cos(yaw);
    const float sr = std::sin(roll), cr = std::cos(roll);
    // A yaw of 16384 with no pitch or roll gives forward (0, 1, 0) and right (-1, 0, 0), up to
    // rounding.
    aForward = FVector(cp * cy, cp * sy, sp);
    // Without roll: right stays horizontal, up leans back with the pitch.
    const FVector right(-sy, cy, 0.0f);
    const FVector up(-sp * cy, -sp * sy, cp);
    // Roll turns both about the forward axis.
    aRight = right * cr - up * sr;
    aUp = right * sr + up * cr;
}

FSceneView::FSceneView(const FSceneViewInit& aInit) : mLocation(aInit.ViewLocation)
{
    // The axes come first, since the matrices and planes below are built from them.
    GetAxes(aInit.ViewRotation, mForward, mRight, mUp);
    const FVector& right = mRight;
    const FVector& up = mUp;

    const float fov = std::clamp(aInit.FOV, MinFOV, MaxFOV);
    const float sizeX = static_cast<float>(std::max<std::int32_t>(aInit.SizeX, 1));
    const float sizeY = static_cast<float>(std::max<std::int32_t>(aInit.SizeY, 1));
    const float tanX = std::tan(fov * 0.5f * std::numbers::pi_v<float> / 180.0f);
    // The vertical tangent follows from the aspect: 90 degrees on 1024 x 768 gives 1 horizontally
    // and 0.75 vertically.
    const float tanY = tanX * sizeY / sizeX;
    mTanX = tanX;
    mTanY = tanY;
    mSizeX = sizeX;
    mSizeY = sizeY;
    const float nearPlane = std::max(aInit.NearPlane, 0.0f);
    // A far plane at or before the near one is replaced too, which keeps the depth range from
    // being empty or inverted.
    const float farPlane = aInit.FarPlane > nearPlane ? aInit.FarPlane : FarPlaneDefault;

    mNear = nearPlane;
    mFar = farPlane;
    // Columns of the view matrix are the view axes: p * M = (p.right, p.up,
    // p.forward) after the eye is moved to the origin.
    mViewMatrix = FMatrix{{{right.X, up.X, mForward.X, 0.0f},
                           {right.Y, up.Y, mForward.Y, 0.0f},
                           {right.Z, up.Z, mForward.Z, 0.0f},
                           {-Dot(mLocation, right), -Dot(mLocation, up), -Dot(mLocation, mForward), 1.0f}}};
    // With near 10 and far 110 the scale is 1.1: depth 10 gives z = 11 - 11 = 0, and depth 110
    // gives z = 121 - 11 = 110, which divided by w is 1.
    const float depthScale = farPlane / (farPlane - std::max(nearPlane, 0.001f));
    mProjectionMatrix = FMatrix{{{1.0f / tanX, 0.0f, 0.0f, 0.0f},
                                 {0.0f, 1.0f / tanY, 0.0f, 0.0f},
                                 {0.0f, 0.0f, depthScale, 1.0f},
                                 {0.0f, 0.0f, -nearPlane * depthScale, 0.0f}}};

    // Normals point out of the view, so the near plane faces back towards the eye and the far
    // plane away from it.
    mPlanes[Plane_Near] = MakePlane(mForward * -1.0f, mLocation + mForward * nearPlane);
    mPlanes[Plane_Far] = MakePlane(mForward, mLocation + mForward * farPlane);
    // Each side plane holds the eye and one edge of the view; its normal is
    // the side's axis tilted back by the edge's slope.
    mPlanes[Plane_Left] = MakePlane(right * -1.0f - mForward * tanX, mLocation);
    // For a tangent of 1 the normal is (right - forward) / sqrt(2): a point 10 units straight
    // ahead is at about -7.07, inside, and one equally far right and ahead is at 0, on the plane.
    mPlanes[Plane_Right] = MakePlane(right - mForward * tanX, mLocation);
    mPlanes[Plane_Top] = MakePlane(up - mForward * tanY, mLocation);
    mPlanes[Plane_Bottom] = MakePlane(up * -1.0f - mForward * tanY, mLocation);
}

FClipPosition FSceneView::Project(const FVector& aPoint) const
{
    const FVector offset = aPoint - mLocation;
    const float depth = Dot(offset, mForward);
    // Z is plain depth here, unlike the projection matrix's z. With a horizontal tangent of 1, a
    // point 100 ahead and 50 right gives X / W = 0.5, pixel 768 of 1024. W can be zero or
    // negative, so check it before dividing.
    return FClipPosition{Dot(offset, mRight) / mTanX, Dot(offset, mUp) / mTanY, depth, depth};
}

bool FSceneView::IntersectsSphere(const FVector& aCenter, float aRadius) const
{
    for (const FPlane& plane : mPlanes)
    {
        // Touching a plane from outside still counts as visible, which also lets a radius of 0
        // serve as the point test.
        if (plane.DistanceTo(aCenter) > aRadius)
            return false;
    }
    return true;
}

bool FSceneView::IntersectsCylinder(const FVector& aCenter, float aRadius, float aHalfHeight) const
{
    for (const FPlane& plane : mPlanes)
    {
        // How far the cylinder reaches toward the plane's outside.
        const FVector& n = plane.Normal;
        // The radius counts by the normal's horizontal part and the half-height by its vertical
        // part. For radius 30, half-height 80 and normal (0.6, 0, 0.8) the reach is 18 + 64 = 82.
        const float reach = aRadius * std::sqrt(n.X * n.X + n.Y * n.Y) + aHalfHeight * std::fabs(n.Z);
        if (plane.DistanceTo(aCenter) > reach)
            return false;
    }
    return true;
}

void FindActorsInRadius(const ULevel& aLevel, const FVector& aCenter, float aRadius, const UClass* aClass,
                        std::vector<AActor*>& aOut)
{
    const float radiusSquared = aRadius * aRadius;
    for (AActor* actor : aLevel.GetActors())
    {
        if (actor == nullptr || actor->IsPendingKill())
            continue;
        if (aClass != nullptr && !actor->IsA(aClass))
            continue;
        const FVector offset = actor->Location - aCenter;
        // Squared distances avoid a square root per actor. Only the actor's location is tested,
        // not its size, and one exactly on the radius is included.
        if (Dot(offset, offset) <= radiusSquared)
            aOut.push_back(actor);
    }
}
