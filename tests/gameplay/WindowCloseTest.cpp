// The sample interface's game windows in the game state, headless: each one
// a player opens closes by every route it offers (its title-bar X, Escape,
// the key that opened it), and Escape that closed windows reaches no
// binding, so it clears the target only once nothing is open.
#include "tests/ui/manager/SampleInterfaceHarness.h"

#include "events/ARVEventManager.h"
#include "events/EventTypeRegistry.h"
#include "events/InputEvents.h"
#include "input/BindableActionManager.h"
#include "input/KeyMap.h"
#include "ui/script/CommandEventHandlers.h"
#include "ui/script/GameEventHandlers.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    constexpr std::uint32_t EscapeKey = 27;

    CEGUI::Window* Window(const char* aName) { return ARVUIManager::GetInstance().getWindow(aName); }
    CEGUI::GUIContext& Context() { return CEGUI::System::getSingleton().getDefaultGUIContext(); }

    void Deliver()
    {
        for (int i = 0; i < 3; ++i)
            ARVEventManager::GetInstance().BroadCastEvents();
    }

    void Press(std::uint32_t aKey)
    {
        ARVInputRouting::GetInstance().onKeyDown(aKey);
        ARVInputRouting::GetInstance().onKeyUp(aKey);
        Deliver();
    }

    void ClickClose(CEGUI::FrameWindow& aFrame)
    {
        const CEGUI::Rectf area = aFrame.getCloseButton()->getUnclippedOuterRect().get();
        Context().injectMousePosition(area.left() + area.getWidth() / 2, area.top() + area.getHeight() / 2);
        Context().injectMouseButtonDown(CEGUI::LeftButton);
        Context().injectMouseButtonUp(CEGUI::LeftButton);
    }

    struct Presses
    {
        void onPress(const Event_Input_KeyPress* aEvent, void*) { mKeys.push_back(aEvent->mKeyCode); }
        std::vector<std::int32_t> mKeys;
    };

    class WindowCloseTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            ARVScript::registerGameEvents();
            ARVScript::installCommandHandlers();
            ARVScript::registerUICommandEventTypes(EventTypeRegistry::GetInstance());
            SampleInterface::Start("arv_window_close", 1280, 720);
            SampleInterface::ChangeState(2);
        }
        static void TearDownTestSuite() { SampleInterface::Stop(); }
        void SetUp() override
        {
            ASSERT_NE(Window("Items"), nullptr) << "the modules loaded";
            KeyMap::GetInstance().reset();
            KeyMap::setInputEventHub(&ARVEventManager::GetInstance());
            BindableActionManager::GetInstance();
            ARVEventManager::GetInstance().Connect(&mPresses, &Presses::onPress);
            Context().setMouseButtonMultiClickTimeout(1e-6f);
        }
        void TearDown() override
        {
            ARVEventManager::GetInstance().Disconnect(&mPresses, &Presses::onPress);
            KeyMap::setInputEventHub(nullptr);
            KeyMap::GetInstance().reset();
        }

        Presses mPresses;
    };
}

