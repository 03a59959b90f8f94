// ARVThreadQueue<T>: a first-in-first-out container under an engine critical
// section, the base of the server-message queue.
//
// The lock comes from the engine's synchronisation factory when the queue is
// made and goes back there with the queue; it is re-entrant, so code that
// holds it (a replay) may push more. Without a lock (the factory made none:
// the check "NULL != mSyncObject" has failed) nothing is queued and nothing
// is handed out. The queue frees no items: pointer items are the derived
// class's to delete.
#pragma once

#include "common/DRXBlockPool.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnCriticalSection.h"

#include <cstddef>
#include <deque>

template <class T>
class ARVThreadQueue
{
public:
    ARVThreadQueue() : mSyncObject(GSynchronizeFactory->CreateCriticalSection())
    {
        checkMsg(mSyncObject != nullptr, "NULL != mSyncObject");
    }
    virtual ~ARVThreadQueue() { GSynchronizeFactory->Destroy(mSyncObject); }
    ARVThreadQueue(const ARVThreadQueue&) = delete;
    ARVThreadQueue& operator=(const ARVThreadQueue&) = delete;

    bool hasLock() const { return mSyncObject != nullptr; }

    // False (after the failed check) when there is no lock.
    bool lock()
    {
        checkMsg(mSyncObject != nullptr, "NULL != mSyncObject");
        if (mSyncObject == nullptr)
            return false;
        mSyncObject->Lock();
        return true;
    }
    void unlock()
    {
        if (mSyncObject != nullptr)
            mSyncObject->Unlock();
    }

    // Appends aItem; false, with nothing queued, without a lock.
    bool push(const T& aItem)
    {
        if (!lock())
            return false;
        Guard guard(*this);
        mQueue.push_back(aItem);
        return true;
    }
    std::size_t size()
    {
        if (!lock())
            return 0;
        Guard guard(*this);
        return mQueue.size();
    }
    // The oldest item; on an empty queue the check "!mQueue.empty()" fails
    // and a value-initialised T comes back.
    T front()
    {
        if (!lock())
            return T{};
        Guard guard(*this);
        checkMsg(!mQueue.empty(), "!mQueue.empty()");
        return mQueue.empty() ? T{} : mQueue.front();
    }
    // Removes the oldest item; nothing on an empty queue.
    void pop()
    {
        if (!lock())
            return;
        Guard guard(*this);
        if (!mQueue.empty())
            mQueue.pop_front();
    }

protected:
    // Unlocks on leaving a scope in which lock() succeeded.
    class Guard
    {
    public:
        explicit Guard(ARVThreadQueue& aQueue) : mQueue(aQueue) {}
        ~Guard() { mQueue.unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        ARVThreadQueue& mQueue;
    };

    FCriticalSection* mSyncObject;
    // Its nodes are recycled: a queue drained every frame frees and makes
    // one node per few dozen items.
    using Items = std::deque<T, DRX::PooledAllocator<T>>;
    Items mQueue;
};
