// The sample interface's look in the game state, headless: which of the
// HUD's controls and the windows a player opens draws over which, and the
// texts that must fit their boxes.
#include "events/ARVEventManager.h"
#include "tests/ui/manager/SampleInterfaceHarness.h"
#include "ui/script/CommandEventHandlers.h"
#include "ui/script/GameEventHandlers.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
    CEGUI::Window* Window(const char* aName) { return ARVUIManager::GetInstance().getWindow(aName); }
    CEGUI::GUIContext& Context() { return CEGUI::System::getSingleton().getDefaultGUIContext(); }
    std::string Lua(const std::string& aSource) { return ARVUIManager::GetInstance().executeString(aSource); }

    CEGUI::Vector2f Centre(const CEGUI::Window& aWindow)
    {
        const CEGUI::Rectf area = aWindow.getUnclippedOuterRect().get();
        return {area.left() + area.getWidth() / 2, area.top() + area.getHeight() / 2};
    }

    void Click(const CEGUI::Window& aWindow)
    {
        const CEGUI::Vector2f at = Centre(aWindow);
        Context().injectMousePosition(at.d_x, at.d_y);
        Context().injectMouseButtonDown(CEGUI::LeftButton);
        Context().injectMouseButtonUp(CEGUI::LeftButton);
        ARVEventManager::GetInstance().BroadCastEvents();
    }

    // The window drawn topmost at aWindow's centre, as the mouse finds it.
    const CEGUI::Window* TopmostAtCentreOf(const CEGUI::Window& aWindow)
    {
        const CEGUI::Vector2f at = Centre(aWindow);
        Context().injectMousePosition(at.d_x, at.d_y);
        return Context().getWindowContainingMouse();
    }

    class HudLookTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            ARVScript::registerGameEvents();
            ARVScript::installCommandHandlers();
            SampleInterface::Start("arv_hud_look", 1280, 720);
            SampleInterface::ChangeState(2);
        }
        static void TearDownTestSuite() { SampleInterface::Stop(); }
        void SetUp() override
        {
            ASSERT_NE(Window("Missions"), nullptr) << "the modules loaded";
            Context().setMouseButtonMultiClickTimeout(1e-6f);
        }
        void TearDown() override { ARVEventManager::GetInstance().BroadCastEvents(); }
    };
}

// The Missions button, once clicked, drew over the crafting window opened after it.
TEST_F(HudLookTest, AWindowThePlayerOpensDrawsOverTheHudsButtons)
{
    CEGUI::Window* journalButton = Window("MissionJournalButton");
    CEGUI::Window* craftingButton = Window("CraftingButton");
    CEGUI::Window* crafting = Window("CraftingWindow");
    ASSERT_TRUE(journalButton != nullptr && craftingButton != nullptr && crafting != nullptr);
    journalButton->setVisible(true);
    craftingButton->setVisible(true);
    Click(*journalButton);
    ASSERT_TRUE(Window("MissionJournal")->isVisible()) << "the button opened the journal";
    Click(*craftingButton);
    ASSERT_TRUE(crafting->isVisible()) << "the button opened the crafting window";
    ASSERT_TRUE(crafting->getUnclippedOuterRect().get().isPointInRect(Centre(*journalButton)))
        << "the crafting window covers the Missions button's place";
    const CEGUI::Window* top = TopmostAtCentreOf(*journalButton);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top == crafting || top->isAncestor(crafting)) << top->getNamePath().c_str();

    // Clicked again through the window's gap, the button stays under it.
    Click(*craftingButton);
    Click(*craftingButton);
    top = TopmostAtCentreOf(*journalButton);
    EXPECT_TRUE(top == crafting || top->isAncestor(crafting)) << top->getNamePath().c_str();
    Lua("CraftingWindow:hide() MissionJournal:hide() MissionJournalButton:hide() CraftingButton:hide()");
}
