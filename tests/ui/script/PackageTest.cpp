#include "ScriptTestSupport.h"
#include "TestPrelude.h"

#include "ui/script/ARVScriptedWindow.h"
#include "widgets/RichTextEventArgs.h"
#include "widgets/RichTextItemEntry.h"

#include <CEGUI/CEGUI.h>

#include <dlfcn.h>
#include <tolua++.h>

#include <memory>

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
        void TearDown() override
        {
            mWindow->clearHandlers();
            mWindow.reset();
        }
        std::string failures()
        {
            return mMachine.executeString("return table.concat(Failures, '; ')");
        }

        VirtualMachine mMachine;
        std::unique_ptr<ScriptedWindow> mWindow;
    };

    TEST_F(PackageTest, TheTestScriptRunsThroughThePackage)
    {
        ASSERT_NO_THROW(RunTestScript(mMachine, TestData("PackageTest.lua")));
        EXPECT_EQ(failures(), "[-1]\"\" <string>\n");

        // The tree's selection carries its item: a TreeEventArgs handler.
        auto* tree = static_cast<CEGUI::Tree*>(mWindow->getRootWindow()->getChild("Pkg_Tree"));
        auto* item = new CEGUI::TreeItem("branch");
        tree->addItem(item);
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
        EXPECT_NE(report.find("UnknownObjectException"), std::string::npos) << report;
        EXPECT_NE(report.find("false <boolean>"), std::string::npos) << report;
    }

    // One tolua++ run time: what the program's copy registers, the copy in
    // CEGUI's Lua module sees, and the other way round.
    TEST(ToluaRuntime, OneRunTimeServesTheProgramAndCeguisModule)
    {
        void* module = dlopen("libCEGUILuaScriptModule-0.so.2", RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(module, nullptr);
        using UserType = void (*)(lua_State*, const char*);
        using IsUserType = int (*)(lua_State*, int, const char*, int, tolua_Error*);
        using PushUserType = void (*)(lua_State*, void*, const char*);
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
        int object = 0;
        tolua_Error error;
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
