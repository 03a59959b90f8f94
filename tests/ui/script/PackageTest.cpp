/*
 * Tests the Lua script package in three ways: by running Lua code against it, by walking the
 * function tables of a live Lua state, and by checking the generated binding source and the loaded
 * libraries. The fixture tests share one pattern: C++ fires an event or runs a Lua string, and the
 * text report that executeString returns is compared with what is expected. The tests without the
 * fixture build their own VirtualMachine, or need none. In a report the last Lua result comes
 * first, as entry [-1], so the expected strings list the results in reverse order.
 */
#include "ScriptTestSupport.h"
#include "TestPrelude.h"

#include "ui/script/ARVScriptedWindow.h"
#include "widgets/RichTextEventArgs.h"
#include "widgets/RichTextItemEntry.h"

#include <CEGUI/CEGUI.h>

#include <dlfcn.h>
#include <tolua++.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/script/ScriptGuard.h"

namespace
{
    class PackageTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            mWindow.reset(static_cast<ScriptedWindow*>(
                createARVScriptedWindow(nullptr, &mMachine, "PackageTest.layout", "Pkg_")));
        }
        // The handlers go while the window and the Lua state both still exist; the window is
        // deleted next, and the machine goes with the fixture.
        void TearDown() override
        {
            mWindow->clearHandlers();
            mWindow.reset();
        }
        // Joins the entries of the Lua global Failures into one string. An empty table gives the
        // report of an empty string, while each recorded failure would show up by its text in the
        // test's output.
        std::string failures()
        {
            return mMachine.executeString("return table.concat(Failures, '; ')");
        }

        // Declared before mWindow, so it is destroyed after it: members go in reverse order, and
        // the window was given a pointer to this machine.
        VirtualMachine mMachine;
        std::unique_ptr<ScriptedWindow> mWindow;
    };

    TEST_F(PackageTest, TheTestScriptRunsThroughThePackage)
    {
        // The script has to run first, since the checks below read the globals TreeArgs and
        // LinkArgs that its handlers fill in.
        ASSERT_NO_THROW(RunTestScript(mMachine, TestData("PackageTest.lua")));
        EXPECT_EQ(failures(), "[-1]\"\" <string>\n");

        // The tree's selection carries its item: a TreeEventArgs handler.
        auto* tree = static_cast<CEGUI::Tree*>(mWindow->getRootWindow()->getChild("Pkg_Tree"));
        // The tree takes ownership: a TreeItem is deleted with its tree by default, so the test
        // does not free it.
        auto* item = new CEGUI::TreeItem("branch");
        tree->addItem(item);
        // Selecting the item fires the tree's selection event before the call returns, so TreeArgs
        // can be read on the next line.
        tree->setItemSelectState(item, true);
        EXPECT_EQ(mMachine.executeString("return TreeArgs.window == Pkg_Tree, TreeArgs.eventWindow == Pkg_Tree, "
                                         "TreeArgs.item:getText()"),
                  "[-1]\"branch\" <string>\n[-2]true <boolean>\n[-3]true <boolean>\n");

        // A link of the rich-text item reaches its handler with the link text.
        CEGUI::Window* richItem = mWindow->getRootWindow()->getChild("Pkg_RichItem");
        CEGUI::RichTextEventArgs link(richItem, "mission:42");
        richItem->fireEvent(CEGUI::RichTextItemEntry::EventLinkClicked, link, CEGUI::RichTextItemEntry::EventNamespace);
        EXPECT_EQ(mMachine.executeString("return LinkArgs"), "[-1]\"Pkg_RichItem Pkg_RichItem mission:42\" <string>\n");
    }

    TEST_F(PackageTest, AnExceptionInsideABoundFunctionBecomesALuaError)
    {
        // The GUI library throws for a property that does not exist.
        const std::string report = mMachine.executeString(
            "local ok, message = pcall(function() Pkg_Panel:setProperty('NoSuchProperty', 'x') end) "
            "return ok, message");
        // The pcall must return normally, with false and a message naming the C++ exception. Only
        // these two pieces are looked for, so the rest of the message may vary.
        EXPECT_NE(report.find("UnknownObjectException"), std::string::npos) << report;
        EXPECT_NE(report.find("false <boolean>"), std::string::npos) << report;
    }

    // Walks the table at aIndex (fields, nested tables, metatables; not the
    // run time's "__" entries) and names each C function left unguarded.
    void CollectUnguarded(lua_State* aState, int aIndex, const std::string& aPath, std::set<const void*>& aSeen,
                          std::vector<std::string>& aUnguarded, int& aGuarded)
    {
        // Tables can refer to each other in circles and one table can be reached by several paths.
        // Remembering the address ends the recursion and counts the functions of a shared table
        // once, under the first path that led to it.
        if (!aSeen.insert(lua_topointer(aState, aIndex)).second)
            return;
        // aIndex must be an absolute stack index: the key pushed here and the pairs pushed by
        // lua_next would change what a negative index points at. The recursive calls pass
        // lua_gettop for that reason.
        lua_pushnil(aState);
        while (lua_next(aState, aIndex) != 0)
        {
            // The type is tested first because lua_tostring turns a number key into a string in
            // place, and lua_next would then lose its position. A key that is not a string appears
            // as "?" in the path.
            const std::string key = lua_type(aState, -2) == LUA_TSTRING ? lua_tostring(aState, -2) : "?";
            if (key.rfind("__", 0) != 0)
            {
                if (lua_iscfunction(aState, -1))
                {
                    if (ARVScript::isGuarded(aState, -1))
                        ++aGuarded;
                    else
                        aUnguarded.push_back(aPath + key);
                }
                else if (lua_istable(aState, -1))
                    CollectUnguarded(aState, lua_gettop(aState), aPath + key + ".", aSeen, aUnguarded, aGuarded);
            }
            // Drops the value and keeps the key, from which lua_next finds the next pair.
            lua_pop(aState, 1);
        }
        // lua_getmetatable pushes nothing when there is no metatable, so the pop belongs inside
        // the branch.
        if (lua_getmetatable(aState, aIndex) != 0)
        {
            CollectUnguarded(aState, lua_gettop(aState), aPath + "(meta).", aSeen, aUnguarded, aGuarded);
            lua_pop(aState, 1);
        }
    }

    // Only the CEGUI and Vector3 tables were guarded: the system, unit, login, options, bindings, action-bar and
    // text-command functions let a C++ exception cross Lua frames.
    TEST(ScriptGuard, EveryFunctionThePackageRegistersIsGuarded)
    {
        // A bare state with just the standard libraries supplies the names to leave out. What the
        // program's machine has beyond them is taken as registered by the package.
        lua_State* plain = luaL_newstate();
        luaL_openlibs(plain);
        std::set<std::string> standard;
        lua_pushnil(plain);
        while (lua_next(plain, LUA_GLOBALSINDEX) != 0)
        {
            standard.insert(lua_tostring(plain, -2));
            lua_pop(plain, 1);
        }
        lua_close(plain);

        VirtualMachine machine;
        lua_State* state = machine.mState;
        std::set<const void*> seen;
        std::vector<std::string> unguarded;
        int guarded = 0;
        std::vector<std::string> globals;
        lua_pushnil(state);
        while (lua_next(state, LUA_GLOBALSINDEX) != 0)
        {
            if (lua_type(state, -2) == LUA_TSTRING && standard.count(lua_tostring(state, -2)) == 0)
                globals.emplace_back(lua_tostring(state, -2));
            lua_pop(state, 1);
        }
        // The names were gathered first because the list is also needed below, to check that known
        // functions are present. A global that is neither a C function nor a table is passed over.
        for (const std::string& name : globals)
        {
            SCOPED_TRACE(name);
            lua_getfield(state, LUA_GLOBALSINDEX, name.c_str());
            if (lua_iscfunction(state, -1))
            {
                if (ARVScript::isGuarded(state, -1))
                    ++guarded;
                else
                    unguarded.push_back(name);
            }
            else if (lua_istable(state, -1))
                CollectUnguarded(state, lua_gettop(state), name + ".", seen, unguarded, guarded);
            lua_pop(state, 1);
        }
        // A function that was not registered at all would leave no trace in the unguarded list, so
        // a few are looked up by name.
        for (const char* name : {"getImageInfo", "scriptExec", "getModuleInfo", "isShiftDown"})
            EXPECT_EQ(std::count(globals.begin(), globals.end(), name), 1) << name;
        // A lower bound on the count, without which a walk that found no functions would pass the
        // test.
        EXPECT_GT(guarded, 500);
        // Comparing with an empty vector, rather than testing for emptiness, prints the path of
        // every unguarded function on failure.
        EXPECT_EQ(unguarded, std::vector<std::string>());
        // The standard library stays as it is.
        lua_getfield(state, LUA_GLOBALSINDEX, "coroutine");
        lua_getfield(state, -1, "yield");
        EXPECT_FALSE(ARVScript::isGuarded(state, -1));
        lua_pop(state, 2);
    }

    // Numbers outside an int's range reached the wrappers' C++ casts (undefined behaviour).
    TEST_F(PackageTest, IntegerArgumentsOutsideTheirTypesRangeAreRefused)
    {
        // Each row holds a Lua expression and a text that its result or error message must
        // contain. A fraction is cut off, not rounded: 3.75 becomes 3, binary 11, whose second bit
        // is set, where 4 would give false. In the Vector3 rows the object before the colon counts
        // as argument 1, so the first number is argument 2. Infinity is accepted there because a
        // float can hold it, while 1e300 is finite and too large.
        const struct
        {
            const char* call;
            const char* result;
        } cases[] = {
            {"isBitSet(2147483647, 1)", "true"},
            {"isBitSet(-2147483648, 1)", "false"},
            {"isBitSet(3.75, 2)", "true"},
            {"isBitSet(2147483648, 1)", "bad argument #1 (2147483648 is outside the range of an int)"},
            {"isBitSet(1, -2147483649)", "bad argument #2 (-2147483649 is outside the range of an int)"},
            {"isBitSet(0/0, 1)", "is outside the range of an int"},
            {"isBitSet(1/0, 1)", "bad argument #1 (inf is outside the range of an int)"},
            {"CEGUI.createListboxTextItem('x', -1)", "bad argument #2 (-1 is outside the range of an unsigned int)"},
            {"CEGUI.createListboxTextItem('x', 4294967296)", "(4294967296 is outside the range of an unsigned int)"},
            // The lowest int is in range; positions below 1 are no position.
            {"isBitSet(1, -2147483648)", "false"},
            {"type(getActionInfo(-2147483648))", "table"},
            {"select('#', useAction(-2147483648, false))", "0"},
            {"select('#', clearBindingKey('Jump', -2147483648))", "0"},
            // Numbers no float can hold reached a float cast (undefined behaviour).
            {"Vector3:new_local(1e300, 0, 0)", "bad argument #2 (1.0000000000000001e+300 is outside the range of a float)"},
            {"Vector3:new_local(0, 0, -1e39)", "bad argument #4 (-9.9999999999999994e+38 is outside the range of a float)"},
            {"Vector3:new_local(3.5, 1/0, 0).y", "inf"},
            {"Vector3:new_local(3.4e38, 0, 0).x", "3.3999999521444e+38"},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.call);
            // Under pcall, r is either the value or the error message, and tostring turns both
            // into text, so one comparison serves accepted and refused calls alike.
            const std::string report =
                mMachine.executeString(std::string("local ok, r = pcall(function() return ") + test.call +
                                       " end) return tostring(r)");
            EXPECT_NE(report.find(test.result), std::string::npos) << report;
        }
    }

    // The nil-self check ran after the wrapper had built its C++ strings, and its long jump leaked them.
    TEST(GeneratedWrappers, CheckSelfBeforeReadingOtherArguments)
    {
        // Reads the generated binding as plain text, because the order of statements inside a
        // wrapper cannot be observed from Lua.
        std::ifstream file(ARV_TOLUA_GENERATED);
        ASSERT_TRUE(file) << ARV_TOLUA_GENERATED;
        std::string line;
        std::string previous;
        int checks = 0;
        int number = 0;
        while (std::getline(file, line))
        {
            ++number;
            if (line.find("if (!self) tolua_error(tolua_S,\"invalid 'self' in function") != std::string::npos)
            {
                ++checks;
                EXPECT_NE(previous.find(" self = "), std::string::npos) << "line " << number << ": " << line;
            }
            // The preprocessor line may stand between the assignment of self and its check.
            // Leaving it out of previous keeps the assignment there, so the check still counts as
            // coming directly after it.
            if (line != "#ifndef TOLUA_RELEASE")
                previous = line;
        }
        EXPECT_GT(checks, 20);
    }

    // One tolua++ run time: what the program's copy registers, the copy in
    // CEGUI's Lua module sees, and the other way round.
    TEST(ToluaRuntime, OneRunTimeServesTheProgramAndCeguisModule)
    {
        // RTLD_NOLOAD loads nothing: it gives a handle only if the module is already in the
        // process, and a null handle stops the test. The handle counts as a reference, which
        // dlclose gives back at the end.
        void* module = dlopen("libCEGUILuaScriptModule-0.so.2", RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(module, nullptr);
        using UserType = void (*)(lua_State*, const char*);
        using IsUserType = int (*)(lua_State*, int, const char*, int, tolua_Error*);
        using PushUserType = void (*)(lua_State*, void*, const char*);
        // A lookup through the module's handle searches the module and its dependencies, not the
        // program, so these pointers can differ from the functions the program calls by name.
        auto moduleUserType = reinterpret_cast<UserType>(dlsym(module, "tolua_usertype"));
        auto moduleIsUserType = reinterpret_cast<IsUserType>(dlsym(module, "tolua_isusertype"));
        auto modulePush = reinterpret_cast<PushUserType>(dlsym(module, "tolua_pushusertype"));
        ASSERT_TRUE(moduleUserType && moduleIsUserType && modulePush);
        // Every reference to a tolua++ function, the module's included,
        // resolves to the program's copy.
        EXPECT_EQ(dlsym(RTLD_DEFAULT, "tolua_isusertype"), reinterpret_cast<void*>(&tolua_isusertype));
        EXPECT_EQ(dlsym(RTLD_DEFAULT, "tolua_pushusertype"), reinterpret_cast<void*>(&tolua_pushusertype));
        // The two run-time functions without the prefix go the same way.
        for (const char* name : {"class_gc_event", "push_table_instance"})
            EXPECT_NE(dlsym(RTLD_DEFAULT, name), dlsym(module, name)) << name;

        VirtualMachine machine;
        lua_State* state = machine.mState;
        // Just the address is used, as the object behind the userdata. The checks concern the type
        // name, so a plain int will do for both types.
        int object = 0;
        tolua_Error error;
        // One copy registers the type and the other pushes and recognises it, then the roles
        // change. This works only if both keep their type tables in the same place in the Lua
        // state.
        tolua_usertype(state, "ProgramType");
        modulePush(state, &object, "ProgramType");
        EXPECT_TRUE(moduleIsUserType(state, -1, "ProgramType", 0, &error));
        lua_pop(state, 1);
        moduleUserType(state, "ModuleType");
        tolua_pushusertype(state, &object, "ModuleType");
        EXPECT_TRUE(tolua_isusertype(state, -1, "ModuleType", 0, &error));
        lua_pop(state, 1);
        // The module's binding opened through the program's run time.
        EXPECT_EQ(machine.executeString("return type(CEGUI.Window.getText)"), "[-1]\"function\" <string>\n");
        dlclose(module);
    }
}
