// Network event types: one event class per server method, the message
// vocabulary between the client and the game server.
//
// Event_NetOut_<Name> is a call the client makes on a server entity,
// Event_NetIn_<Name> a call the server makes on a client entity. A message's
// arguments are not fields: they are named, typed properties of the event's
// property tree, under the server method's argument names
// (NetEventVocabulary.def). A class only gives its message an identity: the
// hub routes by the concrete class, the registry creates a class from its
// name, and the server call bindings tie one class to one method.
//
// The subject is the entity the message concerns, never owned: for an
// incoming event the client entity the server called, for an outgoing one
// the entity whose method is to be called, null for the local player.
//
// Producers create an event (with new, or by name where it is registered),
// set its subject and properties, and queue it owned with emit; the hub
// delivers it at the next broadcast and deletes it. Everything here runs on
// the main thread; an event is never shared between threads.
#pragma once

#include "events/SubjectEvent.h"

// The base of the Event_NetOut_* and Event_NetIn_* classes (the three
// web-login results excepted, which derive from DRX::SubjectEvent<void>).
// It adds no data; never made on its own. Its own emit and emitImmediate send
// it as a NetworkEvent, which the derived classes override to send
// themselves, so a subscription to NetworkEvent hears none of them.
class NetworkEvent : public DRX::SubjectEvent<void>
{
public:
    ~NetworkEvent() override;
    void emit(DRX::EventSignal& aHub, bool aOwned) override;
    void emitImmediate(DRX::EventSignal& aHub) override;

protected:
    NetworkEvent() = default;
    NetworkEvent(const NetworkEvent&) = default;
    NetworkEvent& operator=(const NetworkEvent&) = default;
};
