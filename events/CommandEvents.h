// Command event types: the key actions, editor commands and slash commands
// that travel through the hub as property-bag events (CommandEvents.def, one
// row per class), and the start-up step that makes them creatable by name.
//
// Who creates them: the text-command manager (commands/) makes the event a
// typed slash command names, the bindable actions (input/) the action event
// of a pressed key, both through EventTypeRegistry::Create with the class
// name; each is queued owned (commands) or delivered at once and deleted
// (actions). No class adds data: what an event carries is in its properties.
// They live with the hub, below every folder that makes or hears them
// (entities, input, commands, the interface). Main thread only.
#pragma once

#include "events/EventFamily.h"

#include <string>

#define COMMAND_EVENT(Name) ARV_DECLARE_EVENT(Name)
#include "events/CommandEvents.def"

// The creator of E that the registry stores for every type made by name: a
// new default-constructed E (empty tree, no subject), owned by the caller.
// It is the event framework's one creator, under the name command code uses.
template <class E>
    requires std::derived_from<E, DRX::SubjectEvent<void>>
inline constexpr EventTypeRegistry::Creator CreateEventInstance = &CreateEventOfType<E>;

// Enters (a copy of aName, CreateEventInstance<E>) into aRegistry; a name
// already there keeps its first creator, silently.
template <class E>
    requires std::derived_from<E, DRX::SubjectEvent<void>>
void RegisterEventType(const std::string& aName, EventTypeRegistry& aRegistry)
{
    EventTypeRegistry::Register<E>(aName, aRegistry);
}

// Registers every command event type under its class name, in the rows'
// order: the 16 key actions, the 29 editor commands, the 216 slash commands.
// Called once, first thing after the engine object is initialised, before the
// property and network types and before "InternalSlashCommands.xml" loads.
void registerCommandEventTypes();
// The same into another registry (tests).
void registerCommandEventTypes(EventTypeRegistry& aRegistry);
