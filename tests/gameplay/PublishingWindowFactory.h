// The interface manager leaves its "Events" table empty; these tests fill
// it, from the registered game events, before the first window of a state is
// made, so that the chat window's script can bind its game event.
#pragma once

#include "ui/script/ARVScriptedWindow.h"
#include "ui/script/ScriptTypes.h"
#include "ui/script/ScriptedWindow.h"
#include "ui/script/VirtualMachine.h"

#include <deque>
#include <string>

namespace ChatTest
{
    inline GameWindow* PublishingFactory(InterfaceModule* aOwner, VirtualMachine* aMachine, const CEGUI::String& aLayout,
                                         const CEGUI::String& aPrefix)
    {
        static std::deque<UIGameEvent> events;
        lua_State* state = aMachine->mState;
        lua_getglobal(state, "Events");
        lua_pushnil(state);
        const bool empty = lua_istable(state, -2) && lua_next(state, -2) == 0;
        if (!empty)
            lua_pop(state, 2);
        if (empty)
        {
            for (const std::string& name : ScriptedWindow::getGameEventNames())
            {
                UIGameEvent& event = events.emplace_back();
                event.mName = name;
                lua_pushstring(state, name.c_str());
                aMachine->pushObject(&event);
                lua_rawset(state, -3);
            }
            lua_pop(state, 1);
        }
        return createARVScriptedWindow(aOwner, aMachine, aLayout, aPrefix);
    }
}
