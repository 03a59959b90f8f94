// The quad selection on a terrain of 101 x 101 vertices (a chunk's terrain
// before its 20 x 20 conversion): Select All with Apply against copying the
// heights in a plain loop, and the selection's export against writing the
// finished height image alone.
#include "bench/BenchSummary.h"

#include "editor/terrain/QuadSelectionFiles.h"
#include "editor/terrain/TerrainSelActor.h"

#include "platform/engine/UnPNG.h"
#include "platform/engine/UnWorld.h"

#include <filesystem>
#include <string>

namespace
{
    // Each benchmark makes its own terrain and selection actor with MakeScene, times one operation
    // and ends with Release, which also shuts the object system down. The selection variants go
    // through the actor, while their baselines copy the terrain's heights or write them as a PNG.
    // All four count vertices as items, 101 x 101 = 10,201 an iteration, so their rates can be
    // compared.
    constexpr std::int32_t Side = 101;

    // Plain pointers without ownership: copying the struct copies no objects, and the pointers
    // must not be used after Release.
    struct FScene
    {
        UWorld* World = nullptr;
        ATerrain* Terrain = nullptr;
        AARV_TerrainSelStaticMeshActor* Actor = nullptr;
    };

    FScene MakeScene()
    {
        FScene scene;
        scene.World = ConstructObject<UWorld>();
        scene.World->AddToRoot();
        scene.Terrain = scene.World->SpawnActor<ATerrain>(NAME_None, FVector());
        scene.Terrain->DrawScale3D = FVector(100.0f, 100.0f, 200.0f);
        std::vector<std::uint16_t> heights;
        // Row by row with x running fastest, so vertex (x, y) is at index y * 101 + x. The
        // remainder keeps heights within 32768 to 34767, inside 16 bits: vertex (100, 100) gives
        // 4800 % 2000 = 800, so 33568.
        for (std::int32_t y = 0; y < Side; ++y)
            for (std::int32_t x = 0; x < Side; ++x)
                heights.push_back(static_cast<std::uint16_t>(32768 + (x * 37 + y * 11) % 2000));
        scene.Terrain->SetHeights(Side, Side, std::move(heights));
        scene.Actor = scene.World->SpawnActor<AARV_TerrainSelStaticMeshActor>(NAME_None, FVector());
        // Called by hand because nothing here begins play in this world.
        scene.Actor->PostBeginPlay();
        return scene;
    }

    // The root reference is dropped before the object system exits. The struct's pointers are not
    // cleared, so this has to be the last use of the scene.
    void Release(FScene& aScene)
    {
        aScene.World->RemoveFromRoot();
        UObject::StaticExit();
    }

    std::string Scratch(const char* aName)
    {
        // The name is fixed, so repeated calls of a benchmark overwrite the same file instead of
        // piling up new ones.
        return (std::filesystem::temp_directory_path() / aName).string();
    }

    void SelectAllApply_Ours(benchmark::State& aState)
    {
        FScene scene = MakeScene();
        for (auto _ : aState)
        {
            // Without this, every iteration after the first would start with all quads already
            // selected and time a different case.
            scene.Actor->ClearSelection();
            scene.Actor->SelectAllQuads(*scene.Terrain);
            scene.Actor->ApplySelection({scene.Terrain}, QSPM_Replace);
        }
        aState.SetItemsProcessed(aState.iterations() * Side * Side);
        Release(scene);
    }

    void SelectAllApply_PlainLoop(benchmark::State& aState)
    {
        FScene scene = MakeScene();
        for (auto _ : aState)
        {
            // Allocated anew in each iteration because SetHeights takes the vector by move; the
            // baseline's time thus includes the allocation and the SetHeights call.
            std::vector<std::uint16_t> copy(scene.Terrain->Heights.size());
            for (std::size_t index = 0; index < copy.size(); ++index)
                copy[index] = scene.Terrain->Heights[index];
            scene.Terrain->SetHeights(Side, Side, std::move(copy));
        }
        aState.SetItemsProcessed(aState.iterations() * Side * Side);
        Release(scene);
    }

    void Export_Ours(benchmark::State& aState)
    {
        FScene scene = MakeScene();
        // Selected once, before the loop, so that only the export is timed.
        scene.Actor->SelectAllQuads(*scene.Terrain);
        const std::string path = Scratch("arv-bench-terrainQuad.png");
        std::string error;
        for (auto _ : aState)
            benchmark::DoNotOptimize(ExportQuadSelection(*scene.Actor, path, error));
        aState.SetItemsProcessed(aState.iterations() * Side * Side);
        Release(scene);
        // The image, four alpha files and two text files make the seven of the summary's label.
        // The names derive from path alone, so they can still be formed after Release, and
        // remove() just returns false for a file that does not exist.
        for (const std::string& file : {path, QuadAlphaFileName(path, 0), QuadAlphaFileName(path, 1), QuadAlphaFileName(path, 2),
                                        QuadAlphaFileName(path, 3), QuadSelectionFileName(path, "layers.txt"),
                                        QuadSelectionFileName(path, ".txt")})
            std::filesystem::remove(file);
    }

    void Export_ImageAlone(benchmark::State& aState)
    {
        FScene scene = MakeScene();
        // Built before the loop, which leaves the encoding and writing of the PNG as the timed
        // work.
        const FImageGray16 image{Side, Side, scene.Terrain->Heights};
        const std::string path = Scratch("arv-bench-height.png");
        std::string error;
        for (auto _ : aState)
            benchmark::DoNotOptimize(appSavePNGGray16File(path, image, error));
        aState.SetItemsProcessed(aState.iterations() * Side * Side);
        Release(scene);
        std::filesystem::remove(path);
    }
}

BENCHMARK(SelectAllApply_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectAllApply_PlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(Export_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Export_ImageAlone)->Unit(benchmark::kMillisecond);

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        // The names are those of the registered functions and must change with them.
        aReport.compare("101 x 101: Select All + Apply / plain height copy", "SelectAllApply_Ours", "SelectAllApply_PlainLoop",
                        "ours", "loop");
        aReport.compare("101 x 101: selection export (seven files) / height image alone", "Export_Ours",
                        "Export_ImageAlone", "ours", "image");
    });
}
