/*
 * Tests how a ScriptedWindow connects the windows of a layout to Lua functions: through a window's
 * own events, through global events of a widget type and through game events. The tests bind
 * functions by name, fire events from C++ and read the result back from Lua globals. They also
 * compare CountRegistryRefs before and after, since every binding holds one registry reference and
 * a wrong count reveals a leaked or lost one. The fixture makes a new machine and window for each
 * test, while the CEGUI system and the table of game event creators are shared.
 */
#include "ScriptTestSupport.h"

#include "events/ARVEventManager.h"
#include "ui/script/ARVScriptedWindow.h"

#include <CEGUI/CEGUI.h>

#include <memory>

#include <tolua++.h>

namespace
{
    // A game event of the tests, with its Lua arguments.
    struct Event_Test_Ping
    {
        int mValue = 0;
    };
}

// Turns the event into the arguments of the Lua call: a ping of 42 reaches the handler as
// OnPing(w, 42). It stands outside the unnamed namespace, with the event type as a parameter by
// which overloads are told apart.
void FireGameEvent(VirtualMachine& aMachine, CEGUI::Window* aWindow, const VirtualMachine::Handle& aFunction,
                   const Event_Test_Ping& aEvent)
{
    aMachine.call(aFunction, aWindow, aEvent.mValue);
}

