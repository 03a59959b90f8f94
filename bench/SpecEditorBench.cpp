// A spawn set of 1,000 and 10,000 selected points in the editor's view, one
// frame each iteration, drawn by the engine's viewport in its own window on
// the rendering thread and flushed:
//   SetPointsFrame: the set's region component gives its points' lines every
//     frame, as the editor's view draws a set being edited;
//   BatchedPointsFrame: the same lines made once and handed to the renderer
//     as one batch of overlay lines, the set taken out of the world.
// The ratio is what making the lines from the points costs per frame.
// Needs an X server: xvfb-run -a build-bench/bench/bench_spec_editor.
#include "bench/BenchWindow.h"
#include "bench/EditorViewBench.h"
#include "world/ARVSpecActors.h"

#include <cmath>

namespace
{
    // Engine units between neighbouring points: a set spread over a field.
    constexpr float Spacing = 40.0f;

    // An editor engine with an empty world holding one spawn set of aPoints
    // selected points on a square grid, the camera above it looking down.
    struct FSetScene : ArvBench::FEditorBenchEngine
    {
        AARVSpecSpawnSet* Set = nullptr;

        explicit FSetScene(std::int64_t aPoints)
        {
            GIsEditor = true;
            Set = GWorld->SpawnActor<AARVSpecSpawnSet>();
            UARVRegionComponent* component = Set->GetRegionComponent();
            const auto side = static_cast<std::int64_t>(std::ceil(std::sqrt(static_cast<double>(aPoints))));
            component->Points.resize(static_cast<std::size_t>(aPoints));
            for (std::int64_t index = 0; index < aPoints; ++index)
            {
                FRegionPoint& point = component->Points[static_cast<std::size_t>(index)];
                point.Location = FVector{static_cast<float>(index % side) * Spacing, static_cast<float>(index / side) * Spacing, 0.0f};
                point.bSelected = true;
            }
            component->CurrentPointIndex = 0;
            component->UpdateBounds();
            const float middle = static_cast<float>(side) * Spacing * 0.5f;
            Editor.Camera.Location = FVector{middle, middle, static_cast<float>(side) * Spacing};
            Editor.Camera.Rotation = FRotator{-16384, 0, 0};
        }
    };

    template <class FPrepare>
    void Frames(benchmark::State& aState, FPrepare aPrepare)
    {
        FViewport* viewport = ArvBench::openWindow(aState, ArvBench::ViewWidth, ArvBench::ViewHeight);
        if (viewport == nullptr)
            return;
        {
            FSetScene scene(aState.range(0));
            aPrepare(scene);
            ArvBench::drawFrames(aState, *viewport);
            aState.SetItemsProcessed(aState.iterations() * aState.range(0));
        }
        FViewport::Close();
    }

    void SetPointsFrame(benchmark::State& aState)
    {
        Frames(aState, [](FSetScene&) {});
    }

    void BatchedPointsFrame(benchmark::State& aState)
    {
        Frames(aState, [](FSetScene& aScene) {
            aScene.Set->GetRegionComponent()->GetDynamicLines(aScene.Editor.OverlayLines);
            GWorld->DestroyActor(aScene.Set);
        });
    }
}

BENCHMARK(SetPointsFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BatchedPointsFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int aArgc, char** aArgv)
{
    return ArvBench::runDrawnWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        for (const char* points : {"1000", "10000"})
            aReport.compare(std::string(points) + " selected points a frame: from the set / one batch",
                            std::string("SetPointsFrame/") + points + "/real_time",
                            std::string("BatchedPointsFrame/") + points + "/real_time", "set", "batch");
    });
}
