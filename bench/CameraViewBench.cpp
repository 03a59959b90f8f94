// The player's view asked for by every name plate of a crowd, as the game's
// frame start does: where the view is, for each plate's distance band.
//
// SharedView: the frame's view (the world renderer's, with the camera's
// collision trace) and then one ask a being through the controller's frame
// view, which hands back the view already computed. ViewPerPlate: the same
// frame where each being's ask runs the camera again, as the plates did
// before, trace and all. Both in a world of N pawns with collision cylinders
// and a few dozen other actors; the camera's trace skips pawns. Counters:
// the time a being (the frame's time over N) and camera traces a frame. Headless.
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnWorld.h"
#include "player/AARVCamera_Player.h"
#include "player/AARVController_Player.h"
#include "player/AARVGamePawn.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
    constexpr int OtherActors = 40;

    class FCrowd
    {
    public:
        explicit FCrowd(int aBeings)
        {
            mWorld = ConstructObject<UWorld>();
            mWorld->AddToRoot();
            GWorld = mWorld;
            for (int i = 0; i < OtherActors; ++i)
                mWorld->SpawnActor(AActor::StaticClass(), NAME_None, FVector(100.0f * static_cast<float>(i), 900.0f, 0.0f));
            for (int i = 0; i < aBeings; ++i)
            {
                APawn* pawn = mWorld->SpawnActor<AARVGamePawn>(
                    NAME_None, FVector(200.0f + 60.0f * static_cast<float>(i % 40), 60.0f * static_cast<float>(i / 40), 90.0f));
                static_cast<AARVGamePawn*>(pawn)->CylinderComponent->SetCylinderSize(30.0f, 90.0f);
            }
            mPawn = mWorld->SpawnActor<AARVGamePawn>(NAME_None, FVector(0.0f, 0.0f, 90.0f));
            mController = mWorld->SpawnActor<AARVController_Player>();
            mController->PostBeginPlay();
            mController->Possess(mPawn);
        }
        ~FCrowd()
        {
            mController->DisconnectEvents();
            GWorld = nullptr;
            UObject::StaticExit();
        }

        // The world renderer's view of the frame.
        void RendererView() const
        {
            FVector location;
            FRotator rotation;
            float fov = 0.0f;
            mController->GetPlayerViewPoint(location, rotation, fov, 1.0f / 60.0f);
            benchmark::DoNotOptimize(location);
        }

        AARVController_Player* mController = nullptr;

    private:
        UWorld* mWorld = nullptr;
        APawn* mPawn = nullptr;
    };

    void Report(benchmark::State& aState, int aBeings, std::uint64_t aTraces)
    {
        // Seconds a being a frame.
        aState.counters["per_being"] =
            benchmark::Counter(static_cast<double>(aBeings), benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
        aState.counters["traces_per_frame"] =
            static_cast<double>(aTraces) / static_cast<double>(aState.iterations());
    }

    // One frame: each being's plate asks for the view (aAsk), then the renderer's view.
    template <class FAsk>
    void Frames(benchmark::State& aState, FAsk aAsk)
    {
        const int beings = static_cast<int>(aState.range(0));
        FCrowd crowd(beings);
        const std::uint64_t before = GLineTraceCount;
        for (auto _ : aState)
        {
            ++GFrameCounter;
            for (int i = 0; i < beings; ++i)
                aAsk(*crowd.mController);
            crowd.RendererView();
        }
        Report(aState, beings, GLineTraceCount - before);
    }

    void SharedView(benchmark::State& aState)
    {
        Frames(aState, [](AARVController_Player& aController) {
            benchmark::DoNotOptimize(aController.GetFrameViewLocation());
        });
    }

    void ViewPerPlate(benchmark::State& aState)
    {
        Frames(aState, [](AARVController_Player& aController) {
            FVector location;
            FRotator rotation;
            float fov = 0.0f;
            aController.GetPlayerViewPoint(location, rotation, fov);
            benchmark::DoNotOptimize(location);
        });
    }
}

BENCHMARK(SharedView)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ViewPerPlate)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
