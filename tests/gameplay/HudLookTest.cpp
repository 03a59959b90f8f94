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
#include <vector>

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

// The Missions and Crafting buttons of one module drew over the inventory of another, and a click on the HUD raised
// its module over the windows.
TEST_F(HudLookTest, AWindowOfAnotherModuleDrawsOverTheHudsButtonsAndAHudClickRaisesNothing)
{
    CEGUI::Window* journalButton = Window("MissionJournalButton");
    CEGUI::Window* inventory = Window("InventoryWindow");
    CEGUI::Window* slot = Window("Slot0");
    ASSERT_TRUE(journalButton != nullptr && inventory != nullptr && slot != nullptr);
    journalButton->setVisible(true);
    Lua("InventoryWindow:show()");
    ASSERT_TRUE(inventory->getUnclippedOuterRect().get().isPointInRect(Centre(*journalButton)));
    const auto inventoryOnTop = [&] {
        const CEGUI::Window* top = TopmostAtCentreOf(*journalButton);
        return top != nullptr && (top == inventory || top->isAncestor(inventory));
    };
    EXPECT_TRUE(inventoryOnTop()) << "the window shown last draws over the other module's button";
    Click(*slot);
    EXPECT_TRUE(inventoryOnTop()) << "an action bar click left the windows over the HUD";
    Lua("InventoryWindow:hide() MissionJournalButton:hide()");
}

// The journal cut a tracked mission's row to "Drone Trouble (trac".
TEST_F(HudLookTest, TheJournalsListHoldsATrackedMissionsWholeRow)
{
    auto* list = dynamic_cast<CEGUI::Listbox*>(Window("MissionJournal/List"));
    ASSERT_NE(list, nullptr);
    Lua("MissionJournal:show()");
    const CEGUI::Font* font = list->getFont();
    ASSERT_NE(font, nullptr);
    // The sample's longest mission name, as the journal marks it tracked.
    EXPECT_LE(font->getTextExtent("Drone Trouble  (tracked)"), list->getListRenderArea().getWidth());
    Lua("MissionJournal:hide()");
}

// Nothing on the minimap said where north was.
TEST_F(HudLookTest, TheMinimapMarksNorthAtItsTopEdge)
{
    CEGUI::Window* map = Window("Minimap");
    CEGUI::Window* north = Window("Minimap/North");
    ASSERT_TRUE(map != nullptr && north != nullptr);
    EXPECT_EQ(std::string(north->getText().c_str()), "N");
    EXPECT_TRUE(north->isVisible());
    const CEGUI::Rectf area = map->getUnclippedOuterRect().get();
    const CEGUI::Vector2f at = Centre(*north);
    EXPECT_NEAR(at.d_x, area.left() + area.getWidth() / 2, 1.0f) << "centred";
    EXPECT_LT(at.d_y - area.top(), area.getHeight() * 0.15f) << "at the top edge";
    EXPECT_TRUE(area.isPointInRect(at));
}

// The tracked mission's place looked like every other mark on the minimap.
TEST_F(HudLookTest, TheMinimapMarksTheTrackedMissionsPlaceApart)
{
    // The blips and the missions as the game would give them: a being's
    // waypoint, the tracked mission's place and an untracked one's.
    EXPECT_EQ(Lua(R"(
        local blips, count, info = getMinimapBlips, getMissionCount, getMissionInfo
        local list = {{x = 0.3, y = 0.4, category = MapCategory.Mission, iconType = 0, systemId = 0},
                      {x = 0.6, y = 0.2, category = MapCategory.Mission, iconType = 0, systemId = 301},
                      {x = 0.5, y = 0.7, category = MapCategory.Mission, iconType = 0, systemId = 302}}
        getMinimapBlips = function()
            local at = 0
            return {moveNext = function() at = at + 1 return list[at] ~= nil end, getCurrent = function() return list[at] end}
        end
        getMissionCount = function() return 2 end
        getMissionInfo = function(index) return {id = 300 + index, tracked = index == 1} end
        Minimap_OnUpdated(nil)
        getMinimapBlips, getMissionCount, getMissionInfo = blips, count, info
    )"), "");
    const auto text = [](const char* aName) { return std::string(Window(aName)->getText().c_str()); };
    EXPECT_EQ(text("Minimap/Blip1"), "o");
    EXPECT_EQ(text("Minimap/Blip2"), "\u25C6") << "the tracked mission's place";
    EXPECT_EQ(std::string(Window("Minimap/Blip2")->getProperty("TextColours").c_str()),
              "tl:FFFF8C00 tr:FFFF8C00 bl:FFFF8C00 br:FFFF8C00");
    EXPECT_GT(Window("Minimap/Blip2")->getPixelSize().d_width, Window("Minimap/Blip1")->getPixelSize().d_width);
    EXPECT_EQ(text("Minimap/Blip3"), "o") << "a mission not tracked";
    EXPECT_FALSE(Window("Minimap/Blip4")->isVisible());
}
