// The window's input through the interface's routing: what the GUI takes,
// what reaches the key map's Event_Input_* events.
#include "events/EventSignal.h"
#include "events/InputEvents.h"
#include "input/KeyMap.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnViewport.h"
#include "ui/ARVGUISystem.h"
#include "ui/ARVInputRouting.h"
#include "tests/TestTempPath.h"

#include <CEGUI/CEGUI.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
    // Drives the input routing with made-up keys, buttons, wheel steps, text and focus changes,
    // and checks both ends: the state of the CEGUI widgets and the events that come out of the key
    // map. One headless viewport and GUI serve the whole suite; for each test the fixture attaches
    // the routing, gives the key map its own event hub and connects a recorder that turns events
    // into strings. Tests call the routing directly or push SDL events and pump them, then compare
    // the recorded strings with the expected list. The routing and the key map are singletons, so
    // what a test leaves in them must be reset before the next one.
    struct Recorder
    {
        std::vector<std::string> mEvents;
        void onPress(const Event_Input_KeyPress* aEvent, void*)
        {
            // Key code, then the modifier mask: A pressed with shift held reads "press 65/4", as
            // shift counts 4 and control 1.
            mEvents.push_back("press " + std::to_string(aEvent->mKeyCode) + "/" + std::to_string(aEvent->mModifiers));
        }
        void onRelease(const Event_Input_KeyRelease* aEvent, void*)
        {
            mEvents.push_back("release " + std::to_string(aEvent->mKeyCode) + "/" + std::to_string(aEvent->mModifiers));
        }
        void onMove(const Event_Input_MouseMove* aEvent, void*)
        {
            mEvents.push_back("move " + std::to_string(aEvent->mDeltaX) + "," + std::to_string(aEvent->mDeltaY));
        }
        // Empties the list as it returns it, so each comparison sees only the events since the
        // last call; calling it and ignoring the result discards what came before.
        std::vector<std::string> take() { return std::exchange(mEvents, {}); }
    };

    using Events = std::vector<std::string>;

    // Places the window in pixels, with the relative part of each UDim at 0. URect takes right and
    // bottom edges, not a size, so x 400 and width 200 give a right edge of 600. The GUI context
    // must already have a root window, and the caller has to destroy the new window through the
    // window manager.
    CEGUI::Window* Create(const char* aType, const char* aName, float aX, float aY, float aWidth, float aHeight)
    {
        CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow(aType, aName);
        window->setArea(CEGUI::URect(CEGUI::UDim(0, aX), CEGUI::UDim(0, aY), CEGUI::UDim(0, aX + aWidth),
                                     CEGUI::UDim(0, aY + aHeight)));
        CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow()->addChild(window);
        return window;
    }

    // The sample interface in a headless viewport, an edit box, a list and
    // two windows that Escape closes; the world is wherever no window is.
    class InputRouting : public testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            appInitPaths(ARV_CONTENT_DIR, ArvTest::TempPath("arv_input_routing").string());
            appInitConfig(L"");
            FViewportSettings settings;
            settings.SizeX = 640;
            settings.SizeY = 480;
            FViewport::Open(settings);
            ASSERT_TRUE(ARVGUISystem::Start());
            // pump() polls SDL's queue, which needs the event subsystem; no SDL window or video is
            // started for it.
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
            // As a window with text input on has them.
            SDL_EventState(SDL_TEXTINPUT, SDL_ENABLE);
            SDL_EventState(SDL_TEXTEDITING, SDL_ENABLE);
        }
        static void TearDownTestSuite()
        {
            // Undoes the set-up in reverse, so the GUI goes before the viewport it was started on.
            SDL_QuitSubSystem(SDL_INIT_EVENTS);
            ARVGUISystem::Shutdown();
            FViewport::Close();
        }
        void SetUp() override
        {
            mRouting.attach(FViewport::Get());
            // Clears chords and modifiers that an earlier test may have left in the singleton
            // before this test's hub hears from it.
            KeyMap::GetInstance().reset();
            KeyMap::setInputEventHub(&mHub);
            mHub.Connect(&mRecorder, &Recorder::onPress);
            mHub.Connect(&mRecorder, &Recorder::onRelease);
            mHub.Connect(&mRecorder, &Recorder::onMove);
            mEdit = Create("TaharezLook/Editbox", "AccountName", 400, 20, 200, 32);
            mList = static_cast<CEGUI::Listbox*>(Create("TaharezLook/Listbox", "Servers", 400, 80, 200, 100));
            // Thirty items are far more than 100 pixels of height can show, which gives the wheel
            // test something to scroll. The list deletes its items itself.
            for (int item = 0; item < 30; ++item)
                mList->addItem(new CEGUI::ListboxTextItem("Server " + CEGUI::PropertyHelper<int>::toString(item)));
            mFirst = Create("TaharezLook/FrameWindow", "Options", 20, 250, 150, 100);
            mSecond = Create("TaharezLook/FrameWindow", "Help", 200, 250, 150, 100);
            mFirst->setUserString("EscapeClose", "true");
            // Spelled differently from the first window's value on purpose: the Escape test
            // expects both windows to close, so the routing has to accept either.
            mSecond->setUserString("EscapeClose", "True");
            moveTo(620, 460); // over the world
            // Drops whatever the move recorded, so that a test's first comparison holds only its
            // own events.
            mRecorder.take();
        }
        void TearDown() override
        {
            CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
            for (CEGUI::Window* window : {mEdit, static_cast<CEGUI::Window*>(mList), mFirst, mSecond})
                windows.destroyWindow(window);
            // destroyWindow only puts a window in CEGUI's dead pool; emptying the pool frees the
            // four before the next test makes windows with the same names.
            windows.cleanDeadPool();
            mHub.Disconnect(&mRecorder, &Recorder::onPress);
            mHub.Disconnect(&mRecorder, &Recorder::onRelease);
            mHub.Disconnect(&mRecorder, &Recorder::onMove);
            // The hub is a member of the fixture and dies with it, while the key map lives on, so
            // the pointer has to be taken back here.
            KeyMap::setInputEventHub(nullptr);
            KeyMap::GetInstance().reset();
            // Mouse look is state of the singleton and would otherwise carry over into the next
            // test.
            mRouting.setMouseLookActive(false);
            mRouting.attach(nullptr);
        }
        // Sets the position, then sends a movement of zero so that the new place goes through the
        // routing's usual path. Over the world this can record a move event, which is why tests
        // often call take() right after it.
        void moveTo(float aX, float aY)
        {
            mRouting.setCursorPosition(aX, aY);
            mRouting.onMouseMove(0, 0);
        }
        // Events through SDL's queue, pumped as the viewport pumps them.
        void pump()
        {
            // Runs until the queue is empty, in the order of pushing, so a test can push a whole
            // sequence and pump once.
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0)
                mRouting.InputEvent(*FViewport::Get(), event);
        }
        // Only the type, scancode and state are filled in. The key symbol and SDL's modifier field
        // stay zero, so shift has to be pushed as a key of its own.
        static void pushKey(Uint32 aType, SDL_Scancode aKey)
        {
            SDL_Event event{};
            event.type = aType;
            event.key.keysym.scancode = aKey;
            event.key.state = aType == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            SDL_PushEvent(&event);
        }
        // SDL's text field is a fixed array: snprintf cuts longer text to fit and terminates it,
        // so keep each push short.
        static void pushText(const char* aUtf8)
        {
            SDL_Event event{};
            event.type = SDL_TEXTINPUT;
            std::snprintf(event.text.text, sizeof(event.text.text), "%s", aUtf8);
            SDL_PushEvent(&event);
        }
        // Position and relative movement are independent here, which lets a test send a position
        // that does not match the movement.
        static void pushMotion(int aX, int aY, int aRelX, int aRelY)
        {
            SDL_Event event{};
            event.type = SDL_MOUSEMOTION;
            event.motion.x = aX;
            event.motion.y = aY;
            event.motion.xrel = aRelX;
            event.motion.yrel = aRelY;
            SDL_PushEvent(&event);
        }
        std::string editText() const { return mEdit->getText().c_str(); }

        ARVInputRouting& mRouting = ARVInputRouting::GetInstance();
        DRX::EventSignal mHub;
        Recorder mRecorder;
        // These four belong to CEGUI's window manager. TearDown destroys them by these pointers,
        // so a test may hide them but must not destroy them.
        CEGUI::Window* mEdit = nullptr;
        CEGUI::Listbox* mList = nullptr;
        CEGUI::Window* mFirst = nullptr;
        CEGUI::Window* mSecond = nullptr;
    };
}

