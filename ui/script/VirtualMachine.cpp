/*
 * Runs the interface's Lua state: creating and closing it, calling functions in it, loading
 * scripts into it, and turning its values into text. An operation takes a StackGuard, works on the
 * Lua stack and lets the guard put the top back, also when raiseError turns a Lua error into a C++
 * exception. Values that must outlive the stack move into registry slots held by handles, which
 * have to be released before close. Two recursive writers share a list of open tables to stop at
 * cycles: one describes values for a reader, the other writes Lua source. loadSavedVariables reads
 * such source back under limits on size, instructions and memory.
 */
#include "ui/script/VirtualMachine.h"

#include "common/DRXScalableMalloc.h"
#include "platform/engine/UnFileRead.h"
#include "ui/script/ScriptLog.h"
#include "ui/script/ScriptPackage.h"

#include <CEGUI/Exceptions.h>
#include <tbb/scalable_allocator.h>
#include <tolua++.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <ostream>
#include <sstream>

namespace ARVScript
{
    // The logger pointer is allocated once and not deleted, so logging still works while static
    // objects are being destroyed at exit.
    const log4cxx::LoggerPtr& log()
    {
        static const auto* logger = new log4cxx::LoggerPtr(log4cxx::Logger::getLogger("arv.ui.script"));
        return *logger;
    }
}

namespace
{
    // A saved-variables file is a few assignments; a file that runs longer
    // than this many Lua instructions is not one (a tampered loop).
    constexpr int SavedVariablesInstructionLimit = 10'000'000;

    // Nor does it need more memory than this (the largest saved file, a few
    // times over for its tables): a few hundred instructions of string
    // doubling would otherwise take gigabytes.
    constexpr std::size_t SavedVariablesMemoryBudget = 64u << 20;
    // A saved-variables file or an interface script larger than this is
    // refused unread: the sample interface's largest is a few kilobytes.
    constexpr std::size_t MaxScriptFileBytes = 16u << 20;

    // The state's allocator while a saved-variables file runs: what the state
    // holds beyond what it held at the start may not grow past the budget.
    struct MemoryBudget
    {
        // The allocator and user data found in the state; each granted request is passed on to
        // them, and they are put back after the run.
        lua_Alloc mAllocate = nullptr;
        void* mUserData = nullptr;
        // Net growth in bytes since the run began. It stays between 0 and the budget, which the
        // subtraction in the check relies on.
        std::size_t mUsed = 0;
        // Tells a refusal by the budget from other errors of the chunk when the failure is logged.
        bool mExceeded = false;
    };

    // Counts each growth and shrinkage, then forwards the request. Blocks older than the run pass
    // through here too, so a shrink is clamped at zero: with 100 bytes counted, freeing an old
    // block of 4096 takes off 100, not 4096, and the unsigned count does not wrap.
    void* AllocateWithinBudget(void* aBudget, void* aBlock, std::size_t aOldSize, std::size_t aNewSize)
    {
        auto& budget = *static_cast<MemoryBudget*>(aBudget);
        // Lua passes the old size of every block it frees or resizes, and
        // an old size of an unrelated meaning (a type) when aBlock is null.
        const std::size_t oldSize = aBlock != nullptr ? aOldSize : 0;
        if (aNewSize > oldSize)
        {
            // Compared with what is left rather than by adding to mUsed, so a huge request cannot
            // overflow the sum. With 60 MiB used of 64, growing a block from 1 to 6 MiB asks for 5
            // where 4 remain, and is refused.
            if (aNewSize - oldSize > SavedVariablesMemoryBudget - budget.mUsed)
            {
                budget.mExceeded = true;
                return nullptr; // Lua raises its memory error in the chunk
            }
            budget.mUsed += aNewSize - oldSize;
        }
        else
            budget.mUsed -= std::min(budget.mUsed, oldSize - aNewSize);
        // The old size goes on exactly as Lua gave it; the zero put in for null blocks serves the
        // count alone.
        return budget.mAllocate(budget.mUserData, aBlock, aOldSize, aNewSize);
    }

