/*
 * Keeps cover nodes in one sphere tree per chunk, links nodes that continue each other's cover,
 * and answers which nodes cover a position. Nodes wait in mPending until buildChunk moves them
 * into a tree in mTrees and links them against every tree present; queries by position see built
 * nodes alone. Links are plain pointers that cross chunks, so whatever deletes nodes first takes
 * the tree or list out of the maps, then unlinks, and lets the nodes die last.
 */
#include "world/CoverSpace.h"

#include "world/CoverTree.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>

namespace
{
    float FacingDifference(const DRX::CoverNode& aA, const DRX::CoverNode& aB)
    {
        // The cosine of the angle between the two facings, which copes with yaws on either side of
        // a full turn: 3.1 and -3.1 differ by about 0.083, not 6.2.
        const float cosine = std::cos(aA.yaw) * std::cos(aB.yaw) + std::sin(aA.yaw) * std::sin(aB.yaw);
        // Rounding can push the cosine just past 1, where acos gives NaN; a NaN would not exceed
        // the limit in linkNode and so would pass the test.
        return std::acos(std::clamp(cosine, -1.0f, 1.0f));
    }

    bool Contains(const std::vector<DRX::CoverNode*>& aNodes, const DRX::CoverNode* aNode)
    {
        return std::find(aNodes.begin(), aNodes.end(), aNode) != aNodes.end();
    }

    // Breadth first over every tree, roots in chunk order: aEnter decides
    // whether a tree node's entries and children are visited.
    template <class Enter, class Visit>
    void WalkTrees(const std::map<std::int32_t, std::unique_ptr<CoverTreeNode>>& aTrees, Enter&& aEnter,
                   Visit&& aVisit)
    {
        std::deque<const CoverTreeNode*> queue;
        for (const auto& [chunk, root] : aTrees)
            queue.push_back(root.get());
        while (!queue.empty())
        {
            const CoverTreeNode* node = queue.front();
            queue.pop_front();
            // Refusing a node skips its whole subtree. That loses no entries because a node's
            // sphere holds every entry sphere below it.
            if (node == nullptr || !aEnter(node->sphere))
                continue;
            for (const CoverTreeEntry& entry : node->entries)
                aVisit(entry);
            for (const auto& child : node->children)
                queue.push_back(child.get());
        }
    }

    // Every tree node below aRoot, breadth first.
    template <class TreeNode>
    void WalkTree(TreeNode* aRoot, std::vector<TreeNode*>& aOrder)
    {
        if (aRoot == nullptr)
            return;
        aOrder.push_back(aRoot);
        // Goes by index because the vector grows inside the loop and iterators into it could
        // become invalid. The root comes first in the order.
        for (std::size_t i = 0; i < aOrder.size(); ++i)
            for (const auto& child : aOrder[i]->children)
                aOrder.push_back(child.get());
    }
}

FVector DRX::CoverNode::facing() const
{
    // Yaw 0 faces along +z and a quarter turn along +x; the vector is level and of length one.
    return {std::sin(yaw), 0.0f, std::cos(yaw)};
}

const CoverSpaceParams& CoverSpaceParams::Defaults()
{
    static const CoverSpaceParams defaults;
    return defaults;
}

CoverSpace::Table& CoverSpace::GetInstance()
{
    // Allocated and not deleted, so the table stays usable while other static objects are
    // destroyed at exit.
    static Table* const table = new Table;
    return *table;
}

CoverSpace& CoverSpace::Table::getSpace()
{
    // Indexing creates an empty slot on first use. The returned reference holds until clearSpace
    // deletes the space.
    auto& space = mSpaces[0];
    if (space == nullptr)
        space = std::make_unique<CoverSpace>();
    return *space;
}

void CoverSpace::Table::clearSpace()
{
    mSpaces.erase(0);
}

CoverSpace::~CoverSpace() = default;

void CoverSpace::addNode(std::int32_t aChunk, std::unique_ptr<DRX::CoverNode> aNode)
{
    if (aNode == nullptr)
        return;
    // Overwrites any chunk set before: unlinking finds a link's target by this field, so it must
    // match the map key.
    aNode->chunk = aChunk;
    mPending[aChunk].push_back(std::move(aNode));
}

