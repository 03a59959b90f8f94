/*
 * Checks the read/write lock from several threads: re-entry by its holder, the upgrade from reader
 * to writer, the precedence of pending writers, misuse and logging. Tests that need a fixed
 * interleaving use atomic flags: a helper thread announces that it holds the lock, and the main
 * thread tells it when to leave. A timeout of 0 turns "would have to wait" into a failed call, so
 * a refusal can be checked without blocking. Locks belong to threads, so an unlock has to run on
 * the thread that took the lock.
 */
#include "LogCapture.h"
#include "common/DRXLog.h"
#include "common/DRXReadWriteMutex.h"
#include "common/DRXThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
    using DRX::Win32ReadWriteMutex;

    // Spins (no sleeps) until aCondition holds.
    template <class Condition>
    void waitUntil(Condition aCondition)
    {
        // There is no time limit: if the condition never becomes true, the test hangs and does not
        // fail. Yielding lets the thread that is to change the condition run.
        while (!aCondition())
            std::this_thread::yield();
    }

    // Runs aBody on another thread and returns its result.
    template <class Body>
    auto onOtherThread(Body aBody)
    {
        // The result type must be default-constructible, since the thread assigns to it later. The
        // join has to come before the return because the thread uses this function's locals by
        // reference.
        decltype(aBody()) result{};
        std::thread([&] { result = aBody(); }).join();
        return result;
    }
}

TEST(ReadWriteMutex, WriterReentersBothModesWithoutWaiting)
{
    Win32ReadWriteMutex mutex;
    ASSERT_TRUE(mutex.writeLock().ok());
    // With a timeout of 0, a lock that made its own holder wait would fail here and not hang the
    // test.
    EXPECT_TRUE(mutex.readLock(0).ok()) << "the writer may read";
    EXPECT_TRUE(mutex.writeLock(0).ok()) << "the writer may write again";
    // Counts the nested write locks of one thread. The read lock taken in between is not included.
    EXPECT_EQ(mutex.writers(), 2);
    EXPECT_EQ(mutex.writerThread(), DRX::currentThreadId());
    EXPECT_FALSE(onOtherThread([&] { return mutex.readLock(0).ok(); }));

    // The nested locks are undone one by one: writers goes from 2 to 1 to 0, and other threads
    // stay shut out until it reaches 0.
    EXPECT_TRUE(mutex.readUnlock().ok());
    EXPECT_TRUE(mutex.writeUnlock().ok());
    EXPECT_EQ(mutex.writers(), 1) << "one write unlock leaves the re-entered lock held";
    EXPECT_FALSE(onOtherThread([&] { return mutex.writeLock(0).ok(); }));
    EXPECT_TRUE(mutex.writeUnlock().ok());
    EXPECT_EQ(mutex.writers(), 0);
    EXPECT_EQ(mutex.writerThread(), 0u);
    // The unlock runs only if the lock was obtained, and on the same short-lived thread, so
    // nothing stays locked by a thread that has ended.
    EXPECT_TRUE(onOtherThread([&] { return mutex.writeLock(0).ok() && mutex.writeUnlock().ok(); }));
}

TEST(ReadWriteMutex, OnlyReaderUpgradesAtOnceSecondReaderMakesItWait)
{
    Win32ReadWriteMutex mutex;
    ASSERT_TRUE(mutex.readLock().ok());
    EXPECT_TRUE(mutex.isRecursiveLockAllowed());
    ASSERT_TRUE(mutex.writeLock(0).ok()) << "the only reader upgrades without waiting";
    // Gives back only the write part. This thread remains a reader, which the next steps need in
    // order to attempt an upgrade against a second reader.
    EXPECT_TRUE(mutex.writeUnlock().ok());

    std::atomic<bool> otherHolds{false};
    std::atomic<bool> otherMayLeave{false};
    // Raises its flag only after readLock has returned, so once the main thread sees the flag
    // there are certainly two readers.
    std::thread other([&] {
        mutex.readLock();
        otherHolds = true;
        waitUntil([&] { return otherMayLeave.load(); });
        mutex.readUnlock();
    });
    waitUntil([&] { return otherHolds.load(); });
    EXPECT_FALSE(mutex.isRecursiveLockAllowed());
    // The refused upgrade must leave the caller's own read lock in place, because the second
    // attempt below starts from it.
    const DRX::ErrorType refused = mutex.writeLock(0);
    EXPECT_EQ(refused, DRX::ErrorType::fromSystemError(ETIMEDOUT)) << "two readers: the upgrade must wait";
    EXPECT_FALSE(mutex.writerPending()) << "a timed-out writer is no longer pending";

    // Must come before the write lock below, which waits until the other reader has gone. In the
    // reverse order neither thread could go on.
    otherMayLeave = true;
    EXPECT_TRUE(mutex.writeLock().ok()) << "the upgrade goes through once the other reader left";
    other.join();
    // The read lock taken at the start outlives the upgrade, so it has to be released separately
    // after the write lock.
    EXPECT_EQ(mutex.readers(), 1);
    EXPECT_TRUE(mutex.writeUnlock().ok());
    EXPECT_TRUE(mutex.readUnlock().ok());
}

