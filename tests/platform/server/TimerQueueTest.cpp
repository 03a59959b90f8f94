#include "platform/server/MercuryClock.h"
#include "platform/server/MercuryTimerQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Mercury;

namespace
{
    // Records every time-out and runs an optional action inside it.
    struct Handler : TimerExpiryHandler
    {
        void handleTimeout(TimerID aId, void* aArg) override
        {
            fired.push_back(aId);
            args.push_back(aArg);
            if (action)
                action(aId);
        }
        std::vector<TimerID> fired;
        std::vector<void*> args;
        std::function<void(TimerID)> action;
    };
}

TEST(TimerQueue, TimersFireSoonestFirstOnceDue)
{
    ManualClock clock;
    TimerQueue queue(clock);
    Handler handler;
    int argument = 0;
    const TimerID late = queue.add(3000, &handler, nullptr, false);
    const TimerID early = queue.add(1000, &handler, &argument, false);
    const TimerID repeating = queue.add(2000, &handler, nullptr, true);
    EXPECT_EQ(queue.add(0, &handler, nullptr, false), TIMER_ID_NONE);
    EXPECT_EQ(queue.add(-5, &handler, nullptr, true), TIMER_ID_NONE);

    EXPECT_EQ(queue.process(), 0);
    clock.advanceMicroseconds(4000);
    EXPECT_EQ(queue.process(), 3);
    EXPECT_EQ(handler.fired, (std::vector<TimerID>{early, repeating, late}));
    EXPECT_EQ(handler.args.front(), &argument);
    // Only the repeating one is left; a missed period is skipped, not caught up.
    EXPECT_EQ(queue.size(), 1u);
    clock.advanceMicroseconds(10000);
    EXPECT_EQ(queue.process(), 1);
    EXPECT_TRUE(queue.isActive(repeating));
}

TEST(TimerQueue, HandlersMayCancelAddAndProcessAgain)
{
    ManualClock clock;
    TimerQueue queue(clock);
    Handler handler;
    TimerID second = TIMER_ID_NONE;
    TimerID self = TIMER_ID_NONE;
    int nestedRuns = 0;
    handler.action = [&](TimerID aId) {
        if (aId == self)
        {
            queue.cancel(self);   // a repeating timer cancels itself
            queue.cancel(second); // and one that is also due
            queue.add(1, &handler, nullptr, false);
            nestedRuns += queue.process(); // a nested pass runs what else is due
        }
    };
    self = queue.add(100, &handler, nullptr, true);
    second = queue.add(100, &handler, nullptr, false);
    const TimerID third = queue.add(100, &handler, nullptr, false);
    clock.advanceMicroseconds(200);
    queue.process();
    EXPECT_EQ(handler.fired, (std::vector<TimerID>{self, third}));
    EXPECT_EQ(nestedRuns, 1);
    EXPECT_EQ(queue.size(), 1u); // the one added inside, due in the future
}

TEST(TimerQueue, APassStopsAfterAQuarterSecond)
{
    ManualClock clock;
    TimerQueue queue(clock);
    Handler handler;
    handler.action = [&](TimerID) { clock.advanceSeconds(0.3); };
    for (int i = 0; i < 3; ++i)
        queue.add(10, &handler, nullptr, false);
    clock.advanceMicroseconds(100);
    EXPECT_EQ(queue.process(), 1);
    EXPECT_EQ(queue.process(), 1);
}

TEST(TimerQueue, CancelAllDropsEveryTimerOfAHandler)
{
    ManualClock clock;
    TimerQueue queue(clock);
    Handler first;
    Handler second;
    queue.add(10, &first, nullptr, true);
    queue.add(20, &first, nullptr, false);
    queue.add(30, &second, nullptr, false);
    queue.cancelAll(&first);
    clock.advanceMicroseconds(100);
    queue.process();
    EXPECT_TRUE(first.fired.empty());
    EXPECT_EQ(second.fired.size(), 1u);
}

TEST(TimerQueue, NextDueIsTheSoonestLiveTimer)
{
    ManualClock clock;
    TimerQueue queue(clock);
    Handler handler;
    EXPECT_EQ(queue.nextDue(), UINT64_MAX);
    const std::uint64_t start = clock.timestamp();
    const TimerID soon = queue.add(1000, &handler, nullptr, false);
    queue.add(5000, &handler, nullptr, true);
    EXPECT_EQ(queue.nextDue(), start + 1000);
    // A cancelled timer's entry is no longer what the queue waits for.
    queue.cancel(soon);
    EXPECT_EQ(queue.nextDue(), start + 5000);
    // A repeating timer is due again one period after it fired.
    clock.advanceMicroseconds(5000);
    EXPECT_EQ(queue.process(), 1);
    EXPECT_EQ(queue.nextDue(), start + 10000);
    queue.cancelAll(&handler);
    EXPECT_EQ(queue.nextDue(), UINT64_MAX);
}
