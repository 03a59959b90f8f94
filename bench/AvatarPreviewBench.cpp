// The avatar-set editor's preview of a sample avatar set (the female body
// with head, torso, legs and hands, three colours): the page's synchronous
// composition (ImmediateAppearanceJob, waiting on the calling thread)
// against the game's asynchronous composition of the same set (a
// compositing process on the workers, finished when the game thread
// dispatches its results). No appearance cache: every iteration composes.
#include "BenchSummary.h"
#include "CompositingBenchHost.h"

#include "events/ARVEventQueue.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnObjectPath.h"
#include "player/ARVAnimClasses.h"
#include "player/appearance/AppearanceJobs.h"
#include "player/appearance/BodySet.h"
#include "player/appearance/CompositingHost.h"
#include "player/appearance/CompositingProcess.h"
#include "player/appearance/CompositorAllocator.h"
#include "player/appearance/CompositorError.h"

namespace
{
    const wchar_t* const BodySet = L"Characters.HumanFemale.HumanFemale";

    struct Finished final : ICompositingProcessContinuation
    {
        void onCompositingFinished() override { done = true; }
        bool done = false;
    };

    // The sample content, read only, and the workers of the main loop's size.
    struct Setup
    {
        Setup()
        {
            FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
            // The body set's tree names the game's node classes, as the editor has them.
            RegisterARVAnimClasses();
            CompositorAllocator::connectFreeCallbacks();
            SetCompositingHost(&mHost);
            StartRenderingThread();
            mPreview = ConstructObject<USkeletalMeshComponent>(USkeletalMeshComponent::StaticClass());
            mPreview->AddToRoot();
        }
        ~Setup()
        {
            StopRenderingThread();
            SetCompositingHost(nullptr);
            appResetBodySets();
            appResetAssets();
            FObjectPath::SetContentRoot({});
        }

        void collect()
        {
            // The composed objects go, as the game's collections take them.
            if (++mComposed % 32 == 0)
                UObject::CollectGarbage();
        }

        ArvBench::ArenaHost mHost;
        USkeletalMeshComponent* mPreview = nullptr;
        const std::set<std::wstring> mComponents{L"Characters.HumanFemale.HeadA", L"Characters.HumanFemale.TorsoA",
                                                 L"Characters.HumanFemale.LegsA", L"Characters.HumanFemale.HandsA"};
        const FLinearColor mPrimary{0.6f, 0.1f, 0.1f, 1.0f};
        const FLinearColor mSecondary{0.1f, 0.3f, 0.6f, 1.0f};
        const FLinearColor mSkin{0.8f, 0.6f, 0.5f, 1.0f};
        int mComposed = 0;
    };

    Setup& TheSetup()
    {
        static Setup setup;
        return setup;
    }

    void AvatarPreview_Synchronous(benchmark::State& aState)
    {
        Setup& setup = TheSetup();
        for (auto _ : aState)
        {
            try
            {
                ImmediateAppearanceJob(*setup.mPreview, BodySet, setup.mComponents, setup.mPrimary, setup.mSecondary,
                                       setup.mSkin)
                    .run();
            }
            catch (const compositor_error& error)
            {
                aState.SkipWithError(error.what());
                break;
            }
            setup.collect();
        }
        aState.SetItemsProcessed(aState.iterations());
    }

    void AvatarPreview_Asynchronous(benchmark::State& aState)
    {
        Setup& setup = TheSetup();
        const AppearanceTint tints{setup.mPrimary, setup.mSecondary, setup.mSkin};
        for (auto _ : aState)
        {
            Finished finished;
            {
                CompositingProcess process(BodySet, &finished, setup.mComponents, tints);
                process.start();
                setup.mHost.wait();
                ARVEventQueue::DispatchEvents(ARVEventQueue::GetQueue());
                if (!finished.done || !process.error().empty())
                {
                    aState.SkipWithError("the composition failed");
                    break;
                }
            }
            setup.collect();
        }
        aState.SetItemsProcessed(aState.iterations());
    }
}

BENCHMARK(AvatarPreview_Synchronous)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(AvatarPreview_Asynchronous)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        aReport.compare("avatar preview: synchronous / asynchronous", "AvatarPreview_Synchronous/real_time",
                        "AvatarPreview_Asynchronous/real_time", "synchronous", "asynchronous");
    });
}
