/*
 * Implements the task host, the fixture and the mesh builders that the compositing tests share.
 * Work handed to the host runs in a task group inside its own arena, wrapped in a runner that
 * passes ownership along through an atomic pointer. wait() joins that work, and drain() then
 * dispatches the game thread's event queue on the calling thread, so results appear after a drain.
 * The fixture's teardown dispatches leftover events before it resets assets and collects garbage,
 * which keeps one test's objects out of the next.
 */
#include "AppearanceTestSupport.h"

#include "events/ARVEventQueue.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnObjectPath.h"
#include "player/ARVAnimClasses.h"
#include "player/appearance/CompositingProcess.h"
#include "player/appearance/CompositorAllocator.h"

namespace AppearanceTest
{
    namespace
    {
        // The work handed to oneTBB. The library is not instrumented, so
        // ThreadSanitizer sees neither that a task's spawn happens before its
        // run nor that the task memory it hands out again is free: every
        // touch of a runner (which lives in that memory) acquires a clock
        // that the toucher before it released, and the work itself travels
        // behind an atomic pointer. The scheduler's own bookkeeping is left
        // to tools/tsan.supp.
        std::atomic<std::uint64_t> GRunnerClock{0};

        class Runner
        {
        public:
            explicit Runner(std::function<void()> aWork)
            {
                // Declared first so that its acquire comes before the store and its release, in
                // the destructor, after it.
                Touch touch;
                Ref(mWork).store(new std::function<void()>(std::move(aWork)), std::memory_order_release);
            }
            // Copying takes the work away: the exchange leaves null in the source, so one runner
            // at a time owns the function and deletes it. Declaring this constructor also
            // suppresses the implicit move, so moves come through here.
            Runner(const Runner& aOther)
            {
                Touch touch;
                Ref(mWork).store(Ref(aOther.mWork).exchange(nullptr, std::memory_order_acq_rel), std::memory_order_release);
            }
            ~Runner()
            {
                Touch touch;
                // Null after the work was run or passed on, and deleting null does nothing.
                delete Ref(mWork).load(std::memory_order_acquire);
            }
            Runner& operator=(const Runner&) = delete;

            void operator()() const
            {
                // The work is taken out within the inner block and run after it, so the clock is
                // released before the work starts. The unique_ptr frees the function even if it
                // throws, and a second call finds null and does nothing.
                std::unique_ptr<std::function<void()>> work;
                {
                    Touch touch;
                    work.reset(Ref(mWork).exchange(nullptr, std::memory_order_acq_rel));
                }
                if (work)
                    (*work)();
            }

        private:
            struct Touch
            {
                Touch() { GRunnerClock.load(std::memory_order_acquire); }
                // A read-modify-write and not a plain store: it continues the chain of earlier
                // releases, so whoever reads the newest count also synchronises with the touchers
                // before.
                ~Touch() { GRunnerClock.fetch_add(1, std::memory_order_release); }
            };

            using Work = std::function<void()>*;
            static std::atomic_ref<Work> Ref(Work& aWork) { return std::atomic_ref<Work>(aWork); }
            // Only ever touched atomically (so never initialised plainly).
            mutable std::function<void()>* mWork;
        };
    }

    USkeletalMesh* TestHost::findCachedMesh(const std::string& aKey)
    {
        const auto found = mCache.find(aKey);
        return found != mCache.end() ? found->second : nullptr;
    }

    void TestHost::storeCachedMesh(const std::string& aKey, USkeletalMesh* aMesh)
    {
        // emplace keeps the first mesh stored under a key; a later one for the same key is
        // ignored.
        mCache.emplace(aKey, aMesh);
    }

    bool TestHost::spawnTask(std::function<void()> aWork)
    {
        ++mSpawned;
        // Entering the arena makes the task spawn there and not in the caller's own arena. The
        // call returns once the task is spawned, not when it is done.
        mArena.execute([&] { mGroup->run(Runner(std::move(aWork))); });
        return true;
    }

    bool TestHost::enqueueTask(std::function<void()> aWork)
    {
        ++mEnqueued;
        // defer registers the task with the group at once, so wait() counts it even before a
        // worker of the arena has picked it up.
        mArena.enqueue(mGroup->defer(Runner(std::move(aWork))));
        return true;
    }

    void TestHost::wait()
    {
        mArena.execute([&] { mGroup->wait(); });
        // The scheduler destroys each runner before it counts its task done:
        // what the work did happens before the wait's end.
        GRunnerClock.load(std::memory_order_acquire);
    }

    void TestHost::drain()
    {
        // Tasks first, because they queue the events that the next line delivers.
        wait();
        ARVEventQueue::DispatchEvents(ARVEventQueue::GetQueue());
    }

    void Fixture::SetUp()
    {
        FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
        // The sample body sets' trees name the game's node classes.
        RegisterARVAnimClasses();
        CompositorAllocator::connectFreeCallbacks();
    }

