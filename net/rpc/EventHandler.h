// EventHandler<E>: the outgoing handler of one binding of the event type E.
//
// Its constructor subscribes it on the hub for every E, whatever the
// subject, as its last step; its destructor unsubscribes it as its first.
// The hub owns the callback record in between, and delivers each E to
// HandleEvent with the emission's subject. An event type bound twice has two
// handlers, each with its own record, heard in the order they were built.
// Made only by RpcRegistry::RegisterOutgoing<E>. Game thread only.
#pragma once

#include "events/ARVEventManager.h"
#include "net/events/NetworkEvent.h"
#include "net/rpc/EventHandlerBase.h"

#include <concepts>

namespace ARVNetworkManager
{
    template <class E>
        requires std::derived_from<E, NetworkEvent>
    class EventHandler final : public EventHandlerBase
    {
    public:
        // Throws std::bad_alloc when the callback record cannot be made;
        // nothing is subscribed then.
        EventHandler(const EntityDescription& aEntityDescription, const MethodDescription& aMethod)
            : EventHandlerBase(aEntityDescription, aMethod)
        {
            ARVEventManager::GetInstance().Connect(this, &EventHandler::HandleEvent);
        }
        ~EventHandler() override { ARVEventManager::GetInstance().Disconnect(this, &EventHandler::HandleEvent); }

        // aSubject: the target entity object, or null for the local player.
        void HandleEvent(const E* aEvent, void* aSubject) const { send(aSubject, *aEvent); }
    };
}