TEST(InputRoutingTables, GUIKeysAndVirtualKeys)
{
    // Pairs of virtual key and GUI key: A, 65, becomes 30. Sided keys keep their side, 160 giving
    // 42 and 161 giving 54, while the plain 16 shares 42 with the left one. Codes without a GUI
    // key give 0, whether inside a byte's range (1, 255) or past it (256, 300); 1 and 300 do occur
    // as key codes, for the left button and a wheel step.
    const std::pair<std::uint32_t, std::uint32_t> keys[] = {
        {8, 14}, {9, 15}, {13, 28}, {16, 42}, {27, 1}, {32, 57}, {37, 203}, {38, 200}, {39, 205}, {40, 208},
        {48, 11}, {49, 2}, {57, 10}, {65, 30}, {81, 16}, {90, 44}, {96, 82}, {105, 73}, {112, 59}, {121, 68},
        {122, 87}, {123, 88}, {160, 42}, {161, 54}, {162, 29}, {163, 157}, {164, 56}, {165, 184}, {1, 0}, {255, 0},
        {256, 0}, {300, 0}};
    for (const auto& [virtualKey, guiKey] : keys)
        EXPECT_EQ(ARVInputRouting::guiKeyOf(virtualKey), guiKey) << virtualKey;
    EXPECT_EQ(ARVInputRouting::virtualKeyOfScancode(SDL_SCANCODE_A), 65u);
    EXPECT_EQ(ARVInputRouting::virtualKeyOfScancode(SDL_SCANCODE_0), 48u);
    EXPECT_EQ(ARVInputRouting::virtualKeyOfScancode(SDL_SCANCODE_RSHIFT), 161u);
    EXPECT_EQ(ARVInputRouting::virtualKeyOfScancode(SDL_SCANCODE_LALT), 164u);
    // Both ends of the range: one below the first scancode and one past the last must give 0
    // instead of reading outside a table.
    EXPECT_EQ(ARVInputRouting::virtualKeyOfScancode(-1), 0u);
    EXPECT_EQ(ARVInputRouting::virtualKeyOfScancode(SDL_NUM_SCANCODES), 0u);
}

