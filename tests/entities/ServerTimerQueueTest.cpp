/*
 * Drives ServerTimerQueue with a clock set by hand and checks when timers end, in which order
 * their keys come out and which times are reported for them. A timer is added with the server time
 * of its completion, not with a duration, so each test sets the clock before it adds one. Time
 * moves only when a test writes it, and popExpired then hands out one ended key per call, or 0
 * when none has ended. The last test gives the queue no clock and moves the world's server time
 * instead.
 */
#include "EntityTestSupport.h"

#include "entities/ServerTimerQueue.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
    class ServerTimerQueueTest : public ::testing::Test
    {
    protected:
        // Drains the ended timers in the order the queue gives them. As 0 means "none", the tests
        // use no timer with key 0.
        std::vector<std::int64_t> PopAll()
        {
            std::vector<std::int64_t> keys;
            for (std::int64_t key = mQueue.popExpired(); key != 0; key = mQueue.popExpired())
                keys.push_back(key);
            return keys;
        }

        // Declared before mQueue, which is constructed from it: members are initialised in order
        // of declaration.
        EntityTest::ManualClock mClock;
        ServerTimerQueue mQueue{mClock};
    };

    using WorldClockTest = EntityTest::WorldTest;
}

TEST_F(ServerTimerQueueTest, TimersEndEarliestFirstOncePassed)
{
    mClock.mTime = 100.0f;
    mQueue.addTimer(7, 105.0f);
    mQueue.addTimer(3, 102.0f);
    mQueue.addTimer(9, 110.0f);
    mQueue.addTimer(4, 102.0f); // same end as key 3

    // Both times count from the clock at 100: 105 - 100 leaves 5 for key 7, and 110 - 100 is the
    // total of key 9.
    EXPECT_FLOAT_EQ(mQueue.getTimeRemaining(7), 5.0f);
    EXPECT_FLOAT_EQ(mQueue.getTotalTime(9), 10.0f);

    mClock.mTime = 102.0f; // reaching the end is not passing it
    EXPECT_EQ(mQueue.popExpired(), 0);
    mClock.mTime = 106.0f;
    // At 106 the ends 102, 102 and 105 have passed. Keys 3 and 4 share an end and come out in the
    // order they were added.
    EXPECT_EQ(PopAll(), (std::vector<std::int64_t>{3, 4, 7}));
    // A key already handed out reports 0, not the negative 105 - 106.
    EXPECT_FLOAT_EQ(mQueue.getTimeRemaining(7), 0.0f);
    EXPECT_FLOAT_EQ(mQueue.getTimeRemaining(9), 4.0f);
    mClock.mTime = 200.0f;
    EXPECT_EQ(PopAll(), (std::vector<std::int64_t>{9}));
}

TEST_F(ServerTimerQueueTest, ACompletionInThePastEndsAtTheNextTickOfTheClock)
{
    mClock.mTime = 50.0f;
    mQueue.addTimer(1, 40.0f);
    // The end 40 is moved up to the clock's 50, so the total is 0 and not -10.
    EXPECT_FLOAT_EQ(mQueue.getTotalTime(1), 0.0f);
    EXPECT_FLOAT_EQ(mQueue.getTimeRemaining(1), 0.0f);
    EXPECT_EQ(mQueue.popExpired(), 0); // its end is "now"
    mClock.mTime = 50.5f;
    EXPECT_EQ(mQueue.popExpired(), 1);
}

TEST_F(ServerTimerQueueTest, ANaNCompletionDoesNotBlockTheQueue)
{
    // A NaN completion from the server stayed at the heap's front for ever and no timer behind it ended.
    mClock.mTime = 10.0f;
    mQueue.addTimer(1, std::numeric_limits<float>::quiet_NaN());
    mQueue.addTimer(2, 11.0f);
    // Every ordered comparison with NaN is false, so such an end could neither pass nor be sorted.
    // It counts as due at once, which is why key 1 comes out ahead of key 2.
    EXPECT_FLOAT_EQ(mQueue.getTotalTime(1), 0.0f);
    mClock.mTime = 12.0f;
    EXPECT_EQ(PopAll(), (std::vector<std::int64_t>{1, 2}));
}

TEST_F(ServerTimerQueueTest, ASecondTimerOfAKeyReplacesTheFirst)
{
    mClock.mTime = 10.0f;
    mQueue.addTimer(5, 20.0f);
    mQueue.addTimer(5, 30.0f);
    // Both times follow the second call: 30 - 10 is 20, where the first end would have given 10.
    EXPECT_FLOAT_EQ(mQueue.getTimeRemaining(5), 20.0f);
    EXPECT_FLOAT_EQ(mQueue.getTotalTime(5), 20.0f);

    mClock.mTime = 25.0f; // past the replaced end only
    EXPECT_EQ(mQueue.popExpired(), 0);
    mClock.mTime = 31.0f;
    // The key comes out once; the replaced timer leaves no second entry behind.
    EXPECT_EQ(PopAll(), (std::vector<std::int64_t>{5}));
}

TEST_F(ServerTimerQueueTest, ClearForgetsEverything)
{
    mClock.mTime = 1.0f;
    mQueue.addTimer(1, 2.0f);
    mQueue.addTimer(2, 3.0f);
    mQueue.clear();
    mClock.mTime = 10.0f;
    EXPECT_FLOAT_EQ(mQueue.getTimeRemaining(1), 0.0f);
    EXPECT_FLOAT_EQ(mQueue.getTotalTime(2), 0.0f);
    EXPECT_EQ(mQueue.popExpired(), 0);
}

TEST_F(ServerTimerQueueTest, ManyTimersComeOutInOrderOfTheirEnds)
{
    mClock.mTime = 0.0f;
    // Keys 1..64 with ends scattered over 0.5 .. 32 seconds, some replaced.
    for (std::int64_t key = 1; key <= 64; ++key)
        mQueue.addTimer(key, static_cast<float>((key * 37) % 64 + 1) * 0.5f);
    // Thirteen keys, 1, 6 and so on up to 61, move behind all the others: key 1 goes from 19 to 41
    // seconds. This makes the queue reorder timers it already holds.
    for (std::int64_t key = 1; key <= 64; key += 5)
        mQueue.addTimer(key, 40.0f + static_cast<float>(key));
    mClock.mTime = 200.0f;

    const std::vector<std::int64_t> keys = PopAll();
    // There were 77 calls of addTimer, but the 13 replacements add no keys.
    ASSERT_EQ(keys.size(), 64u);
    float previousEnd = -1.0f;
    for (const std::int64_t key : keys)
    {
        // Works out each key's final end again by the two formulas above; a remainder of 1 picks
        // the replaced keys.
        const float end = key % 5 == 1 ? 40.0f + static_cast<float>(key) : static_cast<float>((key * 37) % 64 + 1) * 0.5f;
        EXPECT_GE(end, previousEnd) << "key " << key;
        previousEnd = end;
    }
}

TEST_F(WorldClockTest, TimerQueuesRunOnTheWorldsServerClockByDefault)
{
    ServerTimerQueue queue;
    // Set after the queue was made: the queue reads the clock when it is used, so the 10 seconds
    // below count from 1000.
    SetServerTime(1000.0);
    queue.addTimer(42, 1010.0f);
    EXPECT_FLOAT_EQ(queue.getTimeRemaining(42), 10.0f);
    SetServerTime(1010.5);
    EXPECT_EQ(queue.popExpired(), 42);
}
