// The script game events: the argument functions that turn each event type of
// GameEvents.def into the Lua call of a bound function, and the registration
// of the names in the scripted windows' creator table.
//
// Every call passes the subscribing GUI window first, then the row's fields;
// the function's result is ignored. Wide texts arrive in Lua as UTF-8, narrow
// texts as they are. A Lua error leaves as CEGUI::ScriptException (the
// handler drops it); the Lua stack is restored either way.
//
// Events whose first field is an entity id ("UnitEffectsUpdate",
// "UnitEffectsTooltipsUpdate", "StatUpdated", "PropertyUpdated",
// "UnitStealth", "LevelChanged") call once per unit bound to the entity, in
// ascending unit number, and not at all when none is; a failing call ends the
// event's delivery to that window. The units are read before the first call:
// a function that unbinds itself is still called for the remaining units.
//
// "UnitCombat" binds the units EffectSource (30) and EffectTarget (31) to the
// combatants for the call and unbinds both afterwards, also when it fails.
// Game thread only.
#pragma once

#include "events/CommandEvents.h"
#include "events/EntityEvents.h"
#include "events/FrameworkEvents.h"
#include "events/InputEvents.h"
#include "events/UIEvents.h"
#include "net/events/NetworkEvents.h"
#include "ui/script/ARVScriptedWindow.h"
#include "ui/script/ScriptTypes.h"

#include <string>

#define ARV_GAME_EVENT_DECLARE(aType) \
    void FireGameEvent(VirtualMachine& aMachine, CEGUI::Window* aWindow, const VirtualMachine::Handle& aFunction, \
                       const aType& aEvent);
#define GAME_EVENT(aName, aType) ARV_GAME_EVENT_DECLARE(aType)
#define GAME_MODULE_EVENT(aName, aType) ARV_GAME_EVENT_DECLARE(aType)
#include "ui/script/GameEvents.def"
#undef ARV_GAME_EVENT_DECLARE

namespace ARVScript
{
    // The two-letter text of an archetype code: 1 "So", 2 "Co", 3 "Sc",
    // 4 "Ar", 5 "Ve", 6 "Se", 7 "Dm", 8 "Dv", any other "Unk".
    const char* getArchetypeAbbreviation(int aArchetype);

    // Enters every row of GameEvents.def into
    // ScriptedWindow::getGameEventCreators(); repeated calls change nothing.
    // Start-up runs it before the interface makes its Lua state, whose
    // "Events" table is made from the names.
    void registerGameEvents();
}
