/*
 * Tests the hook through which systems outside the object graph keep engine objects alive during
 * garbage collection. When the hook is serialised or asked for its references, it sends an event
 * carrying an archive, and each subscriber passes its object pointers to that archive. The fixture
 * creates the hook in the slot of the serialize manager, and afterwards releases it before the
 * object system shuts down. Two test archives, one replacing and one collecting, show that the
 * path is not tied to the collector.
 */
#include "events/ARVEventManager.h"
#include "launch/ARVGCHook.h"
#include "launch/ARVSerializeManager.h"
#include "platform/engine/CoreEvents.h"
#include "platform/engine/UnArchive.h"
#include "platform/engine/UnObjectIterator.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // A class of its own lets LiveMeshes count the objects of the tests without those that the
    // engine makes.
    class UHookTestMesh : public UObject
    {
        DECLARE_CLASS(UHookTestMesh, UObject, CLASS_Intrinsic | CLASS_Transient, ARVTest)
    };

    // A system outside the object graph that holds engine objects.
    struct Holder
    {
        Holder() { ARVEventManager::GetInstance().Connect(this, &Holder::OnSerialize); }
        ~Holder() { Disconnect(); }
        // Tests may call this before the destructor does so again, so disconnecting a second time
        // has to be harmless.
        void Disconnect() { ARVEventManager::GetInstance().Disconnect(this, &Holder::OnSerialize); }
        void OnSerialize(const Event_Core_SerializeHook* aEvent, void*)
        {
            ++mCalls;
            // Taken by reference because an archive may write to the pointer as well as read it;
            // the replacement archive below depends on that.
            for (UHookTestMesh*& mesh : mMeshes)
                *aEvent->mArchive << mesh;
        }
        std::vector<UHookTestMesh*> mMeshes;
        int mCalls = 0;
    };

    // A reference-replacement pass: every reference to mFrom becomes mTo.
    class ReplaceArchive : public FArchive
    {
    public:
        ReplaceArchive(UObject* aFrom, UObject* aTo) : mFrom(aFrom), mTo(aTo) {}
        // Declaring this one overload would hide the others of FArchive, which is why the using
        // line follows.
        FArchive& operator<<(UObject*& aObject) override
        {
            if (aObject == mFrom)
                aObject = mTo;
            return *this;
        }
        using FArchive::operator<<;

    private:
        UObject* mFrom;
        UObject* mTo;
    };

    class GCHookTest : public ::testing::Test
    {
    protected:
        // mSlot is the address of the manager's pointer, not the hook itself, so reading *mSlot
        // shows at once whether the hook was replaced or cleared.
        void SetUp() override
        {
            mSlot = ARVSerializeManager::GetGCHookSlot();
            ARVSerializeManager::CreateGCHook(mSlot);
            ASSERT_NE(*mSlot, nullptr);
        }
        void TearDown() override
        {
            ARVSerializeManager::ReleaseGCHook(mSlot);
            UObject::StaticExit();
        }

        static UHookTestMesh* MakeMesh() { return ConstructObject<UHookTestMesh>(); }
        static int LiveMeshes()
        {
            int count = 0;
            for (TObjectIterator<UHookTestMesh> it; it; ++it)
                ++count;
            return count;
        }

        UARVGCHook** mSlot = nullptr;
    };
}

TEST_F(GCHookTest, HookIsOneRootedTransientObjectOfTheEnginePackage)
{
    UARVGCHook* hook = *mSlot;
    ARVSerializeManager::CreateGCHook(mSlot);
    EXPECT_EQ(*mSlot, hook) << "a second creation keeps the hook";
    EXPECT_TRUE(hook->HasAnyFlags(RF_RootSet));
    EXPECT_EQ(hook->GetClass()->GetPathName(), L"Engine.ARVGCHook");
    EXPECT_EQ(hook->GetClass()->GetClassFlags(), 0x10000008u);
    EXPECT_EQ(hook->GetOuter(), UObject::GetTransientOuter());

    UObject::CollectGarbage();
    EXPECT_EQ(*mSlot, hook) << "rooted, it survives";

    ARVSerializeManager::ReleaseGCHook(mSlot);
    EXPECT_EQ(*mSlot, nullptr);
    // Releasing takes the hook off the root set and empties the slot but does not free the object,
    // so it can still be read here, before the next collection.
    EXPECT_FALSE(hook->HasAnyFlags(RF_RootSet));
    UObject::CollectGarbage();
    EXPECT_FALSE(TObjectIterator<UARVGCHook>()) << "released, the next collection frees it";
}

