// The command event classes (CommandEvents.def) and their registration.
#pragma once

#include "events/EventFamily.h"

#define COMMAND_EVENT(Name) ARV_DECLARE_EVENT(Name)
#include "commands/events/CommandEvents.def"

// Registers every command event type in aRegistry under its class name.
// Called once by start-up, before the framework's and the network's types.
void RegisterCommandEvents(EventTypeRegistry& aRegistry = EventTypeRegistry::GetInstance());