    void Fixture::TearDown()
    {
        // A host made inside the test body is already destroyed by now, so the pointer is cleared
        // before queued events run.
        SetCompositingHost(nullptr);
        ARVEventQueue::DispatchEvents(ARVEventQueue::GetQueue());
        appResetBodySets();
        appResetAssets();
        // What the test made goes, so the next test's loads make their objects anew.
        UObject::CollectGarbage();
        FObjectPath::SetContentRoot({});
    }

    std::vector<FMeshBone> Chain(const std::vector<const wchar_t*>& aNames)
    {
        std::vector<FMeshBone> bones;
        for (std::size_t i = 0; i < aNames.size(); ++i)
        {
            FMeshBone bone;
            bone.Name = FName(aNames[i]);
            // Chain({L"Root", L"Hand"}) gives Root the parent -1, meaning none, and Hand the
            // parent 0.
            bone.ParentIndex = static_cast<std::int32_t>(i) - 1;
            bones.push_back(bone);
        }
        return bones;
    }

    USkeletalMesh* MakeMesh(const std::vector<FMeshBone>& aSkeleton, std::uint32_t aVertices, std::uint8_t aBone,
                            std::uint32_t aSections)
    {
        auto* mesh = ConstructObject<USkeletalMesh>();
        mesh->RefSkeleton = aSkeleton;
        mesh->RefBasesInvMatrix.resize(aSkeleton.size());
        FMeshRenderData data;
        data.bSkinned = true;
        for (std::uint32_t i = 0; i < aVertices; ++i)
        {
            FMeshVertex vertex;
            // The x coordinate is the index, so no two vertices coincide; vertex 8 lies at (8, 1,
            // 2).
            vertex.Position = FVector(static_cast<float>(i), static_cast<float>(i % 7), static_cast<float>(i % 3));
            vertex.U = 0.5f;
            vertex.V = 0.5f;
            vertex.BoneIndices[0] = aBone;
            vertex.BoneWeights[0] = 1.0f;
            data.Vertices.push_back(vertex);
            mesh->Bounds += vertex.Position;
        }
        // Guards the unsigned subtraction, which would wrap for fewer than three vertices.
        const std::uint32_t triangles = aVertices >= 3 ? aVertices - 2 : 0;
        // Rounded up, so aSections is an upper limit: 8 triangles in 3 sections give 3, 3 and 2,
        // but 4 triangles give 2 and 2. Zero sections counts as one.
        const std::uint32_t perSection = aSections > 0 ? (triangles + aSections - 1) / aSections : triangles;
        for (std::uint32_t t = 0; t < triangles; ++t)
        {
            // Triangle 0 always opens a section, so the back() below has an element to count into.
            if (perSection > 0 && t % perSection == 0)
                data.Sections.push_back({static_cast<std::uint32_t>(data.Indices.size()), 0, 0});
            data.Indices.insert(data.Indices.end(), {t, t + 1, t + 2});
            data.Sections.back().NumIndices += 3;
        }
        FStaticLODModel model;
        std::string error;
        EXPECT_TRUE(appBuildLODModel(data, model, error)) << error;
        mesh->LODModels.push_back(std::move(model));
        mesh->LODInfo.emplace_back();
        mesh->Materials.emplace_back();
        return mesh;
    }

    BodySource BodyMeshOf(USkeletalMesh* aMesh, const std::vector<const FBodySlot*>& aSlots)
    {
        BodySource body;
        body.Mesh.SkeletalMesh = aMesh;
        body.Mesh.UVs.resize(aSlots.size());
        body.Slots = aSlots;
        return body;
    }

    // aHost is just drained here, so the caller must already have installed it as the compositing
    // host. The mesh comes back through a parameter because the ASSERT macros need a function
    // returning void.
    void ComposeSampleCharacter(TestHost& aHost, const wchar_t* aHead, USkeletalMesh*& aMesh)
    {
        struct Finished final : ICompositingProcessContinuation
        {
            void onCompositingFinished() override { ++calls; }
            int calls = 0;
        };
        // Declared before the process that keeps its address, so it is destroyed after it, also
        // when an ASSERT returns early.
        Finished finished;
        const CompositingProcess::ComponentSet parts = {aHead, L"Characters.HumanMale.TorsoA",
                                                        L"Characters.HumanMale.LegsA", L"Characters.HumanMale.HandsA"};
        auto process =
            std::make_unique<CompositingProcess>(L"Characters.HumanMale.HumanMale", &finished, parts, AppearanceTint{});
        process->start();
        aHost.drain();
        ASSERT_EQ(finished.calls, 1);
        ASSERT_EQ(process->error(), L"");
        aMesh = process->mesh();
        ASSERT_NE(aMesh, nullptr);
        // Rooted before the process goes, so that garbage collection cannot take the mesh once the
        // process no longer holds it.
        aMesh->AddToRoot();
        process.reset();
        ARVEventQueue::DispatchEvents(ARVEventQueue::GetQueue());
    }
}
