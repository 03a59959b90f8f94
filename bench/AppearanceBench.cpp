// 100 appearance requests, each a different character of the sample male
// body (head, torso, legs and hands in A or B, its own tint), from the
// requests to the last pawn dressed: through the game's appearance manager
// (its channels, the throttle at the processor count, the composited jobs,
// the pawns) against starting the same 100 compositions directly and
// waiting for them. Both compose on the worker threads, with no appearance
// cache; the difference is what the manager and the jobs cost.
#include "BenchSummary.h"
#include "CompositingBenchHost.h"

#include "entities/BWClassMap.h"
#include "entities/GameAppearanceManager.h"
#include "entities/GameBeing.h"
#include "entities/GameEntityManager.h"
#include "events/ARVEventManager.h"
#include "events/ARVEventQueue.h"
#include "events/EventTypeRegistry.h"
#include "events/WorldEvents.h"
#include "net/rpc/RegisterNetworkEvents.h"
#include "net/rpc/RpcRegistry.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnWorld.h"
#include "platform/server/MemoryOStream.h"
#include "player/ARVAnimClasses.h"
#include "player/appearance/AppearanceJobs.h"
#include "player/appearance/BodySet.h"
#include "player/appearance/CompositingProcess.h"
#include "player/appearance/CompositorAllocator.h"

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace
{
    // Both benchmarks handle this many appearances per iteration, and it also divides the shade in
    // LookOf, so changing it changes the tints as well as the load.
    constexpr int Requests = 100;
    constexpr EntityID FirstBeing = 3000;

    // Both benchmarks read the same looks, so the manager and the direct path are given the same
    // bodies, parts and tints to compose.
    struct Look
    {
        std::wstring bodySet = L"Characters.HumanMale.HumanMale";
        std::set<std::wstring> components;
        AppearanceTint tint;
    };

    // Character i: its parts' choices from the bits of i, its tint from i.
    Look LookOf(int aIndex)
    {
        Look look;
        const wchar_t* const parts[] = {L"Head", L"Torso", L"Legs", L"Hands"};
        // Four bits give 16 sets of parts, which repeat from character 16 on. Character 5 (binary
        // 0101) gets HeadB, TorsoA, LegsB and HandsA; character 21 gets the same parts.
        for (int part = 0; part < 4; ++part)
            look.components.insert(std::wstring(L"Characters.HumanMale.") + parts[part] +
                                   (((aIndex >> part) & 1) != 0 ? L"B" : L"A"));
        // The shade runs from 0 to 0.99 and differs for every index, so characters with equal
        // parts still differ in tint: 0.05 for character 5, 0.21 for character 21. Each of the
        // three colours carries it in another channel.
        const float shade = static_cast<float>(aIndex) / Requests;
        look.tint = {{shade, 0.5f, 0.5f, 1.0f}, {0.2f, shade, 0.2f, 1.0f}, {0.8f, 0.6f, shade, 1.0f}};
        return look;
    }

    // Counts completion events for as long as it lives, whichever being they are for. The
    // destructor disconnects the handler, so the event manager is not left with a pointer to a
    // dead local.
    struct Completions
    {
        Completions() { ARVEventManager::GetInstance().Connect(this, &Completions::onCompleted); }
        ~Completions() { ARVEventManager::GetInstance().Disconnect(this, &Completions::onCompleted); }
        void onCompleted(const Event_AppearanceJob_Completed*, GameEntitySubject) { ++count; }
        int count = 0;
    };

    // The pointer must be set before the process starts, since the callback dereferences it
    // unchecked. All of an iteration's continuations share one plain int, which relies on them
    // being called on the game thread, out of the dispatch in waitUntil.
    struct Finished final : ICompositingProcessContinuation
    {
        void onCompositingFinished() override { ++*count; }
        int* count = nullptr;
    };

    // The sample content, the entity model with 100 beings entered in a
    // world, and the appearance manager over the game's jobs.
    struct Scene
    {
        Scene()
        {
            // Rooted because collect() runs the garbage collector between iterations while the
            // beings still need their world.
            UWorld* world = ConstructObject<UWorld>();
            world->AddToRoot();
            GWorld = world;
            ULevel::GetPersistentLevel(world);
            FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
            // The body set's tree names the game's node classes, as the program has them.
            RegisterARVAnimClasses();
            CompositorAllocator::connectFreeCallbacks();
            SetCompositingHost(&host);
            GameEntityManager& manager = GameEntityManager::GetInstance();
            ready = BWClassMap::InitEntityClassTable(BWResource(std::string(ARV_CONTENT_DIR) + "/Res"));
            if (!ready)
                return;
            GameEntityManager::registerEntityClasses();
            RegisterNetworkEvents(eventTypes, registry);
            manager.setRpcRegistry(&registry);
            // hardware_concurrency() may return 0 when the count is unknown; the max keeps the
            // limit at one or more.
            manager.createAppearanceManager(backend,
                                            std::max(1, static_cast<std::int32_t>(std::thread::hardware_concurrency())));
            const Event_Level_PostLoad loaded;
            ARVEventManager::GetInstance().EmitImmediate(&loaded);
            const EntityTypeID mobType = manager.typeIdOfName("ARVBeing");
            MemoryOStream none;
            for (int i = 0; i < Requests; ++i)
            {
                const EntityID id = FirstBeing + static_cast<EntityID>(i);
                manager.onEntityEnter(id, 1, 0);
                manager.onEntityCreate(id, mobType, 1, 0, none);
                auto* being = dynamic_cast<GameBeing*>(manager.getEntity(id));
                // One failed being leaves ready false for good. It would also be missing from
                // beings, and beings[i] would no longer go with looks[i].
                ready = ready && being != nullptr;
                if (being != nullptr)
                    beings.push_back(being);
                looks.push_back(LookOf(i));
            }
        }

        // Runs the game thread's side until aDone: the workers' results back
        // through the dispatch queue, then the hub's queued events. False
        // when the work stopped short.
        template <class F>
        bool waitUntil(F&& aDone)
        {
            // One pass may not be enough, as dispatched results can lead to further work. The
            // limit on passes turns a request that is never answered into a false return instead
            // of an endless loop.
            for (int pass = 0; pass < 100000 && !aDone(); ++pass)
            {
                // The order lets a result travel the whole way in one pass: the workers finish,
                // the dispatch hands their results over, and events queued by that dispatch are
                // broadcast at once.
                host.wait();
                ARVEventQueue::DispatchEvents(ARVEventQueue::GetQueue());
                ARVEventManager::GetInstance().BroadCastEvents();
            }
            return aDone();
        }

        void collect()
        {
            // Collects on every fourth call, inside the timed loop, so its cost is spread over
            // four iterations. The counter belongs to the shared scene and runs on from one
            // benchmark to the other.
            if (++rounds % 4 == 0)
                UObject::CollectGarbage();
        }

        ArvBench::ArenaHost host;
        GameAppearanceBackend backend;
        EventTypeRegistry eventTypes;
        // Built from eventTypes, so it must stay declared after it: members are initialized in the
        // order of declaration.
        ARVNetworkManager::RpcRegistry registry{eventTypes};
        std::vector<GameBeing*> beings;
        std::vector<Look> looks;
        bool ready = false;
        int rounds = 0;
    };

    Scene& TheScene()
    {
        // Built on the first call, before that benchmark's timed loop. The library may call a
        // benchmark function several times to settle the iteration count, and the static keeps the
        // beings from being entered again under the same ids.
        static Scene scene;
        return scene;
    }

    void Appearance_ThroughTheManager(benchmark::State& aState)
    {
        Scene& scene = TheScene();
        if (!scene.ready)
        {
            aState.SkipWithError("the sample entities did not load");
            return;
        }
        // From here on errors leave the loop with break, not return, so that StopRenderingThread
        // is still reached.
        StartRenderingThread();
        for (auto _ : aState)
        {
            Completions completions;
            for (int i = 0; i < Requests; ++i)
            {
                GameBeing& being = *scene.beings[static_cast<std::size_t>(i)];
                const Look& look = scene.looks[static_cast<std::size_t>(i)];
                // Spans both setters and ends with the loop body, so tint and parts form one
                // change of the being. The wait below counts on one completion per being.
                const GameEntityBase::AppearanceTransaction transaction(being);
                being.setTint(look.tint);
                being.setAppearance(look.bodySet, look.components);
            }
            if (!scene.waitUntil([&] { return completions.count >= Requests; }))
            {
                aState.SkipWithError("not every request was answered");
                break;
            }
            const bool dressed = std::all_of(scene.beings.begin(), scene.beings.end(), [](GameBeing* aBeing) {
                return aBeing->getPawn() != nullptr && aBeing->getPawn()->Mesh != nullptr &&
                       aBeing->getPawn()->Mesh->SkeletalMesh != nullptr;
            });
            if (!dressed)
            {
                aState.SkipWithError("a pawn was left undressed");
                break;
            }
            scene.collect();
        }
        StopRenderingThread();
        aState.SetItemsProcessed(aState.iterations() * Requests);
    }

    void Appearance_CompositingDirectly(benchmark::State& aState)
    {
        Scene& scene = TheScene();
        StartRenderingThread();
        for (auto _ : aState)
        {
            // Declared before the continuations and the processes because locals are destroyed in
            // reverse: the processes go first, then the continuations they point to, then this
            // counter, also when a break ends the iteration.
            int finishedCount = 0;
            // Sized once and never grown, since each process keeps the address of its element.
            std::vector<Finished> finished(Requests);
            std::vector<std::unique_ptr<CompositingProcess>> processes;
            processes.reserve(Requests);
            for (int i = 0; i < Requests; ++i)
            {
                const Look& look = scene.looks[static_cast<std::size_t>(i)];
                finished[static_cast<std::size_t>(i)].count = &finishedCount;
                processes.push_back(std::make_unique<CompositingProcess>(
                    look.bodySet, &finished[static_cast<std::size_t>(i)], look.components, look.tint));
                processes.back()->start();
            }
            if (!scene.waitUntil([&] { return finishedCount >= Requests; }))
            {
                aState.SkipWithError("not every composition finished");
                break;
            }
            const bool composed = std::all_of(processes.begin(), processes.end(), [](const auto& aProcess) {
                return aProcess->error().empty() && aProcess->mesh() != nullptr;
            });
            if (!composed)
            {
                aState.SkipWithError("a composition failed");
                break;
            }
            // The processes go before collect(), so none of them is still alive when the collector
            // runs. The check above needs them and must come earlier.
            processes.clear();
            scene.collect();
        }
        StopRenderingThread();
        aState.SetItemsProcessed(aState.iterations() * Requests);
    }
}

// Real time, because the compositions run on worker threads and the CPU time of the calling thread
// would leave them out. It also adds "/real_time" to the names that main looks up.
BENCHMARK(Appearance_ThroughTheManager)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Appearance_CompositingDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        // The names must match the registered ones exactly, or the line reads "not run". Both
        // sides count items, so rates are compared: 2,000 appearances per second against 2,500
        // gives 0.8, printed as "manager 1.25x SLOWER".
        aReport.compare("100 appearances: through the manager / compositing directly",
                        "Appearance_ThroughTheManager/real_time", "Appearance_CompositingDirectly/real_time",
                        "manager", "direct");
    });
}
