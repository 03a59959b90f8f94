// EventHandlerBase: the outgoing handler of one binding, an outgoing event
// type tied to a base or cell method of an entity type. EventHandler<E> adds
// the hub subscription for its event type; this base holds the binding and
// passes each delivered event to the sender.
//
// Both descriptions are borrowed from the entity definitions, which stay
// loaded until process exit. Handlers are made and owned by the RpcRegistry
// only, and deleted through this base. Game thread only.
#pragma once

#include "events/GenericEvent.h"
#include "net/EntityDescription.h"

namespace ARVNetworkManager
{
    struct EventHandlerBase
    {
        virtual ~EventHandlerBase() = 0;

        // Never null; never change.
        const EntityDescription* const mEntityDescription;
        const MethodDescription* const mMethod;

    protected:
        EventHandlerBase(const EntityDescription& aEntityDescription, const MethodDescription& aMethod)
            : mEntityDescription(&aEntityDescription), mMethod(&aMethod)
        {
        }
        EventHandlerBase(const EventHandlerBase&) = delete;
        EventHandlerBase& operator=(const EventHandlerBase&) = delete;

        // Sends aEvent as this binding's call to aSubject (null: the local
        // player). A call that cannot go because of an error (a base call
        // aimed at another entity) is logged with the event's and the
        // method's names and dropped, so the hub's broadcast goes on.
        void send(const void* aSubject, const DRX::GenericEvent& aEvent) const;
    };
}
