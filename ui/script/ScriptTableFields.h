// Fields of the result table on top of the Lua stack, as the script
// functions build them: texts in UTF-8, integers, numbers and booleans.
#pragma once

#include "common/DRXString.h"

#include <cstdint>
#include <string>

extern "C"
{
#include <lua.h>
}

namespace ARVScript
{
    inline void SetString(lua_State* aState, const char* aName, const std::wstring& aValue)
    {
        const std::string text = DRX::narrow(aValue);
        lua_pushlstring(aState, text.data(), text.size());
        lua_setfield(aState, -2, aName);
    }
    // A narrow text that is UTF-8 already (the server's).
    inline void SetString(lua_State* aState, const char* aName, const std::string& aValue)
    {
        lua_pushlstring(aState, aValue.data(), aValue.size());
        lua_setfield(aState, -2, aName);
    }
    inline void SetInteger(lua_State* aState, const char* aName, std::int64_t aValue)
    {
        lua_pushinteger(aState, static_cast<lua_Integer>(aValue));
        lua_setfield(aState, -2, aName);
    }
    inline void SetNumber(lua_State* aState, const char* aName, double aValue)
    {
        lua_pushnumber(aState, static_cast<lua_Number>(aValue));
        lua_setfield(aState, -2, aName);
    }
    inline void SetBoolean(lua_State* aState, const char* aName, bool aValue)
    {
        lua_pushboolean(aState, aValue ? 1 : 0);
        lua_setfield(aState, -2, aName);
    }
}