    // The count hook, first called once the limit is reached. luaL_error does not return: it
    // unwinds to the lua_pcall that runs the chunk, so that call reports a failure.
    void StopRunawayChunk(lua_State* aState, lua_Debug*)
    {
        luaL_error(aState, "saved variables ran past %d instructions", SavedVariablesInstructionLimit);
    }

    // Lua calls this for an error outside any protected call, then ends the
    // process; the message must reach the log first.
    int LogPanic(lua_State* aState)
    {
        // Null when the error value is neither a string nor a number, such as a table.
        const char* message = lua_tostring(aState, -1);
        DRX_LOG_FATAL(ARVScript::log(), "Unprotected error in the interface's Lua state: "
                                            << (message != nullptr ? message : "(no message)"));
        return 0;
    }

    // Resolves the dotted path (argument 1) from the globals; runs under
    // lua_pcall, so it holds no C++ object while Lua may raise.
    int LookUpPath(lua_State* aState)
    {
        // For "a.b.c" it fetches a from the globals, then b from a and c from b, each left on the
        // stack above the one before. The plain gets honour __index, which may run Lua code and
        // raise.
        std::size_t length = 0;
        const char* path = lua_tolstring(aState, 1, &length);
        const char* end = path + length;
        const char* segment = path;
        const char* dot = std::find(segment, end, '.');
        lua_pushlstring(aState, segment, static_cast<std::size_t>(dot - segment));
        lua_gettable(aState, LUA_GLOBALSINDEX);
        while (dot != end)
        {
            segment = dot + 1;
            dot = std::find(segment, end, '.');
            // The message names the segment that was wanted, not the one at fault: if a is a
            // number, "a.b" reports that 'b' cannot be retrieved.
            if (!lua_istable(aState, -1))
            {
                lua_pushstring(aState, "Cannot retrieve '");
                lua_pushlstring(aState, segment, static_cast<std::size_t>(dot - segment));
                lua_pushstring(aState, "' because the previous item was not a table.");
                lua_concat(aState, 3);
                return lua_error(aState);
            }
            lua_pushlstring(aState, segment, static_cast<std::size_t>(dot - segment));
            lua_gettable(aState, -2);
        }
        if (!lua_isfunction(aState, -1))
        {
            lua_pushstring(aState, "Object at: ");
            lua_pushvalue(aState, 1);
            lua_pushstring(aState, " is not a function.");
            lua_concat(aState, 3);
            return lua_error(aState);
        }
        // Returns the top value alone; the tables passed on the way are dropped with this call's
        // stack frame.
        return 1;
    }

    // The first byte decides because Lua's own loader uses the same test to choose between its
    // binary reader and its parser. An empty text counts as source.
    bool IsPrecompiled(const std::string& aText)
    {
        return !aText.empty() && aText[0] == LUA_SIGNATURE[0];
    }

    // loadstring for text only: a precompiled chunk can break the state.
    int LoadText(lua_State* aState)
    {
        std::size_t length = 0;
        const char* text = luaL_checklstring(aState, 1, &length);
        // Without a second argument the text itself is the chunk's name, as in the stock
        // loadstring.
        const char* name = luaL_optstring(aState, 2, text);
        if (length > 0 && text[0] == LUA_SIGNATURE[0])
        {
            lua_pushnil(aState);
            lua_pushstring(aState, "a precompiled chunk is not loaded");
            return 2;
        }
        if (luaL_loadbuffer(aState, text, length, name) != 0)
        {
            // Puts nil under the error message, so the caller gets nil and the message as
            // loadstring promises instead of a raised error.
            lua_pushnil(aState);
            lua_insert(aState, -2);
            return 2;
        }
        return 1;
    }

    // Pops the value on top into aTable[aName] with a raw set. aTable must be an absolute or
    // pseudo index, since the pushed name would shift a relative one.
    void SetField(lua_State* aState, int aTable, const char* aName)
    {
        lua_pushstring(aState, aName);
        lua_insert(aState, -2);
        lua_rawset(aState, aTable);
    }

