// The cover space's tree.
//
// Build: building a chunk's cover tree over 1,000 and 10,000 nodes (what the
// statistics line times) against a brute-force search for each node's
// nearest neighbour over the same nodes, the pairwise work a tree saves.
// Query: finding the nodes 1,000 units stand at through the tree against
// testing every node's zone for each of them.
// Nodes stand at random in a square kilometre, facing anywhere, 1 to 3 m wide.
#include "bench/BenchSummary.h"
#include "world/CoverSpace.h"
#include "world/CoverTree.h"

#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{
    // Spots looked up in one pass of either query benchmark. It is also the item count per pass,
    // so items per second there means lookups per second, whatever the number of nodes.
    constexpr int QueryUnits = 1000;
    // The side of the square in metres, not its area: coordinates run from 0 to 1,000 on x and z.
    constexpr float SquareMetres = 1000.0f;

    // The fixed seed gives every benchmark called with the same count the same nodes, which is
    // what makes the tree and brute-force times comparable. The last constructor argument, the
    // node's height, cycles through 0, 1, 2 and 3.
    std::vector<DRX::CoverNode> Nodes(int aCount)
    {
        std::mt19937 random(42);
        std::uniform_real_distribution<float> place(0.0f, SquareMetres);
        std::uniform_real_distribution<float> turn(0.0f, 6.2831853f);
        std::uniform_real_distribution<float> width(1.0f, 3.0f);
        std::vector<DRX::CoverNode> nodes;
        nodes.reserve(static_cast<std::size_t>(aCount));
        for (int i = 0; i < aCount; ++i)
            nodes.emplace_back(FVector(place(random), 0.0f, place(random)), turn(random), width(random), i % 4);
        return nodes;
    }

    // Unit spots, half of them just behind a node.
    std::vector<FVector> Units(const std::vector<DRX::CoverNode>& aNodes)
    {
        // A seed other than the nodes' own, so that the random spots do not retrace the numbers
        // the nodes were placed with.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> place(0.0f, SquareMetres);
        std::vector<FVector> units;
        for (int i = 0; i < QueryUnits; ++i)
        {
            if (i % 2 == 0)
                units.emplace_back(place(random), 0.0f, place(random));
            else
            {
                // Only odd i come here, so 1,000 nodes give nodes 1, 3, 5 up to 999, and 10,000
                // nodes give the same indices. The list must not be empty, as the remainder
                // divides by its size.
                const DRX::CoverNode& node = aNodes[static_cast<std::size_t>(i) % aNodes.size()];
                units.push_back(node.position() - node.facing());
            }
        }
        return units;
    }

    void Build_Tree(benchmark::State& aState)
    {
        const std::vector<DRX::CoverNode> nodes = Nodes(static_cast<int>(aState.range(0)));
        // Restarts the std::rand sequence, so that whatever draws from it does so alike in each
        // run.
        std::srand(1);
        CoverTreeStats stats;
        for (auto _ : aState)
        {
            aState.PauseTiming();
            // The build takes pointers to mutable nodes, so each pass hands it fresh copies, made
            // while the clock is stopped, and the shared list stays as generated.
            std::vector<DRX::CoverNode*> copies;
            copies.reserve(nodes.size());
            for (const DRX::CoverNode& node : nodes)
                copies.push_back(new DRX::CoverNode(node));
            // Cleared for each pass, so that the counters after the loop describe the last build
            // alone and not a sum over passes.
            stats = CoverTreeStats{};
            aState.ResumeTiming();
            auto tree = buildCoverTree(copies, 0, stats, CoverSpaceParams::Defaults());
            benchmark::DoNotOptimize(tree.get());
            // Tearing the tree down is kept out of the build's time. The clock must run again
            // before the pass ends, since the benchmark loop stops it itself when it finishes.
            aState.PauseTiming();
            tree.reset();
            aState.ResumeTiming();
        }
        aState.counters["depth"] = stats.maxDepth;
        aState.counters["leaves"] = stats.leaves;
        aState.SetItemsProcessed(aState.iterations() * aState.range(0));
    }

    // Compares every node with every node: 1,000,000 distances a pass for 1,000 nodes and
    // 100,000,000 for 10,000.
    void Nearest_BruteForce(benchmark::State& aState)
    {
        const std::vector<DRX::CoverNode> nodes = Nodes(static_cast<int>(aState.range(0)));
        for (auto _ : aState)
        {
            for (const DRX::CoverNode& node : nodes)
            {
                float best = std::numeric_limits<float>::max();
                const DRX::CoverNode* nearest = nullptr;
                for (const DRX::CoverNode& other : nodes)
                {
                    // Squared lengths order the same way as lengths and spare the square root.
                    const float distance = (other.position() - node.position()).SizeSquared();
                    // A node is told from itself by address, so another node on the very same spot
                    // still counts as its neighbour. On a tie the earlier node stays.
                    if (&other != &node && distance < best)
                    {
                        best = distance;
                        nearest = &other;
                    }
                }
                benchmark::DoNotOptimize(nearest);
            }
        }
        aState.SetItemsProcessed(aState.iterations() * aState.range(0));
    }

    void Query_Tree(benchmark::State& aState)
    {
        const std::vector<DRX::CoverNode> nodes = Nodes(static_cast<int>(aState.range(0)));
        const std::vector<FVector> units = Units(nodes);
        std::srand(1);
        CoverSpace space;
        // Dividing halfWidth by WidthFactor turns it back into the full width the constructor
        // takes. All nodes go into chunk 1, the one built below before any lookup.
        for (const DRX::CoverNode& node : nodes)
            space.addNode(1, std::make_unique<DRX::CoverNode>(node.position(), node.yaw, node.halfWidth / DRX::CoverNode::WidthFactor,
                                                              node.height));
        // Without links: the query's cost is the walk and the zone tests.
        CoverSpaceParams params;
        params.maxDistance = 0.0f;
        space.buildChunk(1, params);
        std::vector<DRX::CoverNode*> found;
        for (auto _ : aState)
            for (const FVector& unit : units)
            {
                // Clearing keeps the vector's capacity, so growth does not recur with each lookup.
                found.clear();
                space.findCoverNodes(unit, found);
                benchmark::DoNotOptimize(found.data());
            }
        aState.SetItemsProcessed(aState.iterations() * QueryUnits);
    }

    // The same nodes and units as Query_Tree, with each zone tested for each unit: 1,000,000 tests
    // a pass at 1,000 nodes, 10,000,000 at 10,000.
    void Query_BruteForce(benchmark::State& aState)
    {
        const std::vector<DRX::CoverNode> nodes = Nodes(static_cast<int>(aState.range(0)));
        const std::vector<FVector> units = Units(nodes);
        std::vector<const DRX::CoverNode*> found;
        for (auto _ : aState)
            for (const FVector& unit : units)
            {
                found.clear();
                for (const DRX::CoverNode& node : nodes)
                    if (coverZoneContains(node, unit))
                        found.push_back(&node);
                benchmark::DoNotOptimize(found.data());
            }
        aState.SetItemsProcessed(aState.iterations() * QueryUnits);
    }
}

// The arguments become part of the reported names, such as Build_Tree/1000, which main uses to
// find the results. A changed count or function name must be changed there too.
BENCHMARK(Build_Tree)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Nearest_BruteForce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Query_Tree)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Query_BruteForce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        for (const char* count : {"1000", "10000"})
        {
            const std::string n = count;
            aReport.compare(n + " nodes: tree build / brute-force nearest", "Build_Tree/" + n,
                            "Nearest_BruteForce/" + n, "tree", "brute");
            aReport.compare(n + " nodes: tree query / zone test of all", "Query_Tree/" + n, "Query_BruteForce/" + n,
                            "tree", "brute");
        }
    });
}
