#include "events/CommandEvents.h"

#define COMMAND_EVENT(Name) ARV_DEFINE_EVENT(Name)
#include "events/CommandEvents.def"

void registerCommandEventTypes()
{
    registerCommandEventTypes(EventTypeRegistry::GetInstance());
}

void registerCommandEventTypes(EventTypeRegistry& aRegistry)
{
#define COMMAND_EVENT(Name) RegisterEventType<Name>(#Name, aRegistry);
#include "events/CommandEvents.def"
}
