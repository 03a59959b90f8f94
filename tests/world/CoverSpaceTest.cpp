/*
 * Checks the cover geometry and the chunked store of cover nodes on plain coordinates with
 * hand-computed results. The free functions (zone, shielding, adjacency, angles) are called on
 * single nodes, while the CoverSpace tests add nodes to a chunk, build it and then read the links
 * and search results. A chunk's nodes wait as pending until buildChunk makes its tree and links,
 * so each test adds before it builds. The space owns the nodes, and the tests keep raw pointers to
 * look at the links that the build wrote into them.
 */
#include "world/CoverSpace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
    // A node of placed width aWidth (half-width 1.3 times that) facing yaw.
    DRX::CoverNode Node(float aX, float aY, float aZ, float aWidth, float aYaw = 0.0f)
    {
        return DRX::CoverNode(FVector(aX, aY, aZ), aYaw, aWidth, 0);
    }

    // Copies the node to the heap and hands it to the space, returning the address for later
    // checks. The space is the owner, so the pointer must not be deleted here, nor read after
    // removeChunk on that chunk.
    DRX::CoverNode* Add(CoverSpace& aSpace, std::int32_t aChunk, const DRX::CoverNode& aNode)
    {
        auto node = std::make_unique<DRX::CoverNode>(aNode);
        DRX::CoverNode* raw = node.get();
        aSpace.addNode(aChunk, std::move(node));
        return raw;
    }

    // Looks one way only, so a mutual link takes two calls with the nodes swapped.
    bool Linked(const DRX::CoverNode& aFrom, const DRX::CoverNode* aTo)
    {
        return std::find(aFrom.links.begin(), aFrom.links.end(), aTo) != aFrom.links.end();
    }
}

