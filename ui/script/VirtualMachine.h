// The Lua script interface: the one Lua 5.1 state the user interface runs in.
//
// The user-interface manager owns the one VirtualMachine; scripted windows
// call their handlers through it, game-event handlers marshal event fields
// with it and the script functions build their result tables with it. Every
// Lua object lives on the scalable allocator. Game thread only: no locks,
// plain reference counts.
//
// Errors: a Lua error met by a call, a file or a dotted-path lookup leaves as
// CEGUI::ScriptException, always with the Lua stack back where it was. No C++
// exception crosses a Lua frame the other way: functions exposed to Lua go
// through ScriptGuard.h, which turns an exception into a Lua error once the
// function's C++ locals are gone.
#pragma once

#include "common/DRXCountedBase.h"

#include <lua.hpp>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

class ScriptedView;

class VirtualMachine
{
public:
    // A Lua value kept alive in the registry for as long as a handle holds it.
    // Must be released before its state is closed.
    class ObjectRef : public DRX::CountedBaseTempl<int, DRX::Detail::DefaultCountTypeTraits<int, int>>
    {
    public:
        // Pops the value on top of aState's stack into a new registry slot.
        explicit ObjectRef(lua_State* aState);
        ~ObjectRef() override;
        ObjectRef(const ObjectRef&) = delete;
        ObjectRef& operator=(const ObjectRef&) = delete;
        // From the scalable allocator; failure throws "scalable_malloc failed".
        static void* operator new(std::size_t aSize);
        static void operator delete(void* aBlock);

        lua_State* state() const { return mState; }
        int index() const { return mIndex; }
        // Pushes the referenced value.
        void push() const { lua_rawgeti(mState, LUA_REGISTRYINDEX, mIndex); }

    private:
        lua_State* mState;
        int mIndex;
    };
    using Handle = DRX::RefCountedObj<ObjectRef>;

    // Records the stack top; restores it on destruction, so every way out of
    // an operation leaves the stack as it found it.
    class StackGuard
    {
    public:
        explicit StackGuard(lua_State* aState) : mState(aState), mTop(lua_gettop(aState)) {}
        ~StackGuard() { restore(); }
        StackGuard(const StackGuard&) = delete;
        StackGuard& operator=(const StackGuard&) = delete;

        void restore() const { lua_settop(mState, mTop); }
        int count() const { return lua_gettop(mState) - mTop; }
        int top() const { return mTop; }

    private:
        lua_State* mState;
        int mTop;
    };

    // Opens the standard libraries, then the script package.
    VirtualMachine();
    ~VirtualMachine();
    VirtualMachine(const VirtualMachine&) = delete;
    VirtualMachine& operator=(const VirtualMachine&) = delete;

    // The Lua allocation function: every block on the scalable allocator.
    static void* allocate(void* aUserData, void* aBlock, std::size_t aOldSize, std::size_t aNewSize);

    // Calls the referenced function with the arguments; false only when it
    // returned the boolean false. A Lua error throws CEGUI::ScriptException.
    template <class... Args>
    bool call(const Handle& aFunction, const Args&... aArgs)
    {
        StackGuard guard(mState);
        aFunction->push();
        (pushArgument(aArgs), ...);
        return protectedCall(guard);
    }
    // Calls the function just above the guard's top with everything pushed
    // after it.
    bool protectedCall(const StackGuard& aGuard);

    // Loads and runs a Lua file; a load or run error throws.
    void runFile(const std::string& aPath);
    // Runs a piece of Lua and describes what it returned (or its error);
    // never throws for Lua errors.
    std::string executeString(const std::string& aSource);
    // Resolves "a.b.c" to a function, inside a protected call (the tables'
    // metamethods are honoured); a failed lookup throws.
    Handle getFunction(const std::string& aPath);
    // Throws the script exception for the error value on top of the stack.
    [[noreturn]] void raiseError();

    Handle newTable();
    Handle newList();
    template <class T>
    void setField(const Handle& aTable, const std::string& aName, const T& aValue)
    {
        StackGuard guard(mState);
        aTable->push();
        lua_pushlstring(mState, aName.data(), aName.size());
        pushArgument(aValue);
        lua_rawset(mState, -3);
    }
    template <class T>
    void setIndex(const Handle& aTable, int aIndex, const T& aValue)
    {
        StackGuard guard(mState);
        aTable->push();
        pushArgument(aValue);
        lua_rawseti(mState, -2, aIndex);
    }
    void append(const Handle& aList, const Handle& aValue);

