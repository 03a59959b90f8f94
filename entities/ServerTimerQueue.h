// ServerTimerQueue: timers that end at a point of the server's clock, keyed
// by a 64-bit value of the owner's choosing (an entity id, an effect id).
//
// The server says when something ends (an ability, an effect, a cooldown) as
// a server time; the queue answers how long a keyed timer still runs and how
// long it runs in all, and hands out the keys of ended timers, earliest
// first, when its owner polls it (once a frame). Timers follow the server
// clock, never the local frame rate.
//
// A value member of its owners; the records are its own. The clock is the
// world's server clock unless one is given. Main thread only.
//
// Adding and popping are logarithmic in the number of records; a replaced
// timer's record stays in the heap, ignored, until it reaches the front.
// Polling when nothing has ended reads the front record and the clock only.
#pragma once

#include "entities/ServerClock.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class ServerTimerQueue
{
public:
    // aClock is not owned and must outlive the queue; by default the world's.
    explicit ServerTimerQueue(const ServerClock& aClock = ServerClock::World());
    ~ServerTimerQueue();
    ServerTimerQueue(const ServerTimerQueue&) = delete;
    ServerTimerQueue& operator=(const ServerTimerQueue&) = delete;

    // Starts the timer of aKey, replacing one it has, to end at aCompletion
    // (server seconds). A completion already past (or not a number) ends at
    // the next poll at which the clock has moved on, with a total time of 0.
    void addTimer(std::int64_t aKey, float aCompletion);
    // Seconds until the key's timer ends; 0 without a live timer or once due.
    float getTimeRemaining(std::int64_t aKey) const;
    // Seconds from the key's addTimer to its completion; 0 without a timer.
    float getTotalTime(std::int64_t aKey) const;
    // The key of the earliest timer whose completion the clock has passed,
    // which leaves the queue; 0 when none has ended. Owners poll until 0, so
    // they key no timer 0.
    std::int64_t popExpired();
    // The same for owners whose keys may be 0 or negative: true with the key
    // of an ended timer, false when none has ended.
    bool popExpired(std::int64_t& aKey);
    void clear();

private:
    struct TimerRecord
    {
        std::int64_t key = 0;
        // -1 marks a record whose key was given a newer timer.
        float completion = 0.0f;
        float duration = 0.0f;
    };

    float now() const;
    void cancel(std::int64_t aKey);
    // The heap keeps the record of the smallest completion at the front; a
    // new record does not rise past one of an equal completion, and a sinking
    // one takes the right child when both children are equal.
    void siftUp(std::size_t aIndex);
    void siftDown(std::size_t aIndex);
    void popFront();

    const ServerClock& mClock;
    std::vector<std::unique_ptr<TimerRecord>> mHeap;
    // The live record of each key; every one is also in mHeap.
    std::map<std::int64_t, TimerRecord*> mByKey;
};
