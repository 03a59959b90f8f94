// The network event classes (NetEventTypes.def) and the registration of the
// ones creatable by name (NetEventRegistrations.def).
//
// Each class is a NetworkEvent whose getTypeName answers its own class name
// ("Event_NetOut_UseAbility") and whose emit and emitImmediate send it as its
// own class; the web-login results are plain DRX::SubjectEvent<void> classes
// that answer "GenericEvent". No class adds data or a constructor.
#pragma once

#include "events/EventFamily.h"
#include "net/events/NetNotifications.h"
#include "net/events/NetworkEvent.h"

#define NET_EVENT_OUT(Name) ARV_DECLARE_NAMED_EVENT_OF(Name, NetworkEvent)
#define NET_EVENT_IN(Name) ARV_DECLARE_NAMED_EVENT_OF(Name, NetworkEvent)
#define NET_EVENT_LOGIN(Name) ARV_DECLARE_EVENT(Name)
#include "net/events/NetEventTypes.def"

// Registers the 334 network types that are creatable by name in aRegistry,
// in their start-up order; a name already present keeps its first creator.
// The first step of the server call bindings' start-up registration, which
// binds no server call before this has returned. Main thread, once.
void RegisterNetworkEventTypes(EventTypeRegistry& aRegistry = EventTypeRegistry::GetInstance());