    // Interface modules are files a player can add: their Lua gets no
    // process, file, loader or debug access. What stays of os is the clock
    // and the calendar, of debug the traceback; load and loadfile go, and
    // loadstring takes text only.
    void RestrictLibraries(lua_State* aState)
    {
        const int top = lua_gettop(aState);
        for (const char* name : {"io", "package", "require", "module", "dofile", "loadfile", "load"})
        {
            lua_pushnil(aState);
            SetField(aState, LUA_GLOBALSINDEX, name);
        }
        lua_pushcfunction(aState, &LoadText);
        SetField(aState, LUA_GLOBALSINDEX, "loadstring");

        lua_getglobal(aState, "os");
        const int os = lua_gettop(aState);
        // The kept functions are copied into a new table that replaces the global, so whatever is
        // not named in the list is absent from it.
        lua_newtable(aState);
        const int kept = lua_gettop(aState);
        for (const char* name : {"clock", "date", "difftime", "time"})
        {
            lua_getfield(aState, os, name);
            SetField(aState, kept, name);
        }
        SetField(aState, LUA_GLOBALSINDEX, "os");

        lua_getglobal(aState, "debug");
        const int debug = lua_gettop(aState);
        lua_newtable(aState);
        lua_getfield(aState, debug, "traceback");
        // The function is on top and the new table just under it, hence top minus one, taken as an
        // absolute index before SetField pushes the name.
        SetField(aState, lua_gettop(aState) - 1, "traceback");
        SetField(aState, LUA_GLOBALSINDEX, "debug");
        // Drops the original os and debug tables, which were still on the stack as sources for the
        // copies.
        lua_settop(aState, top);
    }

    // aOpen holds the tables between the root and the current value, compared by identity. Its
    // length is the nesting depth, so a linear search will do.
    bool IsOpen(const std::vector<const void*>& aOpen, const void* aTable)
    {
        return std::find(aOpen.begin(), aOpen.end(), aTable) != aOpen.end();
    }

    // Lua's own quoting (string.format's %q), except that a line break is
    // written as \n so that one saved variable stays on one line.
    void WriteQuoted(std::ostream& aOut, const char* aText, std::size_t aLength)
    {
        aOut << '"';
        for (std::size_t i = 0; i < aLength; ++i)
        {
            const char c = aText[i];
            switch (c)
            {
            case '"': aOut << "\\\""; break;
            case '\\': aOut << "\\\\"; break;
            case '\n': aOut << "\\n"; break;
            case '\r': aOut << "\\r"; break;
            // Three digits, because Lua reads up to three after a backslash: a NUL followed by the
            // character 7 becomes \0007 and reads back as two characters, whereas \07 would be
            // one.
            case '\0': aOut << "\\000"; break;
            default: aOut << c; break;
            }
        }
        aOut << '"';
    }

    // NaN and the infinities have no Lua literal, and printf's nan or inf would read back as a
    // variable name, so they are written as divisions that yield them.
    void WriteNumber(std::ostream& aOut, lua_Number aValue)
    {
        if (std::isnan(aValue))
            aOut << "(0/0)";
        else if (std::isinf(aValue))
            aOut << (aValue > 0 ? "(1/0)" : "(-1/0)");
        else
        {
            // 17 significant digits read back to the same double.
            char text[32];
            // The longest result has 24 characters (sign, 17 digits, point and an exponent such as
            // e-308), which fits the buffer. 0.1 becomes 0.10000000000000001.
            std::snprintf(text, sizeof text, "%.17g", aValue);
            aOut << text;
        }
    }
}

// --- ObjectRef ---------------------------------------------------------------

VirtualMachine::ObjectRef::ObjectRef(lua_State* aState) : mState(aState), mIndex(luaL_ref(aState, LUA_REGISTRYINDEX))
{
}

VirtualMachine::ObjectRef::~ObjectRef()
{
    // A nil value was given no slot of its own: luaL_ref returns LUA_REFNIL for it, which
    // luaL_unref ignores.
    luaL_unref(mState, LUA_REGISTRYINDEX, mIndex);
}

void* VirtualMachine::ObjectRef::operator new(std::size_t aSize)
{
    return DRX::scalableMallocOrThrow(aSize);
}

