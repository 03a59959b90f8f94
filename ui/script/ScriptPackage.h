// The script package: everything the interface's scripts see of the GUI
// library and the game, opened into a Lua state in one call.
//
// Two halves: CEGUI's own Lua binding of its classes (the table CEGUI), and
// the game's package generated with tolua++ from package/*.pkg (additions to
// the GUI classes, "ExternalWindow", Vector3, the constant tables and the
// handles of game events, slash commands and actions). Every user type is
// also recorded under its C++ run-time type name, so an object pushed by its
// dynamic class answers that class's members. Every C function of both halves
// runs behind the exception guard of ScriptGuard.h.
#pragma once

struct lua_State;

// Once per state, after the standard libraries; returns 1.
int tolua_ScriptInterface_open(lua_State* aState);