// Visits built and pending nodes of all chunks. The visitor may change a node although the method
// is const, because the pointers held by the maps do not pass constness on.
template <class Visit>
void CoverSpace::forEachNode(Visit&& aVisit) const
{
    for (const auto& [chunk, root] : mTrees)
    {
        std::vector<const CoverTreeNode*> order;
        // The cast makes both arguments agree on the const node type, which the template needs to
        // deduce it.
        WalkTree(static_cast<const CoverTreeNode*>(root.get()), order);
        for (const CoverTreeNode* node : order)
            for (const CoverTreeEntry& entry : node->entries)
                if (entry.node != nullptr)
                    aVisit(*entry.node);
    }
    for (const auto& [chunk, nodes] : mPending)
        for (const auto& node : nodes)
            aVisit(*node);
}

void CoverSpace::unlinkChunk(std::int32_t aChunk)
{
    forEachNode([aChunk](DRX::CoverNode& aNode) {
        // Reads the chunk through each link, so the nodes linked to must still be alive here.
        std::erase_if(aNode.links, [aChunk](const DRX::CoverNode* aLink) { return aLink->chunk == aChunk; });
    });
}

void CoverSpace::dropTree(std::int32_t aChunk)
{
    const auto tree = mTrees.find(aChunk);
    if (tree == mTrees.end())
        return;
    // Out of the table first, so that the unlinking walks only the nodes
    // that remain.
    const std::unique_ptr<CoverTreeNode> doomed = std::move(tree->second);
    mTrees.erase(tree);
    unlinkChunk(aChunk);
}

void CoverSpace::buildChunk(std::int32_t aChunk, const CoverSpaceParams& aParams)
{
    // Done even with nothing pending, so a build without new nodes leaves the chunk absent.
    dropTree(aChunk);
    const auto pending = mPending.find(aChunk);
    if (pending == mPending.end() || pending->second.empty())
    {
        if (pending != mPending.end())
            mPending.erase(pending);
        return;
    }

    CoverTreeStats stats;
    stats.chunk = static_cast<std::uint32_t>(aChunk);
    stats.nodes = static_cast<std::uint32_t>(pending->second.size());
    const auto start = std::chrono::steady_clock::now();
    std::vector<DRX::CoverNode*> nodes;
    nodes.reserve(pending->second.size());
    for (const auto& node : pending->second)
        nodes.push_back(node.get());
    // The tree's entries own the nodes from here on.
    mTrees[aChunk] = buildCoverTree(nodes, 0, stats, aParams);
    // Gives up ownership without deleting. If the pending pointers kept it, erasing the list would
    // delete nodes that the tree now holds.
    for (auto& node : pending->second)
        static_cast<void>(node.release());
    mPending.erase(pending);
    // Covers the tree alone, since linking comes later; 1234 milliseconds are reported as 1 second
    // and 234.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    stats.seconds = static_cast<std::int32_t>(elapsed / 1000);
    stats.milliseconds = static_cast<std::int32_t>(elapsed % 1000);
    stats.print(aParams);

    // Runs once the tree is in mTrees, so that nodes can link within their own chunk as well as to
    // others.
    for (DRX::CoverNode* node : nodes)
        linkNode(*node, aParams);
}

void CoverSpace::linkNode(DRX::CoverNode& aNode, const CoverSpaceParams& aParams) const
{
    const FVector position = aNode.position();
    std::vector<DRX::CoverNode*> candidates;
    WalkTrees(
        mTrees,
        [&](const CoverSphere& aSphere) {
            // Compares squared lengths to avoid a root. With the default 15 metres, a sphere of
            // radius 10 is entered when its centre is within 25 metres.
            const float reach = aParams.maxDistance + aSphere.radius;
            return (position - aSphere.centre).SizeSquared() <= reach * reach;
        },
        [&](const CoverTreeEntry& aEntry) {
            const float reach = aEntry.sphere.radius + aParams.maxDistance;
            if ((aEntry.sphere.centre - position).SizeSquared() <= reach * reach)
                candidates.push_back(aEntry.node.get());
        });

    // Spreads outwards from aNode: each queued node looks for neighbours, and those found are
    // linked to aNode, not to the node that found them. Depth counts the steps taken.
    std::deque<std::pair<const DRX::CoverNode*, std::int32_t>> chain{{&aNode, 0}};
    while (!chain.empty())
    {
        const auto [from, depth] = chain.front();
        chain.pop_front();
        for (DRX::CoverNode* candidate : candidates)
        {
            // Links stay mutual: a node whose links are full takes no more.
            if (aNode.links.size() >= CoverSpaceParams::MaxLinksPerNode)
                return;
            // Adjacency is tested against the node the chain has reached, facing against aNode
            // itself. On a wall turning 0.2 radians per node, the second node (0.4) passes the
            // default limit of 0.436 and the third (0.6) does not.
            if (candidate == &aNode || candidate->links.size() >= CoverSpaceParams::MaxLinksPerNode ||
                Contains(aNode.links, candidate) ||
                FacingDifference(*candidate, aNode) > aParams.normalLimit || !coverNodesAdjacent(*from, *candidate))
                continue;
            aNode.links.push_back(candidate);
            // The candidate may hold this link already: regenerateLinks clears the links of its
            // own chunk's nodes, not those of other chunks.
            if (!Contains(candidate->links, &aNode))
                candidate->links.push_back(&aNode);
            // With a limit of 4, nodes at depth 0 to 3 look for neighbours, so links reach four
            // steps along the cover.
            if (depth + 1 < aParams.maxLinks)
                chain.emplace_back(candidate, depth + 1);
        }
    }
}

