// Fixtures shared by the tests of the local player proxy's parts: a proxy
// state whose bound and controlled entities the test sets, and helpers that
// deliver network events the way the hub does.
#pragma once

#include "entities/PlayerProxyState.h"
#include "events/ARVEventManager.h"

#include <memory>

namespace PlayerPartTest
{
    class ProxyState final : public PlayerProxyState
    {
    public:
        GameEntityBase* getEntity() const override { return mEntity; }
        GameEntityBase* getControlledEntity() const override { return mControlled; }

        GameEntityBase* mEntity = nullptr;
        GameEntityBase* mControlled = nullptr;
    };

    // Queues aEvent owned, as its producer does, and broadcasts it.
    template <class E>
    void Deliver(std::unique_ptr<E> aEvent)
    {
        DRX::EventSignal& hub = ARVEventManager::GetInstance();
        if constexpr (requires { aEvent->emit(hub, true); })
            aEvent->emit(hub, true);
        else
            hub.Emit(aEvent.get());
        aEvent.release(); // the hub owns it now
        ARVEventManager::GetInstance().BroadCastEvents();
    }
}
