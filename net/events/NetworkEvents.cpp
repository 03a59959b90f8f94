/*
 * Expands the event rows into class definitions and the registration rows into registry calls,
 * made in row order.
 */
#include "net/events/NetworkEvents.h"

#define NET_EVENT_OUT(Name) ARV_DEFINE_NAMED_EVENT(Name)
#define NET_EVENT_IN(Name) ARV_DEFINE_NAMED_EVENT(Name)
#define NET_EVENT_LOGIN(Name) ARV_DEFINE_EVENT(Name)
#include "net/events/NetEventTypes.def"

void RegisterNetworkEventTypes(EventTypeRegistry& aRegistry)
{
#define NET_EVENT_REGISTER(Name) ARV_REGISTER_EVENT(Name, aRegistry)
#include "net/events/NetEventRegistrations.def"
}
