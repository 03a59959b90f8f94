// CoverInfo: the cover the local player knows of around each being.
//
// For every being it was asked about it keeps the pawn location of the last
// lookup and the cover nodes found near it then; a lookup is repeated only
// once the being has moved. Nodes come from the world's cover-space tree,
// which the engine stand-in does not have: until a world provides one, every
// lookup finds no nodes. Node positions are in the server's frame (metres, y
// up), so their ground plane is (x, z). Owned by the local player's feature
// set; game thread only.
#pragma once

#include "platform/engine/UnMath.h"

#include <cstdint>
#include <map>
#include <vector>

class GameBeing;

class CoverInfo
{
public:
    // The CoverHeight codes of the scripts.
    static constexpr std::int32_t HeightLow = 0;
    static constexpr std::int32_t HeightMid = 1;
    static constexpr std::int32_t HeightHigh = 2;
    static constexpr std::int32_t HeightLineOfSight = 3;

    struct Node
    {
        FVector mPosition;        // server frame
        float mWidth = 0.0f;      // metres
        std::int32_t mHeight = HeightLow;
        float mFacing = 0.0f;     // radians in the ground plane
        // The positions of the nodes joined to this one, server frame.
        std::vector<FVector> mJoined;
    };
    using NodeList = std::vector<Node>;

    virtual ~CoverInfo() = default;

    // Looks the nodes near the being up again when its pawn stands elsewhere
    // than at the last lookup (any coordinate off by 0.0001 or more); false
    // without a pawn or when it has not moved.
    bool updateCover(const GameBeing& aBeing);
    std::size_t getCoverCount(const GameBeing& aBeing) const;
    // Null for an index outside the being's list (0-based).
    const Node* getCoverNode(const GameBeing& aBeing, std::size_t aIndex) const;
    // The extent of node aIndex as seen from the being's stored position, in
    // turns; false (outputs untouched) for an index outside the list.
    bool getCoverAngles(const GameBeing& aBeing, std::size_t aIndex, float& aFirst, float& aSecond) const;
    // The height code of the first of the unit's nodes that lies between the
    // attacker and the unit; -1 when none does or either has no pawn.
    std::int32_t getUnitCoverHeight(const GameBeing& aUnit, const GameBeing& aAttacker) const;

    // The smallest and largest heading (radians, relative to the node's
    // facing, in (-pi, pi]) of the node and its joined nodes seen from
    // aFrom (server frame), each given back as (angle + facing) / 2pi.
    static void angularExtent(const Node& aNode, const FVector& aFrom, float& aFirst, float& aSecond);
    // Whether the node (or one joined to it) lies between the two server
    // positions in the ground plane: within half its width (at least 0.5 m)
    // of the segment, and not beyond either end.
    static bool shields(const Node& aNode, const FVector& aUnit, const FVector& aAttacker);

protected:
    // The cover-space tree's nodes near a server position; none here.
    virtual NodeList findNodesNear(const FVector& aServerPosition) const;

private:
    struct BeingCover
    {
        FVector mLocation; // engine frame, of the last lookup
        NodeList mNodes;
    };
    const BeingCover* find(const GameBeing& aBeing) const;

    std::map<std::int32_t, BeingCover> mCover;
};
