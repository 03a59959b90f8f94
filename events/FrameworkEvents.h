// The property-bag event classes of the event framework (FrameworkEvents.def)
// and their registration.
#pragma once

#include "events/EventFamily.h"

#define FRAMEWORK_EVENT(Name) ARV_DECLARE_EVENT(Name)
#define FRAMEWORK_EVENT_CODE(Name) ARV_DECLARE_EVENT(Name)
#include "events/FrameworkEvents.def"

// Registers the framework's creatable types ("Event_Property_SctTextLevel",
// "Event_Property_AppearanceLogging", "Event_Property_ShowNames") in
// aRegistry. Called once by start-up, just after the engine object is
// initialised, after the command event types and before the network event
// types.
void RegisterPropertyEvents(EventTypeRegistry& aRegistry = EventTypeRegistry::GetInstance());
