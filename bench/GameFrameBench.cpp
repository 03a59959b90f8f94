// A whole frame of the game's world in the sample map, as the game loop runs
// it: on the game thread every actor's tick (the game pawns' movement and
// animation trees), then the world's view drawn as the game viewport draws
// it (every skeletal mesh posed, the draw list built into the game's own two
// lists, the portraits' captures due and the list handed to the rendering
// thread, with the fence after it); on the rendering thread, started as the
// game starts it, the list turned into GL calls, ended with a finish (the
// present's stand-in) so the GPU work (Mesa's software rasteriser under
// xvfb-run) is counted. The game thread builds the next frame while the
// rendering thread draws the last, so a frame costs the longer of the two
// threads, not their sum. With 200 and 1,000 beings walking in view of the
// camera, dressed as in the game (bodies composited from the sample parts,
// sixteen looks, each with its name plate and health bar, and the player's
// and the target's portraits live at 30 a second), against the same map with
// no beings. The view is the player's, as in the game: the player's being
// (an entity of the entity manager, bound to the local player) stands behind
// the crowd, possessed by the player's controller and camera; every plate
// finds the view through it at the frame start, and the drawn view is the
// controller's. The camera's line traces a frame are a counter. Each thread's share is a counter of its own (milliseconds a frame:
// the game thread's CPU time, the rendering thread's time from its frame's
// first command to the finish and its CPU time in the calls before the
// finish), with the draws and the draws a being, and the
// whole process's CPU time a frame. Without a display only the game thread
// runs.
#include "bench/BenchSummary.h"
#include "bench/CompositingBenchHost.h"
#include "entities/BWClassMap.h"
#include "entities/GameBeing.h"
#include "entities/GameEntityManager.h"
#include "events/ARVEventManager.h"
#include "events/ARVEventQueue.h"
#include "events/SystemEvents.h"
#include "platform/server/BWResource.h"
#include "platform/server/MemoryOStream.h"
#include "player/AARVController_Player.h"
#include "player/AARVGamePawn.h"
#include "player/ARVAnimClasses.h"
#include "player/appearance/AppearanceProxy.h"
#include "player/appearance/BodySet.h"
#include "player/UARVFloatingInfoComponent.h"
#include "player/appearance/CompositingHost.h"
#include "player/appearance/CompositingProcess.h"
#include "player/appearance/CompositorAllocator.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnSceneCapture.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldRenderer.h"
#include "tests/entities/BoundLocalPlayer.h"
#include "world/ARVCoverNodeComponent.h"
#include "world/SeqEvents.h"
#include "world/WorldActors.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
    constexpr float FrameSeconds = 1.0f / 60.0f;
    using Clock = std::chrono::steady_clock;

    double MillisecondsSince(Clock::time_point aStart)
    {
        return std::chrono::duration<double, std::milli>(Clock::now() - aStart).count();
    }

    // The CPU time of all the process's threads (the rasteriser's too), in
    // milliseconds: the work a frame costs, which a loaded machine stretches
    // less than the wall time; or of the calling thread alone.
    double CpuMilliseconds(clockid_t aClock = CLOCK_PROCESS_CPUTIME_ID)
    {
        timespec now{};
        clock_gettime(aClock, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }

    // The sample male body's choices; bit i of a look picks part i's.
    constexpr const wchar_t* Parts[][2] = {{L"Characters.HumanMale.HeadA", L"Characters.HumanMale.HeadB"},
                                           {L"Characters.HumanMale.TorsoA", L"Characters.HumanMale.TorsoB"},
                                           {L"Characters.HumanMale.LegsA", L"Characters.HumanMale.LegsB"},
                                           {L"Characters.HumanMale.HandsA", L"Characters.HumanMale.HandsB"}};
    constexpr int Looks = 16;
    // The HUD's portraits: 64 pixels square, live.
    constexpr std::int32_t PortraitSize = 64;
    constexpr float PortraitRate = 30.0f;

    bool NoCover(std::int32_t, std::int32_t& aType)
    {
        aType = -1;
        return true;
    }

    // The names' pictures are the interface font's work, done once a name.
    bool NoText(const std::wstring&, const std::wstring&, UTextureRenderTarget2D*) { return true; }

    // The sixteen looks composited as the appearance manager has them
    // composited, on four workers; null where one failed.
    std::vector<USkeletalMesh*> ComposeLooks()
    {
        struct Finished final : ICompositingProcessContinuation
        {
            void onCompositingFinished() override { done = true; }
            bool done = false;
        };
        CompositorAllocator::connectFreeCallbacks();
        ArvBench::ArenaHost host;
        SetCompositingHost(&host);
        std::vector<USkeletalMesh*> looks;
        for (int look = 0; look < Looks; ++look)
        {
            CompositingProcess::ComponentSet parts;
            for (std::size_t part = 0; part < std::size(Parts); ++part)
                parts.insert(Parts[part][(look >> part) & 1]);
            Finished finished;
            USkeletalMesh* mesh = nullptr;
            {
                CompositingProcess process(L"Characters.HumanMale.HumanMale", &finished, parts, AppearanceTint{});
                process.start();
                host.wait();
                ARVEventQueue::DispatchEvents(ARVEventQueue::GetQueue());
                mesh = finished.done && process.error().empty() ? process.mesh() : nullptr;
                if (mesh != nullptr)
                    mesh->AddToRoot();
            }
            ARVEventQueue::DispatchEvents(ARVEventQueue::GetQueue());
            looks.push_back(mesh);
        }
        SetCompositingHost(nullptr);
        return looks;
    }

    // A live portrait of aPawn, as the portrait manager makes one.
    void AddPortrait(APawn& aPawn)
    {
        auto* target = ConstructObject<UTextureRenderTarget2D>(UTextureRenderTarget2D::StaticClass());
        target->Init(PortraitSize, PortraitSize);
        auto* capture = ConstructObject<USceneCaptureActorComponent>(USceneCaptureActorComponent::StaticClass(), &aPawn);
        capture->ViewRotation = FRotator{0, 32768, 0};
        capture->ViewLocation = FVector(150.0f, 0.0f, 60.0f);
        capture->AddTextureTarget(target);
        capture->FrameRate = PortraitRate;
        capture->bCaptureContinuously = true;
        capture->UpdateProjection();
        aPawn.AttachComponent(capture);
    }

    constexpr EntityID LocalBeingId = 1001;

    struct FGameScene
    {
        UWorld* World = nullptr;
        FSceneViewInit View;
        int Beings = 0;
        std::vector<UARVFloatingInfoComponent*> Plates;
        AARVController_Player* Controller = nullptr;
        Event_Sys_FrameStart FrameStart{FrameSeconds};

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
            GWorld = World;
            AddLocalBeing();
            const std::vector<USkeletalMesh*> looks = aBeings > 0 ? ComposeLooks() : std::vector<USkeletalMesh*>{};
            UARVFloatingInfoComponent::Hooks() = {&NoCover, &NoText};
            for (int index = 0; index < aBeings; ++index)
            {
                // Rows of 20 in front of the camera, 150 units apart,
                // walking at different speeds and headings.
                const FVector at(300.0f + 150.0f * static_cast<float>(index / 20),
                                 -1425.0f + 150.0f * static_cast<float>(index % 20), 88.0f);
                auto* pawn = World->SpawnActor<AARVGamePawn>(NAME_None, at);
                if (pawn == nullptr || pawn->Mesh == nullptr)
                    continue;
                USkeletalMesh* look = looks[static_cast<std::size_t>(index % Looks)];
                if (look == nullptr)
                    continue;
                // Dressed as a composited appearance dresses it: the body set's tree.
                std::wstring setError;
                pawn->SetBodySet(appLoadBodySet(L"Characters.HumanMale.HumanMale", setError), {});
                CompositedAppearanceProxy(EntityAppearanceLog::create(0)).applyToPawn(*pawn, nullptr, look);
                pawn->Mesh->Translation = FVector(0, 0, -88);
                if (pawn->Mesh->AnimSets.empty())
                    pawn->Mesh->AnimSets.push_back(appLoadAnimSet(L"Characters.HumanMale.Body"));
                auto* plate = ConstructObject<UARVFloatingInfoComponent>(UARVFloatingInfoComponent::StaticClass(), pawn);
                plate->Translation = FVector(0.0f, 0.0f, 130.0f);
                pawn->AttachComponent(plate);
                plate->SetDisplayName(L"Crowd Walker " + std::to_wstring(index + 1));
                plate->SetHealthMeter(static_cast<float>(40 + index % 60), 100.0f);
                Plates.push_back(plate);
                // The player's and the target's portraits.
                if (index < 2)
                    AddPortrait(*pawn);
                const float heading = static_cast<float>(index) * 0.7f;
                const float speed = 150.0f + static_cast<float>(index % 5) * 40.0f;
                pawn->Velocity = FVector(std::cos(heading) * speed, std::sin(heading) * speed, 0.0f);
                ++Beings;
            }
            View.SizeX = 1280;
            View.SizeY = 720;
        }
        ~FGameScene()
        {
            Controller->DisconnectEvents();
            GameEntityManager::shutdown();
            ARVEventManager::GetInstance().BroadCastEvents();
            GameEntityManager::setLocalPlayerMaker(nullptr);
            World->RemoveFromRoot();
            appResetBodySets();
            UARVFloatingInfoComponent::Hooks() = {};
            appResetAssets();
            GWorld = nullptr;
            UObject::StaticExit();
        }

        // The player's being behind the crowd, its pawn possessed by the
        // player's controller and camera, as the game has them: the plates
        // find the view through it (entity manager, local player, pawn,
        // controller) at each frame start.
        void AddLocalBeing()
        {
            GameEntityManager::setLocalPlayerMaker(
                [](GameEntityManager&) -> std::unique_ptr<LocalPlayerLink> { return std::make_unique<BoundLocalPlayer>(); });
            GameEntityManager& manager = GameEntityManager::GetInstance();
            if (!BWClassMap::InitEntityClassTable(BWResource(std::string(ARV_CONTENT_DIR) + "/Res")))
                std::fprintf(stderr, "the sample entity definitions did not load\n");
            // The process's factory keeps its classes: once per run.
            static const bool registered = (GameEntityManager::registerEntityClasses(), true);
            (void)registered;
            MemoryOStream none;
            manager.onEntityEnter(LocalBeingId, 1, 0);
            manager.onEntityCreate(LocalBeingId, manager.typeIdOfName("ARVBeing"), 1, 0, none);
            auto* local = dynamic_cast<GameBeing*>(manager.getEntity(LocalBeingId));
            auto* pawn = World->SpawnActor<AARVGamePawn>(NAME_None, FVector(-300.0f, 0.0f, 88.0f));
            if (local == nullptr || pawn == nullptr)
            {
                std::fprintf(stderr, "the player's being could not be made\n");
                return;
            }
            local->setPawn(pawn);
            pawn->Location = FVector(-300.0f, 0.0f, 88.0f);
            static_cast<BoundLocalPlayer*>(manager.getLocalPlayer())->mEntity = local;
            Controller = World->SpawnActor<AARVController_Player>();
            Controller->PostBeginPlay();
            Controller->Possess(pawn);
        }

        // The game thread's frame as the engine loop runs it: the frame
        // counter, the frame start (every plate's update), the tick, then
        // the player's view drawn as the game viewport's draw does it.
        void GameThreadFrame(FViewport& aViewport)
        {
            ++GFrameCounter;
            ARVEventManager::GetInstance().EmitImmediate(&FrameStart);
            World->Tick(FrameSeconds);
            FSceneViewInit view = View;
            Controller->GetPlayerViewPoint(view.ViewLocation, view.ViewRotation, view.FOV, FrameSeconds);
            appDrawWorldView(aViewport, World, &view, FrameSeconds);
        }
    };

    // The rendering thread's share of each frame: from the frame's first
    // named command (the world renderer's captures or its list) to the
    // finish after it. Written and read on the rendering thread only, but
    // for the start flag, which the game thread sets as it enqueues.
    struct FRenderTimes
    {
        Clock::time_point FrameStart;
        // The thread's CPU time from the first command up to the finish: its
        // GL calls (the software rasteriser shades vertices and bins
        // triangles on the calling thread), not the wait for the pixels.
        double IssueStart = 0.0;
        double IssueMilliseconds = 0.0;
        double Milliseconds = 0.0;
        double PortraitDraws = 0.0;
        bool Started = false;
    };
    FRenderTimes GRenderTimes;
    bool GFrameStamped = false;

    void StampFrameStart(const char* aName)
    {
        const std::string_view name(aName);
        if ((name != "DrawSceneCapture" && name != "DrawWorld") || std::exchange(GFrameStamped, true))
            return;
        EnqueueRenderCommand([] {
            GRenderTimes.FrameStart = Clock::now();
            GRenderTimes.IssueStart = CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
        });
    }

    void GameFrame(benchmark::State& aState, int aBeings)
    {
        const char* display = std::getenv("DISPLAY");
        const bool window = display != nullptr && *display != '\0';
        // As the game starts them: the rendering thread, then the viewport
        // (whose context moves to it).
        if (window)
            StartRenderingThread();
        // The settings' default size, the game's 1280 x 720.
        FViewport* viewport = FViewport::Open(FViewportSettings{.Windowed = true});
        {
            FGameScene scene(aBeings);
            if (scene.Beings != aBeings || scene.Controller == nullptr)
            {
                aState.SkipWithError("the sample body or the player's being did not load");
            }
            else
            {
                const bool drawn = viewport->HasWindow();
                FlushRenderingCommands();
                GRenderTimes = {};
                GRenderCommandTrace = &StampFrameStart;
                double gameMs = 0.0;
                const std::uint64_t tracesBefore = GLineTraceCount;
                const double cpuStart = CpuMilliseconds();
                for (auto _ : aState)
                {
                    const double gameStart = CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
                    GFrameStamped = false;
                    scene.GameThreadFrame(*viewport);
                    if (drawn)
                        EnqueueRenderCommand([] {
                            GRenderTimes.IssueMilliseconds +=
                                CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - GRenderTimes.IssueStart;
                            glFinish();
                            GRenderTimes.Milliseconds += MillisecondsSince(GRenderTimes.FrameStart);
                            GRenderTimes.PortraitDraws += GetWorldRenderStats().CaptureDrawCalls;
                        });
                    gameMs += CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - gameStart;
                }
                FlushRenderingCommands();
                GRenderCommandTrace = nullptr;
                const auto frames = static_cast<double>(aState.iterations());
                aState.counters["process_cpu_ms"] = (CpuMilliseconds() - cpuStart) / frames;
                aState.counters["game_thread_ms"] = gameMs / frames;
                aState.counters["line_traces"] = static_cast<double>(GLineTraceCount - tracesBefore) / frames;
                aState.counters["rendering_thread_ms"] = drawn ? GRenderTimes.Milliseconds / frames : 0.0;
                aState.counters["rendering_issue_cpu_ms"] = drawn ? GRenderTimes.IssueMilliseconds / frames : 0.0;
                aState.counters["records"] = static_cast<double>(appGetLastWorldDrawList().Records.size());
                if (drawn)
                {
                    const FWorldRenderStats stats = GetWorldRenderStats();
                    aState.counters["draw_calls"] = stats.DrawCalls;
                    aState.counters["uploads"] = stats.Uploads;
                    // A frame's on average: the portraits draw every other frame.
                    aState.counters["portrait_draws"] = GRenderTimes.PortraitDraws / frames;
                    if (scene.Beings > 0)
                        aState.counters["draws_a_being"] = static_cast<double>(stats.DrawCalls) / scene.Beings;
                }
                else
                    aState.SetLabel("no display: game thread only (run under xvfb-run)");
            }
        }
        FViewport::Close();
        if (window)
            StopRenderingThread();
    }
}

