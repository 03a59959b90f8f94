// The cover space's geometry tests, in server space. Signs of "which side"
// tests use the plain dot product: it has the sign of the normalised one
// and stays defined when the two points coincide.
#include "world/CoverSpace.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
    // How far a unit may stand behind the cover line, metres.
    constexpr float ZoneDepth = 1.5f;
    // Nodes whose heights differ by more than this are never one cover, metres.
    constexpr float AdjacentHeightLimit = 2.0f;
    // A cover rectangle's half-depth, and its centre's distance behind the line.
    constexpr float RectangleHalfDepth = 0.75f;
    // Sight lines closer to parallel than this count as shielded.
    constexpr float ParallelLimit = 0.001f;

    struct Point2
    {
        float x = 0.0f;
        float z = 0.0f;
    };

    using Corners = std::array<Point2, 4>;

    Corners RectangleOf(const DRX::CoverNode& aNode)
    {
        const float s = std::sin(aNode.yaw);
        const float c = std::cos(aNode.yaw);
        const Point2 centre{aNode.x - RectangleHalfDepth * s, aNode.z - RectangleHalfDepth * c};
        const Point2 u{c * aNode.halfWidth, -s * aNode.halfWidth};
        const Point2 v{s * RectangleHalfDepth, c * RectangleHalfDepth};
        return {Point2{centre.x - u.x - v.x, centre.z - u.z - v.z}, Point2{centre.x + u.x - v.x, centre.z + u.z - v.z},
                Point2{centre.x + u.x + v.x, centre.z + u.z + v.z}, Point2{centre.x - u.x + v.x, centre.z - u.z + v.z}};
    }

    // Whether aOther lies apart from aRectangle along the edge from corner 0
    // to aNext. A zero-length edge (a node of no width) gives no axis.
    bool ApartAlong(const Corners& aRectangle, std::size_t aNext, const Corners& aOther)
    {
        Point2 axis{aRectangle[aNext].x - aRectangle[0].x, aRectangle[aNext].z - aRectangle[0].z};
        const float length2 = axis.x * axis.x + axis.z * axis.z;
        if (length2 <= 0.0f)
            return false;
        axis.x /= length2;
        axis.z /= length2;
        const float origin = aRectangle[0].x * axis.x + aRectangle[0].z * axis.z;
        float lowest = 0.0f;
        float highest = 0.0f;
        for (std::size_t i = 0; i < aOther.size(); ++i)
        {
            const float projection = aOther[i].x * axis.x + aOther[i].z * axis.z;
            lowest = i == 0 ? projection : std::min(lowest, projection);
            highest = i == 0 ? projection : std::max(highest, projection);
        }
        return highest < origin || lowest > origin + 1.0f;
    }

    bool Separated(const Corners& aRectangle, const Corners& aOther)
    {
        return ApartAlong(aRectangle, 1, aOther) || ApartAlong(aRectangle, 3, aOther);
    }

    // The cover's two edge points in the ground plane.
    std::array<Point2, 2> EdgesOf(const DRX::CoverNode& aNode)
    {
        const float s = std::sin(aNode.yaw) * aNode.halfWidth;
        const float c = std::cos(aNode.yaw) * aNode.halfWidth;
        return {Point2{aNode.x - c, aNode.z + s}, Point2{aNode.x + c, aNode.z - s}};
    }

    // The side of aPoint: negative on the threat side of the node.
    float Behind(const DRX::CoverNode& aNode, const FVector& aPoint)
    {
        return (aNode.position() - aPoint) | aNode.facing();
    }

    float AngleFrom(const FVector& aFacing, const Point2& aEdge, const FVector& aFrom)
    {
        const float dx = aEdge.x - aFrom.X;
        const float dz = aEdge.z - aFrom.Z;
        const float length = std::sqrt(dx * dx + dz * dz);
        const float cosine = length > 0.0f ? (aFacing.X * dx + aFacing.Z * dz) / length : 0.0f;
        return std::acos(std::clamp(cosine, -1.0f, 1.0f));
    }

    // One node's pair of edge angles, measured from aFacing.
    bool EdgeAngles(const DRX::CoverNode& aNode, const FVector& aFacing, const FVector& aFrom, float& aLo,
                    float& aHi)
    {
        if (Behind(aNode, aFrom) < 0.0f)
            return false;
        const auto edges = EdgesOf(aNode);
        const auto inward = [&](const Point2& aEdge) {
            return (aEdge.x - aNode.x) * (aEdge.x - aFrom.X) + (aEdge.z - aNode.z) * (aEdge.z - aFrom.Z) < 0.0f;
        };
        const float s1 = inward(edges[0]) ? 1.0f : -1.0f;
        const float s2 = inward(edges[1]) ? -1.0f : 1.0f;
        aLo = s1 * AngleFrom(aFacing, edges[0], aFrom);
        aHi = s2 * AngleFrom(aFacing, edges[1], aFrom);
        return true;
    }
}

bool coverZoneContains(const DRX::CoverNode& aNode, const FVector& aPosition)
{
    if (Behind(aNode, aPosition) < 0.0f)
        return false;
    const FVector offset = aPosition - aNode.position();
    const float across = std::fabs(aNode.facing() | offset);
    if (across > ZoneDepth)
        return false;
    const float reach = aNode.halfWidth + CoverTreeEntry::RadiusMargin;
    return std::fabs(offset.SizeSquared() - across * across) <= reach * reach;
}

bool coverShields(const DRX::CoverNode& aNode, const FVector& aAttacker, const FVector& aUnit)
{
    if (Behind(aNode, aAttacker) > 0.0f || Behind(aNode, aUnit) < 0.0f)
        return false;
    for (const Point2& edge : EdgesOf(aNode))
    {
        const float ax = aAttacker.X - edge.x;
        const float az = aAttacker.Z - edge.z;
        const float m = ax * (aUnit.Z - aNode.z) - az * (aUnit.X - aNode.x);
        if (std::fabs(m) < ParallelLimit)
            return true;
        const float g = (ax * (edge.z - aNode.z) - az * (edge.x - aNode.x)) / m;
        if (g >= 0.0f && g <= 1.0f)
            return false;
    }
    return true;
}

bool coverShieldsOrLinks(const DRX::CoverNode& aNode, const FVector& aAttacker, const FVector& aUnit)
{
    if (coverShields(aNode, aAttacker, aUnit))
        return true;
    return std::any_of(aNode.links.begin(), aNode.links.end(), [&](const DRX::CoverNode* aLink) {
        return aLink != nullptr && coverShields(*aLink, aAttacker, aUnit);
    });
}

bool coverNodesAdjacent(const DRX::CoverNode& aA, const DRX::CoverNode& aB)
{
    if (std::fabs(aA.y - aB.y) > AdjacentHeightLimit)
        return false;
    const Corners a = RectangleOf(aA);
    const Corners b = RectangleOf(aB);
    return !Separated(a, b) && !Separated(b, a);
}

bool coverAngles(const DRX::CoverNode& aNode, const FVector& aPosition, float& aLo, float& aHi)
{
    const FVector facing = aNode.facing();
    if (!EdgeAngles(aNode, facing, aPosition, aLo, aHi))
        return false;
    for (const DRX::CoverNode* link : aNode.links)
    {
        float lo = 0.0f;
        float hi = 0.0f;
        if (link != nullptr && EdgeAngles(*link, facing, aPosition, lo, hi))
        {
            aLo = std::min(aLo, lo);
            aHi = std::max(aHi, hi);
        }
    }
    return true;
}
