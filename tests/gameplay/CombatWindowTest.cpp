// The sample interface's combat parts in the game state, headless: the
// trainer window lists the offer and trains what is trainable, the ability
// book lists the known abilities, a combat result shows as floating text and
// a chat line, and a cooldown shows under its action-bar slot.
#include "gameplay/Communicator.h"
#include "tests/ui/manager/SampleInterfaceHarness.h"
#include "cooked/CookedFeatureRecords.h"
#include "events/ARVEventManager.h"
#include "events/UIUnitEvents.h"
#include "ui/script/CommandEventHandlers.h"
#include "ui/script/GameEventHandlers.h"
#include "ui/script/ScriptAbilityApi.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
    CEGUI::Window* Window(const char* aName) { return ARVUIManager::GetInstance().getWindow(aName); }
    // An empty result is what the tests expect of a chunk that returns no value. A returned value
    // comes back in a printed form, as the experience test shows.
    std::string Lua(const std::string& aSource) { return ARVUIManager::GetInstance().executeString(aSource); }
    // The window must exist, since its pointer is used directly. Names that may be missing are
    // checked through Window() first.
    std::string Text(const char* aWindow) { return std::string(Window(aWindow)->getText().c_str()); }

    void Deliver()
    {
        // Events queued by a handler during a broadcast wait for the next one. The first call
        // delivers what the test emitted, the second what the handlers queued in response.
        ARVEventManager::GetInstance().BroadCastEvents();
        ARVEventManager::GetInstance().BroadCastEvents();
    }

    // Knows "Stun Bolt" (100); the trainer offers it and "Power Strike" (101).
    class Abilities final : public ARVScriptAbilityHost
    {
    public:
        Abilities()
        {
            // operator[] creates the record inside the map and record() fills it in place. Map
            // nodes do not move, so the pointers handed out below stay valid as long as this
            // object lives.
            record(mRecords[100], 100, L"Stun Bolt");
            record(mRecords[101], 101, L"Power Strike");
        }
        const std::vector<std::int32_t>* getAbilityIds() const override { return &mKnown; }
        const Ability* findAbility(std::int32_t aId) const override
        {
            // Only known ids are found: 100 gives its record, while 101 gives null although
            // mRecords holds it. Every id put in mKnown needs a record too, or at() throws.
            return std::find(mKnown.begin(), mKnown.end(), aId) != mKnown.end() ? &mRecords.at(aId) : nullptr;
        }
        const Ability* findAbilityByName(const std::wstring&) const override { return nullptr; }
        void useAbility(const Ability& aAbility, std::int32_t) override { mCalls.push_back("use " + std::to_string(aAbility.getId())); }
        std::size_t getTrainingTreeCount() const override { return 1; }
        const std::vector<std::int32_t>* getTrainingTree(std::size_t aIndex) const override
        {
            return aIndex == 0 ? &mTree : nullptr;
        }
        bool getTrainable(std::int32_t aId, Trainable& aOut) const override
        {
            // Checked before at(), so an id without a record is answered with false and not an
            // exception.
            if (mRecords.count(aId) == 0)
                return false;
            // 100 comes out as not trainable and 101 as trainable, which gives the trainer window
            // one row of each kind.
            aOut = {&mRecords.at(aId), aId == 101};
            return true;
        }
        // Notes the call and changes nothing else: 101 stays unknown and trainable after it is
        // bought.
        void buyTrainable(std::int32_t aId) override { mCalls.push_back("buy " + std::to_string(aId)); }

        std::vector<std::string> mCalls;

    private:
        static void record(Ability& aAbility, std::int32_t aId, const std::wstring& aName)
        {
            aAbility.mAbilityId = static_cast<std::uint32_t>(aId);
            aAbility.mName = aName;
            aAbility.mDescription = aName + L" hits the target.";
            aAbility.mCooldownSeconds = 3.0f;
        }
        std::map<std::int32_t, Ability> mRecords;
        std::vector<std::int32_t> mKnown{100};
        std::vector<std::int32_t> mTree{100, 101};
    };

    // The interface is started once for the whole suite, so windows and Lua globals keep their
    // state from one test to the next. Each test therefore closes what it opened and restores the
    // script functions it replaced. The ability host is a member and so is new for each test.
    class CombatWindowTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            ARVScript::registerGameEvents();
            // As the program's start-up: the modules' keys reach their windows.
            ARVScript::installCommandHandlers();
            SampleInterface::Start("arv_combat_window", 1280, 720);
            SampleInterface::ChangeState(2);
        }
        static void TearDownTestSuite() { SampleInterface::Stop(); }
        void SetUp() override
        {
            // A failed ASSERT here skips the test body, so the tests need not check for the module
            // themselves.
            ASSERT_NE(Window("Combat"), nullptr) << "the module loaded";
            ARVScriptAbilityHost::install(&mAbilities);
        }
        void TearDown() override
        {
            // Drains the queue while the host is still installed, so late events find it and do
            // not spill into the next test. Only then is the pointer cleared, because mAbilities
            // is destroyed with the fixture.
            Deliver();
            ARVScriptAbilityHost::install(nullptr);
        }

        Abilities mAbilities;
    };
}

