// How the entity classes deliver and subscribe their entity-bound events:
// the subject is the entity id itself (GameEntitySubject), with subject type
// void, as the incoming network events carry it. Game thread only.
#pragma once

#include "events/ARVEventManager.h"
#include "events/GameEntitySubject.h"

#include <cstdint>
#include <memory>
#include <typeinfo>

// Queues a plain event for the next broadcast, without subject; the hub owns
// it from here on.
template <class E>
void QueueOwned(std::unique_ptr<E> aEvent)
{
    ARVEventManager::GetInstance().Emit(aEvent.get());
    aEvent.release(); // the hub owns it now
}

// Queues a property-bag event (an outgoing request, a UI event by name) as its
// own class, with its own subject; the hub owns it from here on.
template <class E>
void QueueEvent(std::unique_ptr<E> aEvent)
{
    aEvent->emit(ARVEventManager::GetInstance(), true);
    aEvent.release(); // the hub owns it now
}

// Delivers aEvent at once to the subscribers without subject, then to those
// of the entity.
template <class E>
void EmitImmediateForEntity(const E& aEvent, std::int32_t aEntityId)
{
    ARVEventManager::GetInstance().EmitImmediate(GameEntitySubject::FromEntityId(aEntityId), &aEvent, typeid(void),
                                                 typeid(E));
}

// Queues aEvent for the next broadcast, owned by the hub, with the entity id
// as its subject; id 0 queues it without subject. On std::bad_alloc nothing
// is queued and the event stays the caller's.
template <class E>
void EmitForEntity(E* aEvent, std::int32_t aEntityId)
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    if (aEntityId == 0)
        hub.Emit(aEvent);
    else
        hub.Emit(aEvent, GameEntitySubject::FromEntityId(aEntityId));
}

// Files aHandler of aObject under the entity id.
template <class Class, class Handler>
void ConnectForEntity(std::int32_t aEntityId, Class* aObject, Handler aHandler)
{
    ARVEventManager::GetInstance().Connect(GameEntitySubject::FromEntityId(aEntityId), aObject, aHandler);
}

template <class Class, class Handler>
void DisconnectForEntity(std::int32_t aEntityId, Class* aObject, Handler aHandler)
{
    ARVEventManager::GetInstance().Disconnect(GameEntitySubject::FromEntityId(aEntityId), aObject, aHandler);
}