void VirtualMachine::ObjectRef::operator delete(void* aBlock)
{
    scalable_free(aBlock);
}

// --- life --------------------------------------------------------------------

VirtualMachine::VirtualMachine() : mState(lua_newstate(&VirtualMachine::allocate, nullptr))
{
    if (mState == nullptr)
        throw DRX::ScalableAllocFailure();
    // Set before the libraries are opened, since that work runs outside any protected call and an
    // error there would end the process.
    lua_atpanic(mState, &LogPanic);
    luaL_openlibs(mState);
    tolua_ScriptInterface_open(mState);
    // Has to follow luaL_openlibs, which creates the globals that are removed or replaced here.
    RestrictLibraries(mState);
}

VirtualMachine::~VirtualMachine()
{
    close();
}

void VirtualMachine::close()
{
    // An explicit close may come before the destructor's; the null check makes the second one do
    // nothing. The member is cleared only after lua_close, which still runs the remaining
    // finalizers.
    if (mState != nullptr)
        lua_close(mState);
    mState = nullptr;
}

// Follows Lua's allocator contract: size zero frees and returns null, a null block makes
// scalable_realloc allocate afresh, and a null result for a nonzero size makes Lua raise its
// memory error.
void* VirtualMachine::allocate(void*, void* aBlock, std::size_t, std::size_t aNewSize)
{
    if (aNewSize == 0)
    {
        scalable_free(aBlock);
        return nullptr;
    }
    return scalable_realloc(aBlock, aNewSize);
}

// --- calls -------------------------------------------------------------------

bool VirtualMachine::protectedCall(const StackGuard& aGuard)
{
    // What lies above the guard's top is the function and its arguments. With a top of 3 and a
    // current top of 6 there are three values, so two arguments.
    const int arguments = lua_gettop(mState) - aGuard.top() - 1;
    if (lua_pcall(mState, arguments, 1, 0) != 0)
        raiseError();
    // lua_pcall pads to one result, so a function that returns nothing leaves nil here and counts
    // as true, as do nil and 0; the boolean false alone gives false.
    return !(lua_isboolean(mState, -1) && lua_toboolean(mState, -1) == 0);
}

void VirtualMachine::raiseError()
{
    // The text is copied into the CEGUI string before the throw, because Lua may collect its own
    // string once the guard has popped it.
    const char* text = lua_tostring(mState, -1);
    const CEGUI::String message = text != nullptr ? text : "*unable to retrieve error from virtual machine*";
    // The callers' guards drop the error value while the exception leaves.
    throw CEGUI::ScriptException(message);
}

void VirtualMachine::runFile(const std::string& aPath)
{
    StackGuard guard(mState);
    std::string text;
    std::string reason;
    if (appReadBoundedFile(aPath, MaxScriptFileBytes, text, reason) != EFileRead::Read)
        throw CEGUI::ScriptException("Script file " + CEGUI::String(aPath.c_str()) + " refused: " +
                                     CEGUI::String((reason.empty() ? "it does not exist" : reason).c_str()));
    if (IsPrecompiled(text))
        throw CEGUI::ScriptException("Script file " + CEGUI::String(aPath.c_str()) +
                                     " refused: a precompiled chunk is not run");
    // The leading @ marks the name as a file name, so Lua's messages begin with the path and the
    // line.
    const std::string chunkName = "@" + aPath;
    // Either step leaves its error message on top of the stack, where raiseError expects it.
    // Results of a successful run are dropped by the guard.
    if (luaL_loadbuffer(mState, text.data(), text.size(), chunkName.c_str()) != 0 ||
        lua_pcall(mState, 0, LUA_MULTRET, 0) != 0)
        raiseError();
}

std::string VirtualMachine::executeString(const std::string& aSource)
{
    StackGuard guard(mState);
    // The statuses need no check: a failed load or run leaves its error message on the stack, and
    // the loop describes it as it would a result.
    if (luaL_loadstring(mState, aSource.c_str()) == 0)
        lua_pcall(mState, 0, LUA_MULTRET, 0);
    std::ostringstream out;
    // Goes from the last result to the first: for "return 1, 2" the lines are [-1]2 <number> and
    // [-2]1 <number>. describeValue restores the stack, so the count stays the same throughout.
    for (int index = -1; index >= -guard.count(); --index)
    {
        out << '[' << index << ']';
        describeValue(out, index, std::string());
        out << '\n';
    }
    return out.str();
}

