// The boundary between Lua and C++ (no C++ exception crosses a Lua frame).
//
// Lua 5.1 here is the C build: its errors are long jumps, which must never
// pass a C++ frame with live objects, and a C++ exception must never pass a
// Lua frame. Every C function the program exposes to Lua therefore runs
// inside GuardedCall: an exception that leaves the function is caught there,
// its message copied, and the Lua error raised only after the handler has
// ended, so the function's C++ locals are destroyed by the unwinding and the
// exception object is gone before Lua jumps.
#pragma once

#include <lua.hpp>

namespace ARVScript
{
    // Pushes aFunction wrapped in the guard.
    void pushGuarded(lua_State* aState, lua_CFunction aFunction);
    // Replaces every C function reachable from the table at aIndex (its
    // fields, nested tables and their metatables, the ".get", ".set" and
    // ".call" tables of tolua++ classes) by its guarded form. Metamethods of
    // the tolua++ run time ("__" names) are left: they only forward to the
    // functions that are guarded here.
    void guardFunctions(lua_State* aState, int aIndex);
    // True when the value at aIndex is a guarded function.
    bool isGuarded(lua_State* aState, int aIndex);
}

#include <cstdio>
#include <limits>
#include <stdexcept>

namespace ARVScript
{
    // An error whose text reaches Lua as it stands.
    class LuaError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // The number argument aIndex (aDefault when absent) as the integer type
    // T, its fraction dropped. A number outside T's range (NaN included)
    // throws LuaError: a cast would be undefined behaviour. Called by the
    // generated wrappers, inside the guard.
    template <class T>
    T toIntegerArgument(lua_State* aState, int aIndex, lua_Number aDefault)
    {
        const lua_Number value = lua_gettop(aState) < aIndex ? aDefault : lua_tonumber(aState, aIndex);
        // Bounds one past each end, exact in a double for 32-bit types.
        constexpr lua_Number below = static_cast<lua_Number>(std::numeric_limits<T>::min()) - 1.0;
        constexpr lua_Number above = static_cast<lua_Number>(std::numeric_limits<T>::max()) + 1.0;
        if (value > below && value < above)
            return static_cast<T>(value);
        char message[96];
        std::snprintf(message, sizeof message, "bad argument #%d (%.17g is outside the range of an %s)", aIndex, value,
                      std::numeric_limits<T>::is_signed ? "int" : "unsigned int");
        throw LuaError(message);
    }

    // A script's 1-based position as a 0-based one; -1 for positions below 1
    // (compared first: INT_MIN - 1 would overflow).
    constexpr int zeroBased(int aPosition) { return aPosition >= 1 ? aPosition - 1 : -1; }

    // The number argument aIndex (aDefault when absent) as a float. A finite
    // number beyond a float's range throws LuaError, as the conversion would
    // be undefined; NaN and the infinities pass as they are.
    inline float toFloatArgument(lua_State* aState, int aIndex, lua_Number aDefault)
    {
        const lua_Number value = lua_gettop(aState) < aIndex ? aDefault : lua_tonumber(aState, aIndex);
        constexpr lua_Number largest = std::numeric_limits<float>::max();
        if (!(value > largest || value < -largest))
            return static_cast<float>(value);
        if (value == std::numeric_limits<lua_Number>::infinity() || value == -std::numeric_limits<lua_Number>::infinity())
            return static_cast<float>(value);
        char message[96];
        std::snprintf(message, sizeof message, "bad argument #%d (%.17g is outside the range of a float)", aIndex, value);
        throw LuaError(message);
    }
}
