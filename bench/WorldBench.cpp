// The world's frame and its map load.
//
// WorldFrame: the game thread's share of a frame (posing every skeletal mesh
// and building the draw list) and, in a window (under xvfb-run), the
// rendering thread's share (turning the list into GL calls, with a finish so
// the GPU work is counted), for 200 pawns on the sample terrain: skinned
// bodies at a walk against single boxes. Without a display the rendering
// side reports itself skipped.
// MapLoad: loading the sample map into a world (parsing, spawning, reading
// terrain heights and meshes; assets cached as in play after the first
// load) against only reading the bytes of the files it names.
#include "bench/BenchSummary.h"
#include "bench/BenchWindow.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnCanvas.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldRenderer.h"

// The macro has to be set before gl.h is included, because the header tests it while being read to
// decide whether extension functions are declared.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <cstdlib>
#include <filesystem>

namespace
{
    constexpr int PawnCount = 200;

    // Holds what one benchmark run draws: the sample map with its pawns, and the fixed view onto
    // them. It works on process-wide state (content root, asset cache, GWorld, object system), so
    // one scene must be gone before the next is built.
    struct FScene
    {
        UWorld* World = nullptr;
        FSceneViewInit View;

        explicit FScene(bool aSkinned)
        {
            FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
            World = ConstructObject<UWorld>();
            World->AddToRoot();
            std::string error;
            if (!LoadMapIntoWorld(*World, L"Maps/Sample", error))
                std::fprintf(stderr, "%s\n", error.c_str());
            // index / 20 runs from 0 to 9, giving X from 300 to 1650; index % 20 runs from 0 to
            // 19, giving Y from -1425 to 1425, centred on the view's Y of 0. Pawn 45, for example,
            // stands at X 600, Y -675.
            for (int index = 0; index < PawnCount; ++index)
            {
                // A 20 x 10 grid in front of the view, 150 units apart.
                const FVector at(300.0f + 150.0f * static_cast<float>(index / 20),
                                 -1425.0f + 150.0f * static_cast<float>(index % 20), 88.0f);
                auto* pawn = static_cast<APawn*>(World->SpawnActor(APawn::StaticClass(), NAME_None, at));
                if (aSkinned)
                {
                    // Takes back the 88 units of the spawn height, so that the body starts at the
                    // pawn's feet; the box below is lowered by the same amount.
                    pawn->Mesh->Translation = FVector(0, 0, -88);
                    pawn->Mesh->SetSkeletalMesh(appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
                    pawn->Mesh->AnimSets.push_back(appLoadAnimSet(L"Characters.HumanMale.Body"));
                    // The second argument grows from 1.0 to 1.199 across the pawns, so no two of
                    // them play the walk with the same value.
                    pawn->Mesh->PlayAnim(L"walk", 1.0f + 0.001f * static_cast<float>(index));
                }
                else
                {
                    // The pawn keeps its own mesh component, only hidden and without a skeletal
                    // mesh assigned here. GameThreadFrame() still calls UpdateSkelPose() on it, so
                    // the box figures include that call.
                    pawn->Mesh->SetHidden(true);
                    auto* box = ConstructObject<UStaticMeshComponent>(UStaticMeshComponent::StaticClass(), pawn);
                    box->SetStaticMesh(appLoadStaticMesh(L"Meshes.Environment.Crate"));
                    box->Translation = FVector(0, 0, -88);
                    box->Scale3D = FVector(0.6f, 0.6f, 1.8f);
                    pawn->AttachComponent(box);
                }
            }
            View.ViewLocation = FVector(-600.0f, 0.0f, 500.0f);
            // With 65536 units to a turn, -3000 is a pitch of about 16.5 degrees downwards, from
            // 500 units up towards the grid.
            View.ViewRotation = FRotator{-3000, 0, 0};
            View.SizeX = 1280;
            View.SizeY = 720;
        }
        ~FScene()
        {
            // The order matters: cached assets are dropped and the global world pointer is cleared
            // while the object system still stands, and StaticExit() then ends it with the rooted
            // world.
            appResetAssets();
            GWorld = nullptr;
            UObject::StaticExit();
        }

        // Advances each pose by a fixed sixtieth of a second, whatever time really passed, so
        // every iteration is given the same step. Posing comes before the list is built, so that
        // the list sees this frame's poses.
        void GameThreadFrame(FWorldDrawList& aList)
        {
            for (FActorIterator it(*World); it; ++it)
            {
                // The map brings actors of other classes too; the class test is what makes the
                // static_cast valid.
                if (it->IsA(APawn::StaticClass()))
                    static_cast<APawn*>(*it)->Mesh->UpdateSkelPose(1.0f / 60.0f);
            }
            BuildWorldDrawList(*World, FSceneView(View), aList);
        }
    };

