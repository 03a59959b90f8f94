// The incoming path of entity updates, per update, on one core: a server
// method call (onEntityMove) as the server connection hands it over once it
// has read the message's entity id and method index, kept by the message
// queue (a record with its own copy of the argument bytes), replayed onto the
// entity manager at the tick's dispatch point; the bindings decode its
// arguments into a queued Event_NetIn_onEntityMove, the broadcast delivers
// it to the one creature subscribed under its id, and the creature
// feeds its pawn's avatar filter. The socket and the transport are
// bench_server's. One iteration is one update of every creature, then one
// replay and one broadcast; items per second are updates per second. With
// 100, 1,000 and 10,000 creatures, so that an update's cost can be seen not to
// grow with their number.
//
// No counterpart library does this work: the summary gives the queue's
// share (the same updates handed to the entity manager directly) and the
// share of a 60 Hz frame that one update of all 1,000 takes.
// The allocs_per_update counter is every operator new on the benchmark
// thread during the loop, per update.
// Run: build/bench/bench_entities
#include "bench/BenchSummary.h"
#include "bench/CountingNew.h"
#include "entities/BWClassMap.h"
#include "entities/GameEntityManager.h"
#include "events/ARVEventManager.h"
#include "events/EventTypeRegistry.h"
#include "net/ARVMessageQueue.h"
#include "net/EntityDescriptionMap.h"
#include "net/rpc/RegisterNetworkEvents.h"
#include "net/rpc/RpcRegistry.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnNetDriver.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnWorld.h"
#include "platform/server/BWResource.h"
#include "platform/server/MemoryIStream.h"
#include "platform/server/MemoryOStream.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
    constexpr EntityID FirstCreature = 10000;

    // The world's server clock, moved on by the benchmark so that every
    // update is newer than the filter's last one.
    class UBenchClockDriver : public UNetDriver
    {
        DECLARE_CLASS(UBenchClockDriver, UNetDriver, CLASS_Intrinsic | CLASS_Transient, ARVBench)

        double ServerTime() const override { return mTime; }
        double mTime = 1.0;
    };

    // aQueued: through the message queue, as the connection delivers; else
    // straight into the entity manager.
    void IncomingEntityUpdates(benchmark::State& aState, bool aQueued)
    {
        const auto creatures = static_cast<EntityID>(aState.range(0));
        UWorld* world = ConstructObject<UWorld>();
        world->AddToRoot();
        auto* clock = ConstructObject<UBenchClockDriver>();
        world->NetDriver = clock;
        GWorld = world;
        ULevel* level = ULevel::GetPersistentLevel(world);

        GameEntityManager& manager = GameEntityManager::GetInstance();
        if (!BWClassMap::InitEntityClassTable(BWResource(std::string(ARV_CONTENT_DIR) + "/Res")))
        {
            aState.SkipWithError("the sample entity definitions did not load");
            return;
        }
        // The process's factory keeps its classes: once per run.
        static const bool registered = (GameEntityManager::registerEntityClasses(), true);
        (void)registered;
        EventTypeRegistry eventTypes;
        ARVNetworkManager::RpcRegistry registry(eventTypes);
        RegisterNetworkEvents(eventTypes, registry);
        manager.setRpcRegistry(&registry);

        const EntityTypeID mobType = manager.typeIdOfName("ARVMob");
        MemoryOStream none;
        for (EntityID id = FirstCreature; id < FirstCreature + creatures; ++id)
        {
            manager.onEntityEnter(id, 1, 0);
            manager.onEntityCreate(id, mobType, 1, 0, none);
            manager.getEntity(id)->setPawn(level->SpawnActor<APawn>(NAME_None, FVector(), FRotator(), nullptr, true));
        }

        // The call's bytes, written once as the server writes them.
        std::uint16_t index = 0;
        manager.entityDescriptions().findTypeIndex("ARVMob", index);
        const MethodDescription* move =
            manager.entityDescriptions().description(index)->clientMethods().find("onEntityMove");
        DataType::PropertyTree arguments;
        for (const char* name :
             {"locationX", "locationY", "locationZ", "velocityX", "velocityY", "velocityZ", "yaw", "pitch", "roll"})
            arguments.setProperty(name, 1.5f);
        MemoryOStream call;
        if (move->subIndex() >= 0)
            call << static_cast<std::uint8_t>(move->subIndex());
        for (std::size_t i = 0; i < move->argumentNames().size(); ++i)
            move->argumentTypes()[i]->writeProperty(call, arguments, move->argumentNames()[i]);

        DRX::EventSignal& hub = ARVEventManager::GetInstance();
        // Records replay onto whichever manager is plugged in.
        if (IARVEntityManager::GetInstance() != &manager)
        {
            aState.SkipWithError("the entity manager is not the one records replay onto");
            return;
        }
        ARVMessageQueue queue;
        const std::uint64_t allocationsBefore = ArvBench::allocationsOnThisThread();
        for (auto _ : aState)
        {
            clock->mTime += 0.1;
            for (EntityID id = FirstCreature; id < FirstCreature + creatures; ++id)
            {
                MemoryIStream stream(call.data(), call.size());
                if (aQueued)
                    queue.onEntityMethod(id, move->messageId(), stream);
                else
                    manager.onEntityMethod(id, move->messageId(), stream);
            }
            queue.ProcessMessages();
            hub.BroadCastEvents();
        }
        if (queue.NumEntityMessages() != 0)
            aState.SkipWithError("the queue kept records after its replay");
        aState.SetItemsProcessed(aState.iterations() * creatures);
        // Every operator new of the loop (queue record, event, its tree...),
        // the first pass's one-off growth included.
        aState.counters["allocs_per_update"] =
            static_cast<double>(ArvBench::allocationsOnThisThread() - allocationsBefore)
            / static_cast<double>(aState.iterations() * creatures);

        GameEntityManager::shutdown();
        hub.BroadCastEvents();
        GWorld = nullptr;
        UObject::StaticExit();
    }
}

BENCHMARK_CAPTURE(IncomingEntityUpdates, queued, true)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(IncomingEntityUpdates, direct, false)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        aReport.compare("through the queue / handed directly", "IncomingEntityUpdates/queued/1000",
                        "IncomingEntityUpdates/direct/1000", "queued", "direct");
        // The cost of an update should not grow with the number of entities.
        const ArvBench::Figures* few = aReport.find("IncomingEntityUpdates/queued/100");
        const ArvBench::Figures* many = aReport.find("IncomingEntityUpdates/queued/10000");
        if (few != nullptr && many != nullptr)
            std::printf("  %-44s %.3g / %.3g us an update: %.2fx\n", "10,000 entities / 100",
                        many->mNanosecondsPerIteration / 1e3 / 10000.0, few->mNanosecondsPerIteration / 1e3 / 100.0,
                        (many->mNanosecondsPerIteration / 10000.0) / (few->mNanosecondsPerIteration / 100.0));
        if (const ArvBench::Figures* queued = aReport.find("IncomingEntityUpdates/queued/1000"))
        {
            constexpr double frameNanoseconds = 1e9 / 60.0;
            std::printf("  %-44s %.3g ms = %.1f%% of a 60 Hz frame; %.3g us per update\n",
                        "1,000 entity updates, queued path", queued->mNanosecondsPerIteration / 1e6,
                        100.0 * queued->mNanosecondsPerIteration / frameNanoseconds,
                        queued->mNanosecondsPerIteration / 1e3 / 1000.0);
        }
    });
}