TEST_F(InputRouting, AFocusedEditBoxSwallowsTheLetterWhichOtherwiseReachesTheBindings)
{
    mEdit->activate();
    mRouting.onKeyDown(65, U"a");
    mRouting.onKeyUp(65);
    EXPECT_EQ(editText(), "a");
    EXPECT_EQ(mRecorder.take(), Events{}) << "no press; the release of an unheld key ends nothing";

    mEdit->deactivate();
    mRouting.onKeyDown(65, U"a");
    mRouting.onKeyUp(65);
    // The text is still the single "a" from before, so the second letter went to the bindings and
    // not to the box as well.
    EXPECT_EQ(editText(), "a");
    EXPECT_EQ(mRecorder.take(), (Events{"press 65/0", "release 65/0"}));
}

TEST_F(InputRouting, ShiftAndALetterMakeOneChordThatTheShiftReleaseEnds)
{
    mRouting.onKeyDown(160);
    mRouting.onKeyDown(65, U"A");
    mRouting.onKeyDown(65, U"A"); // auto-repeat
    EXPECT_EQ(mRecorder.take(), Events{"press 65/4"});
    // Shift alone recorded nothing, and the repeat started no second chord. Letting go of either
    // key ends the chord, and its release carries the modifiers it was pressed with, 65/4,
    // although shift is up by then. The letter's own release then has nothing left to end.
    mRouting.onKeyUp(160);
    EXPECT_EQ(mRecorder.take(), Events{"release 65/4"});
    EXPECT_EQ(KeyMap::GetInstance().getModifiers(), 0);
    mRouting.onKeyUp(65);
    EXPECT_EQ(mRecorder.take(), Events{});
}

TEST_F(InputRouting, EscapeClosesTheWindowsThatAskAndOtherwiseReachesTheBindings)
{
    // One press closes both windows at once and counts as taken, so its release must not reach the
    // bindings either.
    mRouting.onKeyDown(27);
    EXPECT_FALSE(mFirst->isVisible());
    EXPECT_FALSE(mSecond->isVisible());
    EXPECT_TRUE(mEdit->isVisible()) << "asks for nothing";
    mRouting.onKeyUp(27);
    EXPECT_EQ(mRecorder.take(), Events{});

    // Both windows are hidden now, so nothing is left for Escape to close and the key passes on.
    mRouting.onKeyDown(27);
    mRouting.onKeyUp(27);
    EXPECT_EQ(mRecorder.take(), (Events{"press 27/0", "release 27/0"}));
}

