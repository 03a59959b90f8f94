/*
 * Wraps C functions in a closure that turns C++ exceptions into Lua errors, and walks tables to
 * put such closures in place of the bare functions. The original function pointer travels as bytes
 * in a userdata, the closure's single upvalue, which GuardedCall reads back on each call. Because
 * the closures share one C function, its address alone tells guarded from unguarded, and a second
 * walk wraps nothing twice.
 */
#include "ui/script/ScriptGuard.h"

#include <CEGUI/Exceptions.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace
{
    // Long texts are cut: the Lua error is a message, not a dump.
    constexpr std::size_t MessageCapacity = 512;

    int GuardedCall(lua_State* aState)
    {
        lua_CFunction function = nullptr;
        std::memcpy(&function, lua_touserdata(aState, lua_upvalueindex(1)), sizeof function);
        // A plain array, since lua_error jumps out of this frame without running destructors; a
        // std::string here would leak.
        char message[MessageCapacity];
        message[0] = '\0';
        bool failed = false;
        int results = 0;
        try
        {
            results = function(aState);
        }
        catch (const CEGUI::Exception& exception)
        {
            std::snprintf(message, sizeof message, "Exception of type '%s' was thrown\nMessage: %s",
                          exception.getName().c_str(), exception.getMessage().c_str());
            failed = true;
        }
        catch (const std::exception& exception)
        {
            std::snprintf(message, sizeof message, "%s", exception.what());
            failed = true;
        }
        catch (...)
        {
            std::snprintf(message, sizeof message, "unknown exception");
            failed = true;
        }
        if (failed)
        {
            // Lua copies the text, so the buffer may vanish with the jump; lua_error does not
            // return.
            lua_pushstring(aState, message);
            return lua_error(aState);
        }
        return results;
    }

    // aIndex must be absolute, as the pushes below would shift a relative one. The seen list ends
    // cycles, such as a globals table that holds itself as _G.
    void GuardTable(lua_State* aState, int aIndex, std::vector<const void*>& aSeen)
    {
        const void* table = lua_topointer(aState, aIndex);
        for (const void* seen : aSeen)
            if (seen == table)
                return;
        aSeen.push_back(table);

        lua_pushnil(aState);
        while (lua_next(aState, aIndex) != 0)
        {
            // The type is tested first because lua_tostring turns a number key into a string in
            // place, which would confuse lua_next.
            const bool named = lua_type(aState, -2) == LUA_TSTRING;
            const char* key = named ? lua_tostring(aState, -2) : "";
            const bool runTime = named && key[0] == '_' && key[1] == '_';
            if (!runTime && lua_iscfunction(aState, -1) && !ARVScript::isGuarded(aState, -1))
            {
                lua_CFunction function = lua_tocfunction(aState, -1);
                lua_pushvalue(aState, -2);
                ARVScript::pushGuarded(aState, function);
                // Replacing the value of an existing key keeps lua_next valid.
                lua_rawset(aState, aIndex);
            }
            else if (!runTime && lua_istable(aState, -1))
                GuardTable(aState, lua_gettop(aState), aSeen);
            lua_pop(aState, 1);
        }
        if (lua_getmetatable(aState, aIndex) != 0)
        {
            GuardTable(aState, lua_gettop(aState), aSeen);
            lua_pop(aState, 1);
        }
    }
}

namespace ARVScript
{
    void pushGuarded(lua_State* aState, lua_CFunction aFunction)
    {
        std::memcpy(lua_newuserdata(aState, sizeof aFunction), &aFunction, sizeof aFunction);
        lua_pushcclosure(aState, &GuardedCall, 1);
    }

    bool isGuarded(lua_State* aState, int aIndex)
    {
        return lua_tocfunction(aState, aIndex) == &GuardedCall;
    }

    void guardFunctions(lua_State* aState, int aIndex)
    {
        std::vector<const void*> seen;
        // Relative indices become absolute: with five values on the stack, -1 becomes 5 - 1 + 1 =
        // 5. Pseudo-indices, at or below LUA_REGISTRYINDEX, stay as they are.
        GuardTable(aState, aIndex < 0 && aIndex > LUA_REGISTRYINDEX ? lua_gettop(aState) + aIndex + 1 : aIndex, seen);
    }
}