// Fault: a reader that already held a read lock gave way to a pending writer
// that was waiting for that very read lock, and both waited for ever.
TEST(ReadWriteMutex, NestedReadWhileWriterWaitsDoesNotDeadlock)
{
    Win32ReadWriteMutex mutex;
    ASSERT_TRUE(mutex.readLock().ok());
    std::atomic<bool> writerHeld{false};
    std::thread writer([&] {
        mutex.writeLock();
        writerHeld = true;
        mutex.writeUnlock();
    });
    // Makes sure the writer is already queued. Without this wait, the nested read might run before
    // the writer had asked, and the case would not be tested.
    waitUntil([&] { return mutex.writerPending(); });

    EXPECT_TRUE(mutex.readLock(0).ok()) << "re-entering a held read lock never waits";
    EXPECT_EQ(mutex.readers(), 2);
    EXPECT_FALSE(writerHeld.load());
    // Releases the nested lock only, taking readers from 2 to 1. The writer can get in after the
    // second unlock, when the count reaches 0.
    mutex.readUnlock();
    EXPECT_FALSE(writerHeld.load()) << "one read lock is still held";
    mutex.readUnlock();
    writer.join();
    EXPECT_TRUE(writerHeld.load());
    EXPECT_EQ(mutex.readers(), 0);
    EXPECT_EQ(mutex.writers(), 0);
}

TEST(ReadWriteMutex, NewReaderGivesWayToPendingWriterThenWaitsForIt)
{
    Win32ReadWriteMutex mutex;
    ASSERT_TRUE(mutex.readLock().ok());
    std::atomic<bool> writerMayLeave{false};
    // Hands out turn numbers: whoever gets the lock first takes 1 and the next takes 2. Zero in
    // either turn variable means that thread has not been in yet.
    std::atomic<int> order{0};
    std::atomic<int> writerTurn{0};
    std::atomic<int> readerTurn{0};
    std::thread writer([&] {
        mutex.writeLock();
        writerTurn = ++order;
        waitUntil([&] { return writerMayLeave.load(); });
        mutex.writeUnlock();
    });
    waitUntil([&] { return mutex.writerPending(); });

    EXPECT_FALSE(onOtherThread([&] { return mutex.readLock(0).ok(); })) << "a new reader must not pass a pending writer";
    // This thread may start before or after the writer gets in. Either way it has to wait, first
    // for the pending writer and then for the active one, so its turn is 2.
    std::thread reader([&] {
        mutex.readLock();
        readerTurn = ++order;
        mutex.readUnlock();
    });
    mutex.readUnlock();
    // Once the writer has its turn number it stays inside until it is told to leave. The check
    // that the reader has no turn yet therefore does not depend on timing.
    waitUntil([&] { return writerTurn.load() != 0; });
    EXPECT_EQ(readerTurn.load(), 0) << "the reader waits while the writer holds the lock";
    writerMayLeave = true;
    writer.join();
    reader.join();
    EXPECT_EQ(writerTurn.load(), 1);
    EXPECT_EQ(readerTurn.load(), 2);
}

// Fault: an unlock without a matching lock changed the counters (a read
// unlock from a thread that held none lowered the readers of another).
TEST(ReadWriteMutex, UnlockWithoutLockIsLoggedAndLeavesTheStateIntact)
{
    Win32ReadWriteMutex mutex;
    ScopedLogCapture capture(DRX::Log::common(), log4cxx::Level::getError());

    // An unlock without a lock still returns ok. The mistake shows only in the log, so the test
    // has to look there.
    EXPECT_TRUE(mutex.writeUnlock().ok());
    EXPECT_TRUE(capture.appender().contains("ERROR", "RWMutex: tried to do writeUnlock when no threads were writing"));
    EXPECT_TRUE(mutex.readUnlock().ok());
    EXPECT_TRUE(capture.appender().contains("ERROR", "RWMutex: tried to do readUnlock when no threads were reading"));

    ASSERT_TRUE(mutex.readLock().ok());
    // The stranger unlocks while this thread is the reader. It returns its own id because the
    // expected message names the thread that was not registered.
    const auto stranger = onOtherThread([&] {
        mutex.readUnlock();
        return DRX::currentThreadId();
    });
    EXPECT_TRUE(capture.appender().contains(
        "ERROR", "RWMutex: tried to remove thread that wasn't added: " + std::to_string(stranger)));
    EXPECT_EQ(mutex.readers(), 1);
    mutex.readUnlock();

    ASSERT_TRUE(mutex.writeLock().ok());
    // A write unlock from a thread that is not the writer must change neither the count nor the
    // owner, so this thread can still release its lock normally afterwards.
    onOtherThread([&] { return mutex.writeUnlock().ok(); });
    EXPECT_EQ(mutex.writers(), 1) << "only the writer releases the write lock";
    EXPECT_EQ(mutex.writerThread(), DRX::currentThreadId());
    mutex.writeUnlock();
    EXPECT_EQ(mutex.writers(), 0);
}