VirtualMachine::Handle VirtualMachine::getFunction(const std::string& aPath)
{
    StackGuard guard(mState);
    lua_pushcfunction(mState, &LookUpPath);
    lua_pushlstring(mState, aPath.data(), aPath.size());
    if (lua_pcall(mState, 1, 1, 0) != 0)
        raiseError();
    // The reference pops the function into the registry, so the handle stays valid after the guard
    // has reset the stack.
    return Handle(new ObjectRef(mState));
}

// --- tables ------------------------------------------------------------------

VirtualMachine::Handle VirtualMachine::newTable()
{
    StackGuard guard(mState);
    lua_createtable(mState, 0, 0);
    // The reference pops the table; should its allocation fail, the guard does.
    return Handle(new ObjectRef(mState));
}

VirtualMachine::Handle VirtualMachine::newList()
{
    return newTable();
}

void VirtualMachine::append(const Handle& aList, const Handle& aValue)
{
    StackGuard guard(mState);
    aList->push();
    aValue->push();
    // The list is at -2 both while its length is read and for the store, which pops the value. An
    // empty list has length 0, so its first element gets index 1.
    lua_rawseti(mState, -2, static_cast<int>(lua_objlen(mState, -2)) + 1);
}

void VirtualMachine::appendTop()
{
    // Expects the list just under the value on top, and removes both.
    lua_rawseti(mState, -2, static_cast<int>(lua_objlen(mState, -2)) + 1);
    lua_pop(mState, 1);
}

void VirtualMachine::newGlobalTable(const char* aName)
{
    lua_newtable(mState);
    setGlobal(aName);
}

int VirtualMachine::toInteger()
{
    // Raises a Lua error for anything but a number, numeric strings included, so the call must
    // come from code running under a protected call. The value stays on the stack.
    luaL_checktype(mState, -1, LUA_TNUMBER);
    return static_cast<int>(lua_tointeger(mState, -1));
}

void VirtualMachine::pushUserType(void* aObject, const char* aRunTimeName, const char* aStaticName)
{
    // The run-time class comes first so that scripts see the most derived type. A name counts as
    // registered when the registry holds a metatable under it; if neither does, nil is pushed.
    for (const char* name : {aRunTimeName, aStaticName})
    {
        luaL_getmetatable(mState, name);
        const bool registered = lua_istable(mState, -1);
        lua_pop(mState, 1);
        if (registered)
        {
            tolua_pushusertype(mState, aObject, name);
            return;
        }
    }
    lua_pushnil(mState);
}

void VirtualMachine::pushOwnedObject(const char* aTypeName, void* aObject)
{
    tolua_pushusertype(mState, aObject, aTypeName);
    // Hands the object to Lua's collector, which will destroy it; C++ code must not delete it
    // afterwards.
    tolua_register_gc(mState, lua_gettop(mState));
}

// --- writers -----------------------------------------------------------------

void VirtualMachine::describeValue(std::ostream& aOut, int aIndex, const std::string& aPrefix)
{
    std::vector<const void*> open;
    describe(aOut, aIndex, aPrefix, open);
}