TEST_F(InputRouting, AWheelStepScrollsTheListUnderTheCursorOrIsAPressAndReleaseForTheBindings)
{
    // Inside the list, which covers 400 to 600 across and 80 to 180 down.
    moveTo(500, 130);
    const float before = mList->getVertScrollbar()->getScrollPosition();
    mRouting.onWheelDown(-1);
    EXPECT_GT(mList->getVertScrollbar()->getScrollPosition(), before);
    EXPECT_EQ(mRecorder.take(), Events{});

    moveTo(620, 460);
    mRecorder.take();
    mRouting.onWheelDown(-1);
    // Two steps in one call still make a single press and release. The wheel has no held state, so
    // the release follows at once; up is code 300 and down 301.
    mRouting.onWheelUp(2);
    EXPECT_EQ(mRecorder.take(), (Events{"press 301/0", "release 301/0", "press 300/0", "release 300/0"}));
}

TEST_F(InputRouting, AButtonReleaseOverAWindowStillEndsTheChordPressedOverTheWorld)
{
    EXPECT_FALSE(mRouting.isMouseOverInterface());
    mRouting.onMouseButtonDown(ARVInputRouting::RightButton);
    moveTo(500, 130);
    EXPECT_TRUE(mRouting.isMouseOverInterface());
    mRecorder.take();
    // The chord began over the world, so its release has to get through although the list is now
    // under the cursor; otherwise the binding would stay held.
    mRouting.onMouseButtonUp(ARVInputRouting::RightButton);
    EXPECT_EQ(mRecorder.take(), Events{"release 2/0"});

    mRouting.onMouseButtonDown(ARVInputRouting::LeftButton); // taken by the list
    mRouting.onMouseButtonUp(ARVInputRouting::LeftButton);
    EXPECT_EQ(mRecorder.take(), Events{});
}

TEST_F(InputRouting, MouseLookMovementNeverReachesTheGUI)
{
    moveTo(500, 130);
    EXPECT_EQ(mRecorder.take(), Events{}) << "over a window, the GUI takes the movement";
    mRouting.setMouseLookActive(true);
    mRouting.onMouseMove(5, 0);
    mRouting.onMouseMove(0, -3);
    // Each movement arrives as its own event, not summed, with the cursor still over the list that
    // took the movement before.
    EXPECT_EQ(mRecorder.take(), (Events{"move 5,0", "move 0,-3"}));

    // The held cursor does not follow the window's motion and comes back
    // where mouse look began.
    pushMotion(900, 600, 40, 0);
    pump();
    EXPECT_EQ(mRecorder.take(), (Events{"move 40,0"}));
    // The pushed position, 900 by 600, lies outside the 640 by 480 viewport. Only the relative
    // 40,0 was used, and the cursor stayed at 500.
    EXPECT_EQ(mRouting.getCursorX(), 500.0f);
    mRouting.setMouseLookActive(false);
    EXPECT_EQ(mRouting.getCursorX(), 500.0f);
    EXPECT_EQ(mRouting.getCursorY(), 130.0f);
}

TEST_F(InputRouting, TypedTextFromTheWindowQueueKeepsCharactersBeyondASCII)
{
    mEdit->activate();
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
    pushText("A");
    pushKey(SDL_KEYUP, SDL_SCANCODE_A);
    pushKey(SDL_KEYUP, SDL_SCANCODE_LSHIFT);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_E);
    pushText("\xC3\xA9"); // é
    pushKey(SDL_KEYUP, SDL_SCANCODE_E);
    pushText("\xD0\x96\xCE\xA9"); // Ж Ω from the input method
    pump();
    // Characters come from the text events, not from the keys: seven bytes of UTF-8 make four
    // characters, the last two without any key press around them.
    EXPECT_EQ(mEdit->getText(), CEGUI::String(reinterpret_cast<const CEGUI::utf8*>("A\xC3\xA9\xD0\x96\xCE\xA9")));
    EXPECT_EQ(mRecorder.take(), Events{});

    mEdit->deactivate();
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_E);
    pushText("\xC3\xA9");
    pushKey(SDL_KEYUP, SDL_SCANCODE_E);
    pump();
    // Without focus the typed character plays no part: the binding gets the key's code, 69,
    // whatever the layout produced.
    EXPECT_EQ(mRecorder.take(), (Events{"press 69/0", "release 69/0"}));
}

