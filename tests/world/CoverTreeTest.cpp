/*
 * Builds cover trees straight from lists of positions, without a CoverSpace, and checks their
 * shape through the statistics that the build fills in. BuildOver makes the nodes and returns the
 * tree together with its figures, and two recursive helpers walk the result to count the entries
 * and test the spheres. The tests that split nodes seed std::rand first, so that a random choice
 * in the clustering repeats. The last test calls the clustering step on its own.
 */
#include "world/CoverTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
    struct Build
    {
        std::unique_ptr<CoverTreeNode> tree;
        CoverTreeStats stats;
    };

    Build BuildOver(const std::vector<FVector>& aPositions, const CoverSpaceParams& aParams = {})
    {
        std::vector<DRX::CoverNode*> nodes;
        for (const FVector& position : aPositions)
            nodes.push_back(new DRX::CoverNode(position, 0.0f, 1.0f, 0));
        Build build;
        build.tree = buildCoverTree(nodes, 0, build.stats, aParams);
        return build;
    }

    // Sums over inner nodes and leaves alike, so a cover node lost or stored twice during a split
    // changes the total.
    std::size_t EntriesBelow(const CoverTreeNode& aNode)
    {
        std::size_t count = aNode.entries.size();
        for (const auto& child : aNode.children)
            count += EntriesBelow(*child);
        return count;
    }

    // Checks the node's own sphere before its children and stops at the first value that is NaN or
    // infinite.
    bool SpheresDefined(const CoverTreeNode& aNode)
    {
        const CoverSphere& s = aNode.sphere;
        if (!std::isfinite(s.centre.X) || !std::isfinite(s.centre.Y) || !std::isfinite(s.centre.Z) ||
            !std::isfinite(s.radius))
            return false;
        for (const auto& child : aNode.children)
            if (!SpheresDefined(*child))
                return false;
        return true;
    }
}

// With K 1 the single cluster takes all three nodes again at each level, so nothing is ever split.
// Depths 0 to 9 give 10 branches, and the limit at depth 10 ends in one leaf that holds all 3
// nodes. In the two-node row K is larger than the number of nodes, and the root gets just two
// leaves.
TEST(CoverTreeTest, StatisticsOfSmallBuilds)
{
    std::srand(7);
    struct Case
    {
        const char* name;
        std::vector<FVector> positions;
        std::int32_t k;
        std::uint32_t maxDepth, maxCoverNodes, branches, leaves;
    };
    const Case cases[] = {
        {"one node is a leaf at the root", {{0, 0, 0}}, 3, 0, 1, 0, 1},
        {"two nodes 1 m apart split", {{0, 0, 0}, {1, 0, 0}}, 3, 1, 1, 1, 2},
        {"three far nodes, K 3", {{0, 0, 0}, {100, 0, 0}, {0, 0, 100}}, 3, 1, 1, 1, 3},
        {"K 1 chains down to the depth limit", {{0, 0, 0}, {100, 0, 0}, {0, 0, 100}}, 1, 10, 3, 10, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CoverSpaceParams params;
        params.K = c.k;
        const Build build = BuildOver(c.positions, params);
        ASSERT_NE(build.tree, nullptr);
        EXPECT_EQ(build.stats.maxDepth, c.maxDepth);
        EXPECT_EQ(build.stats.maxCoverNodes, c.maxCoverNodes);
        EXPECT_EQ(build.stats.branches, c.branches);
        EXPECT_EQ(build.stats.leaves, c.leaves);
        EXPECT_EQ(EntriesBelow(*build.tree), c.positions.size());
    }
}

TEST(CoverTreeTest, TheStatisticsLineNamesEveryFigure)
{
    std::srand(7);
    CoverSpaceParams params;
    Build build = BuildOver({{0, 0, 0}, {100, 0, 0}, {0, 0, 100}}, params);
    // These three are set by hand to give the line known values, while the other counts come from
    // the build and K from the default parameters.
    build.stats.chunk = 12;
    build.stats.nodes = 3;
    build.stats.milliseconds = 4;
    // Three one-node leaves far apart: none of the three pairs at depth 1 meets.
    EXPECT_EQ(build.stats.line(params), "CoverSpace TreeStats: Chunk (12)\tTime (0 sec 4 ms)\tNodes (3)\tK (3)\t"
                                        "MaxDepth (1)\tMaxCoverNodes (1)\tBranches (1)\tLeaves (3)\tOverlap (0.00)\n");
}

// A single node gives no pair of spheres at any depth: the ratio was 0/0 and printed NaN.
TEST(CoverTreeTest, NoPairOfSpheresPrintsZeroOverlap)
{
    const Build build = BuildOver({{5, 0, 5}});
    EXPECT_EQ(build.stats.overlap(), 0.0);
    EXPECT_NE(build.stats.line(CoverSpaceParams{}).find("Overlap (0.00)"), std::string::npos);
}

// Coincident nodes made the sphere merge divide 0 by 0: the tree's spheres were NaN and held nothing.
TEST(CoverTreeTest, CoincidentNodesGiveDefinedSpheresAndStayInTheTree)
{
    std::srand(7);
    // Two distinct positions, 7 m apart, are fewer than the default K of 3. The root splits once,
    // into a leaf with the three coincident nodes and a leaf with the single one.
    const Build build = BuildOver({{3, 1, 3}, {3, 1, 3}, {3, 1, 3}, {10, 1, 3}});
    ASSERT_NE(build.tree, nullptr);
    EXPECT_TRUE(SpheresDefined(*build.tree));
    EXPECT_EQ(EntriesBelow(*build.tree), 4u);
    EXPECT_TRUE(std::isfinite(build.stats.overlap()));
    // The three coincident nodes share one centroid and cannot be split: they
    // are one leaf at once, not built again at every depth to the limit.
    EXPECT_EQ(build.stats.maxCoverNodes, 3u);
    EXPECT_EQ(build.stats.maxDepth, 1u);
}

// The node at x 1 is exactly 1 m from both centroids, and the one listed first gets it. The result
// is keyed by the centroid passed in, not by the node's position, and the centroid that won no
// node has no entry.
TEST(CoverTreeTest, ClusteringGivesATieToTheEarlierCentroid)
{
    DRX::CoverNode node({1, 0, 0}, 0.0f, 1.0f, 0);
    const DRX::CoverNodeVariance variance;
    const DRX::FindCoverNodeCentroid centroid;
    const auto result = DRX::CoverKMeans::cluster({{2, 0, 0}, {0, 0, 0}}, {&node}, 1, variance, centroid);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result.begin()->first, FVector(2, 0, 0));
    // An empty cluster has no mean. It yields the zero vector instead of a division by a count of
    // zero.
    EXPECT_EQ(centroid({}), FVector());
}
