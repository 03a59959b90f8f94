// Shared pieces of the compositing tests: a compositing host on a real
// oneTBB arena with a map for a cache, small synthetic skeletal meshes, and
// a fixture that points the content at the sample content and cleans up.
#pragma once

#include "platform/engine/UnMeshAssets.h"
#include "player/appearance/BodySet.h"
#include "player/appearance/CompositingHost.h"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace AppearanceTest
{
    class TestHost final : public ICompositingHost
    {
    public:
        explicit TestHost(int aThreads = 4) : mArena(aThreads) {}
        ~TestHost() override { wait(); }

        USkeletalMesh* findCachedMesh(const std::string& aKey) override;
        void storeCachedMesh(const std::string& aKey, USkeletalMesh* aMesh) override;
        bool spawnTask(std::function<void()> aWork) override;
        bool enqueueTask(std::function<void()> aWork) override;

        // Waits for every task, then delivers what they queued for the game thread.
        void wait();
        void drain();

        std::map<std::string, USkeletalMesh*> mCache;
        std::atomic<int> mSpawned{0};
        std::atomic<int> mEnqueued{0};

    private:
        tbb::task_arena mArena;
        // Behind a pointer: the group's destructor may throw.
        std::unique_ptr<tbb::task_group> mGroup = std::make_unique<tbb::task_group>();
    };

    class Fixture : public ::testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;
    };

    // A skeleton of the named bones, each the child of the one before.
    std::vector<FMeshBone> Chain(const std::vector<const wchar_t*>& aNames);
    // A mesh of aVertices vertices on bone aBone, in triangles (0,1,2), (1,2,3)...
    // with U = V = 0.5, in sections of material 0 (one per aSections).
    USkeletalMesh* MakeMesh(const std::vector<FMeshBone>& aSkeleton, std::uint32_t aVertices, std::uint8_t aBone = 0,
                            std::uint32_t aSections = 1);
    // A body mesh and the slot each of its UV entries goes into.
    struct BodySource
    {
        FBodyMesh Mesh;
        std::vector<const FBodySlot*> Slots;
    };
    // A body mesh of aMesh whose material k goes into aSlots[k].
    BodySource BodyMeshOf(USkeletalMesh* aMesh, const std::vector<const FBodySlot*>& aSlots);

    // The sample human composited on aHost's workers from aHead and the
    // sample torso, legs and hands, finished at the game thread's drain; the
    // mesh is rooted (the caller unroots it). A fatal failure when the
    // process does not finish once, without an error and with a mesh.
    void ComposeSampleCharacter(TestHost& aHost, const wchar_t* aHead, USkeletalMesh*& aMesh);
}