void VirtualMachine::describe(std::ostream& aOut, int aIndex, const std::string& aPrefix, std::vector<const void*>& aOpen)
{
    StackGuard guard(mState);
    // Makes a relative index absolute, because the pushes below would shift it: with a top of 5,
    // -2 becomes 4. Pseudo-indices, at or below LUA_REGISTRYINDEX, are kept as they are.
    const int index = aIndex < 0 && aIndex > LUA_REGISTRYINDEX ? lua_gettop(mState) + aIndex + 1 : aIndex;
    aOut << aPrefix;
    switch (lua_type(mState, index))
    {
    case LUA_TBOOLEAN: aOut << (lua_toboolean(mState, index) != 0 ? "true" : "false"); break;
    case LUA_TLIGHTUSERDATA:
    case LUA_TUSERDATA:
    case LUA_TTHREAD: aOut << "0x" << std::hex << reinterpret_cast<std::uintptr_t>(lua_topointer(mState, index)) << std::dec; break;
    case LUA_TNUMBER: aOut << lua_tonumber(mState, index); break;
    case LUA_TSTRING:
    {
        std::size_t length = 0;
        const char* text = lua_tolstring(mState, index, &length);
        aOut << '"';
        aOut.write(text, static_cast<std::streamsize>(length));
        aOut << '"';
        break;
    }
    case LUA_TTABLE:
    {
        const void* table = lua_topointer(mState, index);
        if (IsOpen(aOpen, table))
        {
            // A table inside itself is named, not walked again.
            aOut << "{...}";
            break;
        }
        // Open only while its contents are written and popped afterwards, so a table that appears
        // twice side by side is written out both times.
        aOpen.push_back(table);
        aOut << '{';
        lua_pushnil(mState);
        while (lua_next(mState, index) != 0)
        {
            // The key is at -2 and the value at -1. Only the key gets the line break and tab, so
            // the value follows on the same line.
            describe(aOut, -2, aPrefix + "\n\t", aOpen);
            aOut << " = ";
            describe(aOut, -1, std::string(), aOpen);
            // Removes the value but keeps the key, from which lua_next goes on. The key must not
            // be converted in place either, which is why lua_tolstring is applied to real strings
            // alone.
            lua_pop(mState, 1);
        }
        aOut << '}';
        aOpen.pop_back();
        break;
    }
    // Functions come here as well and print as nil <function>; the type name after the value tells
    // them from a real nil.
    default: aOut << "nil"; break;
    }
    aOut << " <" << lua_typename(mState, lua_type(mState, index)) << '>';
}

void VirtualMachine::serializeValue(std::ostream& aOut, int aIndex)
{
    std::vector<const void*> open;
    serialize(aOut, aIndex, open);
}

void VirtualMachine::serialize(std::ostream& aOut, int aIndex, std::vector<const void*>& aOpen)
{
    StackGuard guard(mState);
    const int index = aIndex < 0 && aIndex > LUA_REGISTRYINDEX ? lua_gettop(mState) + aIndex + 1 : aIndex;
    switch (lua_type(mState, index))
    {
    case LUA_TBOOLEAN: aOut << (lua_toboolean(mState, index) != 0 ? "true" : "false"); break;
    case LUA_TNUMBER: WriteNumber(aOut, lua_tonumber(mState, index)); break;
    case LUA_TSTRING:
    {
        std::size_t length = 0;
        const char* text = lua_tolstring(mState, index, &length);
        WriteQuoted(aOut, text, length);
        break;
    }
    case LUA_TTABLE:
    {
        const void* table = lua_topointer(mState, index);
        if (IsOpen(aOpen, table))
        {
            aOut << "nil";
            break;
        }
        aOpen.push_back(table);
        aOut << "{ ";
        lua_pushnil(mState);
        while (lua_next(mState, index) != 0)
        {
            const int keyType = lua_type(mState, -2);
            // A key such as a function would be written as [nil], which Lua rejects when the
            // source is run, so its pair is skipped. A nil value is harmless, since ["f"] = nil
            // merely leaves the field unset.
            const bool literalKey = keyType == LUA_TSTRING || keyType == LUA_TBOOLEAN ||
                                    (keyType == LUA_TNUMBER && !std::isnan(lua_tonumber(mState, -2))) ||
                                    (keyType == LUA_TTABLE && !IsOpen(aOpen, lua_topointer(mState, -2)));
            if (literalKey)
            {
                aOut << '[';
                serialize(aOut, -2, aOpen);
                aOut << "] = ";
                serialize(aOut, -1, aOpen);
                // The comma after the last pair is legal in a Lua table constructor, so it needs
                // no special case.
                aOut << ", ";
            }
            lua_pop(mState, 1);
        }
        aOut << '}';
        aOpen.pop_back();
        break;
    }
    default: aOut << "nil"; break;
    }
}

