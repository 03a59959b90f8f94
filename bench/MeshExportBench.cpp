// Vertices a second of the static-mesh export, from a hull's triangles to
// its saved files, against a plain loop that welds the same corners through
// a std::unordered_map and writes nothing.
#include "editor/export/MeshExporter.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/server/BWResource.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>
#include <unordered_map>

namespace
{
    // A square grid of about aTriangles triangles, two per cell, one metre
    // cells, as one hull.
    FKConvexElem gridHull(std::int64_t aTriangles)
    {
        // The side is rounded down, so the grid holds slightly fewer triangles than asked for:
        // 10,000 gives sqrt(5000) = 70.7, so 70 cells a side and 9,800 triangles; 1,000,000 gives
        // 707 cells and 999,698 triangles.
        const auto side = static_cast<std::int32_t>(std::sqrt(static_cast<double>(aTriangles) / 2.0));
        FKConvexElem hull;
        // A row of side cells needs side + 1 points, hence the inclusive bounds. Points are stored
        // row by row, which the index sum below relies on. Heights run from 0 to 49 units: x = 3,
        // y = 4 gives 73 % 50 = 23.
        for (std::int32_t y = 0; y <= side; ++y)
            for (std::int32_t x = 0; x <= side; ++x)
                hull.VertexData.emplace_back(100.0f * static_cast<float>(x), 100.0f * static_cast<float>(y),
                                             static_cast<float>((x * 7 + y * 13) % 50));
        for (std::int32_t y = 0; y < side; ++y)
            for (std::int32_t x = 0; x < side; ++x)
            {
                // The index of the cell's first corner. With side 70, x = 2 and y = 1 it is 73,
                // and the cell's triangles are 73, 74, 144 and 74, 145, 144. Both wind the same
                // way.
                const std::int32_t a = y * (side + 1) + x;
                for (const std::int32_t index : {a, a + 1, a + side + 1, a + 1, a + side + 2, a + side + 1})
                    hull.FaceTriData.push_back(index);
            }
        return hull;
    }

    // The hull is built before the loop. The process id in the folder name keeps runs going on at
    // the same time from writing over one another's files, and the folder is removed at the end.
    void MeshExportHull(benchmark::State& aState)
    {
        const std::vector<FKConvexElem> hulls = {gridHull(aState.range(0))};
        const std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("arv_bench_mesh_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        const BWResource resources(root);
        // Each export is checked with the content folder's rules.
        FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
        for (auto _ : aState)
        {
            // A new exporter for each pass keeps one pass's state in the object from shortening
            // the next. The object's address stays the same because it is static; its value is not
            // used here.
            MeshExporter exporter(resources);
            static int object;
            if (!exporter.exportHulls(&object, "models/bench/grid", hulls))
                aState.SkipWithError(exporter.lastError().c_str());
        }
        // The rate counts triangle corners, not triangles or welded points: the 9,800-triangle
        // grid counts 29,400 per pass. MeshWeldBaseline counts the same way.
        aState.SetItemsProcessed(aState.iterations() * static_cast<std::int64_t>(hulls[0].FaceTriData.size()));
        std::filesystem::remove_all(root);
    }

    // The shifts make the order of the coordinates matter. With a plain exclusive or, points with
    // X and Y swapped, such as (100, 0) and (0, 100) at one height, would collide.
    struct FPositionHash
    {
        std::size_t operator()(const FVector& aV) const
        {
            return std::hash<float>()(aV.X) ^ (std::hash<float>()(aV.Y) << 1) ^ (std::hash<float>()(aV.Z) << 2);
        }
    };
    // Exact comparison without tolerance is enough here, because corners that share a point read
    // the same element of VertexData.
    struct FPositionEqual
    {
        bool operator()(const FVector& aA, const FVector& aB) const
        {
            return aA.X == aB.X && aA.Y == aB.Y && aA.Z == aB.Z;
        }
    };

    void MeshWeldBaseline(benchmark::State& aState)
    {
        const FKConvexElem hull = gridHull(aState.range(0));
        for (auto _ : aState)
        {
            std::unordered_map<FVector, std::uint32_t, FPositionHash, FPositionEqual> welded;
            std::vector<FVector> vertices;
            std::vector<std::uint32_t> indices;
            indices.reserve(hull.FaceTriData.size());
            for (const std::int32_t corner : hull.FaceTriData)
            {
                const FVector& point = hull.VertexData[static_cast<std::size_t>(corner)];
                // The size before the push is the index the new point will get. If the point is
                // already known, emplace leaves its entry alone and found gives the earlier index.
                // With side 70 the first cell's corners 0, 1, 71, 1, 72, 71 become 0, 1, 2, 1, 3,
                // 2.
                const auto [found, added] = welded.emplace(point, static_cast<std::uint32_t>(vertices.size()));
                if (added)
                    vertices.push_back(point);
                indices.push_back(found->second);
            }
            benchmark::DoNotOptimize(indices.data());
        }
        aState.SetItemsProcessed(aState.iterations() * static_cast<std::int64_t>(hull.FaceTriData.size()));
    }
}

// 10k triangles: a large rock; 1M: the largest hull set a level holds.
BENCHMARK(MeshExportHull)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time is used for both, so that time the export spends waiting, which processor time would
// miss, is counted and the two figures stay comparable.
BENCHMARK(MeshWeldBaseline)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
