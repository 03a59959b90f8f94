/*
 * Sends events through the hub under the static type NetworkEvent, which *this has in these
 * bodies.
 */
#include "net/events/NetworkEvent.h"

#include "events/EventFamily.h"

NetworkEvent::~NetworkEvent() = default;

void NetworkEvent::emit(DRX::EventSignal& aHub, bool aOwned)
{
    DRX::queueAs(*this, aHub, aOwned);
}

void NetworkEvent::emitImmediate(DRX::EventSignal& aHub)
{
    DRX::deliverAs(*this, aHub);
}
