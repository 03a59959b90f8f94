// The cover space: the cover nodes of the loaded levels, one bounding-sphere
// tree per level ("chunk", keyed by the level's object index), in server
// space (metres, y up; the ground plane is x/z).
//
// A chunk is absent, pending (nodes added, no tree) or built (a tree, no
// pending nodes). The space owns every node: pending ones in its pending
// lists, built ones through their tree's entries. A node's links point at
// nodes of any chunk; removing a chunk takes every link into it out of the
// nodes that remain, so no link ever points at a deleted node.
//
// The unit cover tracker (CoverInfo) fills and empties the space as levels
// come and go, and queries it per unit. Game thread only; nothing is locked.
#pragma once

#include "platform/engine/UnMath.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class ULevel;

namespace DRX
{
    struct CoverNode
    {
        // halfWidth is the placed width widened by this factor.
        static constexpr float WidthFactor = 1.3f;

        CoverNode() = default;
        CoverNode(const FVector& aPosition, float aYaw, float aWidth, std::int32_t aHeight)
            : x(aPosition.X), y(aPosition.Y), z(aPosition.Z), yaw(aYaw), halfWidth(aWidth * WidthFactor),
              height(aHeight)
        {
        }

        FVector position() const { return {x, y, z}; }
        // Points towards the threat: units take cover on the other side.
        FVector facing() const;

        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float yaw = 0.0f; // radians
        float halfWidth = 0.0f;
        std::int32_t height = 0; // 0 low, 1 mid, 2 high, 3 line of sight
        std::int32_t chunk = 0;
        // Nodes that continue this piece of cover; borrowed from the space.
        std::vector<CoverNode*> links;
    };
}

struct CoverSphere
{
    FVector centre;
    float radius = 0.0f;
};

struct CoverTreeEntry
{
    // An entry's sphere reaches this far past the node's half-width.
    static constexpr float RadiusMargin = 0.75f;

    CoverSphere sphere;
    std::unique_ptr<DRX::CoverNode> node;
};

struct CoverTreeNode
{
    std::vector<CoverTreeEntry> entries;                 // a leaf's
    std::vector<std::unique_ptr<CoverTreeNode>> children; // a branch's
    CoverSphere sphere;                                   // holds every entry sphere below
};

struct CoverSpaceParams
{
    std::int32_t K = 3;
    std::int32_t maxDepth = 10;
    std::int32_t iterations = 20;
    float normalLimit = 0.436f; // radians
    std::int32_t maxLinks = 4;
    float maxDistance = 15.0f; // metres

    // A node's links: the neighbours along a wall and round its corners are
    // a handful, but nodes stacked on one spot are all adjacent, and 20,000
    // of them would link each to all (hundreds of millions of links).
    static constexpr std::size_t MaxLinksPerNode = 64;

    // The process-wide defaults.
    static const CoverSpaceParams& Defaults();
};

class CoverSpace
{
public:
    // The process-wide table of spaces; the game uses space 0 only.
    class Table
    {
    public:
        // Space 0, made empty on first use.
        CoverSpace& getSpace();
        // Deletes space 0 with all its trees and pending nodes.
        void clearSpace();

    private:
        std::map<std::int32_t, std::unique_ptr<CoverSpace>> mSpaces;
    };
    // Made on first use, never destroyed.
    static Table& GetInstance();

    CoverSpace() = default;
    ~CoverSpace();
    CoverSpace(const CoverSpace&) = delete;
    CoverSpace& operator=(const CoverSpace&) = delete;

    void addNode(std::int32_t aChunk, std::unique_ptr<DRX::CoverNode> aNode);
    // Replaces the chunk's tree with one over its pending nodes and links
    // them; a chunk without pending nodes ends absent.
    void buildChunk(std::int32_t aChunk, const CoverSpaceParams& aParams);
    // Deletes the chunk's tree and pending nodes and every link into them.
    void removeChunk(std::int32_t aChunk);
    // Rebuilds a built chunk's tree and links with aParams; false when the
    // chunk has no tree.
    bool regenerateLinks(std::int32_t aChunk, const CoverSpaceParams& aParams);
    // Appends every node, of any chunk, at which a unit standing at
    // aPosition takes cover, in breadth-first walk order.
    void findCoverNodes(const FVector& aPosition, std::vector<DRX::CoverNode*>& aOut) const;

    bool hasTree(std::int32_t aChunk) const { return mTrees.count(aChunk) != 0; }
    const CoverTreeNode* getTree(std::int32_t aChunk) const;
    std::size_t pendingCount(std::int32_t aChunk) const;
    // Every node of the chunk's tree, breadth first.
    std::vector<DRX::CoverNode*> chunkNodes(std::int32_t aChunk) const;

private:
    void linkNode(DRX::CoverNode& aNode, const CoverSpaceParams& aParams) const;
    // Deletes the tree and unlinks its nodes from every other node.
    void dropTree(std::int32_t aChunk);
    // Takes every link to a node of aChunk out of the nodes of the space.
    void unlinkChunk(std::int32_t aChunk);
    template <class Visit>
    void forEachNode(Visit&& aVisit) const;

    std::map<std::int32_t, std::vector<std::unique_ptr<DRX::CoverNode>>> mPending;
    std::map<std::int32_t, std::unique_ptr<CoverTreeNode>> mTrees;
};

// Reads the level's cover nodes (spec cover nodes and the cover-node
// components of static-mesh actors) into space 0 and builds the level's
// chunk with the default parameters. True when the chunk had a tree before.
bool addLevelCover(ULevel& aLevel);

// The geometry tests (server space).
// A unit at aPosition stands at the node's cover: behind it, within 1.5 m
// of the cover line and within the widened half-width along it.
bool coverZoneContains(const DRX::CoverNode& aNode, const FVector& aPosition);
// The node shields aUnit from aAttacker.
bool coverShields(const DRX::CoverNode& aNode, const FVector& aAttacker, const FVector& aUnit);
// The node itself or one of its links shields.
bool coverShieldsOrLinks(const DRX::CoverNode& aNode, const FVector& aAttacker, const FVector& aUnit);
// The two nodes' cover rectangles overlap, and their heights differ by 2 m
// at most.
bool coverNodesAdjacent(const DRX::CoverNode& aA, const DRX::CoverNode& aB);
// The angles (radians, from the node's facing) under which a unit at
// aPosition sees the edges of the node and its links; false, outputs
// untouched, when the unit stands on the node's threat side.
bool coverAngles(const DRX::CoverNode& aNode, const FVector& aPosition, float& aLo, float& aHi);
