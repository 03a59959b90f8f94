// Building a chunk's cover tree: at each depth the nodes are split into at
// most K groups by k-means clustering of their positions, and each group
// becomes a sub-tree, down to one node or the depth limit. Each build fills
// a statistics record whose line goes to the platform's debug messages.
// Game thread only.
#pragma once

#include "common/DRXKMeans.h"
#include "world/CoverSpace.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DRX
{
    // Orders centroids by x, then y, then z, comparing floats exactly.
    struct CoverPointLess
    {
        bool operator()(const FVector& aA, const FVector& aB) const
        {
            if (aA.X != aB.X)
                return aA.X < aB.X;
            if (aA.Y != aB.Y)
                return aA.Y < aB.Y;
            return aA.Z < aB.Z;
        }
    };

    using CoverKMeans = KMeans<CoverNode*, FVector, CoverPointLess>;

    // The squared distance from the point to the node's position.
    class CoverNodeVariance final : public CoverKMeans::VarianceFunctor
    {
    public:
        float operator()(const FVector& aPoint, CoverNode* const& aNode) const override;
    };

    // The mean of the members' positions; the origin for no members.
    class FindCoverNodeCentroid final : public CoverKMeans::FindCentroidFunctor
    {
    public:
        FVector operator()(const std::vector<CoverNode*>& aNodes) const override;
    };
}

struct CoverTreeStats
{
    std::uint32_t chunk = 0;
    std::int32_t seconds = 0;
    std::int32_t milliseconds = 0;
    std::uint32_t nodes = 0;
    std::uint32_t maxDepth = 0;
    std::uint32_t maxCoverNodes = 0;
    std::uint32_t leaves = 0;
    std::uint32_t branches = 0;
    std::map<std::uint32_t, std::vector<CoverSphere>> spheresByDepth;

    // Of every unordered pair of spheres at one depth, the share that meet;
    // 0 when no depth holds a pair.
    double overlap() const;
    std::string line(const CoverSpaceParams& aParams) const;
    // Writes line() to the platform's debug messages.
    void print(const CoverSpaceParams& aParams) const;
};

// The (sub-)tree over aNodes at aDepth; null for no nodes. Its entries take
// ownership of the nodes. K and iterations below 1 count as 1, so that
// every node ends in a leaf.
std::unique_ptr<CoverTreeNode> buildCoverTree(const std::vector<DRX::CoverNode*>& aNodes, std::int32_t aDepth,
                                              CoverTreeStats& aStats, const CoverSpaceParams& aParams);
