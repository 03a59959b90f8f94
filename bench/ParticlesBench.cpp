// A frame of particles: 20 emitters keeping 2,000 particles alive (100 each,
// born at the rate they die), advanced and turned into the draw list's
// camera-facing vertices, against the floor: the same sprites' vertices
// copied from a vertex array prepared once. The draw list keeps its
// storage between frames, as the renderer's lists do.
#include "bench/BenchSummary.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnParticles.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldRenderer.h"

#include <vector>

namespace
{
    // Emitters times ParticlesEach gives the 2,000 that the report label in main spells out by
    // hand; change either and the label must follow.
    constexpr int Emitters = 20;
    constexpr int ParticlesEach = 100;
    constexpr float Frame = 1.0f / 60.0f;
    constexpr float Lifetime = 2.0f; // seconds: at 50 a second, 100 live

    // One warmed-up world serves both benchmarks: ParticleFrame keeps ticking it, while
    // PreparedVertices reads only the copy in mPrepared.
    struct Scene
    {
        // The order matters: the world goes into GWorld before actors are spawned, and the
        // components run for about 130 frames, a little over one lifetime, before mPrepared is
        // filled. Filled earlier, it would hold fewer sprites than a steady frame draws.
        Scene()
        {
            mWorld = ConstructObject<UWorld>();
            // Rooting keeps the garbage collector off the object; the raw pointer in mWorld would
            // not. The template system is rooted for the same reason.
            mWorld->AddToRoot();
            GWorld = mWorld;
            ULevel* level = ULevel::GetPersistentLevel(mWorld);
            auto* system = ConstructObject<UParticleSystem>();
            system->AddToRoot();
            auto* emitter = ConstructObject<UParticleEmitter>(UParticleEmitter::StaticClass(), system);
            emitter->SpawnRate = ParticlesEach / Lifetime;
            emitter->Loops = 0;
            // With equal bounds every particle lives exactly two seconds, so births and deaths
            // balance instead of the count wandering.
            emitter->LifetimeMin = emitter->LifetimeMax = Lifetime;
            emitter->VelocityMin = {-50.0f, -50.0f, 50.0f};
            emitter->VelocityMax = {50.0f, 50.0f, 150.0f};
            // Ten above the expected 100, so that the spawn rate and lifetime decide the count and
            // not the cap.
            emitter->MaxParticles = ParticlesEach + 10;
            system->Emitters.push_back(emitter);
            for (int i = 0; i < Emitters; ++i)
            {
                // The actors stand in a row at X 1000, with Y running from -500 for the first to
                // 450 for the twentieth.
                AActor* actor = level->SpawnActor<AActor>(NAME_None, {1000.0f, static_cast<float>(i * 50 - 500), 0.0f});
                auto* component = ConstructObject<UParticleSystemComponent>(UParticleSystemComponent::StaticClass(), actor);
                actor->AttachComponent(component);
                component->SetTemplate(system);
                mComponents.push_back(component);
            }
            // Run until every emitter holds its share.
            for (int frame = 0; frame < static_cast<int>(Lifetime / Frame) + 10; ++frame)
                TickParticleSystems(Frame);
            FSceneViewInit init;
            mView = std::make_unique<FSceneView>(init);
            for (const UParticleSystemComponent* component : mComponents)
                AppendParticleDraws(*component, *mView, mPrepared);
        }
        // Runs at program exit, because the scene is a static. GWorld is cleared first so that it
        // does not point at a world being torn down.
        ~Scene()
        {
            GWorld = nullptr;
            UObject::StaticExit();
        }
        std::size_t Live() const
        {
            std::size_t count = 0;
            for (const UParticleSystemComponent* component : mComponents)
                count += component->CountParticles();
            return count;
        }

        UWorld* mWorld = nullptr;
        std::vector<UParticleSystemComponent*> mComponents;
        std::unique_ptr<FSceneView> mView;
        // Snapshot taken at the end of the warm-up; later ticks do not alter it, so the floor
        // copies the same data however often ParticleFrame has run.
        FWorldDrawList mPrepared;
    };

    // Built on the first call, ahead of a timed loop. Google Benchmark may call a benchmark
    // function several times to settle its iteration count, and the static spares each call the
    // warm-up.
    Scene& TheScene()
    {
        static Scene scene;
        return scene;
    }

    void ParticleFrame(benchmark::State& aState)
    {
        Scene& scene = TheScene();
        FWorldDrawList list;
        for (auto _ : aState)
        {
            TickParticleSystems(Frame);
            // The append calls add to the list, so without the reset each frame would pile onto
            // the last.
            list.Reset();
            for (const UParticleSystemComponent* component : scene.mComponents)
                AppendParticleDraws(*component, *scene.mView, list);
            benchmark::DoNotOptimize(list.ParticleVertices.data());
        }
        // Counted after the loop, outside the timing. The item total takes this final count for
        // every frame, which holds as long as the population is steady.
        aState.counters["particles"] = static_cast<double>(scene.Live());
        aState.SetItemsProcessed(aState.iterations() * static_cast<std::int64_t>(scene.Live()));
    }

    void PreparedVertices(benchmark::State& aState)
    {
        Scene& scene = TheScene();
        FWorldDrawList list;
        for (auto _ : aState)
        {
            list.Reset();
            list.ParticleVertices.insert(list.ParticleVertices.end(), scene.mPrepared.ParticleVertices.begin(),
                                         scene.mPrepared.ParticleVertices.end());
            list.ParticleBatches.insert(list.ParticleBatches.end(), scene.mPrepared.ParticleBatches.begin(),
                                        scene.mPrepared.ParticleBatches.end());
            benchmark::DoNotOptimize(list.ParticleVertices.data());
        }
        // Six vertices make one sprite (two triangles), so 12,000 vertices count as 2,000 items,
        // the same unit ParticleFrame reports.
        aState.SetItemsProcessed(aState.iterations() * static_cast<std::int64_t>(scene.mPrepared.ParticleVertices.size() / 6));
    }
}

BENCHMARK(ParticleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(PreparedVertices)->Unit(benchmark::kMicrosecond);

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        aReport.compare("2,000 particles in 20 emitters, a frame", "ParticleFrame", "PreparedVertices", "particles",
                        "prepared vertices");
    });
}
