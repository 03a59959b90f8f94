// A whole frame of the game's world in the sample map, as the game loop runs
// it: on the game thread every actor's tick (the game pawns' movement and
// animation trees), every skeletal mesh posed and the draw list built; on
// the rendering thread the list turned into GL calls, ended with a finish so
// the GPU work (Mesa's software rasteriser under xvfb-run) is counted. With
// 200 beings walking in view of the camera, against the same map with no
// beings. Each thread's share is a counter of its own (milliseconds a
// frame). Without a display only the game thread runs.
#include "bench/BenchSummary.h"
#include "player/AARVGamePawn.h"
#include "player/ARVAnimClasses.h"
#include "player/appearance/AppearanceProxy.h"
#include "player/appearance/BodySet.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldRenderer.h"
#include "world/ARVCoverNodeComponent.h"
#include "world/SeqEvents.h"
#include "world/WorldActors.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
    constexpr float FrameSeconds = 1.0f / 60.0f;
    using Clock = std::chrono::steady_clock;

    double MillisecondsSince(Clock::time_point aStart)
    {
        return std::chrono::duration<double, std::milli>(Clock::now() - aStart).count();
    }

    struct FGameScene
    {
        UWorld* World = nullptr;
        FSceneViewInit View;
        int Beings = 0;

        explicit FGameScene(int aBeings)
        {
            FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
            // The map's classes as the program registers them: its regions,
            // sky, cover and level script load with it.
            RegisterARVAnimClasses();
            RegisterWorldActorClasses();
            RegisterCoverClasses();
            RegisterSequenceClasses();
            World = ConstructObject<UWorld>();
            World->AddToRoot();
            std::string error;
            if (!LoadMapIntoWorld(*World, L"Maps/Sample", error))
                std::fprintf(stderr, "%s\n", error.c_str());
            for (int index = 0; index < aBeings; ++index)
            {
                // A 20 x 10 grid in front of the camera, 150 units apart,
                // walking at different speeds and headings.
                const FVector at(300.0f + 150.0f * static_cast<float>(index / 20),
                                 -1425.0f + 150.0f * static_cast<float>(index % 20), 88.0f);
                auto* pawn = World->SpawnActor<AARVGamePawn>(NAME_None, at);
                if (pawn == nullptr || pawn->Mesh == nullptr)
                    continue;
                // Dressed as a composited appearance dresses it: the body set's tree.
                std::wstring setError;
                pawn->SetBodySet(appLoadBodySet(L"Characters.HumanMale.HumanMale", setError), {});
                CompositedAppearanceProxy(EntityAppearanceLog::create(0))
                    .applyToPawn(*pawn, nullptr, appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
                pawn->Mesh->Translation = FVector(0, 0, -88);
                const float heading = static_cast<float>(index) * 0.7f;
                const float speed = 150.0f + static_cast<float>(index % 5) * 40.0f;
                pawn->Velocity = FVector(std::cos(heading) * speed, std::sin(heading) * speed, 0.0f);
                ++Beings;
            }
            View.ViewLocation = FVector(-600.0f, 0.0f, 500.0f);
            View.ViewRotation = FRotator{-3000, 0, 0};
            View.SizeX = 1280;
            View.SizeY = 720;
        }
        ~FGameScene()
        {
            World->RemoveFromRoot();
            appResetBodySets();
            appResetAssets();
            GWorld = nullptr;
            UObject::StaticExit();
        }

        // The game thread's frame, as the viewport's draw starts it.
        void GameThreadFrame(FWorldDrawList& aList)
        {
            World->Tick(FrameSeconds);
            for (FActorIterator it(*World); it; ++it)
            {
                for (UActorComponent* component : it->Components)
                {
                    if (component != nullptr && component->IsA(USkeletalMeshComponent::StaticClass()))
                        static_cast<USkeletalMeshComponent*>(component)->UpdateSkelPose(FrameSeconds);
                }
            }
            BuildWorldDrawList(*World, FSceneView(View), aList);
        }
    };

    void GameFrame(benchmark::State& aState, int aBeings)
    {
        const char* display = std::getenv("DISPLAY");
        const bool window = display != nullptr && *display != '\0';
        FViewport* viewport = nullptr;
        if (window)
        {
            FViewportSettings settings;
            settings.SizeX = 1280;
            settings.SizeY = 720;
            settings.Windowed = true;
            viewport = FViewport::Open(settings);
            if (!viewport->HasWindow())
            {
                FViewport::Close();
                viewport = nullptr;
            }
        }
        {
            FGameScene scene(aBeings);
            if (scene.Beings != aBeings)
            {
                aState.SkipWithError("the sample body did not load");
            }
            else
            {
                FWorldDrawList list;
                FRenderTarget* target = viewport != nullptr ? viewport->GetRenderTarget() : nullptr;
                double gameMs = 0.0;
                double renderMs = 0.0;
                for (auto _ : aState)
                {
                    const Clock::time_point gameStart = Clock::now();
                    scene.GameThreadFrame(list);
                    gameMs += MillisecondsSince(gameStart);
                    if (target != nullptr)
                    {
                        const Clock::time_point renderStart = Clock::now();
                        EnqueueRenderCommand([&list, target] {
                            RenderWorldDrawList(list, *target);
                            glFinish();
                        });
                        FlushRenderingCommands();
                        renderMs += MillisecondsSince(renderStart);
                    }
                    benchmark::DoNotOptimize(list.Records.data());
                }
                const auto frames = static_cast<double>(aState.iterations());
                aState.counters["game_thread_ms"] = gameMs / frames;
                aState.counters["rendering_thread_ms"] = target != nullptr ? renderMs / frames : 0.0;
                aState.counters["records"] = static_cast<double>(list.Records.size());
                if (target != nullptr)
                    aState.counters["draw_calls"] = GetWorldRenderStats().DrawCalls;
                else
                    aState.SetLabel("no display: game thread only (run under xvfb-run)");
            }
        }
        if (viewport != nullptr)
            FViewport::Close();
    }
}

BENCHMARK_CAPTURE(GameFrame, beings_200, 200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GameFrame, empty_world, 0)->Unit(benchmark::kMillisecond);

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        aReport.compare("sample world's frame: 200 beings / no beings", "GameFrame/beings_200", "GameFrame/empty_world",
                        "200 beings", "empty");
    });
}