    void WorldFrameGameThread(benchmark::State& aState, bool aSkinned)
    {
        FScene scene(aSkinned);
        FWorldDrawList list;
        for (auto _ : aState)
        {
            scene.GameThreadFrame(list);
            // Uses the result as far as the compiler can tell, so that it can't drop the work
            // being timed.
            benchmark::DoNotOptimize(list.Records.data());
        }
        aState.counters["records"] = static_cast<double>(list.Records.size());
    }

    void WorldFrameRenderingThread(benchmark::State& aState, bool aSkinned)
    {
        FViewport* viewport = ArvBench::openWindow(aState, 1280, 720);
        if (viewport == nullptr)
            return;
        {
            // The inner block destroys the scene, and with it the cached assets, before
            // FViewport::Close() takes the window away.
            FScene scene(aSkinned);
            FWorldDrawList list;
            scene.GameThreadFrame(list);
            FRenderTarget* target = viewport->GetRenderTarget();
            for (auto _ : aState)
            {
                // The command holds list by reference and runs on another thread; the flush after
                // it waits for it, so the list outlives its use. glFinish() blocks until the GPU
                // is done, which brings that work into the measured time.
                EnqueueRenderCommand([&list, target] {
                    RenderWorldDrawList(list, *target);
                    glFinish();
                });
                FlushRenderingCommands();
            }
            aState.counters["draw_calls"] = GetWorldRenderStats().DrawCalls;
        }
        FViewport::Close();
    }

    void MapLoad(benchmark::State& aState)
    {
        FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
        UWorld* world = ConstructObject<UWorld>();
        // Without the root reference, the CollectGarbage() call in the loop could take the world
        // that the next iteration loads into.
        world->AddToRoot();
        for (auto _ : aState)
        {
            std::string error;
            benchmark::DoNotOptimize(LoadMapIntoWorld(*world, L"Maps/Sample", error));
            // Collecting inside the loop counts as part of the load time and clears unreferenced
            // objects before the next load.
            UObject::CollectGarbage();
        }
        appResetAssets();
        UObject::StaticExit();
    }

    void MapFileBytes(benchmark::State& aState)
    {
        const std::filesystem::path root = ARV_CONTENT_DIR;
        // Kept by hand: when the sample map names other files, this list has to follow, or the
        // load-to-bytes ratio compares different content.
        const std::vector<std::filesystem::path> files = {
            root / "Maps" / "Sample.umap", root / "Maps" / "Sample" / "Heights.png",
            root / "Textures" / "Terrain" / "Grass.png", root / "Meshes" / "Environment" / "Hut.glb",
            root / "Meshes" / "Environment" / "Tree.glb", root / "Meshes" / "Environment" / "Rock_A.glb",
            root / "Meshes" / "Environment" / "Crate.glb"};
        for (auto _ : aState)
        {
            for (const std::filesystem::path& file : files)
            {
                std::string bytes, error;
                benchmark::DoNotOptimize(appReadFileBytes(file.string(), FMapLimits::MaxFileBytes, bytes, error));
            }
        }
    }
}

BENCHMARK_CAPTURE(WorldFrameGameThread, skinned, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WorldFrameGameThread, boxes, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WorldFrameRenderingThread, skinned, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WorldFrameRenderingThread, boxes, false)->Unit(benchmark::kMillisecond);
BENCHMARK(MapLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(MapFileBytes)->Unit(benchmark::kMicrosecond);

int main(int aArgc, char** aArgv)
{
    // The names must match the registered ones exactly: function, slash, capture name, as
    // BENCHMARK_CAPTURE(WorldFrameGameThread, skinned, true) yields
    // "WorldFrameGameThread/skinned".
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        aReport.compare("200 pawns, game thread: skinned / boxes", "WorldFrameGameThread/skinned",
                        "WorldFrameGameThread/boxes", "skinned", "boxes");
        aReport.compare("200 pawns, rendering thread: skinned / boxes", "WorldFrameRenderingThread/skinned",
                        "WorldFrameRenderingThread/boxes", "skinned", "boxes");
        aReport.compare("sample map: load / read its files' bytes", "MapLoad", "MapFileBytes", "load", "bytes");
    });
}