// The X of Abilities, Inventory and Way-mail did nothing (their handlers took the close event's window for a key's
// release), Escape closed only five windows and never the minigame, whose movie kept the key.
TEST_F(WindowCloseTest, EveryGameWindowClosesByEachOfItsRoutes)
{
    const struct
    {
        const char* window;
        std::uint32_t key; // the key that shows and hides it, 0 for none
        const char* open;  // Lua that opens it as the game does
    } windows[] = {
        {"AbilityBook", 'P', "Combat_OnToggleBook(nil, false)"},
        {"TrainerWindow", 0, "TrainerWindow:show()"},
        {"InventoryWindow", 'I', "Items_OnToggleInventory(nil, false)"},
        {"WaymailWindow", 'M', "Items_OnToggleWaymail(nil, false)"},
        {"VendorWindow", 0, "VendorWindow:show()"},
        {"LootWindow", 0, "LootWindow:show()"},
        {"MissionJournal", 0, "Missions_OnToggleJournal()"},
        {"GreetWindow", 0, "GreetWindow:show()"},
        {"DialogWindow", 0, "DialogWindow:show()"},
        {"RewardWindow", 0, "RewardWindow:show()"},
        {"TutorialWindow", 0, "TutorialWindow:show()"},
        {"CraftingWindow", 0, "Missions_OnToggleCrafting()"},
        {"MinigameWindow", 0, "Minigame_OnVisibility(nil, true)"},
        {"RKPWindow", 0, "RKPWindow:show()"},
    };
    for (const auto& entry : windows)
    {
        for (const std::string route : {"X", "Escape", "key"})
        {
            SCOPED_TRACE(std::string(entry.window) + " by " + route);
            CEGUI::Window* window = Window(entry.window);
            ASSERT_NE(window, nullptr);
            auto* frame = dynamic_cast<CEGUI::FrameWindow*>(window);
            if ((route == "X" && frame == nullptr) || (route == "key" && entry.key == 0))
                continue;
            if (route == "key")
                Press(entry.key);
            else
                EXPECT_EQ(ARVUIManager::GetInstance().executeString(entry.open), "");
            Deliver();
            ASSERT_TRUE(window->isEffectiveVisible());
            mPresses.mKeys.clear();
            if (route == "X")
                ClickClose(*frame);
            else
                Press(route == "Escape" ? EscapeKey : entry.key);
            Deliver();
            EXPECT_FALSE(window->isVisible());
            if (route == "Escape")
            {
                EXPECT_TRUE(mPresses.mKeys.empty()) << "the bindings (the target's clearing) never saw it";
            }
        }
    }

    // The keypad had neither a title bar nor an X.
    const auto* keypad = dynamic_cast<const CEGUI::FrameWindow*>(Window("RKPWindow"));
    ASSERT_NE(keypad, nullptr);
    EXPECT_TRUE(keypad->isTitleBarEnabled() && keypad->isCloseButtonEnabled());
    EXPECT_EQ(std::string(keypad->getText().c_str()), "Ring Keypad");

    // Two windows open: one Escape closes both; the next reaches the bindings.
    ARVUIManager::GetInstance().executeString("Items_OnToggleInventory(nil, false) TrainerWindow:show()");
    Press(EscapeKey);
    EXPECT_FALSE(Window("InventoryWindow")->isVisible());
    EXPECT_FALSE(Window("TrainerWindow")->isVisible());
    EXPECT_TRUE(mPresses.mKeys.empty());
    Press(EscapeKey);
    EXPECT_EQ(mPresses.mKeys, std::vector<std::int32_t>{static_cast<std::int32_t>(EscapeKey)});
}

namespace
{
    // Every push button below aWindow whose label is wider than its face, and
    // every label wider than its box.
    void ClippedButtons(const CEGUI::Window& aWindow, std::vector<std::string>& aClipped)
    {
        const bool button = dynamic_cast<const CEGUI::PushButton*>(&aWindow) != nullptr;
        const bool label = std::string(aWindow.getType().c_str()).ends_with("/Label");
        if ((button || label) && !aWindow.getText().empty() && aWindow.getFont() != nullptr)
        {
            // The skin's button caps take this much of the face on each side, in
            // pixels (a label less went under them); a label keeps a little room.
            constexpr float CapWidth = 12.0f;
            constexpr float LabelMargin = 4.0f;
            const float face = aWindow.getPixelSize().d_width - 2 * (button ? CapWidth : LabelMargin);
            if (aWindow.getFont()->getTextExtent(aWindow.getText()) > face)
                aClipped.push_back(std::string(aWindow.getNamePath().c_str()) + " \"" + aWindow.getText().c_str() + "\"");
        }
        for (std::size_t child = 0; child < aWindow.getChildCount(); ++child)
            ClippedButtons(*aWindow.getChildAtIdx(child), aClipped);
    }
}

// Button labels were cut ("laim rewar", "Unequi"), "Unequip" still touched the caps, and the mail's "Text" was "Tex".
TEST_F(WindowCloseTest, EveryButtonLabelFitsItsButtonAndEveryLabelItsBox)
{
    // The dialog's answers are the server's; the sample mission's longest.
    ARVUIManager::GetInstance().executeString("for b = 1, 5 do W = _G['DialogWindow/Button' .. b] W:setText('Claim reward') end");
    std::vector<std::string> clipped;
    ClippedButtons(*Context().getRootWindow(), clipped);
    EXPECT_EQ(clipped, std::vector<std::string>{});
}