    void pushInteger(int aValue) { lua_pushinteger(mState, aValue); }
    void pushNumber(float aValue) { lua_pushnumber(mState, static_cast<lua_Number>(aValue)); }
    void pushBoolean(bool aValue) { lua_pushboolean(mState, aValue ? 1 : 0); }
    void pushNil() { lua_pushnil(mState); }
    void pushString(const char* aText) { lua_pushstring(mState, aText); }
    // The characters up to the first NUL.
    void pushString(const std::string& aText) { lua_pushstring(mState, aText.c_str()); }
    void pushRef(const Handle& aRef) { aRef->push(); }
    // The object as the script user type of its run-time class (its static
    // class when that one is not registered), nil for null.
    template <class T>
        requires std::is_class_v<T>
    void pushObject(T* aObject)
    {
        if (aObject == nullptr)
            lua_pushnil(mState);
        else
            pushUserType(const_cast<std::remove_const_t<T>*>(aObject), typeid(*aObject).name(), typeid(T).name());
    }
    // The object under aTypeName, owned by Lua from now on.
    void pushOwnedObject(const char* aTypeName, void* aObject);
    void rawGetIndex(int aStackIndex, int aIndex) { lua_rawgeti(mState, aStackIndex, aIndex); }
    int length(int aStackIndex) { return static_cast<int>(lua_objlen(mState, aStackIndex)); }
    void storeField() { lua_rawset(mState, -3); lua_pop(mState, 1); }
    void appendTop();
    // Raw accesses: a module's metatable on the globals (a strict mode that
    // refuses new names) never runs outside a protected call.
    void getGlobal(const char* aName)
    {
        lua_pushstring(mState, aName);
        lua_rawget(mState, LUA_GLOBALSINDEX);
    }
    // Pops the value on top into the global aName.
    void setGlobal(const char* aName)
    {
        lua_pushstring(mState, aName);
        lua_insert(mState, -2);
        lua_rawset(mState, LUA_GLOBALSINDEX);
    }
    void newGlobalTable(const char* aName);
    int toInteger();
    void close();

    void describeValue(std::ostream& aOut, int aIndex, const std::string& aPrefix);
    // Lua source that reads back to the same value: strings with Lua's own
    // escaping, numbers exact, tables already being written (cycles) and
    // values without a literal as nil, pairs whose key has no literal left out.
    void serializeValue(std::ostream& aOut, int aIndex);
    void serializeGlobal(std::ostream& aOut, const std::string& aName);

    // Reads a saved-variables file back: text only (a precompiled chunk is
    // refused), run in an empty environment with a bounded instruction count,
    // and only the names asked for are copied into the globals, all or none.
    // A refused or failing file changes nothing and is logged; false then.
    bool loadSavedVariables(const std::string& aPath, const std::vector<std::string>& aNames);

    lua_State* mState;

private:
    template <class T>
    void pushArgument(const T& aValue)
    {
        using V = std::decay_t<T>;
        if constexpr (std::is_same_v<V, bool>)
            pushBoolean(aValue);
        else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>)
            lua_pushnumber(mState, static_cast<lua_Number>(aValue));
        else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>)
            lua_pushinteger(mState, static_cast<lua_Integer>(static_cast<std::int32_t>(aValue)));
        else if constexpr (std::is_same_v<V, std::string>)
            pushString(aValue);
        else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>)
            lua_pushstring(mState, aValue);
        else if constexpr (std::is_same_v<V, Handle>)
            aValue->push();
        else if constexpr (std::is_same_v<V, ScriptedView*>)
            pushUserType(aValue, "ScriptedView", "ScriptedView");
        else if constexpr (std::is_pointer_v<V> && std::is_class_v<std::remove_pointer_t<V>>)
            pushObject(aValue);
        else
            static_assert(!sizeof(V), "no Lua form for this argument type");
    }
    void pushUserType(void* aObject, const char* aRunTimeName, const char* aStaticName);
    void describe(std::ostream& aOut, int aIndex, const std::string& aPrefix, std::vector<const void*>& aOpen);
    void serialize(std::ostream& aOut, int aIndex, std::vector<const void*>& aOpen);
};
