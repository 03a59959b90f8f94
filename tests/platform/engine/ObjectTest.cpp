/*
 * Exercises the object system: class registration, naming, garbage collection, the permanent pool,
 * object groups and the check of reported references. UTestThing counts its live instances, so a
 * test can tell what a collection destroyed, and UTestHolder reports references through the hook
 * in ways a test can choose. The fixture records failed engine checks in GChecks instead of
 * stopping. It ends each test with UObject::StaticExit, so that no object passes from one test
 * into the next.
 */
#include "platform/engine/UnArchive.h"
#include "platform/engine/UnObject.h"
#include "platform/engine/UnObjectIterator.h"
#include "platform/engine/UnPackage.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
    class UTestThing : public UObject
    {
        DECLARE_CLASS(UTestThing, UObject, CLASS_Intrinsic | CLASS_Transient, ARVTest)

        UTestThing() { ++sLive; }
        ~UTestThing() override { --sLive; }

        // It is followed only because SetUpTestSuite registers the member with the class; a plain
        // pointer member would keep nothing alive.
        UTestThing* mFriend = nullptr; // declared to the collector
        static inline int sLive = 0;
    };

    // Keeps whatever it holds through its referenced-object hook.
    class UTestHolder : public UTestThing
    {
        DECLARE_CLASS(UTestHolder, UTestThing, CLASS_Intrinsic | CLASS_Transient, ARVTest)

        void AddReferencedObjects(std::vector<UObject*>& aObjects) override
        {
            Super::AddReferencedObjects(aObjects);
            // Thrown after the base class has reported, so the collection breaks off while objects
            // are already marked.
            if (mThrow)
                throw std::runtime_error("hook failed");
            // Null entries are allowed here; one of the tests puts one in the list on purpose.
            for (UObject* held : mHeld)
                AddReferencedObject(aObjects, held);
            // As a faulty hook reports: the collector's mark stays.
            aObjects.insert(aObjects.end(), mAppended.begin(), mAppended.end());
        }

        std::vector<UObject*> mHeld;
        // Objects put into the list directly, without AddReferencedObject. They are reported but
        // keep their unreachable mark, so a collection still frees them.
        std::vector<UObject*> mAppended;
        bool mThrow = false;
    };

    std::vector<std::string> GChecks;
    // Returns to the caller, so the engine code runs on past the failed check and a test can see
    // both the recorded expression and the value returned.
    void RecordCheck(const char* aExpression, const char*, int) { GChecks.emplace_back(aExpression); }

    class ObjectTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            // Done once for the suite, since the registration belongs to the class and outlasts
            // the objects of a single test.
            UTestThing::StaticClass()->EmitObjectReference(&UTestThing::mFriend);
        }
        void SetUp() override
        {
            GChecks.clear();
            mPreviousHandler = std::exchange(GFailAssertHandler, &RecordCheck);
        }
        void TearDown() override
        {
            // Destroys rooted objects too, so a test need not unroot what it made. The recording
            // handler stays in place until this is done.
            UObject::StaticExit();
            EXPECT_EQ(UTestThing::sLive, 0);
            GFailAssertHandler = mPreviousHandler;
        }

        // Makes an object in the transient outer. Without a name it gets a generated one; with a
        // name already taken there the result is null, which callers have to expect.
        static UTestThing* Make(const wchar_t* aName = nullptr)
        {
            return ConstructObject<UTestThing>(UTestThing::StaticClass(), nullptr, aName != nullptr ? FName(aName) : NAME_None);
        }

        FFailAssertHandler mPreviousHandler = nullptr;
    };

    // Stays -1 when the callback never ran, which tells that apart from a run that saw the object
    // unmarked (0) or marked (1).
    int GCallbackSawFlagged = -1;
    UObject* GWatched = nullptr;
    void WatchFlag() { GCallbackSawFlagged = GWatched->HasAnyFlags(RF_Unreachable) ? 1 : 0; }
}