// For width 2 the half-width is 2.6, yet a unit at lateral 3 is still inside: the zone reaches
// past the cover's edge, up to 3.35.
TEST(CoverSpaceTest, AUnitIsInTheZoneOnlyBehindTheCoverAndWithinItsWidth)
{
    struct Case
    {
        const char* name;
        float width;
        FVector unit;
        bool inZone;
    };
    // Yaw 0 faces +z: the threat comes from +z, units stand at -z.
    const Case cases[] = {
        {"1 m behind", 1.0f, {0, 0, -1}, true},
        {"2 m behind", 1.0f, {0, 0, -2}, false},
        {"1 m in front", 1.0f, {0, 0, 1}, false},
        {"lateral 3 within 3.35", 2.0f, {3, 0, -0.5f}, true},
        {"lateral 3.5 beyond 3.35", 2.0f, {3.5f, 0, -0.5f}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(coverZoneContains(Node(0, 0, 0, c.width), c.unit), c.inZone);
    }
}

// The cover spans x from -1.3 to 1.3 at z 0. The sight line from the unit to the attacker at (30,
// 0, 1) crosses z 0 at x 15, far past the edge, so it is open. The line to (-1.3, 0, 10) crosses
// at about x -0.12 and is blocked. That row matters because an intersection computed from two
// parallel lines has no solution and needs a result of its own.
TEST(CoverSpaceTest, ACoverShieldsAUnitBehindItFromAnAttackerInFront)
{
    const DRX::CoverNode cover = Node(0, 0, 0, 1.0f); // half-width 1.3
    const FVector unit(0, 0, -1);
    struct Case
    {
        const char* name;
        FVector attacker;
        bool shields;
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, true},
        {"behind the cover, on the unit's side", {0, 0, -5}, false},
        {"far to the side, the sight line passes the edge", {30, 0, 1}, false},
        // The line from the edge to the attacker runs parallel to the node-to-unit line.
        {"parallel to the unit's line", {-1.3f, 0, 10}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(coverShields(cover, c.attacker, unit), c.shields);
    }
    EXPECT_FALSE(coverShields(cover, FVector(0, 0, 10), FVector(0, 0, 1))) << "a unit in front has no cover";
}

// With width 1 a node at x 0 spans -1.3 to 1.3. One at x 2 spans 0.7 to 3.3 and overlaps it, while
// one at x 4 starts at 2.7 and does not. The height limit is inclusive: 2 m passes and 3 m fails.
TEST(CoverSpaceTest, AdjacencyNeedsOverlappingRectanglesAndAtMostTwoMetresOfHeight)
{
    struct Case
    {
        const char* name;
        DRX::CoverNode other;
        bool adjacent;
    };
    const Case cases[] = {
        {"2 m along the line, 1 m higher", Node(2, 1, 0, 1.0f), true},
        {"2 m along the line, 2 m higher", Node(2, 2, 0, 1.0f), true},
        {"2 m along the line, 3 m higher", Node(2, 3, 0, 1.0f), false},
        {"4 m along the line: the rectangles are apart", Node(4, 0, 0, 1.0f), false},
        {"2 m behind the other's cover line", Node(0, 0, -2, 1.0f), false},
        {"a quarter turn, touching the end", Node(1.5f, 0, 0.5f, 1.0f, 1.5707964f), true},
    };
    const DRX::CoverNode node = Node(0, 0, 0, 1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(coverNodesAdjacent(node, c.other), c.adjacent);
        // Adjacency has to be symmetric, since links are expected to be mutual whichever node the
        // build starts from.
        EXPECT_EQ(coverNodesAdjacent(c.other, node), c.adjacent);
    }
}

TEST(CoverSpaceTest, LinksFollowAdjacencyChainsUpToMaxLinksSteps)
{
    for (const std::int32_t maxLinks : {1, 2, 4})
    {
        SCOPED_TRACE(maxLinks);
        CoverSpace space;
        std::vector<DRX::CoverNode*> chain;
        // Spacing of 2 m makes neighbours adjacent but keeps the second next node, 4 m away,
        // apart. A link beyond the direct neighbour can thus come only from walking the chain.
        for (int i = 0; i < 6; ++i)
            chain.push_back(Add(space, 1, Node(2.0f * static_cast<float>(i), 0, 0, 1.0f)));
        CoverSpaceParams params;
        params.maxLinks = maxLinks;
        space.buildChunk(1, params);
        ASSERT_TRUE(space.hasTree(1));
        EXPECT_EQ(space.pendingCount(1), 0u);
        // The first node reaches maxLinks steps along the chain, and every
        // link is mutual.
        EXPECT_EQ(chain[0]->links.size(), static_cast<std::size_t>(std::min(maxLinks, 5)));
        // The 5 is the number of other nodes in the chain of six. For maxLinks 2 the first node
        // must hold chain[1] and chain[2].
        for (std::int32_t step = 1; step <= std::min(maxLinks, 5); ++step)
        {
            EXPECT_TRUE(Linked(*chain[0], chain[step]));
            EXPECT_TRUE(Linked(*chain[step], chain[0]));
        }
    }
}

TEST(CoverSpaceTest, TwentyThousandNodesOnOneSpotBuildAndLinkAtMostTheirBound)
{
    // Regression: nodes stacked on one spot were clustered again at every depth and each linked to all the others,
    // so the chunk's build never ended.
    CoverSpace space;
    std::vector<DRX::CoverNode*> stack;
    for (int i = 0; i < 20000; ++i)
        stack.push_back(Add(space, 1, Node(5.0f, 0, 5.0f, 1.0f)));
    DRX::CoverNode* apart = Add(space, 1, Node(500.0f, 0, 500.0f, 1.0f));
    space.buildChunk(1, CoverSpaceParams{});
    ASSERT_TRUE(space.hasTree(1));
    std::vector<DRX::CoverNode*> found;
    // The point is 0.5 m to the side of the stack and 1 m behind it, so it lies in the zone of all
    // the stacked nodes and far from the one at 500.
    space.findCoverNodes(FVector(5.5f, 0, 4.0f), found);
    EXPECT_EQ(found.size(), stack.size()) << "every stacked node is in the tree";
    EXPECT_EQ(stack.front()->links.size(), CoverSpaceParams::MaxLinksPerNode);
    // The front node alone could meet the bound by chance, so the largest count over the whole
    // stack is compared too.
    std::size_t most = 0;
    for (const DRX::CoverNode* node : stack)
        most = std::max(most, node->links.size());
    EXPECT_EQ(most, CoverSpaceParams::MaxLinksPerNode);
    // Samples the start, middle and end of the insertion order, because a bound on links could
    // leave late nodes with none or with one-sided ones.
    for (const DRX::CoverNode* node : {stack.front(), stack[10000], stack.back()})
    {
        EXPECT_FALSE(node->links.empty());
        for (const DRX::CoverNode* link : node->links)
            EXPECT_TRUE(Linked(*link, node)) << "links stay mutual";
    }
    EXPECT_TRUE(apart->links.empty());
}

TEST(CoverSpaceTest, NodesFacingApartBeyondTheNormalLimitAreNotLinked)
{
    CoverSpace space;
    DRX::CoverNode* a = Add(space, 1, Node(0, 0, 0, 1.0f, 0.0f));
    DRX::CoverNode* b = Add(space, 1, Node(1, 0, 0, 1.0f, 0.5f));
    DRX::CoverNode* c = Add(space, 1, Node(-1, 0, 0, 1.0f, 0.3f));
    // Shows that position does not keep these two apart, so the missing link below comes from the
    // 0.5 rad between their facings.
    ASSERT_TRUE(coverNodesAdjacent(*a, *b));
    space.buildChunk(1, CoverSpaceParams{});
    EXPECT_FALSE(Linked(*a, b));
    EXPECT_FALSE(Linked(*b, a));
    EXPECT_TRUE(Linked(*a, c)) << "0.3 rad is within 0.436";
}

// Links are raw pointers to nodes owned by their chunks. A link left behind after removeChunk
// would point to a destroyed node, and coverShieldsOrLinks would read it.
TEST(CoverSpaceTest, RemovingAChunkDropsTheLinksIntoItFromOtherChunks)
{
    CoverSpace space;
    DRX::CoverNode* kept = Add(space, 1, Node(0, 0, 0, 1.0f));
    space.buildChunk(1, CoverSpaceParams{});
    Add(space, 2, Node(2, 0, 0, 1.0f));
    space.buildChunk(2, CoverSpaceParams{});
    ASSERT_EQ(kept->links.size(), 1u) << "a chunk built later links into the earlier one";

    // Only the removed node's cover lies between these two.
    const FVector unit(2.5f, 0, -1);
    const FVector attacker(3, 0, 10);
    ASSERT_FALSE(coverShields(*kept, attacker, unit));
    ASSERT_TRUE(coverShieldsOrLinks(*kept, attacker, unit));

    space.removeChunk(2);
    EXPECT_FALSE(space.hasTree(2));
    EXPECT_TRUE(kept->links.empty());
    EXPECT_FALSE(coverShieldsOrLinks(*kept, attacker, unit));
    std::vector<DRX::CoverNode*> found;
    space.findCoverNodes(FVector(2, 0, -1), found);
    EXPECT_TRUE(found.empty());
}

TEST(CoverSpaceTest, FindsTheNodesAUnitStandsAtAndRebuildsWithNewParameters)
{
    CoverSpace space;
    std::vector<DRX::CoverNode*> found;
    space.findCoverNodes(FVector(0, 0, -1), found);
    EXPECT_TRUE(found.empty()) << "an empty space";
    space.buildChunk(3, CoverSpaceParams{});
    EXPECT_FALSE(space.hasTree(3)) << "a chunk without nodes stays absent";

    // A fixed seed makes any draw from std::rand during the build repeat from run to run.
    std::srand(3);
    DRX::CoverNode* near = nullptr;
    for (int i = 0; i < 12; ++i)
    {
        // Nodes 10 m apart have separate zones, so the search at x 40.5 can match just the node at
        // x 40, which is the one with index 4.
        DRX::CoverNode* node = Add(space, 3, Node(10.0f * static_cast<float>(i), 0, 0, 1.0f));
        if (i == 4)
            near = node;
    }
    space.buildChunk(3, CoverSpaceParams{});
    space.findCoverNodes(FVector(40.5f, 0, -1), found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], near);
    EXPECT_EQ(space.chunkNodes(3).size(), 12u);

    // Chunk 9 was never added, so there is nothing to rebuild and the call reports false.
    EXPECT_FALSE(space.regenerateLinks(9, CoverSpaceParams{}));
    EXPECT_TRUE(space.regenerateLinks(3, CoverSpaceParams{}));
    EXPECT_EQ(space.chunkNodes(3).size(), 12u);
    // Emptied so that the second search cannot pass on the result left by the first.
    found.clear();
    space.findCoverNodes(FVector(40.5f, 0, -1), found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], near) << "the same node records, now in the new tree";
}