TEST(ReadWriteMutex, ListsReaderThreadsInAscendingOrder)
{
    Win32ReadWriteMutex mutex;
    std::vector<std::uint32_t> ids;
    EXPECT_EQ(mutex.getCurrentReadLockThreads(ids), "");
    EXPECT_TRUE(ids.empty());

    std::atomic<std::uint32_t> otherId{0};
    std::atomic<bool> otherMayLeave{false};
    std::thread other([&] {
        mutex.readLock();
        // Stored after the read lock is obtained, so a nonzero id tells the main thread that the
        // lock is held.
        otherId = DRX::currentThreadId();
        waitUntil([&] { return otherMayLeave.load(); });
        mutex.readUnlock();
    });
    waitUntil([&] { return otherId.load() != 0; });
    // This thread locks twice but is listed once: readers() counts three locks while the list
    // holds two ids.
    mutex.readLock();
    mutex.readLock();
    // Which thread has the smaller id varies from run to run, so the expected order is worked out
    // here. Ids 40 and 12 must give "12,40,", with a comma after the last one too.
    const std::uint32_t low = std::min(otherId.load(), DRX::currentThreadId());
    const std::uint32_t high = std::max(otherId.load(), DRX::currentThreadId());
    EXPECT_EQ(mutex.getCurrentReadLockThreads(ids), std::to_string(low) + "," + std::to_string(high) + ",");
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{low, high}));
    EXPECT_EQ(mutex.readers(), 3);
    otherMayLeave = true;
    other.join();
    mutex.readUnlock();
    mutex.readUnlock();
}

TEST(ReadWriteMutex, TracesStepsOnlyWhenDebugIsEnabled)
{
    Win32ReadWriteMutex mutex;
    {
        // The inner block ends this capture before the debug capture below is set up, so the two
        // levels do not overlap.
        ScopedLogCapture capture(DRX::Log::common(), log4cxx::Level::getInfo());
        mutex.readLock();
        mutex.readUnlock();
        EXPECT_TRUE(capture.appender().events().empty());
    }
    ScopedLogCapture capture(DRX::Log::common(), log4cxx::Level::getDebug());
    mutex.readLock();
    mutex.readUnlock();
    const std::string id = std::to_string(DRX::currentThreadId());
    // The "trying" record is written before the lock is counted and so shows 0 readers. The
    // "holds" record comes after it and shows 1.
    EXPECT_TRUE(capture.appender().contains("DEBUG", "Thread id " + id + " trying read lock, num readers = 0 num writers = 0"));
    EXPECT_TRUE(capture.appender().contains("DEBUG", "Thread id " + id + " holds read lock, num readers = 1 num writers = 0"));
    EXPECT_TRUE(capture.appender().contains("DEBUG", "finished readUnlock, num readers = 0 num writers = 0"));
    const auto events = capture.appender().events();
    ASSERT_FALSE(events.empty());
    EXPECT_NE(events.front().file.find("DRXReadWriteMutex.cpp"), std::string::npos) << "records carry their source";
    EXPECT_GT(events.front().line, 0);
}

// Many threads mixing re-entrant reads, writes and upgrades by the only
// reader: writers are exclusive, and the lock ends free.
TEST(ReadWriteMutex, ConcurrentReadersAndWritersKeepExclusion)
{
    Win32ReadWriteMutex mutex;
    // Deliberately a plain int: only the mutex protects it, so an increment lost between two
    // writers would show in the final sum.
    int shared = 0;
    std::atomic<int> inside{0};
    std::atomic<bool> violated{false};
    constexpr int threadCount = 8;
    constexpr int rounds = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < rounds; ++i)
            {
                // Shifting by t makes the threads write in different rounds, so reads and writes
                // mix. In 300 rounds each thread writes 100 times, which gives 800 for eight
                // threads. The number of rounds must stay divisible by three for the sum below to
                // be exact.
                if ((i + t) % 3 == 0)
                {
                    mutex.writeLock();
                    // fetch_add returns the value from before the addition, so anything but 0
                    // means another writer is inside at the same time.
                    if (inside.fetch_add(1) != 0)
                        violated = true;
                    ++shared;
                    mutex.readLock(); // the writer reads again
                    // Lowered while the write lock is still held. Doing it after the unlock would
                    // let the next writer see 1 and report a violation that did not happen.
                    inside.fetch_sub(1);
                    mutex.readUnlock();
                    mutex.writeUnlock();
                }
                else
                {
                    mutex.readLock();
                    // A writer may have become pending since the first read lock. This one must
                    // still be granted, or the two threads would wait for each other.
                    mutex.readLock();
                    if (inside.load() != 0)
                        violated = true;
                    [[maybe_unused]] const int seen = shared;
                    mutex.readUnlock();
                    mutex.readUnlock();
                }
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(violated.load());
    EXPECT_EQ(shared, threadCount * rounds / 3);
    EXPECT_EQ(mutex.readers(), 0);
    EXPECT_EQ(mutex.writers(), 0);
    EXPECT_FALSE(mutex.writerPending());
}