TEST_F(InputRouting, ACompositionIsReplacedByItsResult)
{
    mEdit->activate();
    mEdit->setText("x");
    // Puts the caret behind the "x", so the composition is added after it.
    mEdit->setProperty("CaretIndex", "1");
    mRouting.onComposition(U"abc");
    EXPECT_EQ(editText(), "xabc");
    EXPECT_EQ(mRouting.getCompositionCount(), 3);
    // The unfinished text stands in the box itself, and the count of 3 tells how many characters
    // to take out again: "xabc" loses "abc" and gains "de". The count then has to return to 0, or
    // the next composition would eat finished text.
    mRouting.onCompositionResult(U"de");
    EXPECT_EQ(editText(), "xde");
    EXPECT_EQ(mRouting.getCompositionCount(), 0);
}

TEST_F(InputRouting, FocusChangesReleaseEverythingAndReadTheModifiersAgain)
{
    mRouting.onKeyDown(162);
    mRouting.onKeyDown(87);
    mRouting.onMouseButtonDown(ARVInputRouting::LeftButton);
    mRouting.onFocusLost();
    const Events events = mRecorder.take();
    // Control, 162, makes no event of its own but gives the others modifier 1. Both held chords
    // are released, here the button before the key, each with the modifiers of its press.
    EXPECT_EQ(events, (Events{"press 87/1", "press 1/1", "release 1/1", "release 87/1"}));
    EXPECT_TRUE(KeyMap::GetInstance().getHeldChords().empty());

    // The modifiers come from the mask handed in, not from keys remembered from before: the right
    // shift gives 4, and control's 1 is gone.
    mRouting.onFocusGained(KMOD_RSHIFT);
    EXPECT_EQ(KeyMap::GetInstance().getModifiers(), 4) << "shift held now, control no more";
    EXPECT_EQ(mRecorder.take(), Events{"move 0,0"});
    mRouting.onKeyDown(65, U"A");
    EXPECT_EQ(mRecorder.take(), Events{"press 65/4"});
}

TEST_F(InputRouting, WithoutAViewportNothingIsInjectedAndEverythingReachesTheBindings)
{
    mRouting.attach(nullptr);
    mEdit->activate();
    // False means that the GUI did not take the input, which is what lets the caller pass it on to
    // the bindings.
    EXPECT_FALSE(mRouting.injectChar(U'a'));
    EXPECT_FALSE(mRouting.injectKeyDown(27));
    EXPECT_FALSE(mRouting.isMouseOverInterface());
    mRouting.onKeyDown(65, U"a");
    // The windows that close on Escape are open, yet stay so: with no viewport attached the key
    // goes straight to the bindings.
    mRouting.onKeyDown(27);
    EXPECT_EQ(editText(), "");
    EXPECT_TRUE(mFirst->isVisible());
    EXPECT_EQ(mRecorder.take(), (Events{"press 65/0", "press 27/0"}));
}

// A full edit box took no character, so the letter went on to its binding (a full chat line opened the options).
TEST_F(InputRouting, NoKeyReachesTheBindingsWhileAnEditBoxHasTheFocusFullOrNot)
{
    mEdit->setProperty("MaxTextLength", "3");
    mEdit->setText("abc");
    mEdit->activate();
    // The box already holds its three characters, so the "o" is not inserted. It must be swallowed
    // all the same: the focus decides, not whether a character went in.
    mRouting.onKeyDown(79, U"o");
    mRouting.onKeyUp(79);
    mRouting.onKeyDown(112); // F1: no character at all
    mRouting.onKeyUp(112);
    EXPECT_EQ(editText(), "abc");
    EXPECT_EQ(mRecorder.take(), Events{});

    // The box keeps its focus while turning read-only, so focus alone does not hold keys back; the
    // box must also accept typing.
    mEdit->setProperty("ReadOnly", "true");
    mRouting.onKeyDown(79, U"o");
    EXPECT_EQ(mRecorder.take(), Events{"press 79/0"}) << "a read-only box takes no typing";
    mRouting.onKeyUp(79);
    mRecorder.take();

    CEGUI::Window* rich = Create("ARVLook/RichTextEditbox", "RichLine", 400, 300, 200, 32);
    rich->activate();
    mRouting.onKeyDown(79, U"o");
    EXPECT_EQ(mRecorder.take(), Events{}) << "the rich-text box is a text box too";
    // TearDown knows only its own four windows, so this one has to go here.
    CEGUI::WindowManager::getSingleton().destroyWindow(rich);
}