TEST(CoverSpaceTest, EdgeAnglesSpanTheNodeAndItsLinksFromTheFirstFacing)
{
    DRX::CoverNode node = Node(0, 0, 0, 1.0f);
    // A marker outside the range of any arctangent, which shows whether a failed call wrote to its
    // output.
    float lo = 9.0f;
    float hi = 9.0f;
    EXPECT_FALSE(coverAngles(node, FVector(0, 0, 1), lo, hi)) << "in front of the cover";
    EXPECT_EQ(lo, 9.0f);
    ASSERT_TRUE(coverAngles(node, FVector(0, 0, -1), lo, hi));
    // The unit stands 1 m behind the centre with the edges 1.3 m to each side, which gives about
    // 0.915 rad either way.
    EXPECT_NEAR(lo, -std::atan(1.3f), 1e-5f);
    EXPECT_NEAR(hi, std::atan(1.3f), 1e-5f);

    DRX::CoverNode right = Node(2.6f, 0, 0, 1.0f);
    // The link is set by hand, without a space or a build. The second node spans 1.3 to 3.9, so it
    // continues the first one without a gap and moves only the upper angle, to about 1.32 rad.
    node.links.push_back(&right);
    ASSERT_TRUE(coverAngles(node, FVector(0, 0, -1), lo, hi));
    EXPECT_NEAR(lo, -std::atan(1.3f), 1e-5f);
    EXPECT_NEAR(hi, std::atan(3.9f), 1e-5f) << "the link widens the range to its far edge";
}