TEST_F(GCHookTest, ObjectKeptOnlyByASubscriberSurvivesUntilItDisconnects)
{
    Holder holder;
    // The null entry goes to the archive like the others and must be accepted.
    holder.mMeshes = {MakeMesh(), nullptr};
    MakeMesh(); // kept by nothing
    ASSERT_EQ(LiveMeshes(), 2);

    UObject::CollectGarbage();
    EXPECT_EQ(holder.mCalls, 1) << "one delivery per collection";
    ASSERT_EQ(LiveMeshes(), 1);
    EXPECT_EQ(*TObjectIterator<UHookTestMesh>(), holder.mMeshes[0]);

    holder.Disconnect();
    // Emptied before the collection, which frees the mesh and would leave the pointer dangling.
    holder.mMeshes.clear();
    UObject::CollectGarbage();
    EXPECT_EQ(LiveMeshes(), 0);
}

TEST_F(GCHookTest, ReachedAndPermanentObjectsAreNotAddedAgain)
{
    UObject::OpenPermanentObjectPool(1024);
    UHookTestMesh* permanent = MakeMesh();
    UObject::ClosePermanentObjectPool();
    UHookTestMesh* reached = MakeMesh();
    UHookTestMesh* unreached = MakeMesh();
    // As the collector leaves them while marking: everything not reached yet
    // carries the mark, the pool included for the test's sake.
    permanent->SetFlags(RF_Unreachable);
    unreached->SetFlags(RF_Unreachable);

    Holder holder;
    // The unreached mesh is listed twice: its first visit clears the mark and adds it, and the
    // second finds the mark gone and skips it. The reached mesh has no mark to begin with and is
    // not added either.
    holder.mMeshes = {permanent, reached, unreached, unreached};
    std::vector<UObject*> toScan;
    (*mSlot)->AddReferencedObjects(toScan);
    EXPECT_EQ(toScan, (std::vector<UObject*>{unreached}));
    EXPECT_FALSE(unreached->HasAnyFlags(RF_Unreachable));
    EXPECT_TRUE(permanent->HasAnyFlags(RF_Unreachable)) << "pool objects are left alone";
    // Takes away the mark that the test itself put on the pool object.
    permanent->ClearFlags(RF_Unreachable);
}

TEST_F(GCHookTest, SerialisingTheHookWithAnyArchiveReachesEverySubscriber)
{
    Holder first;
    Holder second;
    UHookTestMesh* oldMesh = MakeMesh();
    UHookTestMesh* newMesh = MakeMesh();
    first.mMeshes = {oldMesh};
    second.mMeshes = {newMesh, oldMesh};

    ReplaceArchive replace(oldMesh, newMesh);
    (*mSlot)->Serialize(replace);
    EXPECT_EQ(first.mMeshes, (std::vector<UHookTestMesh*>{newMesh}));
    EXPECT_EQ(second.mMeshes, (std::vector<UHookTestMesh*>{newMesh, newMesh}));

    // A collector pass lists the hook's outer (UObject's part), then the subscribers' objects.
    std::vector<UObject*> listed;
    // After the replacement three pointers lead to newMesh, one in the first holder and two in the
    // second, yet it is listed once: the collector leaves out duplicates.
    FArchiveObjectReferenceCollector collector(&listed);
    (*mSlot)->Serialize(collector);
    EXPECT_EQ(listed, (std::vector<UObject*>{UObject::GetTransientOuter(), newMesh}));
}

// Regression: a hook destroyed by the engine left its slot pointing at freed memory.
TEST_F(GCHookTest, DestroyedHookLeavesNoDanglingSlot)
{
    // Destroys the hook without going through the manager's release, so emptying the slot must
    // happen as part of the hook's own destruction.
    UObject::StaticExit();
    EXPECT_EQ(*mSlot, nullptr);
    // An emptied slot has to be usable again; TearDown then releases this second hook.
    ARVSerializeManager::CreateGCHook(mSlot);
    EXPECT_NE(*mSlot, nullptr);
}
