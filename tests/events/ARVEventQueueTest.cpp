/*
 * Checks the queue that carries events from other threads to the main one. A post on the main
 * thread is delivered through the process's hub at once, while a post from a worker is stored
 * until the main thread calls DispatchEvents, which delivers the records in push order and frees
 * each one after its delivery. Receiver listens on that shared hub and logs what arrives; the
 * static destruction counter shows when the records are freed.
 */
#include "events/ARVEventQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace
{
    struct Event_Test_Posted
    {
        static inline std::atomic<int> sDestroyed = 0;
        int mProducer = 0;
        int mSequence = 0;
        ~Event_Test_Posted() { ++sDestroyed; }
    };
    struct Event_Test_Reply
    {
    };
    struct Event_Test_Continue
    {
    };

    // Subscribes to the process's hub for the test's duration.
    struct Receiver
    {
        std::vector<std::pair<int, int>> mPosted;
        int mReplies = 0;
        // Number of stored records at which OnPosted throws instead of storing; -1 matches no
        // size, so nothing throws.
        int mThrowAt = -1;
        bool mReplyFromHandler = false;

        Receiver()
        {
            ARVEventManager::GetInstance().Connect(this, &Receiver::OnPosted);
            ARVEventManager::GetInstance().Connect(this, &Receiver::OnReply);
        }
        ~Receiver()
        {
            // The hub outlives the test and holds this object's address, so both handlers must go
            // before the object does.
            ARVEventManager::GetInstance().Disconnect(this, &Receiver::OnPosted);
            ARVEventManager::GetInstance().Disconnect(this, &Receiver::OnReply);
        }
        void OnPosted(const Event_Test_Posted* aEvent, void*)
        {
            if (static_cast<int>(mPosted.size()) == mThrowAt)
            {
                // Cleared before the throw: the failed record is not stored, so the size stays the
                // same and the next record would throw too.
                mThrowAt = -1;
                throw std::runtime_error("handler failed");
            }
            mPosted.emplace_back(aEvent->mProducer, aEvent->mSequence);
            if (mReplyFromHandler)
            {
                const int before = mReplies;
                ARVEventQueue::Post(new Event_Test_Reply, ARVEventQueue::GetQueue());
                EXPECT_EQ(mReplies, before + 1) << "a post on the main thread is delivered at once";
            }
        }
        void OnReply(const Event_Test_Reply*, void*) { ++mReplies; }
    };

    // Joins before it returns, so all aCount records are in the queue by then and the caller can
    // check or drain them without a race.
    void postFromWorker(ARVEventQueue& aQueue, int aCount, int aProducer = 0)
    {
        std::thread worker([&aQueue, aCount, aProducer] {
            for (int i = 0; i < aCount; ++i)
                ARVEventQueue::Post(new Event_Test_Posted{aProducer, i}, aQueue);
        });
        worker.join();
    }
}

TEST(ARVEventQueue, PostOnTheMainThreadDeliversAtOnce)
{
    Receiver receiver;
    ARVEventQueue queue;
    Event_Test_Posted::sDestroyed = 0;
    ARVEventQueue::Post(new Event_Test_Posted{0, 7}, queue);
    EXPECT_EQ(receiver.mPosted, (std::vector<std::pair<int, int>>{{0, 7}}));
    EXPECT_EQ(Event_Test_Posted::sDestroyed, 1) << "freed right after its delivery";
    ARVEventQueue::DispatchEvents(queue);
    EXPECT_EQ(receiver.mPosted.size(), 1u) << "nothing was queued";
}

TEST(ARVEventQueue, WorkerPostsWaitForTheNextDrainAndKeepPushOrder)
{
    Receiver receiver;
    ARVEventQueue queue;
    Event_Test_Posted::sDestroyed = 0;
    postFromWorker(queue, 2);
    EXPECT_TRUE(receiver.mPosted.empty());
    EXPECT_EQ(ARVEventManager::GetInstance().QueuedCount(), 0u) << "the hub's own queue is never touched";

    // A subscriber's post inside the drain is on the main thread: at once.
    receiver.mReplyFromHandler = true;
    ARVEventQueue::DispatchEvents(queue);
    EXPECT_EQ(receiver.mPosted, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}}));
    EXPECT_EQ(receiver.mReplies, 2);
    EXPECT_EQ(Event_Test_Posted::sDestroyed, 2);
}

