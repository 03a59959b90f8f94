// ARVEventQueue: the one way from other threads to the event hub.
//
// The hub is main-thread only. A worker (the appearance compositing tasks)
// posts its event here; the main thread drains the queue once a frame, just
// before the hub's broadcast, and each record delivers its event at once on
// the hub, in push order. A post made on the main thread skips the queue and
// delivers at once, so a subscriber that posts from inside a drain is served
// immediately too.
//
// Ownership: an event posted without subject is the queue's from the call
// (delivered and then deleted, or deleted undelivered when the queue dies at
// process exit); if the post itself throws (std::bad_alloc) nothing is queued
// and the event stays the caller's. Events posted with a subject are one
// static, data-less instance per type, never owned.
//
// Threads: any number of producers push at once (tbb::concurrent_queue); only
// the main thread drains. The queue is built by the first GetQueue call, which
// the main loop's first drain makes before any worker starts.
#pragma once

#include "common/MainGameThread.h"
#include "events/ARVEventManager.h"

#include <tbb/concurrent_queue.h>

#include <memory>
#include <typeinfo>
#include <utility>

class ARVEventQueue
{
public:
    // One queued delivery. dispatch runs on the main thread and leaves
    // nothing to free but the record itself.
    class IDispatch
    {
    public:
        virtual ~IDispatch() = default;
        virtual void dispatch() = 0;
    };

    template <class E>
    class UserEventDispatch final : public IDispatch
    {
    public:
        UserEventDispatch(E* aEvent, bool aOwned) : mEvent(aEvent), mOwned(aOwned) {}
        ~UserEventDispatch() override { dropEvent(); }
        UserEventDispatch(const UserEventDispatch&) = delete;
        UserEventDispatch& operator=(const UserEventDispatch&) = delete;

        void dispatch() override
        {
            ARVEventManager::GetInstance().EmitImmediate(nullptr, mEvent, typeid(DRX::EventSignal::NoSubject),
                                                         typeid(E));
            dropEvent();
        }
        // Gives the event back undelivered (a failed push).
        E* release() { return std::exchange(mEvent, nullptr); }

    private:
        void dropEvent()
        {
            if (mOwned)
                delete std::exchange(mEvent, nullptr);
        }

        E* mEvent;
        bool mOwned;
    };

    template <class S, class E>
    class SubjectUserEventDispatch final : public IDispatch
    {
    public:
        SubjectUserEventDispatch(S* aSubject, E* aEvent, bool aOwned) : mSubject(aSubject), mEvent(aEvent), mOwned(aOwned)
        {
        }
        ~SubjectUserEventDispatch() override { dropEvent(); }
        SubjectUserEventDispatch(const SubjectUserEventDispatch&) = delete;
        SubjectUserEventDispatch& operator=(const SubjectUserEventDispatch&) = delete;

        void dispatch() override
        {
            ARVEventManager::GetInstance().EmitImmediate(mSubject, mEvent, typeid(S), typeid(E));
            dropEvent();
        }

    private:
        void dropEvent()
        {
            if (mOwned)
                delete std::exchange(mEvent, nullptr);
        }

        S* mSubject;
        E* mEvent;
        bool mOwned;
    };

    ARVEventQueue() = default;
    // Records still queued are discarded undelivered.
    ~ARVEventQueue();
    ARVEventQueue(const ARVEventQueue&) = delete;
    ARVEventQueue& operator=(const ARVEventQueue&) = delete;

    // Built by the first call, destroyed at process exit.
    static ARVEventQueue& GetQueue();

    // Delivers aEvent (a heap E) without subject: at once on the main thread
    // (then deletes it), otherwise at aQueue's next drain. The caller gives
    // the event up either way.
    template <class E>
    static void Post(E* aEvent, ARVEventQueue& aQueue);

    // Delivers E's static instance with aSubject as subject (type S): at
    // once on the main thread, otherwise at aQueue's next drain.
    template <class E, class S>
    static void Post(S* aSubject, ARVEventQueue& aQueue);

    // The static instance Post(aSubject, ...) delivers.
    template <class E>
    static E& StaticEvent()
    {
        static E instance;
        return instance;
    }

    // Main thread: delivers every record in push order, also those pushed
    // while the drain runs, and frees each after its dispatch. A handler that
    // throws ends the drain; the rest stay queued for the next one.
    static void DispatchEvents(ARVEventQueue& aQueue);

private:
    // Each pointer owns its record from the push until the drain frees it.
    tbb::concurrent_queue<IDispatch*> mRecords;
};

template <class E>
void ARVEventQueue::Post(E* aEvent, ARVEventQueue& aQueue)
{
    if (IsInMainGameThread())
    {
        std::unique_ptr<E> event(aEvent);
        ARVEventManager::GetInstance().EmitImmediate(nullptr, aEvent, typeid(DRX::EventSignal::NoSubject), typeid(E));
        return;
    }
    auto record = std::make_unique<UserEventDispatch<E>>(aEvent, true);
    try
    {
        aQueue.mRecords.push(record.get());
    }
    catch (...)
    {
        // Nothing was queued: the event stays the caller's.
        record->release();
        throw;
    }
    record.release();
}

template <class E, class S>
void ARVEventQueue::Post(S* aSubject, ARVEventQueue& aQueue)
{
    E& event = StaticEvent<E>();
    if (IsInMainGameThread())
    {
        ARVEventManager::GetInstance().EmitImmediate(aSubject, &event, typeid(S), typeid(E));
        return;
    }
    auto record = std::make_unique<SubjectUserEventDispatch<S, E>>(aSubject, &event, false);
    aQueue.mRecords.push(record.get());
    record.release();
}
