#include "world/CoverTree.h"

#include "platform/server/DebugFilter.h"

#include <algorithm>
#include <cstdio>

namespace
{
    float EntryRadius(const DRX::CoverNode& aNode) { return aNode.halfWidth + CoverTreeEntry::RadiusMargin; }

    // Merges a node's sphere into aSphere: the centre moves to the midpoint
    // and the radius grows by the distance and the node's radius, so both
    // stay inside (not the smallest such sphere). The midpoint is taken as
    // half the difference rather than through the normalised difference, so
    // that a node at the centre itself (distance 0) gives a defined sphere.
    void Merge(CoverSphere& aSphere, const FVector& aPosition, float aRadius)
    {
        const FVector difference = aSphere.centre - aPosition;
        const float length = difference.Size();
        aSphere.centre = aPosition + difference * 0.5f;
        aSphere.radius = length + aSphere.radius + aRadius;
    }
}

float DRX::CoverNodeVariance::operator()(const FVector& aPoint, CoverNode* const& aNode) const
{
    const float dx = aPoint.X - aNode->x;
    const float dy = aPoint.Y - aNode->y;
    const float dz = aPoint.Z - aNode->z;
    return dy * dy + dx * dx + dz * dz;
}

FVector DRX::FindCoverNodeCentroid::operator()(const std::vector<CoverNode*>& aNodes) const
{
    if (aNodes.empty())
        return {};
    FVector sum;
    for (const CoverNode* node : aNodes)
        sum += node->position();
    return sum * (1.0f / static_cast<float>(aNodes.size()));
}

double CoverTreeStats::overlap() const
{
    std::uint64_t pairs = 0;
    std::uint64_t meeting = 0;
    for (const auto& [depth, spheres] : spheresByDepth)
    {
        for (std::size_t i = 0; i < spheres.size(); ++i)
            for (std::size_t j = i + 1; j < spheres.size(); ++j)
            {
                ++pairs;
                const FVector between = spheres[i].centre - spheres[j].centre;
                const float reach = spheres[i].radius + spheres[j].radius;
                if ((between | between) <= reach * reach)
                    ++meeting;
            }
    }
    // A build with no pair at any depth (one node, a chain of single
    // children) has nothing that could overlap.
    return pairs == 0 ? 0.0 : static_cast<double>(meeting) / static_cast<double>(pairs);
}

std::string CoverTreeStats::line(const CoverSpaceParams& aParams) const
{
    char text[512];
    std::snprintf(text, sizeof(text),
                  "CoverSpace TreeStats: Chunk (%u)\tTime (%d sec %d ms)\tNodes (%u)\tK (%d)\tMaxDepth (%u)\t"
                  "MaxCoverNodes (%u)\tBranches (%u)\tLeaves (%u)\tOverlap (%3.2f)\n",
                  chunk, seconds, milliseconds, nodes, aParams.K, maxDepth, maxCoverNodes, branches, leaves,
                  overlap());
    return text;
}

void CoverTreeStats::print(const CoverSpaceParams& aParams) const
{
    DEBUG_MSG("%s", line(aParams).c_str());
}

std::unique_ptr<CoverTreeNode> buildCoverTree(const std::vector<DRX::CoverNode*>& aNodes, std::int32_t aDepth,
                                              CoverTreeStats& aStats, const CoverSpaceParams& aParams)
{
    if (aNodes.empty())
        return nullptr;
    static const DRX::CoverNodeVariance variance;
    static const DRX::FindCoverNodeCentroid centroid;

    CoverSphere sphere{aNodes.front()->position(), EntryRadius(*aNodes.front())};
    for (std::size_t i = 1; i < aNodes.size(); ++i)
        Merge(sphere, aNodes[i]->position(), EntryRadius(*aNodes[i]));

    auto tree = std::make_unique<CoverTreeNode>();
    tree->sphere = sphere;
    // Nodes on one spot cannot be split: clustering them again at every
    // depth would only repeat the same cluster.
    const FVector first = aNodes.front()->position();
    const bool coincident = std::all_of(aNodes.begin(), aNodes.end(),
                                        [&first](const DRX::CoverNode* aNode) { return aNode->position() == first; });
    if (aNodes.size() == 1 || coincident || aDepth >= aParams.maxDepth)
    {
        tree->entries.reserve(aNodes.size());
        for (DRX::CoverNode* node : aNodes)
            tree->entries.push_back(CoverTreeEntry{{node->position(), EntryRadius(*node)}, std::unique_ptr<DRX::CoverNode>(node)});
    }
    else
    {
        const auto seeds = DRX::CoverKMeans::pickSeeds(aNodes, std::max(aParams.K, 1), centroid);
        const auto clusters =
            DRX::CoverKMeans::cluster(seeds, aNodes, std::max(aParams.iterations, 1), variance, centroid);
        for (const auto& [centre, members] : clusters)
            if (auto child = buildCoverTree(members, aDepth + 1, aStats, aParams))
                tree->children.push_back(std::move(child));
    }

    aStats.maxDepth = std::max(aStats.maxDepth, static_cast<std::uint32_t>(aDepth));
    aStats.maxCoverNodes = std::max(aStats.maxCoverNodes, static_cast<std::uint32_t>(tree->entries.size()));
    if (tree->children.empty())
        ++aStats.leaves;
    else
        ++aStats.branches;
    aStats.spheresByDepth[static_cast<std::uint32_t>(aDepth)].push_back(sphere);
    return tree;
}
