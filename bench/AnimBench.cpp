// The animation update of a frame: 200 game pawns on the sample body, each
// posed through its own instance of the body's animation tree (speed and
// direction blends, turning in place, aiming, the controller, the recoil
// control) while walking at different speeds and headings, against the same
// pawns sampling the walk with the mesh's own player and no tree: the floor
// that the tree's bookkeeping and blending sit on. The tree again with 1,000
// pawns: a pawn's pose should cost the same in a crowd five times larger
// (the trees' memory outgrows the caches).
#include "bench/BenchSummary.h"
#include "bench/CountingNew.h"
#include "player/AARVGamePawn.h"
#include "player/ARVAnimClasses.h"
#include "player/appearance/AppearanceProxy.h"
#include "player/appearance/BodySet.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnWorld.h"

#include <cmath>
#include <vector>

namespace
{
    constexpr int PawnCount = 200;
    constexpr int LargeCrowd = 1000;
    constexpr float FrameSeconds = 1.0f / 60.0f;

    struct FCrowd
    {
        UWorld* World = nullptr;
        std::vector<AARVGamePawn*> Pawns;
    };

    FCrowd MakeCrowd(bool aTree, int aPawns)
    {
        FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
        RegisterARVAnimClasses();
        FCrowd crowd;
        crowd.World = ConstructObject<UWorld>();
        crowd.World->AddToRoot();
        for (int index = 0; index < aPawns; ++index)
        {
            auto* pawn = crowd.World->SpawnActor<AARVGamePawn>(
                NAME_None, FVector(static_cast<float>(index % 20) * 200.0f, static_cast<float>(index / 20) * 200.0f, 88.0f));
            if (pawn == nullptr || pawn->Mesh == nullptr)
                continue;
            pawn->Mesh->SetSkeletalMesh(appLoadSkeletalMesh(L"Characters.HumanMale.Body"));
            pawn->Mesh->AnimSets.push_back(appLoadAnimSet(L"Characters.HumanMale.Body"));
            // Walking, some of them sideways or backward, at speeds within the walk.
            const float heading = static_cast<float>(index) * 0.7f;
            const float speed = 150.0f + static_cast<float>(index % 5) * 40.0f;
            pawn->Velocity = FVector(std::cos(heading) * speed, std::sin(heading) * speed, 0.0f);
            if (aTree)
            {
                // Dressed as a composited appearance dresses it: the body set's tree.
                std::wstring error;
                pawn->SetBodySet(appLoadBodySet(L"Characters.HumanMale.HumanMale", error), {});
                CompositedAppearanceProxy(EntityAppearanceLog::create(0))
                    .applyToPawn(*pawn, nullptr, pawn->Mesh->SkeletalMesh);
            }
            else
                pawn->Mesh->PlayAnim(L"walk");
            pawn->Mesh->UpdateSkelPose(FrameSeconds);
            crowd.Pawns.push_back(pawn);
        }
        return crowd;
    }

    void Release(FCrowd& aCrowd)
    {
        aCrowd.World->RemoveFromRoot();
        appResetBodySets();
        UObject::StaticExit();
        appResetAssets();
    }

    // One frame's poses, out of line so that a profiler can count the poses
    // alone (callgrind --toggle-collect='*PoseFrame*').
    [[gnu::noinline]] void PoseFrame(const FCrowd& aCrowd)
    {
        for (AARVGamePawn* pawn : aCrowd.Pawns)
            pawn->Mesh->UpdateSkelPose(FrameSeconds);
    }

    void PoseCrowd(benchmark::State& aState, bool aTree, int aPawns)
    {
        FCrowd crowd = MakeCrowd(aTree, aPawns);
        if (crowd.Pawns.size() != static_cast<std::size_t>(aPawns) ||
            (aTree && crowd.Pawns.front()->Mesh->Animations == nullptr))
        {
            aState.SkipWithError("the sample body or its tree did not load");
            Release(crowd);
            return;
        }
        const std::uint64_t allocationsBefore = ArvBench::allocationsOnThisThread();
        for (auto _ : aState)
        {
            PoseFrame(crowd);
            benchmark::DoNotOptimize(crowd.Pawns.back()->Mesh->SpaceBases.data());
        }
        aState.SetItemsProcessed(aState.iterations() * aPawns);
        // Per pawn and frame; the warm frames of a steady walk allocate nothing.
        aState.counters["allocs_per_pose"] =
            static_cast<double>(ArvBench::allocationsOnThisThread() - allocationsBefore) /
            static_cast<double>(aState.iterations() * aPawns);
        Release(crowd);
    }
}

BENCHMARK_CAPTURE(PoseCrowd, tree, true, PawnCount)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PoseCrowd, sample, false, PawnCount)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PoseCrowd, tree_1000, true, LargeCrowd)->Unit(benchmark::kMicrosecond);

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        aReport.compare("200 pawns posed: tree / the walk sampled without a tree", "PoseCrowd/tree", "PoseCrowd/sample",
                        "tree", "sample");
        aReport.compare("a pawn posed through the tree: 1,000 pawns / 200", "PoseCrowd/tree_1000", "PoseCrowd/tree",
                        "1,000", "200");
    });
}
