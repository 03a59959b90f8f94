// The property tree against std::unordered_map<std::string, std::variant<...>>
// doing the same work: replacing a value by name, reading one by name, and
// copying a tree, by number of entries. A tree copy is a shared handle, so
// it is timed against both a shared_ptr to the map (the same meaning) and a
// deep copy of the map (what a plain value map costs).
// Run: build/bench/bench_common_tree
#include "bench/BenchSummary.h"
#include "common/DRXPropertyTree.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace
{
    using Value = std::variant<std::int32_t, float, std::string>;
    using VariantMap = std::unordered_map<std::string, Value>;

    // Gives "Property0", "Property1" and so on. The benchmarks build the names before their loops,
    // so formatting them is not timed.
    std::vector<std::string> makeNames(std::int64_t aCount)
    {
        std::vector<std::string> names;
        for (std::int64_t i = 0; i < aCount; ++i)
            names.push_back("Property" + std::to_string(i));
        return names;
    }

    // Every third entry an integer, a float and a string.
    DRX::UntypedPropertyTree makeTree(const std::vector<std::string>& aNames)
    {
        DRX::UntypedPropertyTree tree;
        for (std::size_t i = 0; i < aNames.size(); ++i)
        {
            if (i % 3 == 0)
                tree.setProperty<std::int32_t>(aNames[i], static_cast<std::int32_t>(i));
            else if (i % 3 == 1)
                tree.setProperty(aNames[i], static_cast<float>(i));
            else
                tree.setProperty(aNames[i], aNames[i]);
        }
        return tree;
    }

    // Follows the same rule as makeTree: of 8 entries, 0, 3 and 6 are integers, 1, 4 and 7 floats,
    // 2 and 5 strings. The two must change together or the comparisons stop covering equal
    // contents.
    VariantMap makeMap(const std::vector<std::string>& aNames)
    {
        VariantMap map;
        for (std::size_t i = 0; i < aNames.size(); ++i)
        {
            if (i % 3 == 0)
                map[aNames[i]] = static_cast<std::int32_t>(i);
            else if (i % 3 == 1)
                map[aNames[i]] = static_cast<float>(i);
            else
                map[aNames[i]] = aNames[i];
        }
        return map;
    }

    // Writes an integer under each name in turn, so the first pass meets the floats and strings
    // too, and later passes replace integers with integers. The number of entries stays the same
    // throughout.
    void TreeSet(benchmark::State& aState)
    {
        const auto names = makeNames(aState.range(0));
        auto tree = makeTree(names);
        std::int32_t value = 0;
        for (auto _ : aState)
            tree.setProperty(names[static_cast<std::size_t>(value++) % names.size()], value);
        aState.SetItemsProcessed(aState.iterations());
    }

    // makeMap has already inserted each name, so operator[] finds an existing entry here and does
    // not add one. Assigning an int32_t switches a float or string entry to the integer
    // alternative.
    void MapSet(benchmark::State& aState)
    {
        const auto names = makeNames(aState.range(0));
        auto map = makeMap(names);
        std::int32_t value = 0;
        for (auto _ : aState)
            map[names[static_cast<std::size_t>(value++) % names.size()]] = value;
        aState.SetItemsProcessed(aState.iterations());
    }

    void TreeGet(benchmark::State& aState)
    {
        const auto names = makeNames(aState.range(0));
        const auto tree = makeTree(names);
        std::size_t index = 0;
        std::int32_t sum = 0;
        for (auto _ : aState)
        {
            // Starts at zero each round, so a read that stores nothing adds nothing to the sum,
            // rather than repeating the previous value.
            std::int32_t value = 0;
            tree.getProperty(names[index], value);
            sum += value;
            // Steps of three stay on integers until the index wraps: with 8 entries it goes 0, 3,
            // 6, then 9 % 8 = 1, 4, 7, 2, 5 and back to 0. As 3 divides neither 8 nor 64, all
            // entries get visited, floats and strings included. MapGet has to use the same step.
            index = (index + 3) % names.size();
        }
        // Using the sum once after the loop keeps the compiler from discarding the reads that feed
        // it.
        benchmark::DoNotOptimize(sum);
        aState.SetItemsProcessed(aState.iterations());
    }

    // Looks up with find because the map is const and operator[] would need to insert. get_if
    // returns null for a float or string entry, which then counts as zero.
    void MapGet(benchmark::State& aState)
    {
        const auto names = makeNames(aState.range(0));
        const auto map = makeMap(names);
        std::size_t index = 0;
        std::int32_t sum = 0;
        for (auto _ : aState)
        {
            std::int32_t value = 0;
            if (auto entry = map.find(names[index]); entry != map.end())
                if (const auto* stored = std::get_if<std::int32_t>(&entry->second))
                    value = *stored;
            sum += value;
            index = (index + 3) % names.size();
        }
        benchmark::DoNotOptimize(sum);
        aState.SetItemsProcessed(aState.iterations());
    }

    // The copy dies at the end of each iteration, so its destruction is timed along with its
    // construction, as in the two map copies below.
    void TreeCopy(benchmark::State& aState)
    {
        const auto tree = makeTree(makeNames(aState.range(0)));
        for (auto _ : aState)
        {
            DRX::UntypedPropertyTree copy(tree);
            benchmark::DoNotOptimize(copy);
        }
        aState.SetItemsProcessed(aState.iterations());
    }

    // Copying the pointer only raises a reference count and destroying it lowers the count again,
    // so the number of entries should not matter. The map is const, so no holder can change it
    // under another.
    void MapSharedCopy(benchmark::State& aState)
    {
        const auto map = std::make_shared<const VariantMap>(makeMap(makeNames(aState.range(0))));
        for (auto _ : aState)
        {
            std::shared_ptr<const VariantMap> copy(map);
            benchmark::DoNotOptimize(copy);
        }
        aState.SetItemsProcessed(aState.iterations());
    }

    // Each iteration allocates a node for every entry, copies its key and value, and frees them
    // all again, so the cost grows with the entry count.
    void MapCopy(benchmark::State& aState)
    {
        const auto map = makeMap(makeNames(aState.range(0)));
        for (auto _ : aState)
        {
            VariantMap copy(map);
            benchmark::DoNotOptimize(copy);
        }
        aState.SetItemsProcessed(aState.iterations());
    }
}