namespace
{
    class ScriptedWindowTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Makes the event known under the name that subscribeGameEvent is given. It must be
            // there before a test binds to "Ping"; TearDown takes it out again because the table
            // outlives the fixture.
            ScriptedWindow::getGameEventCreators()["Ping"] = &CreateGameEventHandler<Event_Test_Ping>;
            mBaseRefs = CountRegistryRefs(mMachine.mState);
            mWindow.reset(static_cast<ScriptedWindow*>(
                createARVScriptedWindow(nullptr, &mMachine, "ScriptTest.layout", "Test_")));
        }
        void TearDown() override
        {
            // A test may already have deleted the window itself, so the pointer can be null here.
            if (mWindow)
                mWindow->clearHandlers();
            mWindow.reset();
            ScriptedWindow::getGameEventCreators().erase("Ping");
        }
        // The path starts below the layout's root, and nested windows are joined by a slash, as in
        // "Test_Group/Test_Deep".
        CEGUI::Window* child(const char* aPath) { return mWindow->getRootWindow()->getChild(aPath); }
        // The source must neither fail nor return a value, since both would make the report
        // non-empty.
        void run(const std::string& aSource) { ASSERT_EQ(mMachine.executeString(aSource), "") << aSource; }
        // lua_tonumber gives 0 for a global that is missing or not a number, so tests that expect
        // 0 set the variable to 0 first and rely on its changing.
        double number(const char* aName)
        {
            const VirtualMachine::StackGuard guard(mMachine.mState);
            mMachine.getGlobal(aName);
            return lua_tonumber(mMachine.mState, -1);
        }
        // Fires the event directly, without mouse input. Passing the namespace matters: it lets
        // the event also reach handlers bound globally to "PushButton".
        void click(CEGUI::Window* aWindow)
        {
            CEGUI::WindowEventArgs args(aWindow);
            aWindow->fireEvent(CEGUI::PushButton::EventClicked, args, CEGUI::PushButton::EventNamespace);
        }

        // Outlives mWindow, which is declared later and therefore destroyed earlier, so the window
        // can still release its references.
        VirtualMachine mMachine;
        int mBaseRefs = 0;
        std::unique_ptr<ScriptedWindow> mWindow;
    };

    TEST_F(ScriptedWindowTest, LayoutWindowsArePrefixedPublishedAndFound)
    {
        CEGUI::Window* root = mWindow->getRootWindow();
        EXPECT_EQ(root->getName(), "Test_Panel");
        EXPECT_EQ(root->getParent(), CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow());
        EXPECT_EQ(root->getUserString("SaveVis"), "True");
        EXPECT_FALSE(root->isPropertyPresent("SaveVis"));
        EXPECT_EQ(mMachine.executeString("return Test_Button:getText(), Test_Deep:getName(), Test_List:isPropertyPresent('Area')"),
                  "[-1]true <boolean>\n[-2]\"Test_Deep\" <string>\n[-3]\"OK\" <string>\n");
        // A widget's own parts keep their names and stay unpublished.
        EXPECT_EQ(mMachine.executeString("return type(__auto_vscrollbar__)"), "[-1]\"nil\" <string>\n");

        // The search climbs from a nested window to the root that belongs to the ScriptedWindow.
        // The sheet lies above that root, so the search from there finds nothing and must throw.
        EXPECT_EQ(ScriptedWindow::find(child("Test_Group/Test_Deep")), mWindow.get());
        CEGUI::Window* sheet = CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow();
        try
        {
            ScriptedWindow::find(sheet);
            ADD_FAILURE() << "the sheet has no scripted window";
        }
        catch (const CEGUI::ScriptException& exception)
        {
            EXPECT_EQ(exception.getMessage(), "Window 'Sheet' is not a child of a ScriptedWindow");
        }
    }

    TEST_F(ScriptedWindowTest, TwoInstancesOfALayoutPublishDistinctWindows)
    {
        std::unique_ptr<GameWindow> second(createARVScriptedWindow(nullptr, &mMachine, "ScriptTest.layout", "Two_"));
        EXPECT_EQ(mMachine.executeString("return Test_Button ~= Two_Button, Two_Button:getName()"),
                  "[-1]\"Two_Button\" <string>\n[-2]true <boolean>\n");
        auto* scripted = static_cast<ScriptedWindow*>(second.get());
        EXPECT_EQ(ScriptedWindow::find(scripted->getRootWindow()->getChild("Two_Button")), scripted);
        // Done by hand, since TearDown looks after mWindow alone.
        second->clearHandlers();
    }

    TEST_F(ScriptedWindowTest, ALayoutWithoutWindowsIsRefused)
    {
        try
        {
            createARVScriptedWindow(nullptr, &mMachine, "Empty.layout", "X_");
            ADD_FAILURE() << "no exception";
        }
        catch (const CEGUI::Exception& exception)
        {
            EXPECT_NE(exception.getMessage().find("Layout file: Empty.layout created no windows; this is not allowed"),
                      CEGUI::String::npos)
                << exception.getMessage();
        }
    }

    TEST_F(ScriptedWindowTest, BindRebindUnbindAndClearKeepTheReferencesCounted)
    {
        run("Count = 0 Other = 0 Seen = nil "
            "function OnClick(w, e) Count = Count + 1 Seen = w:getName() end "
            "function OnOther() Other = Other + 1 end");
        CEGUI::Window* button = child("Test_Button");
        // Taken after the script has run, so the differences below come from the bindings alone.
        const int refs = CountRegistryRefs(mMachine.mState);

        // Binding the same function twice must leave one binding: one call per click and one
        // reference.
        mWindow->subscribeEvent(button, "Clicked", "OnClick");
        mWindow->subscribeEvent(button, "Clicked", "OnClick");
        click(button);
        EXPECT_EQ(number("Count"), 1);
        EXPECT_EQ(CountRegistryRefs(mMachine.mState), refs + 1);

        // A different function for the same window and event replaces the old one. The count
        // staying at refs + 1 shows that the old reference was released.
        mWindow->subscribeEvent(button, "Clicked", "OnOther");
        click(button);
        EXPECT_EQ(number("Count"), 1);
        EXPECT_EQ(number("Other"), 1);
        EXPECT_EQ(CountRegistryRefs(mMachine.mState), refs + 1);

        // The second call finds nothing to remove and must be harmless, without releasing a
        // reference twice.
        mWindow->unsubscribeEvent(button, "Clicked");
        mWindow->unsubscribeEvent(button, "Clicked");
        click(button);
        EXPECT_EQ(number("Other"), 1);
        EXPECT_EQ(CountRegistryRefs(mMachine.mState), refs);

        mWindow->subscribeEvent(button, "Clicked", "OnClick");
        mWindow->subscribeEvent(child("Test_List"), "MouseClick", "OnOther");
        mWindow->subscribeGameEvent(button, "Ping", "OnOther");
        // Three bindings, three references: two window events on different windows and one game
        // event. A single clearHandlers must release them all.
        EXPECT_EQ(CountRegistryRefs(mMachine.mState), refs + 3);
        mWindow->clearHandlers();
        EXPECT_EQ(CountRegistryRefs(mMachine.mState), refs);
        click(button);
        Event_Test_Ping ping;
        // EmitImmediate delivers before it returns, so the counters can be read straight away.
        ARVEventManager::GetInstance().EmitImmediate(&ping);
        EXPECT_EQ(number("Count"), 1);
        EXPECT_EQ(number("Other"), 1);
    }

    TEST_F(ScriptedWindowTest, BindingErrorsLeaveTheTablesUnchanged)
    {
        run("function OnClick() end");
        CEGUI::Window* button = child("Test_Button");
        const int refs = CountRegistryRefs(mMachine.mState);
        // In the second row both the event and the path are wrong, and the message speaks of the
        // path: the function is looked up before the event name is checked.
        const struct
        {
            const char* event;
            const char* path;
            const char* message;
        } cases[] = {
            {"NoSuchEvent", "OnClick", "Event name NoSuchEvent is not a known event"},
            {"NoSuchEvent", "Missing.fn", "Cannot retrieve 'fn' because the previous item was not a table."},
            {"Clicked", "Missing", "Object at: Missing is not a function."},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.event);
            try
            {
                mWindow->subscribeEvent(button, test.event, test.path);
                ADD_FAILURE() << "no exception";
            }
            catch (const CEGUI::ScriptException& exception)
            {
                EXPECT_EQ(exception.getMessage(), test.message);
            }
            // In the first row the function was found before the event was refused, so its
            // reference must have been released on the way out.
            EXPECT_EQ(CountRegistryRefs(mMachine.mState), refs);
        }
        EXPECT_THROW(mWindow->subscribeGameEvent(button, "NoSuchGameEvent", "OnClick"), CEGUI::ScriptException);
        EXPECT_EQ(CountRegistryRefs(mMachine.mState), refs);
    }

    // Regression: a handler that unbinds itself while the GUI library fires
    // its event must not be used, nor its slot dropped, during that delivery.
    TEST_F(ScriptedWindowTest, AHandlerRemovedDuringItsOwnDeliveryIsNeverUsedAfter)
    {
        run("Calls = 0 function SelfRemoving(w) Calls = Calls + 1 Scripted:unbind(w) end "
            "function Second() Calls = Calls + 10 end");
        CEGUI::Window* button = child("Test_Button");
        // The script reaches the window's unbinding through a small native.
        static ScriptedWindow* window = nullptr;
        // lua_pushcfunction needs a plain function pointer, so the lambda cannot capture the
        // window and reaches it through a static. It is assigned separately because a static's
        // initialiser runs just once, while each run has a new window.
        window = mWindow.get();
        lua_newtable(mMachine.mState);
        lua_pushcfunction(mMachine.mState, [](lua_State* aState) -> int {
            // Scripted:unbind(w) passes the table itself as argument 1, so the window is argument
            // 2.
            auto* target = static_cast<CEGUI::Window*>(tolua_tousertype(aState, 2, nullptr));
            // Both kinds are removed on every call, whichever event is being delivered, so the
            // same native serves the click and the ping.
            window->unsubscribeEvent(target, "Clicked");
            window->unsubscribeGameEvent(target, "Ping");
            return 0;
        });
        lua_setfield(mMachine.mState, -2, "unbind");
        mMachine.setGlobal("Scripted");

        const int refs = CountRegistryRefs(mMachine.mState);
        mWindow->subscribeEvent(button, "Clicked", "SelfRemoving");
        // A second handler for the same click, which must keep working after the first has removed
        // itself in the middle of the delivery.
        mWindow->subscribeGlobalEvent(button, "PushButton", "Clicked", "Second");
        click(button);
        click(button);
        EXPECT_EQ(number("Calls"), 21); // 1 + 10 for each of the two clicks

        mWindow->subscribeGameEvent(button, "Ping", "SelfRemoving");
        Event_Test_Ping ping;
        ARVEventManager::GetInstance().EmitImmediate(&ping);
        ARVEventManager::GetInstance().EmitImmediate(&ping);
        // The first ping adds 1 to the 21 and removes the binding, so the second ping adds
        // nothing.
        EXPECT_EQ(number("Calls"), 22);
        mWindow->unsubscribeGlobalEvent(button, "PushButton", "Clicked");
        EXPECT_EQ(CountRegistryRefs(mMachine.mState), refs);
    }

    TEST_F(ScriptedWindowTest, DeletingAWindowDisconnectsItsHandlers)
    {
        run("Calls = 0 function OnPing() Calls = Calls + 1 end function OnClick() Calls = Calls + 1 end");
        mWindow->subscribeGameEvent(child("Test_Button"), "Ping", "OnPing");
        mWindow->subscribeGlobalEvent(child("Test_Button"), "PushButton", "Clicked", "OnClick");
        // Counted with both bindings in place, hence the refs - 2 after the window is gone.
        const int refs = CountRegistryRefs(mMachine.mState);
        // Deleted without clearHandlers, so the destructor alone has to disconnect the handlers.
        mWindow.reset();
        EXPECT_EQ(CountRegistryRefs(mMachine.mState), refs - 2);
        Event_Test_Ping ping;
        ARVEventManager::GetInstance().EmitImmediate(&ping);
        // A global binding hears every PushButton, so a click on an unrelated button would still
        // reach OnClick if the binding had survived.
        CEGUI::Window* other = CEGUI::WindowManager::getSingleton().createWindow("TaharezLook/Button", "Other");
        click(other);
        CEGUI::WindowManager::getSingleton().destroyWindow(other);
        EXPECT_EQ(number("Calls"), 0);
    }

    // A window a script destroyed kept its game-event and global bindings, and the next event read freed memory.
    TEST_F(ScriptedWindowTest, DestroyingABoundWindowDropsItsBindings)
    {
        run("Calls = 0 function OnPing() Calls = Calls + 1 end function OnClick() Calls = Calls + 1 end");
        CEGUI::Window* button = child("Test_Button");
        mWindow->subscribeGameEvent(button, "Ping", "OnPing");
        mWindow->subscribeGlobalEvent(button, "PushButton", "Clicked", "OnClick");
        mWindow->subscribeEvent(button, "Clicked", "OnClick");
        // A binding of the destruction itself runs once while its event is being fired.
        mWindow->subscribeEvent(button, "DestructionStarted", "OnClick");
        mWindow->subscribeGameEvent(child("Test_List"), "Ping", "OnPing");
        // Five bindings are counted here, four on the button and one on the list.
        const int refs = CountRegistryRefs(mMachine.mState);
        // Destroying the button fires DestructionStarted, which calls OnClick once and brings
        // Calls to 1.
        run("Test_Panel:destroyChild(Test_Button)");
        EXPECT_EQ(number("Calls"), 1);
        // The window's own events let their functions go as the window is freed.
        CEGUI::WindowManager::getSingleton().cleanDeadPool();
        // All four references of the button are gone: the ping, the global click, its own click
        // and the destruction event. The list's reference remains.
        EXPECT_EQ(CountRegistryRefs(mMachine.mState), refs - 4);
        Event_Test_Ping ping;
        ARVEventManager::GetInstance().EmitImmediate(&ping);
        CEGUI::Window* other = CEGUI::WindowManager::getSingleton().createWindow("TaharezLook/Button", "Other");
        click(other);
        CEGUI::WindowManager::getSingleton().destroyWindow(other);
        EXPECT_EQ(number("Calls"), 2) << "only the list's binding is left";
    }

    TEST_F(ScriptedWindowTest, MouseAndKeyEventsPassTheirArgumentsAndTheVerdict)
    {
        // OnMouse returns nothing, which counts as handling the event, whereas OnKey returns
        // false. Writing to pos.x tests whether the script works on a copy of the position. The
        // type in front of the code point shows that it arrives as a number: 'A' gives "number65".
        run("function OnMouse(w, e, pos, delta, button, keys, wheel, clicks) "
            "  Mouse = table.concat({pos.x, pos.y, delta.x, delta.y, button, keys, wheel, clicks, "
            "                        tostring(w == e)}, ',') pos.x = 100 end "
            "function OnKey(w, e, codepoint, scancode, keys) Key = type(codepoint) .. codepoint .. ',' .. scancode .. ',' .. keys "
            "  return false end");
        CEGUI::Window* list = child("Test_List");
        mWindow->subscribeEvent(list, "MouseClick", "OnMouse");
        mWindow->subscribeEvent(list, "KeyDown", "OnKey");

        CEGUI::MouseEventArgs mouse(list);
        mouse.position = CEGUI::Vector2f(3, 4);
        mouse.moveDelta = CEGUI::Vector2f(1, 2);
        mouse.button = CEGUI::RightButton;
        mouse.sysKeys = CEGUI::Shift;
        // 0.5 is exact in binary, so it reads "0.5" again after the way from float to Lua number
        // to text.
        mouse.wheelChange = 0.5f;
        mouse.clickCount = 2;
        list->fireEvent(CEGUI::Window::EventMouseClick, mouse, CEGUI::Window::EventNamespace);
        EXPECT_EQ(mMachine.executeString("return Mouse"), "[-1]\"3,4,1,2,1,4,0.5,2,true\" <string>\n");
        EXPECT_EQ(mouse.position.d_x, 3.0f) << "the script changed its own copy only";
        EXPECT_EQ(mouse.handled, 1u);

        CEGUI::KeyEventArgs key(list);
        key.codepoint = 'A';
        key.scancode = CEGUI::Key::A;
        key.sysKeys = CEGUI::Control;
        list->fireEvent(CEGUI::Window::EventKeyDown, key, CEGUI::Window::EventNamespace);
        EXPECT_EQ(mMachine.executeString("return Key"), "[-1]\"number65,30,8\" <string>\n");
        EXPECT_EQ(key.handled, 0u) << "a handler returning false does not handle the event";
    }

    TEST_F(ScriptedWindowTest, GameEventsReachTheHandlerAndItsErrorsAreDropped)
    {
        // Got is assigned before the error is raised, so a value of -1 proves that the handler ran
        // and failed, and that the exception check below does not pass for lack of a call.
        run("Got = 0 function OnPing(w, value) Got = value if value < 0 then error('negative') end end");
        mWindow->subscribeGameEvent(child("Test_Button"), "Ping", "OnPing");
        Event_Test_Ping ping{42};
        ARVEventManager::GetInstance().EmitImmediate(&ping);
        EXPECT_EQ(number("Got"), 42);
        ping.mValue = -1;
        EXPECT_NO_THROW(ARVEventManager::GetInstance().EmitImmediate(&ping));
        EXPECT_EQ(number("Got"), -1);
    }
}