// Writes one assignment on a new line; a global that does not exist comes out as "name = nil".
void VirtualMachine::serializeGlobal(std::ostream& aOut, const std::string& aName)
{
    StackGuard guard(mState);
    aOut << '\n' << aName << " = ";
    getGlobal(aName.c_str());
    serializeValue(aOut, -1);
}

bool VirtualMachine::loadSavedVariables(const std::string& aPath, const std::vector<std::string>& aNames)
{
    std::string text;
    std::string reason;
    // A missing file is an ordinary case and returns false without a log entry; a refused one is
    // logged with its reason.
    switch (appReadBoundedFile(aPath, MaxScriptFileBytes, text, reason))
    {
    case EFileRead::Missing: return false;
    case EFileRead::Refused:
        DRX_LOG_WARN(ARVScript::log(), "Saved variables \"" << aPath << "\" refused: " << reason);
        return false;
    case EFileRead::Read: break;
    }
    if (IsPrecompiled(text))
    {
        DRX_LOG_WARN(ARVScript::log(), "Saved variables \"" << aPath << "\" refused: a precompiled chunk is not read");
        return false;
    }

    StackGuard guard(mState);
    const std::string chunkName = "@" + aPath;
    if (luaL_loadbuffer(mState, text.data(), text.size(), chunkName.c_str()) != 0)
    {
        DRX_LOG_WARN(ARVScript::log(), "Saved variables \"" << aPath << "\" not loaded: " << lua_tostring(mState, -1));
        return false;
    }
    // The chunk sees nothing but the table it fills.
    lua_newtable(mState);
    const int environment = lua_gettop(mState);
    lua_pushvalue(mState, environment);
    // The stack holds the chunk, the table and a copy of the table; the copy is popped as the
    // chunk's environment, and the table itself stays at its index for reading afterwards. With no
    // globals inside, even a call to print fails.
    lua_setfenv(mState, -3);
    // Runs a copy of the chunk, since lua_pcall consumes the function it calls.
    lua_pushvalue(mState, -2);
    MemoryBudget budget;
    budget.mAllocate = lua_getallocf(mState, &budget.mUserData);
    // The budget is a local of this function, so the state must not keep this allocator beyond it.
    // lua_pcall catches the chunk's errors, so control does reach the lines that put the old one
    // back.
    lua_setallocf(mState, &AllocateWithinBudget, &budget);
    lua_sethook(mState, &StopRunawayChunk, LUA_MASKCOUNT, SavedVariablesInstructionLimit);
    const int status = lua_pcall(mState, 0, 0, 0);
    // Hook and allocator are reset before the status is looked at, so the logging and copying
    // below run without the limits.
    lua_sethook(mState, nullptr, 0, 0);
    lua_setallocf(mState, budget.mAllocate, budget.mUserData);
    if (status != 0)
    {
        const char* message = lua_tostring(mState, -1);
        if (budget.mExceeded)
            DRX_LOG_WARN(ARVScript::log(), "Saved variables \"" << aPath << "\" refused: they need more than "
                                                               << SavedVariablesMemoryBudget << " bytes of memory");
        else
            DRX_LOG_WARN(ARVScript::log(), "Saved variables \"" << aPath << "\" not loaded: "
                                                               << (message != nullptr ? message : "(no message)"));
        // What the refused chunk built is garbage now: give it back at once.
        guard.restore();
        // The stack was reset first, because a full collection frees the chunk and its table only
        // once nothing on the stack refers to them.
        lua_gc(mState, LUA_GCCOLLECT, 0);
        return false;
    }
    // Reached only after the chunk ran to its end, so a file that fails halfway leaves the globals
    // alone. Other names it assigned are dropped with its table.
    for (const std::string& name : aNames)
    {
        lua_pushstring(mState, name.c_str());
        lua_rawget(mState, environment);
        // A name the file did not set keeps its current global value instead of being overwritten
        // with nil.
        if (lua_isnil(mState, -1))
            lua_pop(mState, 1);
        else
            setGlobal(name.c_str());
    }
    return true;
}