TEST_F(ObjectTest, ClassesAreRegisteredByPackageAndName)
{
    UClass* thing = UTestThing::StaticClass();
    // The registered name drops the leading U of the C++ class. Lookup by path, as two lines
    // below, ignores case.
    EXPECT_EQ(thing->GetName(), L"TestThing");
    EXPECT_EQ(thing->GetPathName(), L"ARVTest.TestThing");
    EXPECT_EQ(UClass::StaticFindClass(L"arvtest.testthing"), thing);
    EXPECT_EQ(UClass::StaticFindClass(L"ARVTest.Missing"), nullptr);
    EXPECT_EQ(UPackage::StaticClass()->GetPathName(), L"Core.Package");
    EXPECT_TRUE(UTestHolder::StaticClass()->IsChildOf(thing));
    EXPECT_TRUE(thing->IsChildOf(UObject::StaticClass()));
    EXPECT_FALSE(thing->IsChildOf(UTestHolder::StaticClass()));
    EXPECT_EQ(thing->GetClassFlags(), CLASS_Intrinsic | CLASS_Transient);

    // Another class may not take a registered package and name.
    EXPECT_EQ(UClass::StaticRegisterNativeClass<UTestThing>(L"TestThing", L"ARVTest", UObject::StaticClass(), 0),
              nullptr);
}

TEST_F(ObjectTest, ConstructionNamesObjectsInTheirOuter)
{
    UTestThing* first = Make();
    UTestThing* second = Make();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->GetName(), second->GetName());
    // rfind with position 0 tests for a prefix: generated names start with the class name and an
    // underscore.
    EXPECT_EQ(first->GetName().rfind(L"TestThing_", 0), 0u);
    EXPECT_EQ(first->GetOuter(), UObject::GetTransientOuter());
    EXPECT_EQ(first->GetPathName(), L"Transient." + first->GetName());
    EXPECT_EQ(first->GetClass(), UTestThing::StaticClass());

    UTestThing* named = Make(L"Named");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(UObject::StaticFindObject(UTestThing::StaticClass(), UObject::GetTransientOuter(), L"NAMED"), named);
    // The object exists, but it is not a UTestHolder; a search by class does not return objects of
    // a base class.
    EXPECT_EQ(UObject::StaticFindObject(UTestHolder::StaticClass(), UObject::GetTransientOuter(), L"Named"), nullptr);
    EXPECT_EQ(Make(L"named"), nullptr) << "a second object of one name in one outer";

    // The same name in another outer is another object.
    UTestThing* inner = ConstructObject<UTestThing>(UTestThing::StaticClass(), named, L"Named");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetPathName(), L"Transient.Named.Named");
}

TEST_F(ObjectTest, ConstructObjectRefusesAClassOfAnotherBranch)
{
    EXPECT_EQ(ConstructObject<UTestHolder>(UTestThing::StaticClass()), nullptr);
    EXPECT_EQ(ConstructObject<UTestHolder>(nullptr), nullptr);
    // One entry per call: a null class fails the same check as a class from the wrong branch, and
    // both calls return null.
    EXPECT_EQ(GChecks, (std::vector<std::string>{"Class->IsChildOf(T::StaticClass())",
                                                 "Class->IsChildOf(T::StaticClass())"}));
    UTestThing* derived = ConstructObject<UTestThing>(UTestHolder::StaticClass());
    ASSERT_NE(derived, nullptr);
    EXPECT_TRUE(derived->IsA(UTestHolder::StaticClass()));
}