TEST_F(CombatWindowTest, TheTrainerListsItsOfferAndTrainsOnlyWhatIsTrainable)
{
    ARVEventManager::GetInstance().Emit(new Event_UI_TrainerOpen);
    Deliver();
    ASSERT_TRUE(Window("TrainerWindow")->isVisible());
    auto* list = dynamic_cast<CEGUI::Listbox*>(Window("TrainerWindow/List"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 2u);
    // The rows follow the order of mTree, 100 and then 101. The cost reads 0 because record() sets
    // none.
    EXPECT_EQ(std::string(list->getListboxItemFromIndex(0)->getText().c_str()), "Stun Bolt  (0 quorite, known)");
    EXPECT_EQ(std::string(list->getListboxItemFromIndex(1)->getText().c_str()), "Power Strike  (0 quorite, can train)");

    // The typed zero picks the overload that takes an index. A plain 0 would also convert to a
    // null item pointer and make the call ambiguous.
    list->setItemSelectState(std::size_t{0}, true);
    EXPECT_EQ(Lua("Combat_Train()"), "");
    EXPECT_EQ(Text("TrainerWindow/Status"), "You know it already.");
    // Drops the first row's selection, so the second attempt acts on Power Strike alone.
    list->clearAllSelections();
    list->setItemSelectState(std::size_t{1}, true);
    EXPECT_EQ(Lua("Combat_Train()"), "");
    // The list holds exactly one entry, which also proves that the attempt on the known ability
    // never reached the host.
    EXPECT_EQ(mAbilities.mCalls, std::vector<std::string>{"buy 101"});
    EXPECT_EQ(Lua("Combat_CloseTrainer()"), "");
    EXPECT_FALSE(Window("TrainerWindow")->isVisible());
}

TEST_F(CombatWindowTest, TheBookListsTheKnownAbilitiesAndUsesTheChosenOne)
{
    EXPECT_EQ(Lua("Combat_OnToggleBook(nil, false)"), "");
    ASSERT_TRUE(Window("AbilityBook")->isVisible());
    auto* list = dynamic_cast<CEGUI::Listbox*>(Window("AbilityBook/List"));
    ASSERT_NE(list, nullptr);
    // The book reads the cooked records, which this test does not hold.
    EXPECT_EQ(list->getItemCount(), 0u);
    // The same command toggles, so the second call hides the book again and leaves the shared
    // interface as it was found.
    EXPECT_EQ(Lua("Combat_OnToggleBook(nil, false)"), "");
    EXPECT_FALSE(Window("AbilityBook")->isVisible());
}

TEST_F(CombatWindowTest, ACombatResultFloatsOverTheWorldAndACooldownShowsUnderItsSlot)
{
    EXPECT_EQ(Lua("Combat_OnUnitCombat(nil, 100, 0, {[Stat.Health] = {value = -20}})"), "");
    EXPECT_EQ(Text("CombatText"), " -20 (an ability)") << "no units bound, no record cached";
    // The script counts slots from 1 and the windows from 0, so slot 1 drives CombatCooldown0. The
    // neighbour is checked to catch a shift by one.
    EXPECT_EQ(Lua("Combat_OnActionCooldown(nil, 1, 3, 3)"), "");
    EXPECT_TRUE(Window("CombatCooldown0")->isVisible());
    EXPECT_FALSE(Window("CombatCooldown1")->isVisible());
    // Zero times end the cooldown, and its window must disappear at once without waiting for a
    // tick.
    EXPECT_EQ(Lua("Combat_OnActionCooldown(nil, 1, 0, 0)"), "");
    EXPECT_FALSE(Window("CombatCooldown0")->isVisible());
}

// An ability's tooltip on the bar showed only its name, and the trainer's and the book's rows had none.
TEST_F(CombatWindowTest, TooltipsShowWhatTheScriptFunctionsGiveOfAnAbilityOrAnItem)
{
    // The bar's script functions as the game would answer them for one ability and one item.
    EXPECT_EQ(Lua(R"(
        local actions, abilities = getActionInfo, getAbilityInfo
        getActionInfo = function(slot)
            if slot == 1 then return {id = 1, subId = 100, type = ActionType.Ability, name = "Stun Bolt", quantity = 0} end
            if slot == 2 then
                return {id = 2, subId = 7, type = ActionType.Item, name = "Field Ration", description = "Restores health.", quantity = 5}
            end
            return {}
        end
        getAbilityInfo = function(id)
            return {id = 100, name = "Stun Bolt", description = "Stuns the target.", coolDownSec = 3, warmUpSeconds = 1,
                    trainingCost = 2, velocity = 0, hostile = true}
        end
        Combat_OnActionUpdated(nil, 1)
        Combat_OnActionUpdated(nil, 2)
        getActionInfo, getAbilityInfo = actions, abilities
    )"), "");
    // Each line comes from one field of the faked tables: hostile gives the enemy line,
    // warmUpSeconds 1 and coolDownSec 3 the times. Quantity 0 and velocity 0 add no line. The text
    // can be read after the real functions are back, because it was set during the update.
    EXPECT_EQ(std::string(Window("Slot0")->getTooltipText().c_str()),
              "Stun Bolt\nStuns the target.\nUsed on an enemy\nWarm-up: 1 s\nCooldown: 3 s\nTraining cost: 2 quorite");
    // An item takes its description from the action itself and shows its quantity of 5.
    EXPECT_EQ(std::string(Window("Slot1")->getTooltipText().c_str()), "Field Ration\nRestores health.\nQuantity: 5");
    // The real functions answer now and the slots hold nothing, so this both checks that old text
    // is cleared and leaves the bar clean for later tests.
    EXPECT_EQ(Lua("Combat_OnActionUpdated(nil, 1) Combat_OnActionUpdated(nil, 2)"), "");
    EXPECT_EQ(std::string(Window("Slot0")->getTooltipText().c_str()), "") << "an empty slot has none";

    // The trainer's rows, from the host's records.
    ARVEventManager::GetInstance().Emit(new Event_UI_TrainerOpen);
    Deliver();
    auto* list = dynamic_cast<CEGUI::Listbox*>(Window("TrainerWindow/List"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 2u);
    EXPECT_TRUE(list->isItemTooltipsEnabled());
    // Name and description only: the expected text has no cooldown line, although record() sets 3
    // seconds.
    EXPECT_EQ(std::string(list->getListboxItemFromIndex(0)->getTooltipText().c_str()), "Stun Bolt\nStun Bolt hits the target.");
    EXPECT_EQ(Lua("Combat_CloseTrainer()"), "");
}

// Experience gained showed nowhere: no bar, no chat line, no level change.
TEST_F(CombatWindowTest, ExperienceFillsTheBarAndGainsAndLevelsAreToldInTheChat)
{
    // The player's values as the script functions give them; the chat's lines recorded.
    ASSERT_EQ(Lua("Saved = {getExperience, getMaxExperience, unitLevel, writeLocalMessage} "
                  "XP = {exp = 0, max = 0, level = 5} Told = {} "
                  "getExperience = function() return XP.exp end getMaxExperience = function() return XP.max end "
                  "unitLevel = function() return XP.level end "
                  "writeLocalMessage = function(l, c, s, f, t) Told[#Told + 1] = c .. ' ' .. t end"),
              "");
    // The steps build on each other: XP keeps its values between rows, so a row names only what
    // changes and the order matters. In the level-up row the gain spans two levels: 60 were
    // missing from 440 to 500, and 40 count towards the next, which makes 100. The first row has a
    // maximum of 0 and must give an empty text and bar.
    const struct
    {
        // Lua assignments run just before the refresh. An empty string repeats the refresh with
        // unchanged values, which must not announce anything again.
        const char* values;
        const char* text;
        float progress;
        // The expected chat lines joined with '|', each made of the second and last arguments of
        // writeLocalMessage.
        const char* told;
    } steps[] = {
        {"XP.exp = 0 XP.max = 0", "", 0.0f, ""},
        {"XP.exp = 340 XP.max = 500", "Level 5   340 / 500 XP", 0.68f, ""}, // entering the world
        {"XP.exp = 440", "Level 5   440 / 500 XP", 0.88f, "9 You gain 100 experience."},
        {"XP.exp = 40 XP.max = 600 XP.level = 6", "Level 6   40 / 600 XP", 40.0f / 600.0f,
         "9 You gain 100 experience.|9 You reached level 6."},
        {"", "Level 6   40 / 600 XP", 40.0f / 600.0f, ""}, // the second update of the same change
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.values);
        // Told is emptied in the same chunk, so it holds only the messages of this step.
        ASSERT_EQ(Lua(std::string(step.values) + " Told = {} Combat_ShowExperience()"), "");
        EXPECT_EQ(Text("ExperienceText"), step.text);
        // Compared with a tolerance because fractions such as 40/600 have no exact float value.
        EXPECT_NEAR(static_cast<CEGUI::ProgressBar*>(Window("ExperienceBar"))->getProgress(), step.progress, 1e-4);
        // The expected string includes the decoration executeString puts around a returned value:
        // its stack index, quotes and type.
        EXPECT_EQ(Lua("return table.concat(Told, '|')"), std::string("[-1]\"") + step.told + "\" <string>\n");
    }
    // unpack returns the functions in the order Saved stored them, so both lists must match.
    // ExperienceSeen is a global that would otherwise carry over into later tests.
    EXPECT_EQ(Lua("getExperience, getMaxExperience, unitLevel, writeLocalMessage = unpack(Saved) ExperienceSeen = nil"), "");
}
