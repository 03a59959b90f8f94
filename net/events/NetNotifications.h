// The plain network notifications (Event_Net_Connected, Event_Net_Disconnected,
// Event_Net_ProxyData, Event_Net_GetProtocolDigest). They are defined once
// with the event framework's payloads, because the net driver, which sits
// below the network event types, queues them.
#pragma once

#include "events/ConnectionEvents.h"
