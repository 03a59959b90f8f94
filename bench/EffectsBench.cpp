// The per-frame cost of the entities' effect sets: 1,000 entities with no
// effect and with 10 running effects each, every set hearing the frame start
// through the hub, against a plain loop over the same timers (one test per
// completion time, or per empty list). The clock stands still, so nothing
// expires and no tooltip event is queued after the first frame: what is
// measured is the steady frame with effects listed.
#include "bench/BenchSummary.h"

#include "cooked/DBEffect.h"
#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"
#include "events/GameEntitySubject.h"
#include "events/SystemEvents.h"
#include "gameplay/EffectSet.h"
#include "net/events/NetworkEvents.h"

#include <memory>
#include <vector>

namespace
{
    constexpr int Entities = 1000;

    class StillClock final : public ServerClock
    {
    public:
        float getServerTime() const override { return 100.0f; }
    };

    struct World
    {
        explicit World(int aEffects)
        {
            DRX::EventSignal& hub = ARVEventManager::GetInstance();
            for (int entity = 1; entity <= Entities; ++entity)
                mSets.push_back(std::make_unique<EffectSet>(entity, mClock));
            for (int entity = 1; entity <= Entities; ++entity)
                for (int effect = 0; effect < aEffects; ++effect)
                {
                    Event_NetIn_TimerUpdate timer;
                    timer.mSubject = GameEntitySubject::FromEntityId(entity);
                    timer.setProperty("Type", char(EffectSet::EffectTimerType));
                    timer.setProperty("ID", std::int32_t(900));
                    timer.setProperty("SecondaryId", std::int32_t(entity * 100 + effect));
                    timer.setProperty("TotalTime", 1000.0f);
                    timer.setProperty("BigWorldTimeComplete", 1000.0f + static_cast<float>(effect));
                    timer.emitImmediate(hub);
                    mCompletions.push_back(1000.0f + static_cast<float>(effect));
                }
            // The record arrives: every instance's timer starts.
            Event_Cache_ElementReady<std::int32_t, DBEffect> ready;
            ready.mCategory = DBEffect::CategoryId;
            ready.mKey = 900;
            ready.mElement = DRX::RefCountedObj<DBEffect>(new DBEffect);
            ready.mElement->mEffectId = 900;
            hub.EmitImmediate(&ready);
            hub.BroadCastEvents();
            mLists.resize(Entities);
        }
        ~World()
        {
            mSets.clear();
            ARVEventManager::GetInstance().BroadCastEvents();
        }

        StillClock mClock;
        std::vector<std::unique_ptr<EffectSet>> mSets;
        std::vector<float> mCompletions;
        std::vector<std::vector<float>> mLists;
    };

    void EffectSets(benchmark::State& aState)
    {
        World world(static_cast<int>(aState.range(0)));
        DRX::EventSignal& hub = ARVEventManager::GetInstance();
        const Event_Sys_FrameStart frame{0.016f};
        hub.EmitImmediate(&frame);
        hub.BroadCastEvents(); // the first frame's tooltip events
        for (auto _ : aState)
            hub.EmitImmediate(&frame);
        aState.SetItemsProcessed(aState.iterations() * Entities);
    }

    // What the frame must do at least: look at every timer (or every empty
    // list) once.
    void PlainLoop(benchmark::State& aState)
    {
        World world(static_cast<int>(aState.range(0)));
        const float now = world.mClock.getServerTime();
        for (auto _ : aState)
        {
            int expired = 0;
            if (world.mCompletions.empty())
            {
                for (const std::vector<float>& list : world.mLists)
                    expired += list.empty() ? 0 : 1;
            }
            for (const float completion : world.mCompletions)
                expired += completion <= now ? 1 : 0;
            benchmark::DoNotOptimize(expired);
        }
        aState.SetItemsProcessed(aState.iterations() * Entities);
    }
}

BENCHMARK(EffectSets)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLoop)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        aReport.compare("1,000 entities, no effects", "EffectSets/0", "PlainLoop/0", "effect sets", "plain loop");
        aReport.compare("1,000 entities, 10 effects each", "EffectSets/10", "PlainLoop/10", "effect sets",
                        "plain loop");
    });
}
