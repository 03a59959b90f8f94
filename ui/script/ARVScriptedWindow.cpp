/*
 * Supplies the scripted windows that layouts are built from and puts the game events into the Lua
 * table that scripts bind them through. The factory registers the window types, then fills the
 * table if there is a machine, and constructs the window last, so both are in place beforehand.
 */
#include "ui/script/ARVScriptedWindow.h"

#include "ui/script/ScriptTypes.h"
#include "ui/script/WidgetExtensions.h"

#include <map>
#include <string>

// The handles live for the process: a script may keep one.
void PublishGameEvents(VirtualMachine& aMachine)
{
    // Lua receives pointers into this map; its nodes stay put when later names are added.
    static std::map<std::string, UIGameEvent> handles;
    lua_State* state = aMachine.mState;
    const VirtualMachine::StackGuard guard(state);
    aMachine.getGlobal("Events");
    if (!lua_istable(state, -1))
        return;
    for (const std::string& name : ScriptedWindow::getGameEventNames())
    {
        lua_pushstring(state, name.c_str());
        // Raw access keeps metamethods out of the lookup. The table lies under the name, hence -2
        // here and -3 once a value is on top.
        lua_rawget(state, -2);
        const bool present = !lua_isnil(state, -1);
        lua_pop(state, 1);
        if (present)
            continue;
        UIGameEvent& handle = handles[name];
        handle.mName = name;
        lua_pushstring(state, name.c_str());
        aMachine.pushObject(&handle);
        lua_rawset(state, -3);
    }
}

ARVScriptedWindow::ARVScriptedWindow(InterfaceModule* aOwner, const CEGUI::String& aLayoutFile,
                                     const CEGUI::String& aNamePrefix, VirtualMachine* aMachine)
    : ScriptedWindow(aOwner, aLayoutFile, aNamePrefix, aMachine)
{
}

ARVScriptedWindow::~ARVScriptedWindow() = default;

GameWindow* createARVScriptedWindow(InterfaceModule* aOwner, VirtualMachine* aMachine, const CEGUI::String& aLayoutFile,
                                    const CEGUI::String& aNamePrefix)
{
    // The game's window types must exist before a layout names them.
    ARVScript::RegisterWindowTypes();
    if (aMachine != nullptr)
        PublishGameEvents(*aMachine);
    return new ARVScriptedWindow(aOwner, aLayoutFile, aNamePrefix, aMachine);
}

GameWindowFactory& GameWindowFactorySlot()
{
    static GameWindowFactory factory = nullptr;
    return factory;
}
