/*
 * Each timer is held in two places: the heap owns the record and sifts it by completion, while the
 * map leads from a key to its live record. addTimer fills both, popExpired removes from both, and
 * cancel takes the key from the map and only marks the record. The clock is read at each call, so
 * nothing counts down between polls.
 */
#include "entities/ServerTimerQueue.h"

#include <cmath>
#include <utility>

ServerTimerQueue::ServerTimerQueue(const ServerClock& aClock) : mClock(aClock)
{
}

ServerTimerQueue::~ServerTimerQueue()
{
    clear();
}

float ServerTimerQueue::now() const
{
    return mClock.getServerTime();
}

void ServerTimerQueue::addTimer(std::int64_t aKey, float aCompletion)
{
    // Must come before the map entry is overwritten: cancel finds the old record through it, and
    // an unmarked old record would still be handed out.
    cancel(aKey);
    const float current = now();
    float duration = aCompletion - current;
    // A NaN end would never come due and, at the front of the heap, would
    // keep every later timer from ending: it ends now instead.
    if (duration < 0.0f || std::isnan(duration))
    {
        duration = 0.0f;
        aCompletion = current;
    }
    auto record = std::make_unique<TimerRecord>(TimerRecord{aKey, aCompletion, duration});
    // Sifting swaps the owning pointers and not the records, so this address stays valid until the
    // record is popped.
    TimerRecord* stored = record.get();
    mHeap.push_back(std::move(record));
    siftUp(mHeap.size() - 1);
    mByKey[aKey] = stored;
}

float ServerTimerQueue::getTimeRemaining(std::int64_t aKey) const
{
    const auto found = mByKey.find(aKey);
    if (found == mByKey.end())
        return 0.0f;
    const float remaining = found->second->completion - now();
    return remaining > 0.0f ? remaining : 0.0f;
}

float ServerTimerQueue::getTotalTime(std::int64_t aKey) const
{
    const auto found = mByKey.find(aKey);
    if (found == mByKey.end())
        return 0.0f;
    return found->second->duration > 0.0f ? found->second->duration : 0.0f;
}

std::int64_t ServerTimerQueue::popExpired()
{
    std::int64_t key = 0;
    return popExpired(key) ? key : 0;
}

bool ServerTimerQueue::popExpired(std::int64_t& aKey)
{
    while (!mHeap.empty())
    {
        const TimerRecord& top = *mHeap.front();
        if (top.completion < 0.0f)
        {
            popFront();
            continue;
        }
        // Strictly later: a timer ending at 10.0 is not handed out at a reading of exactly 10.0,
        // although getTimeRemaining already gives 0 then.
        if (now() > top.completion)
        {
            // The key is copied out first because popFront destroys the record that top refers to.
            aKey = top.key;
            mByKey.erase(aKey);
            popFront();
            return true;
        }
        return false;
    }
    return false;
}

void ServerTimerQueue::clear()
{
    mByKey.clear();
    mHeap.clear();
}

void ServerTimerQueue::cancel(std::int64_t aKey)
{
    const auto found = mByKey.find(aKey);
    if (found == mByKey.end())
        return;
    // The lookups answer 0 for the key from here on; popExpired throws the marked record away when
    // it meets it at the front.
    found->second->completion = -1.0f;
    mByKey.erase(found);
}

void ServerTimerQueue::siftUp(std::size_t aIndex)
{
    while (aIndex > 0)
    {
        const std::size_t parent = (aIndex - 1) / 2;
        if (!(mHeap[parent]->completion > mHeap[aIndex]->completion))
            return;
        std::swap(mHeap[parent], mHeap[aIndex]);
        aIndex = parent;
    }
}

void ServerTimerQueue::siftDown(std::size_t aIndex)
{
    const std::size_t size = mHeap.size();
    for (;;)
    {
        const std::size_t left = 2 * aIndex + 1;
        if (left >= size)
            return;
        const std::size_t right = left + 1;
        std::size_t child = left;
        if (right < size && !(mHeap[left]->completion < mHeap[right]->completion))
            child = right;
        if (!(mHeap[child]->completion < mHeap[aIndex]->completion))
            return;
        std::swap(mHeap[child], mHeap[aIndex]);
        aIndex = child;
    }
}

void ServerTimerQueue::popFront()
{
    // The heap must not be empty here. Swapping first lets the vector drop its last slot without
    // moving the others; the record brought to the front then sinks to its place.
    std::swap(mHeap.front(), mHeap.back());
    mHeap.pop_back();
    if (!mHeap.empty())
        siftDown(0);
}
