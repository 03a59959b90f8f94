// Timers of the transport, due by the endpoint's Clock: reply time-outs and
// the endpoint's own timers on the game thread, once-off resends, receipt
// ageing and inactivity checks on the network side. Each queue belongs to
// one side (the network one is used under the endpoint's network lock) and
// takes no lock of its own.
//
// A handler may add and cancel timers, itself included, and may run the
// queue's process() again from inside its time-out (a nested drain does).
#pragma once

#include "platform/server/MercuryClock.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Mercury
{
    using TimerID = std::int32_t;
    inline constexpr TimerID TIMER_ID_NONE = -1;

    class TimerExpiryHandler
    {
    public:
        virtual ~TimerExpiryHandler() = default;
        virtual void handleTimeout(TimerID aId, void* aArg) = 0;
    };

    class TimerQueue
    {
    public:
        // aClock must outlive the queue.
        explicit TimerQueue(const Clock& aClock) : mClock(aClock) {}

        // A timer due aIntervalMicros from now, then every aIntervalMicros when
        // repeating. An interval of 0 or less gives TIMER_ID_NONE and no timer.
        // aHandler must stay alive until the timer fires for the last time or
        // is cancelled.
        TimerID add(std::int64_t aIntervalMicros, TimerExpiryHandler* aHandler, void* aArg, bool aRepeating);
        // Unknown and already-fired ids are ignored.
        void cancel(TimerID aId);
        void cancelAll(const TimerExpiryHandler* aHandler);

        // Runs every timer that is due, soonest first. A repeating timer is
        // re-armed before its handler runs (a missed period is skipped, not
        // caught up), so an exception from a handler leaves the queue sound.
        // One pass stops after a quarter of a second so that a flood of
        // timers cannot starve the caller. Returns the number fired.
        int process();

        // When the soonest timer is due (UINT64_MAX: none). Drops the entries
        // of cancelled timers it meets on the way.
        std::uint64_t nextDue();

        std::size_t size() const { return mTimers.size(); }
        bool isActive(TimerID aId) const { return mTimers.count(aId) != 0; }

    private:
        struct Timer
        {
            std::uint64_t due = 0;
            std::uint64_t interval = 0;
            TimerExpiryHandler* handler = nullptr;
            void* arg = nullptr;
            bool repeating = false;
        };
        struct HeapEntry
        {
            std::uint64_t due;
            TimerID id;
        };

        void push(std::uint64_t aDue, TimerID aId);
        void compact();

        const Clock& mClock;
        std::unordered_map<TimerID, Timer> mTimers;
        // Min-heap on due time; entries of cancelled timers stay until they
        // reach the top (or a compaction drops them).
        std::vector<HeapEntry> mHeap;
        TimerID mLastId = 0;
    };
}
