/*
 * Keeps the live timers in a map by id and their due times in a heap that says which comes next.
 * Cancelling removes the map entry and may leave the heap entry behind, so a heap entry counts
 * only while its timer exists with the same due time; process and nextDue discard the others as
 * they surface. process re-arms or erases a timer before calling its handler, because the handler
 * may change both containers.
 */
#include "platform/server/MercuryTimerQueue.h"

#include <algorithm>
#include <limits>

namespace Mercury
{
    namespace
    {
        // Latest of two entries first, so std heap functions keep the soonest on top.
        bool laterFirst(const auto& aA, const auto& aB)
        {
            // Timers due at the same stamp fire in order of id, lowest first.
            return aA.due != aB.due ? aA.due > aB.due : aA.id > aB.id;
        }
    }

    TimerID TimerQueue::add(std::int64_t aIntervalMicros, TimerExpiryHandler* aHandler, void* aArg, bool aRepeating)
    {
        if (aIntervalMicros <= 0 || aHandler == nullptr)
            return TIMER_ID_NONE;
        // Ids wrap to 1 after the largest, so one still held by a long-lived timer has to be
        // skipped.
        do
        {
            mLastId = mLastId == std::numeric_limits<TimerID>::max() ? 1 : mLastId + 1;
        } while (mTimers.count(mLastId) != 0);

        Timer timer;
        // An interval of 0 stamps would leave a repeating timer due again at once, and process
        // would spin on it until its budget ran out.
        timer.interval = std::max<std::uint64_t>(mClock.stampsFromMicroseconds(aIntervalMicros), 1);
        timer.due = mClock.timestamp() + timer.interval;
        timer.handler = aHandler;
        timer.arg = aArg;
        timer.repeating = aRepeating;
        mTimers.emplace(mLastId, timer);
        push(timer.due, mLastId);
        return mLastId;
    }

    void TimerQueue::cancel(TimerID aId)
    {
        mTimers.erase(aId);
        compact();
    }

    void TimerQueue::cancelAll(const TimerExpiryHandler* aHandler)
    {
        std::erase_if(mTimers, [aHandler](const auto& aEntry) { return aEntry.second.handler == aHandler; });
        compact();
    }

    int TimerQueue::process()
    {
        const std::uint64_t start = mClock.timestamp();
        const std::uint64_t budget = mClock.stampsPerSecond() / 4;
        int fired = 0;
        // start stays fixed for the pass, so a timer added by a handler falls due after it and
        // waits for a later pass.
        while (!mHeap.empty() && mHeap.front().due <= start)
        {
            const HeapEntry top = mHeap.front();
            std::pop_heap(mHeap.begin(), mHeap.end(), laterFirst<HeapEntry, HeapEntry>);
            mHeap.pop_back();
            auto found = mTimers.find(top.id);
            if (found == mTimers.end() || found->second.due != top.due)
                continue; // cancelled, or a stale entry

            // Copied out because found does not outlast the erase below, nor a handler that adds
            // or cancels timers.
            TimerExpiryHandler* const handler = found->second.handler;
            void* const arg = found->second.arg;
            if (found->second.repeating)
            {
                Timer& timer = found->second;
                timer.due += timer.interval;
                // With an interval of 10, due at 100 and start at 125, 110 is already past, so the
                // next is 135.
                if (timer.due <= start)
                    timer.due = start + timer.interval;
                push(timer.due, top.id);
            }
            else
            {
                mTimers.erase(found);
            }
            ++fired;
            handler->handleTimeout(top.id, arg);
            // Checked after the handler, so a pass that finds a due timer fires at least one,
            // however slow the handlers are.
            if (mClock.timestamp() - start > budget)
                break;
        }
        return fired;
    }

    std::uint64_t TimerQueue::nextDue()
    {
        while (!mHeap.empty())
        {
            const HeapEntry top = mHeap.front();
            auto found = mTimers.find(top.id);
            if (found != mTimers.end() && found->second.due == top.due)
                return top.due;
            std::pop_heap(mHeap.begin(), mHeap.end(), laterFirst<HeapEntry, HeapEntry>);
            mHeap.pop_back();
        }
        return UINT64_MAX;
    }

    void TimerQueue::push(std::uint64_t aDue, TimerID aId)
    {
        mHeap.push_back(HeapEntry{aDue, aId});
        std::push_heap(mHeap.begin(), mHeap.end(), laterFirst<HeapEntry, HeapEntry>);
    }

    void TimerQueue::compact()
    {
        // Cancelled entries would otherwise pile up under far-off timers.
        if (mHeap.size() <= 2 * mTimers.size() + 64)
            return;
        // With 10 live timers the rebuild comes once the heap holds 85 entries, and leaves one for
        // each timer.
        mHeap.clear();
        for (const auto& [id, timer] : mTimers)
            mHeap.push_back(HeapEntry{timer.due, id});
        std::make_heap(mHeap.begin(), mHeap.end(), laterFirst<HeapEntry, HeapEntry>);
    }
}