TEST_F(InputRouting, EnterInTheWorldFocusesTheMarkedBoxAndAClickInTheWorldTakesTheFocusOut)
{
    mRouting.onKeyDown(13);
    mRouting.onKeyUp(13);
    EXPECT_EQ(mRecorder.take(), (Events{"press 13/0", "release 13/0"})) << "no box asks for Enter";

    mEdit->setUserString("EnterFocus", "true");
    // The marked box takes the focus and the press is used up by that, so neither it nor its
    // release is recorded.
    mRouting.onKeyDown(13);
    EXPECT_TRUE(mEdit->isActive());
    EXPECT_EQ(mRouting.focusedTextBox(), mEdit);
    mRouting.onKeyUp(13);
    mRouting.onKeyDown(65, U"a");
    EXPECT_EQ(editText(), "a");
    EXPECT_EQ(mRecorder.take(), Events{});

    // A click in the world does two things: it takes the focus from the box and still reaches the
    // bindings as "press 1/0".
    mRouting.onMouseButtonDown(ARVInputRouting::LeftButton); // over the world
    EXPECT_FALSE(mEdit->isActive());
    EXPECT_EQ(mRouting.focusedTextBox(), nullptr);
    mRouting.onMouseButtonUp(ARVInputRouting::LeftButton);
    mRouting.onKeyDown(65, U"a");
    EXPECT_EQ(mRecorder.take(), (Events{"press 1/0", "release 1/0", "press 65/0"}));

    mEdit->hide();
    mRecorder.take();
    // The box still carries its mark; being hidden alone rules it out, and Enter goes to the
    // bindings again.
    mRouting.onKeyDown(13);
    EXPECT_EQ(mRecorder.take(), Events{"press 13/0"}) << "a hidden box is not focused";
}

// The second click of a double click on Play landed in the world on arrival.
TEST_F(InputRouting, PressesRightAfterAScreenChangeAreDropped)
{
    // The clock is a global that the test moves by hand instead of waiting; it is put back at the
    // end because later tests share it.
    const double now = GCurrentTime;
    mRouting.dropClicksOfScreenChange();
    mRouting.onMouseButtonDown(ARVInputRouting::LeftButton);
    mRouting.onMouseButtonUp(ARVInputRouting::LeftButton);
    // Repeats the click over the list, since a dropped press must reach neither the bindings nor
    // the GUI.
    moveTo(500, 130);
    mRouting.onMouseButtonDown(ARVInputRouting::LeftButton);
    mRouting.onMouseButtonUp(ARVInputRouting::LeftButton);
    EXPECT_EQ(mList->getFirstSelectedItem(), nullptr) << "the new screen does not see it either";
    EXPECT_EQ(mRecorder.take(), Events{});

    // 0.6 seconds later presses must count again, so the time for which they are dropped has to
    // stay below that.
    GCurrentTime = now + 0.6;
    moveTo(620, 460);
    mRecorder.take();
    mRouting.onMouseButtonDown(ARVInputRouting::LeftButton);
    EXPECT_EQ(mRecorder.take(), Events{"press 1/0"});
    mRouting.onMouseButtonUp(ARVInputRouting::LeftButton);
    GCurrentTime = now;
}

// The clicks of a screen change outlived the viewport they were dropped on: a routing attached anew lost its first presses.
TEST_F(InputRouting, ARoutingAttachedAnewDropsNoClicksOfAnEarlierScreenChange)
{
    mRouting.dropClicksOfScreenChange();
    // The clock does not move in this test, so only detaching and attaching can have ended the
    // dropping.
    mRouting.attach(nullptr);
    mRouting.attach(FViewport::Get());
    mRouting.onMouseButtonDown(ARVInputRouting::LeftButton);
    mRouting.onMouseButtonUp(ARVInputRouting::LeftButton);
    EXPECT_EQ(mRecorder.take(), (Events{"press 1/0", "release 1/0"}));
}
