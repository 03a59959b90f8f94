/*
 * Tests two ways of counting the handles on an object: a count kept inside the object by its base
 * class, and a count kept in a table per type, keyed by the object's address. In both, copying a
 * handle raises the count, dropping one lowers it, and the last handle deletes the object. The
 * tests see deletions through counters that outlive the objects, and they read the counts directly
 * in between. The threaded tests join their workers before comparing counts.
 */
#include "common/DRXCountedBase.h"
#include "common/DRXSharedRef.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <new>
#include <thread>
#include <vector>

namespace
{
    // Reports its destruction to an int owned by the test, so deletions can be counted after the
    // object is gone. That int must outlive the object, which is why it is declared before the
    // handles.
    struct Tracked : DRX::CountedBase
    {
        explicit Tracked(int& aDeletions) : mDeletions(aDeletions) {}
        ~Tracked() override { ++mDeletions; }
        int& mDeletions;
    };

    TEST(RefCountedObj, LastOfSeveralHandlesDeletesOnce)
    {
        int deletions = 0;
        {
            DRX::RefCountedObj<Tracked> first(new Tracked(deletions));
            EXPECT_EQ(first->refCount(), 1);
            {
                DRX::RefCountedObj<Tracked> second(first);
                DRX::RefCountedObj<Tracked> third;
                // third was empty and now joins the other two, giving a count of 3. Leaving the
                // block drops two of them, so the object survives with a count of 1.
                third = second;
                EXPECT_EQ(first->refCount(), 3);
            }
            EXPECT_EQ(deletions, 0);
            first = first; // self-assignment keeps the object
            EXPECT_EQ(first->refCount(), 1);
        }
        EXPECT_EQ(deletions, 1);
    }

    TEST(RefCountedObj, NullHandlesAndMovesChangeNothing)
    {
        DRX::RefCountedObj<Tracked> empty;
        DRX::RefCountedObj<Tracked> copy(empty);
        copy = empty;
        EXPECT_FALSE(copy);

        int deletions = 0;
        DRX::RefCountedObj<Tracked> owner(new Tracked(deletions));
        // A move passes the reference on without adding one: a count of 2 here would mean that
        // owner had kept its share.
        DRX::RefCountedObj<Tracked> moved(std::move(owner));
        EXPECT_EQ(moved->refCount(), 1);
        // Assigning an empty handle releases the last reference, so the object is deleted at once
        // and not at the end of the scope.
        moved = DRX::RefCountedObj<Tracked>();
        EXPECT_EQ(deletions, 1);
    }

    // The deletion counter can be a plain int although threads share the object: the last handle
    // is dropped by the main thread after the workers have been joined.
    struct SharedAcrossThreads : DRX::AtomicCountedBase
    {
        explicit SharedAcrossThreads(int& aDeletions) : mDeletions(aDeletions) {}
        ~SharedAcrossThreads() override { ++mDeletions; }
        int& mDeletions;
    };

    TEST(RefCountedObj, AtomicCountSurvivesConcurrentCopies)
    {
        int deletions = 0;
        {
            DRX::RefCountedObj<SharedAcrossThreads> shared(new SharedAcrossThreads(deletions));
            std::vector<std::thread> workers;
            // Each worker captures a handle of its own by value and then makes and drops 20000
            // copies. With a count that was not atomic, lost updates would leave it off 1 after
            // the joins, or delete the object too early.
            for (int t = 0; t < 4; ++t)
                workers.emplace_back([shared] {
                    for (int i = 0; i < 20000; ++i)
                        DRX::RefCountedObj<SharedAcrossThreads> copy(shared);
                });
            for (std::thread& worker : workers)
                worker.join();
            EXPECT_EQ(shared->refCount(), 1);
        }
        EXPECT_EQ(deletions, 1);
    }

    // Objects of this type are always made in one slot, so a new object takes
    // the address of the one deleted before it.
    struct OneSlot
    {
        // Returns the same storage whatever size is asked for, so only one object of this type may
        // exist at a time.
        static void* operator new(std::size_t) { return storage; }
        // Releases no memory and only counts, which leaves the slot ready to be handed out again.
        static void operator delete(void*) { ++deletions; }
        alignas(std::max_align_t) static inline unsigned char storage[16];
        static inline int deletions = 0;
    };

    TEST(SharedRef, CountsInTheTableAndReusesAnAddress)
    {
        auto& table = DRX::SharedCountTable<OneSlot>::GetInstance();
        OneSlot* first = new OneSlot;
        {
            SharedRef<OneSlot> a(first);
            EXPECT_EQ(table.refCount(first), 1);
            SharedRef<OneSlot> b(a);
            SharedRef<OneSlot> c;
            c = b;
            // Self-assignment must leave the count at 3, one each for a, b and c.
            c = c;
            EXPECT_EQ(table.refCount(first), 3);
        }
        EXPECT_EQ(OneSlot::deletions, 1);
        // The object is gone and the address serves only as a key. A count left behind here would
        // be picked up by the next object at the same address.
        EXPECT_EQ(table.refCount(first), 0);

        OneSlot* second = new OneSlot;
        ASSERT_EQ(second, first);
        {
            SharedRef<OneSlot> again(second);
            EXPECT_EQ(table.refCount(second), 1) << "a reused address starts at 1";
            // The type has a table of its own, so one live object means exactly one entry, with
            // none left over from the first.
            EXPECT_EQ(table.entryCount(), 1u);
        }
        EXPECT_EQ(OneSlot::deletions, 2);
    }

