// Level-script plays: 1,000 plays of one ability script through the sequence
// manager (acquire from the idle pool, bind, fire the kind through the
// activation table, run the frame, release) against firing and running the
// same sequence objects directly.
#include "BenchSummary.h"

#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnSequence.h"
#include "platform/engine/UnWorld.h"
#include "world/SeqEvents.h"
#include "world/SequenceManager.h"
#include "world/SequenceWorldHost.h"

#include <vector>

namespace
{
    // Both benchmarks build a Scene, whose constructor wires a two-object script and installs the
    // host that hands it out, then play that script 1,000 times an iteration with a level tick of
    // 0.01 s after each play. The manager's variant asks for the script by path and holds it
    // through a handle. The direct variant puts a duplicate into the level's game sequence and
    // sets the begin event's fields by hand before each activation. Scene set-up and teardown lie
    // outside the timed loops.
    constexpr int PlaysPerBatch = 1000;

    class BenchHost final : public SequenceWorldHost
    {
    public:
        std::optional<float> option(const wchar_t*) const override { return std::nullopt; }
        // The path is ignored: whatever name is asked for, the answer is the one script Scene
        // stored in mScript, and null until it has done so.
        USequence* loadSequence(const FString&) override { return mScript; }
        UObject* loadObject(const FString&) override { return nullptr; }
        void setSequenceTarget(std::int32_t, std::int32_t) override {}
        bool entityExists(std::int32_t) const override { return true; }
        AActor* entityActor(std::int32_t) const override { return nullptr; }
        std::optional<FVector> entityPosition(std::int32_t) const override { return FVector(); }
        std::int32_t localPlayerEntityId() const override { return 1; }
        void requestEventSequence(std::int32_t) override {}
        std::optional<bool> localPlayerInCombat() const override { return false; }
        std::optional<float> localPlayerHealthFraction() const override { return 1.0f; }
        std::optional<std::int32_t> entityAmmoType(std::int32_t) const override { return 0; }
        USequence* mScript = nullptr;
    };

    // A world, a pawn and a script: begin event -> one action.
    struct Scene
    {
        Scene()
        {
            auto* world = ConstructObject<UWorld>();
            // The root set keeps the world from being garbage collected while the scene runs; the
            // script is rooted below for the same reason.
            world->AddToRoot();
            GWorld = world;
            mLevel = ULevel::GetPersistentLevel(world);
            mPawn = mLevel->SpawnActor<APawn>();
            // The same id that BenchHost::localPlayerEntityId() returns, so the pawn counts as the
            // local player's entity.
            mPawn->EntityID = 1;
            mHost.mScript = ConstructObject<USequence>();
            mHost.mScript->AddToRoot();
            auto* begin = ConstructObject<USeqEvent_ActionBegin>(USeqEvent_ActionBegin::StaticClass(), mHost.mScript);
            auto* action = ConstructObject<USequenceAction>(USequenceAction::StaticClass(), mHost.mScript);
            // A single output, linked to input 0 of the action. Play_Direct names this output by
            // its index, 0.
            begin->OutputLinks.resize(1);
            begin->OutputLinks[0].Links.push_back({action, 0});
            mHost.mScript->AddSequenceObject(begin);
            mHost.mScript->AddSequenceObject(action);
            // Installed last, when the script is fully wired. The pointer is to a member of this
            // scene, so it must be withdrawn before the scene dies.
            SetSequenceWorldHost(&mHost);
        }
        ~Scene()
        {
            // The manager is reset first, while host, world and script still exist. The two
            // globals are cleared before the object system exits, so neither outlives what it
            // points to, and the next Scene starts afresh.
            SequenceManager::GetInstance().reset();
            SetSequenceWorldHost(nullptr);
            GWorld = nullptr;
            UObject::StaticExit();
        }
        BenchHost mHost;
        ULevel* mLevel = nullptr;
        APawn* mPawn = nullptr;
    };

    void Play_ThroughManager(benchmark::State& aState)
    {
        Scene scene;
        SequenceManager& manager = SequenceManager::GetInstance();
        for (auto _ : aState)
        {
            for (int i = 0; i < PlaysPerBatch; ++i)
            {
                // The handle lives until the end of this pass, so the tick below runs while the
                // script is still held; the next pass acquires anew.
                ActionSequenceHandle handle = manager.acquireSequence(L"Pkg.Ability", scene.mPawn);
                manager.activateEvent(*handle.get(), 1000, 0);
                TickLevelSequences(0.01f);
            }
        }
        // Counts plays, not batches: 5 iterations report 5,000 items.
        aState.SetItemsProcessed(aState.iterations() * PlaysPerBatch);
    }

    void Play_Direct(benchmark::State& aState)
    {
        Scene scene;
        USequence* gameSequence = CreateGameSequence(scene.mLevel);
        // A duplicate is played, so the host's own script stays as Scene wired it.
        USequence* script = scene.mHost.mScript->Duplicate();
        gameSequence->AddSequenceObject(script);
        gameSequence->NestedSequences.push_back(script);
        // Calling front() needs at least one begin event in the duplicate; Scene put exactly one
        // into the script it is copied from.
        auto* begin = script->FindSeqObjects<USeqEvent_ActionBegin>().front();
        // Made once outside the loop so that its allocation is not timed.
        const std::vector<std::int32_t> outputs{0};
        for (auto _ : aState)
        {
            for (int i = 0; i < PlaysPerBatch; ++i)
            {
                // The same objects serve every play, so these fields are set again each time;
                // otherwise what one play left in them would carry into the next.
                script->bEnabled = true;
                begin->MaxTriggerCount = 0;
                // The kind that Play_ThroughManager passes to activateEvent. It equals
                // PlaysPerBatch only by coincidence of value and does not follow it.
                begin->FiredKind = 1000;
                begin->CheckActivate(scene.mPawn, scene.mPawn, false, &outputs);
                TickLevelSequences(0.01f);
            }
        }
        aState.SetItemsProcessed(aState.iterations() * PlaysPerBatch);
    }
}

BENCHMARK(Play_ThroughManager)->Unit(benchmark::kMillisecond);
BENCHMARK(Play_Direct)->Unit(benchmark::kMillisecond);

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        // The two names must match the registered function names, so renaming a benchmark means
        // changing them here too.
        aReport.compare("1,000 plays: sequence manager / sequence objects directly", "Play_ThroughManager", "Play_Direct",
                        "manager", "direct");
    });
}
