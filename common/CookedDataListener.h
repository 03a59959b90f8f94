// CookedDataListener: lets an owner wait for cooked-data elements of one
// category, each request with a context of its own.
//
// The owner hands the listener a context per request (wait), then asks the
// category registry for the element. When the category announces the element
// (Event_Cache_ElementReady) or its failure (Event_Cache_ElementError), the
// listener hands every context that waits for that key, in the order the
// requests were made, to the owner's ready or error handler with the event
// and subject, and deletes it right after. A request that ends in an error is
// not retried. Contexts of other keys keep waiting; contexts still waiting
// when the listener goes are deleted with it.
//
// The listener subscribes both events without subject for its lifetime: it is
// a member of its owner, so the owner's destruction disconnects it before the
// waiting table goes, and no later event reaches a freed object.
//
// K names the category; it provides the element type as K::ElementType. The
// hub is reached through Manager::GetInstance() (ARVEventManager): the
// instantiating code includes events/ARVEventManager.h and
// events/CacheEvents.h. Main thread only (deliveries come from the hub's
// broadcast); no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

class ARVEventManager;
template <class K, class T>
struct Event_Cache_ElementReady;
template <class K, class T>
struct Event_Cache_ElementError;

template <class K, class Context, class Owner, class Manager = ARVEventManager>
class CookedDataListener
{
public:
    using ElementType = typename K::ElementType;
    using ReadyEvent = Event_Cache_ElementReady<std::int32_t, ElementType>;
    using ErrorEvent = Event_Cache_ElementError<std::int32_t, ElementType>;
    // Non-virtual members of Owner: (context, event, subject).
    using ReadyHandler = void (Owner::*)(Context*, ReadyEvent*, void*);
    using ErrorHandler = void (Owner::*)(Context*, ErrorEvent*, void*);

    // Connects both deliveries. On std::bad_alloc nothing stays connected.
    CookedDataListener(Owner* aOwner, ReadyHandler aReadyHandler, ErrorHandler aErrorHandler)
        : mOwner(aOwner), mReadyHandler(aReadyHandler), mErrorHandler(aErrorHandler)
    {
        auto& hub = Manager::GetInstance();
        hub.Connect(this, &CookedDataListener::onElementReady);
        try
        {
            hub.Connect(this, &CookedDataListener::onElementError);
        }
        catch (...)
        {
            hub.Disconnect(this, &CookedDataListener::onElementReady);
            throw;
        }
    }

    // Disconnects both deliveries, then deletes every waiting context.
    ~CookedDataListener()
    {
        auto& hub = Manager::GetInstance();
        hub.Disconnect(this, &CookedDataListener::onElementReady);
        hub.Disconnect(this, &CookedDataListener::onElementError);
        for (auto& [key, context] : mWaiting)
            delete context;
    }

    CookedDataListener(const CookedDataListener&) = delete;
    CookedDataListener& operator=(const CookedDataListener&) = delete;

    // Takes aContext (may be null) to wait for the element of aKey, after the
    // requests already waiting for it. On std::bad_alloc the context is
    // deleted and nothing waits.
    void wait(std::int32_t aKey, Context* aContext)
    {
        std::unique_ptr<Context> owned(aContext);
        mWaiting.emplace(aKey, aContext);
        owned.release();
    }

    std::size_t waitingCount(std::int32_t aKey) const { return mWaiting.count(aKey); }
    std::size_t waitingCount() const { return mWaiting.size(); }

    void onElementReady(ReadyEvent* aEvent, void* aSubject) { deliver(aEvent, aSubject, mReadyHandler); }
    void onElementError(ErrorEvent* aEvent, void* aSubject) { deliver(aEvent, aSubject, mErrorHandler); }

private:
    // Hands each context that waited for the event's key when the delivery
    // began to aHandler, in table order; a request a handler adds for the same
    // key waits for the next event. When a handler throws, its context is
    // deleted, the exception passes, and the contexts not yet handed on stay.
    template <class Event, class Handler>
    void deliver(Event* aEvent, void* aSubject, Handler aHandler)
    {
        const std::int32_t key = aEvent->mKey;
        for (std::size_t pending = mWaiting.count(key); pending > 0; --pending)
        {
            const auto entry = mWaiting.lower_bound(key);
            if (entry == mWaiting.end() || entry->first != key)
                break;
            std::unique_ptr<Context> context(entry->second);
            mWaiting.erase(entry);
            (mOwner->*aHandler)(context.get(), aEvent, aSubject);
        }
    }

    // Element key to the contexts waiting for it, in request order. The
    // listener owns every context while its entry waits.
    std::multimap<std::int32_t, Context*> mWaiting;
    Owner* mOwner;
    ReadyHandler mReadyHandler;
    ErrorHandler mErrorHandler;
};