// Each Arg becomes part of the benchmark's name, such as "TreeSet/8", and main builds its lookup
// names from the same numbers. A new size has to be added in both places.
BENCHMARK(TreeSet)->Arg(8)->Arg(64);
BENCHMARK(MapSet)->Arg(8)->Arg(64);
BENCHMARK(TreeGet)->Arg(8)->Arg(64);
BENCHMARK(MapGet)->Arg(8)->Arg(64);
BENCHMARK(TreeCopy)->Arg(8)->Arg(64);
BENCHMARK(MapSharedCopy)->Arg(8)->Arg(64);
BENCHMARK(MapCopy)->Arg(8)->Arg(64);

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        // The loop variable is a std::string, not a char pointer, so that the + below joins text.
        // TreeCopy is reported twice for each size, once against each kind of map copy.
        for (const std::string entries : {"8", "64"})
        {
            const std::string suffix = ", " + entries + " entries";
            aReport.compare("set" + suffix, "TreeSet/" + entries, "MapSet/" + entries);
            aReport.compare("get" + suffix, "TreeGet/" + entries, "MapGet/" + entries);
            aReport.compare("copy vs shared_ptr" + suffix, "TreeCopy/" + entries, "MapSharedCopy/" + entries);
            aReport.compare("copy vs deep copy" + suffix, "TreeCopy/" + entries, "MapCopy/" + entries);
        }
    });
}