void CoverSpace::removeChunk(std::int32_t aChunk)
{
    // The chunk's nodes leave the tables first and are deleted last: the
    // unlinking reads the chunk of every node a link points at.
    std::unique_ptr<CoverTreeNode> tree;
    std::vector<std::unique_ptr<DRX::CoverNode>> pending;
    if (const auto found = mTrees.find(aChunk); found != mTrees.end())
    {
        tree = std::move(found->second);
        mTrees.erase(found);
    }
    if (const auto found = mPending.find(aChunk); found != mPending.end())
    {
        pending = std::move(found->second);
        mPending.erase(found);
    }
    unlinkChunk(aChunk);
}

bool CoverSpace::regenerateLinks(std::int32_t aChunk, const CoverSpaceParams& aParams)
{
    const auto tree = mTrees.find(aChunk);
    if (tree == mTrees.end())
        return false;
    std::vector<CoverTreeNode*> order;
    WalkTree(tree->second.get(), order);
    // Nodes added since the last build are already in this list and get built along with the old
    // ones.
    auto& pending = mPending[aChunk];
    for (CoverTreeNode* node : order)
        for (CoverTreeEntry& entry : node->entries)
            if (entry.node != nullptr)
            {
                // The same node objects are used again, so their old links go before buildChunk
                // links them anew.
                entry.node->links.clear();
                pending.push_back(std::move(entry.node));
            }
    // The tree holds emptied entries by now. With it gone, dropTree finds nothing to do when
    // buildChunk calls it.
    mTrees.erase(tree);
    buildChunk(aChunk, aParams);
    return true;
}

void CoverSpace::findCoverNodes(const FVector& aPosition, std::vector<DRX::CoverNode*>& aOut) const
{
    const auto holds = [&aPosition](const CoverSphere& aSphere) {
        // Strictly inside: a position exactly on the sphere's surface does not count.
        return aSphere.radius * aSphere.radius > (aPosition - aSphere.centre).SizeSquared();
    };
    WalkTrees(mTrees, holds, [&](const CoverTreeEntry& aEntry) {
        // The sphere test comes first as the cheap one; coverZoneContains decides. Results are
        // appended, so the caller clears aOut if it wants this query alone.
        if (holds(aEntry.sphere) && coverZoneContains(*aEntry.node, aPosition))
            aOut.push_back(aEntry.node.get());
    });
}

const CoverTreeNode* CoverSpace::getTree(std::int32_t aChunk) const
{
    // Null for a chunk that is absent or still pending; WalkTree accepts that, so chunkNodes gives
    // an empty list.
    const auto tree = mTrees.find(aChunk);
    return tree != mTrees.end() ? tree->second.get() : nullptr;
}

std::size_t CoverSpace::pendingCount(std::int32_t aChunk) const
{
    // Uses find, because indexing would leave an empty list behind for an unknown chunk.
    const auto pending = mPending.find(aChunk);
    return pending != mPending.end() ? pending->second.size() : 0;
}

std::vector<DRX::CoverNode*> CoverSpace::chunkNodes(std::int32_t aChunk) const
{
    // The pointers are borrowed from the tree and end with the nodes, for example when removeChunk
    // runs.
    std::vector<DRX::CoverNode*> nodes;
    std::vector<const CoverTreeNode*> order;
    WalkTree(getTree(aChunk), order);
    for (const CoverTreeNode* node : order)
        for (const CoverTreeEntry& entry : node->entries)
            nodes.push_back(entry.node.get());
    return nodes;
}
