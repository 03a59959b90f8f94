// The region editing mode's share of an editor frame with 1,000 and 10,000
// selected points of one spawn set, on the game thread where the editor
// builds what the rendering thread draws:
//   RegionModeFrame: the mode's drawing (a hit proxy, a pick square and a
//     direction line per point) turned into the frame's lines for the view;
//   OneBatch: the same squares and lines written straight into one line
//     list, without proxies: what a renderer drawing the points as one batch
//     is handed.
// Headless: the lines are built, not drawn.
#include "bench/BenchSummary.h"
#include "editor/EditorRegistry.h"
#include "editor/spec/RegionEditMode.h"
#include "platform/editor/UnEdDrawInterface.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldRenderer.h"
#include "world/ARVSpecActors.h"

namespace
{
    struct FRegionScene
    {
        UUnrealEdEngine Editor;
        AARVSpecSpawnSet* Set = nullptr;
        FSceneViewInit View;

        explicit FRegionScene(std::int64_t aPoints)
        {
            FEditorRegistry registry;
            RegisterRegionEditMode(registry);
            GEngine = &Editor;
            Editor.Init();
            Set = GWorld->GetPersistentLevel()->SpawnActor<AARVSpecSpawnSet>();
            std::vector<FRegionPoint>& points = Set->GetRegionComponent()->Points;
            points.clear();
            // A grid 100 units apart, every point selected.
            for (std::int64_t i = 0; i < aPoints; ++i)
                points.push_back(FRegionPoint{{static_cast<float>(i % 100) * 100.0f, static_cast<float>(i / 100) * 100.0f, 0.0f},
                                              {}, true, nullptr, {}});
            Editor.GetSelectedActors().Select(Set);
            Editor.GetSelectedActors().NoteSelectionChange();
            View.ViewLocation = FVector(5000.0f, 5000.0f, 20000.0f);
            View.ViewRotation = FRotator{-16384, 0, 0};
            View.SizeX = 1280;
            View.SizeY = 720;
        }
        ~FRegionScene()
        {
            Editor.PreExit();
            GEngine = nullptr;
            GWorld = nullptr;
            UObject::StaticExit();
        }
    };

    void RegionModeFrame(benchmark::State& aState)
    {
        FRegionScene scene(aState.range(0));
        const FSceneView view(scene.View);
        std::vector<FWorldLine> lines;
        for (auto _ : aState)
        {
            lines.clear();
            scene.Editor.DrawForeground();
            scene.Editor.Foreground.AppendLines(view, lines);
            benchmark::DoNotOptimize(lines.data());
        }
        aState.SetItemsProcessed(aState.iterations() * aState.range(0));
    }

    void OneBatch(benchmark::State& aState)
    {
        FRegionScene scene(aState.range(0));
        const FSceneView view(scene.View);
        const FMatrix& matrix = view.GetViewMatrix();
        const FVector right(matrix.M[0][0], matrix.M[1][0], matrix.M[2][0]);
        const FVector up(matrix.M[0][1], matrix.M[1][1], matrix.M[2][1]);
        const FLinearColor colour{2.0f, 0.0f, 0.0f, 1.0f};
        std::vector<FWorldLine> lines;
        for (auto _ : aState)
        {
            lines.clear();
            for (const FRegionPoint& point : scene.Set->GetRegionComponent()->Points)
            {
                const FVector at = scene.Set->Location + point.Location;
                const FVector r = right * 12.5f;
                const FVector u = up * 12.5f;
                const FVector corners[4] = {at - r - u, at + r - u, at + r + u, at - r + u};
                for (int side = 0; side < 4; ++side)
                    lines.push_back({corners[side], corners[(side + 1) % 4], colour});
                lines.push_back({corners[0], corners[2], colour});
                lines.push_back({corners[1], corners[3], colour});
                lines.push_back({at, at + point.Rotation.Vector() * 50.0f, colour});
            }
            benchmark::DoNotOptimize(lines.data());
        }
        aState.SetItemsProcessed(aState.iterations() * aState.range(0));
    }
}

BENCHMARK(RegionModeFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OneBatch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        for (const char* count : {"1000", "10000"})
            aReport.compare(std::string("region points a frame (") + count + "): mode / one batch",
                            std::string("RegionModeFrame/") + count + "/real_time", std::string("OneBatch/") + count + "/real_time",
                            "mode", "batch");
    });
}
