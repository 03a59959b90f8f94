/*
 * Expands CommandEvents.def twice: into the event definitions, then into one registration per
 * listed event.
 */
#include "commands/events/CommandEvents.h"

#define COMMAND_EVENT(Name) ARV_DEFINE_EVENT(Name)
#include "commands/events/CommandEvents.def"

void RegisterCommandEvents(EventTypeRegistry& aRegistry)
{
#define COMMAND_EVENT(Name) ARV_REGISTER_EVENT(Name, aRegistry)
#include "commands/events/CommandEvents.def"
}