TEST_F(ObjectTest, CollectionKeepsWhatTheRootSetReaches)
{
    UTestThing* root = Make(L"Root");
    root->AddToRoot();
    UTestThing* viaField = Make(L"ViaField");
    root->mFriend = viaField;
    UTestHolder* viaHook = ConstructObject<UTestHolder>(UTestHolder::StaticClass(), nullptr, L"ViaHook");
    viaField->mFriend = viaHook;
    UTestThing* heldByHook = Make(L"HeldByHook");
    // The null has to be skipped, and the reference back to Root closes a loop that marking must
    // not follow forever.
    viaHook->mHeld = {heldByHook, nullptr, root};
    UTestThing* inner = ConstructObject<UTestThing>(UTestThing::StaticClass(), heldByHook, L"Inner");
    (void)inner;
    // The two refer to each other but nothing rooted reaches them. Both have to go, which
    // reference counting alone would not achieve.
    UTestThing* cycleA = Make(L"CycleA");
    UTestThing* cycleB = Make(L"CycleB");
    cycleA->mFriend = cycleB;
    cycleB->mFriend = cycleA;
    Make(L"Lonely");
    // Root, ViaField, ViaHook, HeldByHook, Inner, CycleA, CycleB and Lonely.
    ASSERT_EQ(UTestThing::sLive, 8);

    UObject::CollectGarbage();

    std::vector<FString> alive;
    for (TObjectIterator<UTestThing> it; it; ++it)
        alive.push_back(it->GetName());
    // Inner is kept by nothing but is not kept by its outer either: outers
    // keep nothing, objects keep their outer.
    EXPECT_EQ(alive, (std::vector<FString>{L"Root", L"ViaField", L"ViaHook", L"HeldByHook"}));
    EXPECT_EQ(UTestThing::sLive, 4);
    EXPECT_NE(UObject::GetTransientPackage(), nullptr);
    // Survivors must come out unmarked, or code that tests the flag would take them for dying
    // objects.
    for (TObjectIterator<UTestThing> it; it; ++it)
        EXPECT_FALSE(it->HasAnyFlags(RF_Unreachable));

    // Unrooted, the whole chain goes; keep flags hold what carries them.
    root->RemoveFromRoot();
    // Root is taken out of the list because ViaHook is about to be kept by its flag. Otherwise it
    // would keep Root, and Root would keep ViaField through mFriend.
    viaHook->mHeld = {heldByHook};
    viaHook->SetFlags(0x1);
    // The bit set on ViaHook is passed as the keep flag, which makes it a starting point like a
    // rooted object. ViaField refers to ViaHook and not the other way round, so it goes.
    UObject::CollectGarbage(0x1);
    alive.clear();
    for (TObjectIterator<UTestThing> it; it; ++it)
        alive.push_back(it->GetName());
    EXPECT_EQ(alive, (std::vector<FString>{L"ViaHook", L"HeldByHook"}));
}

TEST_F(ObjectTest, PostCollectionCallbacksSeeTheMarkedObjectsBeforeTheyGo)
{
    GWatched = Make(L"Doomed");
    GCallbackSawFlagged = -1;
    appRegisterPostGarbageCollectionCallback(5, &WatchFlag);
    // Slot 5 is already taken, and the index on the next line is one past the last slot. Both are
    // refused with the same check, which makes the two entries expected below.
    appRegisterPostGarbageCollectionCallback(5, &WatchFlag);
    appRegisterPostGarbageCollectionCallback(MaxPostGarbageCollectionCallbacks, &WatchFlag);
    EXPECT_EQ(GChecks, (std::vector<std::string>(2, "GPostGarbageCollectionCallbacks[Index] == NULL")));

    UObject::CollectGarbage();
    // The table is global. Left in place, WatchFlag would run in later collections and read
    // GWatched after its object is gone.
    GPostGarbageCollectionCallbacks[5] = nullptr;
    EXPECT_EQ(GCallbackSawFlagged, 1);
    EXPECT_EQ(UTestThing::sLive, 0);
}

TEST_F(ObjectTest, LifetimeHooksSeeEveryConstructionAndPurge)
{
    // Static so that the lambdas can reach it without a capture. It therefore outlives the test
    // body and is cleared before use.
    static std::vector<std::string> events;
    events.clear();
    GObjectLifetimeHooks = {[](UObject* aObject) { events.push_back("+" + appToUTF8(aObject->GetName())); },
                            [](UObject* aObject) { events.push_back("-" + appToUTF8(aObject->GetName())); }};
    Make(L"A");
    UObject::CollectGarbage();
    // Taken off before TearDown, whose StaticExit would otherwise go on adding events. The
    // transient package outlives the collection, so there is no "-Transient" in the list.
    GObjectLifetimeHooks = {};
    // The transient package is made on first use, before A.
    EXPECT_EQ(events, (std::vector<std::string>{"+Transient", "+A", "-A"}));
}

TEST_F(ObjectTest, PermanentPoolObjectsAreNeverCollected)
{
    UObject::OpenPermanentObjectPool(4096);
    UTestThing* permanent = Make(L"Permanent");
    UObject::ClosePermanentObjectPool();
    UTestThing* ordinary = Make(L"Ordinary");
    EXPECT_TRUE(UObject::IsInPermanentObjectPool(permanent));
    EXPECT_FALSE(UObject::IsInPermanentObjectPool(ordinary));
    // Nothing here is rooted: Ordinary can survive only because the pool object counts as a
    // starting point and refers to it.
    permanent->mFriend = ordinary;

    UObject::CollectGarbage();
    EXPECT_EQ(UTestThing::sLive, 2) << "the pool keeps its objects and what they reach";
}