TEST(ARVEventQueue, ManyProducersWhileTheMainThreadDrains)
{
    constexpr int producers = 4;
    constexpr int perProducer = 500;
    Receiver receiver;
    ARVEventQueue queue;
    std::atomic<bool> go = false;
    std::vector<std::thread> workers;
    for (int p = 0; p < producers; ++p)
    {
        workers.emplace_back([&queue, &go, p] {
            // Holds the workers until all four exist, so their posts can overlap instead of
            // running one thread after another.
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < perProducer; ++i)
                ARVEventQueue::Post(new Event_Test_Posted{p, i}, queue);
        });
    }
    go = true;
    // A bound against a hang, not a timing expectation.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (receiver.mPosted.size() < producers * perProducer && std::chrono::steady_clock::now() < giveUp)
    {
        ARVEventQueue::DispatchEvents(queue);
        std::this_thread::yield();
    }
    for (std::thread& worker : workers)
        worker.join();
    // Picks up what is left if the loop ended on the time limit; the workers are joined, so
    // nothing can arrive after this drain.
    ARVEventQueue::DispatchEvents(queue);

    ASSERT_EQ(receiver.mPosted.size(), static_cast<std::size_t>(producers * perProducer));
    // Order is only promised per producer: next[p] is the sequence expected from p. (0,0), (1,0),
    // (0,1) passes, while (0,1) before (0,0) fails. ASSERT_EQ evaluates its arguments once, so the
    // counter moves by one per record.
    std::vector<int> next(producers, 0);
    for (const auto& [producer, sequence] : receiver.mPosted)
        ASSERT_EQ(sequence, next[producer]++) << "producer " << producer << " out of order";
}

TEST(ARVEventQueue, ContinuationReachesOnlyTheProcessItNames)
{
    struct Process
    {
        int mContinued = 0;
        void OnContinue(const Event_Test_Continue*, Process* aSelf)
        {
            EXPECT_EQ(aSelf, this);
            ++mContinued;
        }
    } first, second;
    auto& hub = ARVEventManager::GetInstance();
    // Each process is both the subject and the object here, so an event posted for first finds
    // only first's handler.
    hub.Connect(&first, &first, &Process::OnContinue);
    hub.Connect(&second, &second, &Process::OnContinue);
    ARVEventQueue queue;

    std::thread worker([&] { ARVEventQueue::Post<Event_Test_Continue>(&first, queue); });
    worker.join();
    EXPECT_EQ(first.mContinued, 0);
    ARVEventQueue::DispatchEvents(queue);
    EXPECT_EQ(first.mContinued, 1);
    ARVEventQueue::Post<Event_Test_Continue>(&second, queue);
    EXPECT_EQ(second.mContinued, 1) << "at once on the main thread";
    EXPECT_EQ(first.mContinued, 1);

    EXPECT_TRUE(hub.Disconnect(&first, &first, &Process::OnContinue));
    EXPECT_TRUE(hub.Disconnect(&second, &second, &Process::OnContinue));
}

TEST(ARVEventQueue, RecordsLeftWhenTheQueueGoesAreFreedUndelivered)
{
    Receiver receiver;
    Event_Test_Posted::sDestroyed = 0;
    {
        // The inner block destroys the queue with three records in it while the receiver is still
        // connected, so a delivery would show up in mPosted.
        ARVEventQueue queue;
        postFromWorker(queue, 3);
    }
    EXPECT_TRUE(receiver.mPosted.empty());
    EXPECT_EQ(Event_Test_Posted::sDestroyed, 3);
}

TEST(ARVEventQueue, AThrowingHandlerLeavesTheRestForTheNextDrain)
{
    Receiver receiver;
    ARVEventQueue queue;
    Event_Test_Posted::sDestroyed = 0;
    postFromWorker(queue, 3);
    // Record 0 throws on an empty mPosted and is lost; 1 and 2 stay queued, and the second drain
    // delivers them and brings the freed count from 1 to 3.
    receiver.mThrowAt = 0;
    EXPECT_THROW(ARVEventQueue::DispatchEvents(queue), std::runtime_error);
    EXPECT_EQ(Event_Test_Posted::sDestroyed, 1) << "the record being delivered is freed";
    ARVEventQueue::DispatchEvents(queue);
    EXPECT_EQ(receiver.mPosted, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}}));
    EXPECT_EQ(Event_Test_Posted::sDestroyed, 3);
}
