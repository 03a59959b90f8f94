/*
 * Answers cover questions from a per-being cache of nodes, keyed by entity id. updateCover is the
 * only method that fills the cache, so it has to run before the queries, which otherwise report no
 * cover. The queries combine the cached nodes with the beings' present locations, converted to the
 * server's frame. The geometry is done in the (x, z) plane and ignores height.
 */
#include "entities/localplayer/CoverInfo.h"

#include "entities/BWCoordinates.h"
#include "entities/GameBeing.h"
#include "platform/engine/UnPawn.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
    // Cover lookups repeat only past this move, in engine units.
    constexpr float MoveTolerance = 0.0001f;
    // The narrowest a node shields, in metres either side of the line.
    constexpr float MinHalfWidth = 0.5f;

    // std::remainder takes off the nearest whole number of turns, so 3.5 becomes about -2.78. It
    // can also return -pi, which is moved to pi so that this direction has a single value.
    float Wrap(float aRadians)
    {
        constexpr float pi = std::numbers::pi_v<float>;
        float angle = std::remainder(aRadians, 2.0f * pi);
        if (angle <= -pi)
            angle += 2.0f * pi;
        return angle;
    }

    FVector ServerPosition(const GameBeing& aBeing) { return UnrealToBWPosition(aBeing.getLocation(), nullptr); }

    bool NearSegment(const FVector& aPoint, const FVector& aFrom, const FVector& aTo, float aHalfWidth)
    {
        const float dx = aTo.X - aFrom.X;
        const float dz = aTo.Z - aFrom.Z;
        const float length2 = dx * dx + dz * dz;
        // Unit and attacker on the same spot leave no line to project on, and the division below
        // would be by zero.
        if (length2 <= 0.0f)
            return false;
        // The point's projection as a fraction of the segment. From (0, 0) to (10, 0), the point
        // (4, 0.3) gives 0.4 and lies 0.3 off the line; (12, 0) gives 1.2 and is rejected as
        // beyond the end.
        const float t = ((aPoint.X - aFrom.X) * dx + (aPoint.Z - aFrom.Z) * dz) / length2;
        if (t < 0.0f || t > 1.0f)
            return false;
        const float px = aFrom.X + t * dx - aPoint.X;
        const float pz = aFrom.Z + t * dz - aPoint.Z;
        return px * px + pz * pz <= aHalfWidth * aHalfWidth;
    }
}

const CoverInfo::BeingCover* CoverInfo::find(const GameBeing& aBeing) const
{
    const auto found = mCover.find(aBeing.getEntityId());
    return found != mCover.end() ? &found->second : nullptr;
}

bool CoverInfo::updateCover(const GameBeing& aBeing)
{
    if (aBeing.getPawn() == nullptr)
        return false;
    const FVector location = aBeing.getLocation();
    const auto stored = mCover.find(aBeing.getEntityId());
    if (stored != mCover.end())
    {
        // This is where the last lookup was made, not the last call, so moves below the tolerance
        // add up until one causes a lookup.
        const FVector& last = stored->second.mLocation;
        if (std::fabs(location.X - last.X) < MoveTolerance && std::fabs(location.Y - last.Y) < MoveTolerance &&
            std::fabs(location.Z - last.Z) < MoveTolerance)
            return false;
    }
    // The entry is stored even when no nodes are found, which keeps a being that stands still from
    // being looked up again.
    BeingCover& cover = mCover[aBeing.getEntityId()];
    cover.mLocation = location;
    cover.mNodes = findNodesNear(UnrealToBWPosition(location, aBeing.getPawn()));
    return true;
}

std::size_t CoverInfo::getCoverCount(const GameBeing& aBeing) const
{
    const BeingCover* cover = find(aBeing);
    return cover != nullptr ? cover->mNodes.size() : 0;
}

// The pointer leads into the cached list; the next updateCover that repeats the being's lookup
// replaces that list, so it must not be kept across one.
const CoverInfo::Node* CoverInfo::getCoverNode(const GameBeing& aBeing, std::size_t aIndex) const
{
    const BeingCover* cover = find(aBeing);
    return cover != nullptr && aIndex < cover->mNodes.size() ? &cover->mNodes[aIndex] : nullptr;
}

bool CoverInfo::getCoverAngles(const GameBeing& aBeing, std::size_t aIndex, float& aFirst, float& aSecond) const
{
    const Node* node = getCoverNode(aBeing, aIndex);
    if (node == nullptr)
        return false;
    angularExtent(*node, ServerPosition(aBeing), aFirst, aSecond);
    return true;
}

std::int32_t CoverInfo::getUnitCoverHeight(const GameBeing& aUnit, const GameBeing& aAttacker) const
{
    const BeingCover* cover = find(aUnit);
    if (cover == nullptr || aUnit.getPawn() == nullptr || aAttacker.getPawn() == nullptr)
        return -1;
    const FVector unit = ServerPosition(aUnit);
    const FVector attacker = ServerPosition(aAttacker);
    // The first match in list order decides, not the nearest or highest node.
    for (const Node& node : cover->mNodes)
        if (shields(node, unit, attacker))
            return node.mHeight;
    return -1;
}

void CoverInfo::angularExtent(const Node& aNode, const FVector& aFrom, float& aFirst, float& aSecond)
{
    float smallest = 0.0f;
    float largest = 0.0f;
    bool first = true;
    auto take = [&](const FVector& aPoint) {
        const float heading = std::atan2(aPoint.Z - aFrom.Z, aPoint.X - aFrom.X);
        // Angles are measured from the facing so that a node across the jump of atan2 at pi stays
        // in one piece. With facing pi, headings 3 and -3 become about -0.14 and 0.14, and the
        // results are about 0.48 and 0.52 turns instead of nearly a full circle.
        const float angle = Wrap(heading - aNode.mFacing);
        smallest = first ? angle : std::min(smallest, angle);
        largest = first ? angle : std::max(largest, angle);
        first = false;
    };
    take(aNode.mPosition);
    for (const FVector& joined : aNode.mJoined)
        take(joined);
    constexpr float turn = 2.0f * std::numbers::pi_v<float>;
    aFirst = (smallest + aNode.mFacing) / turn;
    aSecond = (largest + aNode.mFacing) / turn;
}

bool CoverInfo::shields(const Node& aNode, const FVector& aUnit, const FVector& aAttacker)
{
    // A width of 3 gives 1.5 either side, while 0.6 is raised from 0.3 to 0.5. The joined nodes
    // are tested with this node's width, as only their positions are known.
    const float halfWidth = std::max(aNode.mWidth * 0.5f, MinHalfWidth);
    if (NearSegment(aNode.mPosition, aUnit, aAttacker, halfWidth))
        return true;
    return std::any_of(aNode.mJoined.begin(), aNode.mJoined.end(),
                       [&](const FVector& aJoined) { return NearSegment(aJoined, aUnit, aAttacker, halfWidth); });
}

CoverInfo::NodeList CoverInfo::findNodesNear(const FVector& aServerPosition) const
{
    (void)aServerPosition;
    return {};
}