TEST_F(ObjectTest, AnObjectGroupSharesOneBlockUntilItsLastObjectAndArrayAreFreed)
{
    // The transient package is made before the group, as it outlives it.
    Make(L"Before");
    // Room for two objects and the array between them, not for a third object.
    const std::size_t bytes = 2 * sizeof(UTestThing) + 4 * sizeof(int);
    UObject::OpenObjectGroup(bytes);
    UTestThing* first = Make(L"First");
    std::vector<int, TObjectGroupAllocator<int>> numbers;
    // The reserve is what takes the memory, so the array gets its place in the block now, after
    // First and before Second.
    numbers.reserve(4);
    UTestThing* second = Make(L"Second");
    UTestThing* outside = Make(L"Outside");
    UObject::CloseObjectGroup();
    std::vector<int, TObjectGroupAllocator<int>> later;
    later.reserve(4);

    const auto* start = reinterpret_cast<const char*>(first);
    // First was the first thing placed in the group, so its address serves as the start of the
    // block; the end is exclusive.
    const auto within = [start, bytes](const void* aMemory) {
        const auto* memory = static_cast<const char*>(aMemory);
        return memory >= start && memory < start + bytes;
    };
    EXPECT_TRUE(within(numbers.data()));
    EXPECT_TRUE(within(second));
    EXPECT_LT(static_cast<const void*>(numbers.data()), static_cast<const void*>(second)) << "in the order made";
    EXPECT_FALSE(within(outside)) << "what does not fit goes to the heap";
    EXPECT_FALSE(within(later.data())) << "a closed group takes nothing more";
    EXPECT_EQ(UObject::GetObjectGroupBlockCount(), 1U);

    second->mFriend = outside;
    second->AddToRoot();
    // Second is rooted and keeps Outside through mFriend, while Before and First go: two objects
    // remain.
    UObject::CollectGarbage();
    EXPECT_EQ(UTestThing::sLive, 2);
    EXPECT_EQ(UObject::GetObjectGroupBlockCount(), 1U) << "Second still lives in the block";
    second->RemoveFromRoot();
    UObject::CollectGarbage();
    EXPECT_EQ(UTestThing::sLive, 0);
    EXPECT_EQ(UObject::GetObjectGroupBlockCount(), 1U) << "the array still lives in the block";
    // Fills the capacity reserved earlier without allocating anew, so the values are written into
    // the old block although its objects are gone.
    numbers.assign({1, 2, 3, 4});
    EXPECT_EQ(numbers.back(), 4);
    numbers = {};
    // An emptied vector may hold on to its capacity; shrinking gives the memory back, and with it
    // the last claim on the block.
    numbers.shrink_to_fit();
    EXPECT_EQ(UObject::GetObjectGroupBlockCount(), 0U);

    UObject::OpenObjectGroup(bytes);
    UObject::CloseObjectGroup();
    EXPECT_EQ(UObject::GetObjectGroupBlockCount(), 0U) << "an empty group is freed when it closes";
}

TEST_F(ObjectTest, AFailingReferenceHookDestroysNothing)
{
    UTestHolder* holder = ConstructObject<UTestHolder>(UTestHolder::StaticClass(), nullptr, L"Holder");
    holder->AddToRoot();
    holder->mThrow = true;
    UTestThing* loose = Make(L"Loose");
    // The exception reaches the caller, but the collection has to tidy up first: the collecting
    // state ends, the marks are cleared, and Loose stays although nothing refers to it.
    EXPECT_THROW(UObject::CollectGarbage(), std::runtime_error);
    EXPECT_FALSE(UObject::IsGarbageCollecting());
    EXPECT_FALSE(loose->HasAnyFlags(RF_Unreachable));
    EXPECT_EQ(UTestThing::sLive, 2);

    holder->mThrow = false;
    UObject::CollectGarbage();
    // With the hook working again, an ordinary collection frees Loose and leaves the rooted
    // Holder, so the failed attempt did no lasting harm.
    EXPECT_EQ(UTestThing::sLive, 1);
}

