/*
 * Expands one event list twice, into definitions and then into registrations.
 */
#include "events/FrameworkEvents.h"

#define FRAMEWORK_EVENT(Name) ARV_DEFINE_EVENT(Name)
#define FRAMEWORK_EVENT_CODE(Name) ARV_DEFINE_EVENT(Name)
#include "events/FrameworkEvents.def"

void RegisterPropertyEvents(EventTypeRegistry& aRegistry)
{
#define FRAMEWORK_EVENT(Name) ARV_REGISTER_EVENT(Name, aRegistry)
// Empty, so these rows are defined above but get no registry entry here.
#define FRAMEWORK_EVENT_CODE(Name)
#include "events/FrameworkEvents.def"
}