BENCHMARK_CAPTURE(GameFrame, beings_200, 200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GameFrame, beings_1000, 1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GameFrame, empty_world, 0)->Unit(benchmark::kMillisecond);

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        aReport.compare("sample world's frame: 200 beings / no beings", "GameFrame/beings_200", "GameFrame/empty_world",
                        "200 beings", "empty");
        // The game thread's cost a being, over the empty world's frame: it
        // should not grow with the crowd.
        const ArvBench::Figures* empty = aReport.find("GameFrame/empty_world");
        const ArvBench::Figures* few = aReport.find("GameFrame/beings_200");
        const ArvBench::Figures* many = aReport.find("GameFrame/beings_1000");
        if (empty == nullptr || few == nullptr || many == nullptr)
            return;
        const auto perBeing = [empty](const ArvBench::Figures& aCrowd, double aBeings) {
            const auto thread = [](const ArvBench::Figures& aFigures) {
                const auto found = aFigures.mCounters.find("game_thread_ms");
                return found != aFigures.mCounters.end() ? found->second : 0.0;
            };
            return (thread(aCrowd) - thread(*empty)) * 1e3 / aBeings;
        };
        const double at200 = perBeing(*few, 200.0);
        const double at1000 = perBeing(*many, 1000.0);
        std::printf("  %-44s %.3g / %.3g us a being: %.2fx\n", "game thread a being, 1,000 / 200 beings", at1000, at200,
                    at200 > 0.0 ? at1000 / at200 : 0.0);
    });
}