TEST_F(ObjectTest, ExitDestroysEverythingAndObjectsCanBeMadeAgain)
{
    Make(L"Rooted")->AddToRoot();
    Make(L"Loose");
    UObject::StaticExit();
    EXPECT_EQ(UTestThing::sLive, 0);
    // No object of any class is left, the transient package included. The next Make has to create
    // that package again and finds the name Rooted free.
    EXPECT_FALSE(FObjectIterator());
    EXPECT_NE(Make(L"Rooted"), nullptr);
}

TEST_F(ObjectTest, ReferenceCollectorListsEachObjectOnce)
{
    std::vector<UObject*> list;
    FArchiveObjectReferenceCollector collector(&list);
    EXPECT_TRUE(collector.IsObjectReferenceCollector());
    UObject* a = Make();
    UTestThing* b = Make();
    UObject* none = nullptr;
    // Null is skipped and repeats are dropped; the list keeps the order in which objects were
    // first seen.
    collector << a << none << b << a << b;
    EXPECT_EQ(list, (std::vector<UObject*>{a, b}));

    FArchive plain;
    // The plain archive accepts the same operator, so code that serializes references can run with
    // either kind.
    plain << a;
    EXPECT_FALSE(plain.IsObjectReferenceCollector());
}

// A hook that appended its objects without clearing their mark got them freed while held; the next collection followed the freed pointers.
TEST_F(ObjectTest, TheReferenceCheckFindsObjectsReportedPastTheMarkAndObjectsAlreadyGone)
{
    UTestHolder* holder = ConstructObject<UTestHolder>(UTestHolder::StaticClass(), nullptr, L"Holder");
    holder->AddToRoot();
    UTestThing* kept = Make(L"Kept");
    UTestThing* appended = Make(L"Appended");
    holder->mHeld = {kept};
    EXPECT_TRUE(UObject::VerifyReferences().empty());

    // Appended is now reported without having its mark cleared. The check finds this while the
    // object is still alive and can be described by class and path.
    holder->mAppended = {appended};
    std::vector<FBadObjectReference> found = UObject::VerifyReferences();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Problem, FBadObjectReference::LeftUnreachable);
    EXPECT_EQ(found[0].Object, appended);
    EXPECT_EQ(found[0].Reporter, L"TestHolder Transient.Holder");
    EXPECT_EQ(found[0].Describe(), "TestHolder Transient.Holder reported TestThing Transient.Appended without "
                                   "AddReferencedObject: it stayed marked unreachable");
    // The check destroys nothing and leaves no mark.
    EXPECT_EQ(UTestThing::sLive, 3);
    for (FObjectIterator it; it; ++it)
        EXPECT_FALSE(it->HasAnyFlags(RF_Unreachable)) << appToUTF8(it->GetName());
    EXPECT_FALSE(UObject::IsGarbageCollecting());

    // What the faulty report got freed is, by the next report, no live
    // object: the check names it without reading it, through either path.
    const std::uint32_t collections = UObject::GetGarbageCollectionCount();
    // A real collection this time: Appended is in the reported list but still marked, so it is
    // freed and three live objects become two.
    UObject::CollectGarbage();
    EXPECT_EQ(UObject::GetGarbageCollectionCount(), collections + 1) << "a check is no collection";
    EXPECT_EQ(UTestThing::sLive, 2);
    // The freed address is now reported twice, once through AddReferencedObject and once by direct
    // appending, hence two findings for one object.
    holder->mHeld = {kept, appended};
    found = UObject::VerifyReferences();
    ASSERT_EQ(found.size(), 2u);
    for (const FBadObjectReference& bad : found)
    {
        EXPECT_EQ(bad.Problem, FBadObjectReference::NotLive);
        EXPECT_EQ(bad.Object, appended);
        // The name stays empty because a freed object cannot be asked for it; only its address can
        // still be given.
        EXPECT_TRUE(bad.ObjectName.empty());
        EXPECT_NE(bad.Describe().find("an object that is not live"), std::string::npos) << bad.Describe();
    }
    // Both lists have to let go of the freed address before anything collects again, as a
    // collection would follow it.
    holder->mHeld = {kept};
    holder->mAppended.clear();
    EXPECT_TRUE(UObject::VerifyReferences().empty());
    EXPECT_EQ(UObject::GetGarbageCollectionCount(), collections + 1);
}
