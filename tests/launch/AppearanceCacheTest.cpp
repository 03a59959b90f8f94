/*
 * Checks a cache that maps hash strings to mesh objects for the whole program. An entry stays
 * until the event for an unloaded map empties the cache or a garbage collection destroys its mesh.
 * The fixture sends that event before and after a test, because the cache is a singleton and would
 * carry entries over.
 */
#include "events/ARVEventManager.h"
#include "launch/AppearanceCache.h"
#include "platform/engine/UnObject.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
    class UCacheTestMesh : public UObject
    {
        DECLARE_CLASS(UCacheTestMesh, UObject, CLASS_Intrinsic | CLASS_Transient, ARVTest)
    };

    class AppearanceCacheTest : public ::testing::Test
    {
    protected:
        void SetUp() override { Unload(); }
        // The cache is emptied before StaticExit, so that it holds no pointers to meshes when the
        // object system shuts down. The two editor flags are global and would change find() for
        // later tests.
        void TearDown() override
        {
            Unload();
            GIsEditor = false;
            GIsPlayInEditorWorld = false;
            UObject::StaticExit();
        }
        static void Unload()
        {
            Event_Map_Unloaded unloaded;
            ARVEventManager::GetInstance().EmitImmediate(&unloaded);
        }
        static UCacheTestMesh* Mesh() { return ConstructObject<UCacheTestMesh>(); }
    };
}

TEST_F(AppearanceCacheTest, FirstMeshOfAHashStaysUntilTheMapIsUnloaded)
{
    AppearanceCache& cache = AppearanceCache::instance();
    EXPECT_EQ(&AppearanceCache::instance(), &cache);
    UCacheTestMesh* first = Mesh();
    cache.add("hash-a", first);
    // The second mesh for the same hash is ignored; the first one stays.
    cache.add("hash-a", Mesh());
    EXPECT_EQ(cache.find("hash-a"), first);
    EXPECT_EQ(cache.find("hash-b"), nullptr);

    Unload();
    EXPECT_EQ(cache.find("hash-a"), nullptr);
    // After an unload the hash is free again and can take a new entry.
    cache.add("hash-a", first);
    EXPECT_EQ(cache.find("hash-a"), first);
}

TEST_F(AppearanceCacheTest, EditorWithoutAPlayWorldAlwaysMisses)
{
    AppearanceCache& cache = AppearanceCache::instance();
    UCacheTestMesh* mesh = Mesh();
    cache.add("hash", mesh);
    GIsEditor = true;
    EXPECT_EQ(cache.find("hash"), nullptr);
    // The hit shows that the entry was there all along: the editor flag makes find() miss without
    // removing anything.
    GIsPlayInEditorWorld = true;
    EXPECT_EQ(cache.find("hash"), mesh);
}

TEST_F(AppearanceCacheTest, CollectedMeshesLeaveTheCacheBeforeTheyAreDestroyed)
{
    EXPECT_EQ(GPostGarbageCollectionCallbacks[2], &AppearanceCache::purgeCollected)
        << "registered before the entry";
    AppearanceCache& cache = AppearanceCache::instance();
    UCacheTestMesh* kept = Mesh();
    // The root set keeps this mesh alive through the collection. The other mesh has nothing but
    // its cache entry, which does not hold it.
    kept->AddToRoot();
    cache.add("kept", kept);
    cache.add("collected", Mesh());
    UObject::CollectGarbage();
    EXPECT_EQ(cache.find("kept"), kept);
    EXPECT_EQ(cache.find("collected"), nullptr);
}

TEST_F(AppearanceCacheTest, WorkersLookUpAndAddWhileTheGameThreadUnloads)
{
    AppearanceCache& cache = AppearanceCache::instance();
    UCacheTestMesh* mesh = Mesh();
    mesh->AddToRoot();
    std::vector<std::thread> workers;
    for (int worker = 0; worker < 3; ++worker)
    {
        workers.emplace_back([&cache, mesh, worker] {
            for (int i = 0; i < 2000; ++i)
            {
                // Each worker has 50 hashes of its own and comes back to each 40 times, so lookups
                // after an unload miss and add again.
                const std::string hash = std::to_string(worker) + "/" + std::to_string(i % 50);
                if (cache.find(hash) == nullptr)
                    cache.add(hash, mesh);
            }
        });
    }
    for (int i = 0; i < 200; ++i)
    {
        Unload();
        AppearanceCache::purgeCollected();
    }
    // The threads use the cache and the mesh by reference and pointer, so all of them must end
    // before the result is read and TearDown runs.
    for (std::thread& worker : workers)
        worker.join();
    // The thread sanitizer is the real judge here; what is left is either
    // forgotten or the one mesh.
    UObject* left = cache.find("0/1");
    EXPECT_TRUE(left == nullptr || left == mesh);
}