    // The table grows as addresses arrive: counts held before a growth stay
    // exact after it.
    TEST(SharedRef, CountsSurviveTheTableGrowing)
    {
        // A local type gets its own table, so no other test adds to the entry count.
        struct Many
        {
        };
        auto& table = DRX::SharedCountTable<Many>::GetInstance();
        std::vector<SharedRef<Many>> first;
        std::vector<SharedRef<Many>> second;
        for (int i = 0; i < 500; ++i)
        {
            first.emplace_back(new Many);
            // Every second object gets another handle, so 250 of the 500 have a count of 2. Object
            // 4 must report 2 and object 5 must report 1, however often the table grew in between.
            if (i % 2 == 0)
                second.push_back(first.back());
        }
        EXPECT_GE(table.entryCount(), 500u);
        for (int i = 0; i < 500; ++i)
            EXPECT_EQ(table.refCount(first[static_cast<std::size_t>(i)].get()), i % 2 == 0 ? 2 : 1) << i;
        // Object 0 has a handle in both vectors. Its count falls from 2 to 1 when first is cleared
        // and to 0 when second is cleared.
        const Many* kept = second.front().get();
        first.clear();
        EXPECT_EQ(table.refCount(kept), 1);
        second.clear();
        EXPECT_EQ(table.refCount(kept), 0);
    }

    TEST(SharedRef, NullAndUnknownReleasesAreIgnored)
    {
        auto& table = DRX::SharedCountTable<int>::GetInstance();
        SharedRef<int> empty;
        SharedRef<int> copy(empty);
        copy = empty;
        EXPECT_FALSE(copy);
        int unknown = 0;
        // This address was never registered. The release reports false, and the lookup after it
        // shows that no count was created for it.
        EXPECT_FALSE(table.release(&unknown));
        EXPECT_EQ(table.refCount(&unknown), 0);
    }

    // Regression: handles of unrelated objects on two threads raced on their
    // type's shared count table.
    TEST(SharedRef, UnrelatedObjectsOnTwoThreadsKeepTheTableConsistent)
    {
        struct Item
        {
        };
        // In each round the assignment to first drops one of the two references to the old object,
        // which second keeps alive until the round ends. Entries are thus added and removed on
        // both threads all the time.
        auto churn = [] {
            for (int i = 0; i < 5000; ++i)
            {
                SharedRef<Item> first(new Item);
                SharedRef<Item> second(first);
                first = SharedRef<Item>(new Item);
            }
        };
        std::thread other(churn);
        churn();
        other.join();
        // There is no count to compare: the test passes if both threads get through without a
        // crash.
        SUCCEED();
    }

    // The table's lock: a count change lost between threads would leave the
    // shared object's count off and objects undeleted or deleted twice.
    struct CountedAcrossThreads
    {
        // Atomic because the workers destroy their own objects at the same time.
        ~CountedAcrossThreads() { ++deletions; }
        static inline std::atomic<int> deletions{0};
    };

    TEST(SharedRef, CountsStayExactWhenThreadsChangeThemAtOnce)
    {
        constexpr int Threads = 4;
        constexpr int Rounds = 20000;
        auto& table = DRX::SharedCountTable<CountedAcrossThreads>::GetInstance();
        {
            const SharedRef<CountedAcrossThreads> shared(new CountedAcrossThreads);
            std::vector<std::thread> workers;
            for (int t = 0; t < Threads; ++t)
                workers.emplace_back([&shared] {
                    for (int i = 0; i < Rounds; ++i)
                    {
                        const SharedRef<CountedAcrossThreads> copy(shared);
                        // Adds and removes an entry in the table while other threads change the
                        // count of the shared object, so both kinds of update compete for it.
                        const SharedRef<CountedAcrossThreads> own(new CountedAcrossThreads);
                    }
                });
            for (std::thread& worker : workers)
                worker.join();
            EXPECT_EQ(table.refCount(shared.get()), 1);
            // Four threads with 20000 rounds each delete 80000 objects of their own. Copies of
            // shared add nothing until the block ends, when its last handle accounts for the one
            // extra deletion below.
            EXPECT_EQ(CountedAcrossThreads::deletions.load(), Threads * Rounds);
        }
        EXPECT_EQ(CountedAcrossThreads::deletions.load(), Threads * Rounds + 1);
    }
}
