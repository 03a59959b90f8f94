/*
 * Drives the script machine from both sides, with Lua source run through executeString and with
 * calls from C++, and checks the returned text, the exception message, the depth of the Lua stack
 * and the globals left behind. Each test gets its own machine from the fixture, so globals set by
 * one test do not reach the next. The fixture's helpers turn a Lua function, a global or a thrown
 * ScriptException into something that can be compared in one line. The tests that need a script on
 * disk write it to a temporary path, load it and remove it at the end.
 */
#include "ScriptTestSupport.h"
#include "tests/common/LogCapture.h"

#include "ui/script/ScriptGuard.h"
#include "ui/script/ScriptLog.h"
#include "ui/script/VirtualMachine.h"
#include "tests/HostileFile.h"
#include "tests/TestTempPath.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/Window.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace
{
    class VirtualMachineTest : public ::testing::Test
    {
    protected:
        // Gets the handle by assigning the expression to the global Probe and looking it up by
        // that name. The chunk returns nothing, so an empty answer means that it compiled and ran;
        // a typing error in aSource would come back as text and be reported here.
        VirtualMachine::Handle function(const std::string& aSource)
        {
            EXPECT_EQ(mMachine.executeString("Probe = " + aSource), "");
            return mMachine.getFunction("Probe");
        }
        std::string global(const char* aName)
        {
            const VirtualMachine::StackGuard guard(mMachine.mState);
            mMachine.getGlobal(aName);
            // lua_tostring gives null for nil, booleans and tables alike, so all of these read as
            // "(nil)"; only strings and numbers show their value. The std::string is built before
            // the guard goes out of scope, while the value behind the pointer is still on the
            // stack.
            const char* text = lua_tostring(mMachine.mState, -1);
            return text != nullptr ? text : "(nil)";
        }
        // Turns both outcomes into a string, so a test can compare a message or the fixed "(no
        // exception)" in the same way. Only CEGUI::ScriptException is caught; an exception of
        // another type goes on to the test framework and fails the test.
        std::string scriptException(const std::function<void()>& aAction)
        {
            try
            {
                aAction();
            }
            catch (const CEGUI::ScriptException& exception)
            {
                return exception.getMessage().c_str();
            }
            return "(no exception)";
        }

        VirtualMachine mMachine;
    };

    TEST_F(VirtualMachineTest, OnlyAnExplicitFalseIsAFalseVerdictAndTheStackStaysBalanced)
    {
        // Lua's own truth test would take nil as false, but here nil, a missing result, 0 and 'no'
        // are all a true verdict. The pair "false, true" shows that the first result decides and
        // the later ones do not.
        const struct
        {
            const char* body;
            bool verdict;
        } cases[] = {
            {"function() end", true},          {"function() return nil end", true},
            {"function() return 0 end", true}, {"function() return 'no' end", true},
            {"function() return {} end", true}, {"function() return true end", true},
            {"function() return false end", false}, {"function() return false, true end", false},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.body);
            // Measured before function() runs, so the lookup of the handle and the call itself
            // must both leave the stack as they found it.
            const int top = lua_gettop(mMachine.mState);
            EXPECT_EQ(mMachine.call(function(test.body), 1, 2.5f, std::string("x")), test.verdict);
            EXPECT_EQ(lua_gettop(mMachine.mState), top);
        }
    }

    TEST_F(VirtualMachineTest, ArgumentsArriveTypedAndAStringStopsAtItsFirstNul)
    {
        // select(n, ...) gives every argument from the nth on. type and tostring look at the first
        // of these only, and the bare select(3, ...) is cut to one value because it is not the
        // last item of the table.
        const auto probe = function("function(...) Seen = table.concat({type(select(1, ...)), type(select(2, ...)), "
                                    "select(3, ...), tostring(select(4, ...)), tostring(select(5, ...))}, ',') end");
        // A typed pointer rather than nullptr, so that the argument is passed as a window; a null
        // window has to arrive as nil.
        CEGUI::Window* none = nullptr;
        // The length 5 is given because the constructor would otherwise stop at the NUL itself,
        // and the cut to "ab" would no longer be the machine's doing. 1.5 is exact in a float, so
        // its text has no rounding digits.
        mMachine.call(probe, none, true, std::string("ab\0cd", 5), -7, 1.5f);
        EXPECT_EQ(global("Seen"), "nil,boolean,ab,-7,1.5");
    }

    TEST_F(VirtualMachineTest, ALuaErrorThrowsWithItsMessageAndRestoresTheStack)
    {
        const int top = lua_gettop(mMachine.mState);
        EXPECT_EQ(scriptException([&] { mMachine.call(function("function() error('boom') end")); }).find("boom") !=
                      std::string::npos,
                  true);
        EXPECT_EQ(lua_gettop(mMachine.mState), top);
        // The error value here is a table, which has no text, so the machine has to fall back to
        // its fixed message.
        EXPECT_EQ(scriptException([&] { mMachine.call(function("function() error({}) end")); }),
                  "*unable to retrieve error from virtual machine*");
        EXPECT_EQ(lua_gettop(mMachine.mState), top);
        // A file that cannot be opened is reported by the same exception type as a script error.
        // Its wording is left open; only the fact that something was thrown is checked.
        EXPECT_NE(scriptException([&] { mMachine.runFile(TestData("no such file.lua")); }), "(no exception)");
        EXPECT_EQ(lua_gettop(mMachine.mState), top);
    }

    TEST_F(VirtualMachineTest, DottedPathErrors)
    {
        mMachine.executeString("A = { b = 3, t = {}, f = { g = function() end } }");
        // Each path fails at a different step. In "A.b.c" the item b is the number 3, so c cannot
        // be looked up in it; "Missing.x" fails alike because a missing global is nil. "A.t"
        // resolves fully but ends at a table, and "A.f.g" is the path that succeeds.
        const struct
        {
            const char* path;
            const char* message;
        } cases[] = {
            {"A.b.c", "Cannot retrieve 'c' because the previous item was not a table."},
            {"A.t", "Object at: A.t is not a function."},
            {"", "Object at:  is not a function."},
            {"Missing.x", "Cannot retrieve 'x' because the previous item was not a table."},
            {"A.f.g", "(no exception)"},
        };
        const int top = lua_gettop(mMachine.mState);
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.path);
            EXPECT_EQ(scriptException([&] { mMachine.getFunction(test.path); }), test.message);
            EXPECT_EQ(lua_gettop(mMachine.mState), top);
        }
    }

    // A strict metatable on the globals ended the program with exit code 1: publishing and the path lookups ran
    // its metamethods outside a protected call.
    TEST_F(VirtualMachineTest, AStrictGlobalTableNeitherEndsTheProgramNorBlocksPublishing)
    {
        mMachine.executeString("Inherited = { fn = function() return 7 end } "
                               "setmetatable(_G, { __newindex = function(t, k) error('strict: ' .. k, 2) end, "
                               "  __index = function(t, k) error('undefined global ' .. k, 2) end }) "
                               "Derived = setmetatable({}, { __index = Inherited })");
        // The lookup of Missing runs the __index function, which raises. Its own text must come
        // through in the exception, in place of the "previous item was not a table" message that a
        // missing global gives without a metatable.
        EXPECT_NE(scriptException([&] { mMachine.getFunction("Missing.fn"); }).find("undefined global Missing"),
                  std::string::npos);
        EXPECT_EQ(scriptException([&] { mMachine.getFunction("Inherited.fn"); }), "(no exception)");
        // setGlobal takes its value from the top of the stack, so the push comes first. Published
        // does not exist yet, and an ordinary assignment would run __newindex and raise, so the
        // value has to get in without that function.
        mMachine.pushString("published");
        mMachine.setGlobal("Published");
        EXPECT_EQ(global("Published"), "published");
        // A script can read the name without an error because Lua consults __index only for keys
        // that are absent.
        EXPECT_EQ(mMachine.executeString("return Published"), "[-1]\"published\" <string>\n");
    }

    // An error outside any protected call ended the process without a word.
    TEST_F(VirtualMachineTest, TheStateLogsAnUnprotectedError)
    {
        // lua_atpanic returns the earlier handler only while setting another, so the handler is
        // taken out to get hold of it and put back on the next line.
        const lua_CFunction panic = lua_atpanic(mMachine.mState, nullptr);
        lua_atpanic(mMachine.mState, panic);
        ASSERT_NE(panic, nullptr);
        ScopedLogCapture capture(ARVScript::log(), log4cxx::Level::getWarn());
        // Lua calls a panic handler with the error message on top of the stack, and this push sets
        // up the same state. The handler is then called directly, since after a real unprotected
        // error Lua ends the process when the handler returns.
        lua_pushstring(mMachine.mState, "the message");
        panic(mMachine.mState);
        lua_pop(mMachine.mState, 1);
        EXPECT_TRUE(capture.appender().contains("FATAL", "Unprotected error in the interface's Lua state: the message"));
    }

    // Module scripts, files a player can add, ran with the whole standard library (os.execute, io,
    // package.loadlib, debug, precompiled chunks).
    TEST_F(VirtualMachineTest, ModuleScriptsGetNoProcessFileLoaderOrDebugAccess)
    {
        // The dotted names also need os and debug to remain as tables: indexing a nil global would
        // raise an error, and the answer would be its message instead of "nil".
        const char* absent[] = {"io", "package", "require", "module", "dofile", "loadfile", "load", "os.execute",
                                "os.exit", "os.getenv", "os.remove", "os.rename", "os.tmpname", "os.setlocale",
                                "debug.getinfo", "debug.sethook", "debug.getregistry", "debug.setmetatable"};
        for (const char* name : absent)
        {
            SCOPED_TRACE(name);
            EXPECT_EQ(mMachine.executeString(std::string("return type(") + name + ")"), "[-1]\"nil\" <string>\n");
        }
        const char* present[] = {"debug.traceback", "os.time", "os.clock", "os.date", "os.difftime", "loadstring",
                                 "string.format", "coroutine.yield", "pcall"};
        for (const char* name : present)
        {
            SCOPED_TRACE(name);
            EXPECT_EQ(mMachine.executeString(std::string("return type(") + name + ")"),
                      "[-1]\"function\" <string>\n");
        }
        EXPECT_EQ(mMachine.executeString("return loadstring('return 1 + 1')()"), "[-1]2 <number>\n");
        // string.dump produces a precompiled chunk, which loadstring must turn down in Lua's usual
        // way, with nil and a message instead of a raised error. The message is the second result
        // and so is listed first, as [-1].
        EXPECT_EQ(mMachine.executeString("return loadstring(string.dump(function() return 1 end))"),
                  "[-1]\"a precompiled chunk is not loaded\" <string>\n[-2]nil <nil>\n");

        const std::string path = ArvTest::TempPath("arv-precompiled-module.lua").string();
        {
            // The inner scope closes the stream, so the bytes are in the file before runFile reads
            // it. Streaming the literal stops at its NUL; the file then holds the signature and
            // one byte more, and that is enough for the refusal.
            std::ofstream file(path, std::ios::binary);
            file << LUA_SIGNATURE << "\x51\x00 anything";
        }
        EXPECT_EQ(scriptException([&] { mMachine.runFile(path); }),
                  "Script file " + path + " refused: a precompiled chunk is not run");
        {
            // Opening the same path again empties it. As the name is unchanged, the different
            // outcome can come only from the contents.
            std::ofstream file(path, std::ios::binary);
            file << "RanFromFile = debug.traceback('here')";
        }
        EXPECT_EQ(scriptException([&] { mMachine.runFile(path); }), "(no exception)");
        EXPECT_NE(global("RanFromFile").find("here"), std::string::npos);
        std::filesystem::remove(path);
    }

    TEST_F(VirtualMachineTest, ExecuteStringDescribesResultsLastFirst)
    {
        EXPECT_EQ(mMachine.executeString("return 1, 'a'"), "[-1]\"a\" <string>\n[-2]1 <number>\n");
        EXPECT_EQ(mMachine.executeString("x = 1"), "");
        const std::string syntax = mMachine.executeString("return +");
        // A syntax error is returned as if it were a string result. Searching backwards from
        // position 0 can match only at the start, so this is a prefix test, and the single newline
        // below shows that there is just one entry.
        EXPECT_EQ(syntax.rfind("[-1]\"", 0), 0u);
        EXPECT_EQ(std::count(syntax.begin(), syntax.end(), '\n'), 1);
        // A table inside itself is named, not walked for ever.
        EXPECT_NE(mMachine.executeString("local t = {} t.me = t return t").find("{...}"), std::string::npos);
    }

    TEST_F(VirtualMachineTest, TablesFromTheProgramSide)
    {
        // Taken before any table exists. Handles hold references in the Lua registry, so the count
        // must rise while the inner scope is open and come back to this number once its handles
        // are destroyed.
        const int refs = CountRegistryRefs(mMachine.mState);
        {
            auto list = mMachine.newList();
            for (const char* text : {"a", "b", "c"})
            {
                auto item = mMachine.newTable();
                mMachine.setField(item, "name", std::string(text));
                mMachine.setField(item, "flag", true);
                // The items land at indexes 1 to 3. The item handle ends with each turn of the
                // loop, and from then on the list alone keeps the table alive.
                mMachine.append(list, item);
            }
            // Leaves indexes 4 to 9 empty: a value may be set beyond the end of the list without
            // filling the gap.
            mMachine.setIndex(list, 10, std::string("ten"));
            const VirtualMachine::StackGuard guard(mMachine.mState);
            list->push();
            mMachine.setGlobal("Built");
            EXPECT_GT(CountRegistryRefs(mMachine.mState), refs);
        }
        // The references are gone although the table lives on as the global Built, so the next
        // check reads it without any handle.
        EXPECT_EQ(CountRegistryRefs(mMachine.mState), refs);
        EXPECT_EQ(mMachine.executeString("return Built[1].name .. Built[2].name .. Built[3].name .. Built[10]"),
                  "[-1]\"abcten\" <string>\n");
    }

    TEST_F(VirtualMachineTest, SavedVariablesReadBackToTheSameValues)
    {
        const std::string path = ArvTest::TempPath("arv-saved-vars-test.lua").string();
        // The raw literal passes the backslashes on, so it is Lua that decodes them, and Text
        // holds a NUL, a carriage return and bytes above 127. Big is 2^53 + 1, which a double
        // cannot hold; Lua rounds it on reading, and the file must give back that rounded value.
        // Odd has a function as a key, which has no written form, next to a key that must survive.
        mMachine.executeString(R"(
            Text = "q\"uote b\\ack\nline\r\0nul \200\255 end"
            Big = 9007199254740993 Large = 123456789012 Negative = -42.125 Tiny = 1e-300
            Nested = { list = { 1, 2, { deep = "x" } }, [5] = false, ["key with space"] = "v" }
            Loop = { name = "loop" } Loop.self = Loop Loop.inner = { back = Loop }
            Odd = { [print] = 1, ok = 2 })");
        const std::vector<std::string> names = {"Text", "Big", "Large", "Negative", "Tiny", "Nested", "Loop", "Odd"};
        {
            std::ofstream out(path, std::ios::binary);
            for (const std::string& name : names)
                mMachine.serializeGlobal(out, name);
        }
        // The originals are kept under another name before the globals are cleared. Without the
        // clearing, a load that did nothing would pass the comparisons below.
        mMachine.executeString("Expected = { Text = Text, Big = Big, Large = Large, Negative = Negative, Tiny = Tiny }");
        for (const std::string& name : names)
            mMachine.executeString(name + " = nil");

        ASSERT_TRUE(mMachine.loadSavedVariables(path, names));
        EXPECT_EQ(mMachine.executeString(
                      "return Text == Expected.Text, Big == Expected.Big, Large == Expected.Large, "
                      "Negative == Expected.Negative, Tiny == Expected.Tiny"),
                  "[-1]true <boolean>\n[-2]true <boolean>\n[-3]true <boolean>\n[-4]true <boolean>\n[-5]true <boolean>\n");
        EXPECT_EQ(mMachine.executeString("return Nested.list[3].deep, Nested[5], Nested['key with space']"),
                  "[-1]\"v\" <string>\n[-2]false <boolean>\n[-3]\"x\" <string>\n");
        // The cycle is cut where it closes; the rest of the table is kept.
        EXPECT_EQ(mMachine.executeString("return Loop.name, Loop.self, Loop.inner.back, Odd.ok"),
                  "[-1]2 <number>\n[-2]nil <nil>\n[-3]nil <nil>\n[-4]\"loop\" <string>\n");
        std::filesystem::remove(path);
    }

    TEST_F(VirtualMachineTest, ATamperedSavedVariablesFileDoesNothingAndSaysSo)
    {
        const std::string path = ArvTest::TempPath("arv-saved-vars-tampered.lua").string();
        // Apart from the bytecode, each text assigns Value before anything else, so a refused file
        // that had run halfway would show in that global. The doubling loop has only 40 turns, too
        // few for a limit on instructions, but would reach 2^40 bytes; the limit on memory has to
        // stop it.
        const struct
        {
            const char* name;
            // A std::string because the bytecode case contains NUL bytes, at which a plain C
            // string would end.
            std::string text;
            // Part of the warning expected for a refused file. An empty text marks the case in
            // which the file loads.
            const char* logged;
        } cases[] = {
            {"os.execute", "Value = 1\nos.execute('touch /tmp/arv-tampered')\n", "not loaded"},
            {"loadstring", "Value = 1\nloadstring('\\27Lua')()\n", "not loaded"},
            {"bytecode", std::string("\x1bLua\x51") + std::string(20, '\0'), "precompiled chunk"},
            {"runaway loop", "Value = 1 while true do end", "instructions"},
            // Fault pinned down: a few instructions of string doubling took gigabytes.
            {"string doubling", "Value = 'x' for i = 1, 40 do Value = Value .. Value end", "bytes of memory"},
            {"other global", "Value = 1 Victim = 'changed'", ""},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.name);
            // Set again for each case, as the last case loads a new Value and an earlier result
            // must not pass for this one.
            mMachine.executeString("Value = 'kept' Victim = 'kept'");
            {
                std::ofstream out(path, std::ios::binary);
                out << test.text;
            }
            ScopedLogCapture capture(ARVScript::log(), log4cxx::Level::getWarn());
            // Value is the only name asked for, so the assignment to Victim in the last case must
            // not reach the real globals even though the file loads.
            const bool loaded = mMachine.loadSavedVariables(path, {"Value"});
            EXPECT_EQ(global("Victim"), "kept");
            if (*test.logged != '\0')
            {
                EXPECT_FALSE(loaded);
                EXPECT_EQ(global("Value"), "kept");
                ASSERT_EQ(capture.appender().events().size(), 1u);
                EXPECT_NE(capture.appender().events()[0].message.find(test.logged), std::string::npos)
                    << capture.appender().events()[0].message;
            }
            else
                EXPECT_TRUE(loaded);
        }
        EXPECT_FALSE(std::filesystem::exists("/tmp/arv-tampered"));
        std::filesystem::remove(path);
    }

    // Fault pinned down: a FIFO in place of the saved variables blocked the
    // interface, and /dev/zero there filled its memory.
    TEST_F(VirtualMachineTest, SavedVariablesThatAreNoRegularFileAreRefusedByName)
    {
        const std::filesystem::path path = ArvTest::TempPath("arv-saved-vars-hostile.lua");
        for (const ArvTest::EHostileFile kind : ArvTest::HostileFiles)
        {
            SCOPED_TRACE(ArvTest::Describe(kind));
            // Stops the test if the special file cannot be made, since a load that fails because
            // the path is missing would prove nothing about the refusal.
            ASSERT_TRUE(ArvTest::MakeHostileFile(path, kind));
            ScopedLogCapture capture(ARVScript::log(), log4cxx::Level::getWarn());
            EXPECT_FALSE(mMachine.loadSavedVariables(path.string(), {"Value"}));
            ASSERT_EQ(capture.appender().events().size(), 1u);
            EXPECT_EQ(capture.appender().events()[0].message,
                      "Saved variables \"" + path.string() + "\" refused: not a regular file");
        }
        std::filesystem::remove(path);
    }

    // Counts the destruction of C++ locals that an exception unwinds.
    int GDestroyed = 0;
    // The destructor is the evidence: if an error left ThrowingFunction by a jump instead of by
    // unwinding, the count would fall short and the vector's memory would be lost.
    struct Witness
    {
        std::vector<int> mPayload = std::vector<int>(64, 1);
        ~Witness() { ++GDestroyed; }
    };

    int ThrowingFunction(lua_State*)
    {
        Witness local;
        std::string text(100, 'x');
        // The substring gives "xxx", so the message is "refused xxx", built from a local that is
        // destroyed before Lua sees the text.
        throw CEGUI::InvalidRequestException("refused " + CEGUI::String(text.substr(0, 3).c_str()));
    }

    TEST_F(VirtualMachineTest, AnExceptionUnderALuaCallArrivesAsALuaErrorWithTheLocalsDestroyed)
    {
        // The function throws a C++ exception, which Lua code cannot handle as such. Pushing it
        // through pushGuarded is what makes it arrive as a Lua error that pcall can catch.
        ARVScript::pushGuarded(mMachine.mState, &ThrowingFunction);
        mMachine.setGlobal("Throwing");
        GDestroyed = 0;
        EXPECT_EQ(mMachine.executeString("local ok, message = pcall(Throwing) return message"),
                  "[-1]\"Exception of type 'CEGUI::InvalidRequestException' was thrown\nMessage: refused xxx\" <string>\n");
        EXPECT_EQ(GDestroyed, 1);
        // Through a call from the program side too.
        EXPECT_NE(scriptException([&] { mMachine.call(function("function() Throwing() end")); }).find("refused"),
                  std::string::npos);
        // The counter was not reset in between, so 2 means one more Witness destroyed.
        EXPECT_EQ(GDestroyed, 2);
    }
}
