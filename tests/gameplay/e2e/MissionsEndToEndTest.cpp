// The sample interface's mission windows against arv-localserver on the
// sample world, through the game's entity manager, the server call bindings,
// the cooked-data store and the gameplay features behind the program's
// script hosts: the player speaks to Sergeant Brandt, accepts his mission in
// the dialog window (its record fetched from the server), tracks it from the
// journal, defeats the Training Drone, returns, picks a reward in the
// chooser and finds it in the inventory, then makes a ration from the
// drone's loot on the crafting screen.
#include "tests/entities/e2e/GameEntitiesEndToEnd.h"
#include "tests/tools/localserver/WalkTo.h"

#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"
#include "cooked/LibCategoryRegistry.h"
#include "gameplay/Crafting.h"
#include "gameplay/DialogController.h"
#include "gameplay/Inventory.h"
#include "gameplay/MissionSet.h"
#include "launch/ARVChatScriptHost.h"
#include "launch/ARVItemScriptHost.h"
#include "launch/ARVMissionScriptHost.h"
#include "net/events/NetworkEvents.h"
#include "tests/ui/manager/SampleInterfaceHarness.h"
#include "ui/script/CommandEventHandlers.h"
#include "ui/script/GameEventHandlers.h"
#include "ui/script/ScriptChatApi.h"
#include "ui/script/ScriptItemApi.h"

#include <CEGUI/CEGUI.h>

#include <utility>

using namespace EndToEnd;

namespace
{
    constexpr std::int32_t Giver = 2012;
    constexpr std::int32_t Drone = 2001;
    constexpr std::int32_t MissionId = 301;

    MissionSet* GMissions = nullptr;
    DialogController* GDialogs = nullptr;
    ARV::Crafting* GCrafting = nullptr;

    CEGUI::Window* Window(const char* aName) { return ARVUIManager::GetInstance().getWindow(aName); }
    std::string Text(const char* aName) { return std::string(Window(aName)->getText().c_str()); }
    bool Shown(const char* aName) { return Window(aName)->isVisible(); }
    void Lua(const std::string& aSource) { ARVUIManager::GetInstance().executeString(aSource); }
    // Selects the row aRow of list aList, as a click would.
    void Pick(const char* aList, std::size_t aRow)
    {
        static_cast<CEGUI::Listbox*>(Window(aList))->setItemSelectState(aRow, true);
    }

    template <class E>
    void Send(std::initializer_list<std::pair<const char*, std::int32_t>> aFields)
    {
        auto* event = new E;
        for (const auto& [name, value] : aFields)
            event->setProperty(name, value);
        ARVEventManager::GetInstance().Emit(event);
    }

    class MissionsEndToEnd : public GameEntitiesEndToEnd
    {
    protected:
        void SetUp() override
        {
            LocalServerTest::SetUp();
            ASSERT_NO_FATAL_FAILURE(startGameEntities(mBackend, 1));
            LibCategoryRegistry::Initialize(DRX::widen((mFolder / "cache").string()), &ARVEventManager::GetInstance());
            CreateCookedCategories({L"covernodes_local.pak"});
            ARV::Crafting::Hooks hooks;
            ARV::Crafting::ServeFromInventory(hooks, [this] { return static_cast<const Inventory*>(&mInventory); });
            hooks.mWriteFeedback = [this](const std::wstring& aText) { mFeedback.push_back(aText); };
            mCrafting = std::make_unique<ARV::Crafting>(ARVEventManager::GetInstance(), hooks);

            // The interface in the game state, the scripts on these features.
            ARVScript::registerGameEvents();
            ARVScript::installCommandHandlers();
            SampleInterface::Start("arv_missions_e2e", 1280, 720);
            GConfig->SetString(L"Server", L"MinSendInterval", L"0.05", GARVLocalIni);
            SampleInterface::ChangeState(2);
            GMissions = &mMissions;
            GDialogs = &mDialogs;
            GCrafting = mCrafting.get();
            ARVMissionScriptHost::Sources sources;
            sources.mMissions = [] { return GMissions; };
            sources.mDialogs = [] { return GDialogs; };
            sources.mCrafting = [] { return GCrafting; };
            ARVMissionScriptHost::install(sources);
            // What the scripts write to the chat reaches the program's communicator and the chat window;
            // item names come from this test's inventory.
            ARVChatScriptHost::install();
            ARVItemScriptHost::Features items;
            items.mInventory = &mInventory;
            ARVItemScriptHost::install(items);
        }
        void TearDown() override
        {
            ARVMissionScriptHost::install(ARVMissionScriptHost::Sources{});
            ARVScriptChatHost::install(nullptr);
            ARVScriptItemHost::install(nullptr);
            SampleInterface::Stop();
            mCrafting.reset();
            ARVEventManager::GetInstance().BroadCastEvents();
            LibCategoryRegistry::GetInstance().clear();
            GameEntitiesEndToEnd::TearDown();
        }

        // The played character's walk to (aX, aZ), server metres, from where
        // the last one left it: the server answers an interaction only
        // within its reach, and takes no move faster than a run.
        void stepTo(float aX, float aZ)
        {
            bool first = true;
            for (const Position3D& end : WalkLegs(mAt, aX, aZ))
            {
                if (!std::exchange(first, false))
                    runUntil([] { return false; }, WalkLegSeconds);
                connection().addMove(1001, 1, 0, end, DRX::Vector3{}, 0.0f, 0.0f, 0.0f, 1, end, false);
                connection().send();
            }
            mAt = Position3D{aX, 0.0f, aZ};
        }
        // Where the walks left the character: it starts at (5, 5).
        Position3D mAt{5.0f, 0.0f, 5.0f};
        // Speaks to the giver (at -3, 6) from beside him and picks his one
        // topic in the greeting window: the dialog window's text.
        std::string speak()
        {
            stepTo(-1.0f, 6.0f);
            Send<Event_NetOut_Interact>({{"OverrideTarget", Giver}});
            if (!runUntil([] { return Shown("GreetWindow"); }))
                return "no greeting";
            const auto* topics = static_cast<CEGUI::Listbox*>(Window("GreetWindow/List"));
            const CEGUI::ListboxItem* topic = topics->getItemCount() == 1 ? topics->getListboxItemFromIndex(0) : nullptr;
            EXPECT_EQ(topic != nullptr ? std::string(topic->getText().c_str()) : "", "Drone Trouble");
            Pick("GreetWindow/List", 0);
            Lua("Missions_ChooseTopic()");
            if (!runUntil([] { return Shown("DialogWindow"); }))
                return "no dialog";
            return Text("DialogWindow/Text");
        }
        // Presses dialog button aButton (1-based), which must read aText.
        void press(int aButton, const std::string& aText)
        {
            const std::string name = "DialogWindow/Button" + std::to_string(aButton);
            ASSERT_EQ(Text(name.c_str()), aText);
            Lua("Missions_DialogButton" + std::to_string(aButton) + "()");
            EXPECT_FALSE(Shown("DialogWindow"));
        }
        std::int32_t stepStatus(std::size_t aStep) const
        {
            const Mission* mission = mMissions.findMission(MissionId);
            return mission != nullptr && aStep < mission->mSteps.size() ? mission->mSteps[aStep].mStatus : -1;
        }
        std::int32_t objectiveStatus(std::size_t aStep, std::size_t aObjective) const
        {
            const Mission* mission = mMissions.findMission(MissionId);
            if (mission == nullptr || aStep >= mission->mSteps.size() || aObjective >= mission->mSteps[aStep].mObjectives.size())
                return -1;
            return mission->mSteps[aStep].mObjectives[aObjective].mStatus;
        }

        NoAppearanceBackend mBackend;
        MissionSet mMissions{ARVEventManager::GetInstance(), MissionSet::Hooks{}};
        DialogController mDialogs{ARVEventManager::GetInstance(), DialogController::SequencePlayer{}};
        Inventory mInventory{ARVEventManager::GetInstance()};
        std::unique_ptr<ARV::Crafting> mCrafting;
        std::vector<std::wstring> mFeedback;
    };
}

TEST_F(MissionsEndToEnd, TheMissionIsTakenFollowedCompletedAndRewardedAndABlueprintCrafts)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    GameEntityManager& manager = GameEntityManager::GetInstance();
    UBWNetDriver::Connect(DRX::widen(server.address().toString()), L"tester", L"password");
    ASSERT_TRUE(runUntil([&] { return manager.getEntity(1000, true) != nullptr; }));
    Send<Event_NetOut_PlayCharacter>({{"PlayerId", 7}});
    ASSERT_TRUE(runUntil([&] { return manager.getEntity(1001, true) != nullptr; }));
    Send<Event_NetOut_ClientReady>({});
    ASSERT_TRUE(runUntil([&] { return mInventory.getItemCount() == 2 && manager.getEntity(Giver, true) != nullptr; }));
    ASSERT_TRUE(runUntil([&] { return mCrafting->getKnownBlueprints(ARV::Crafting::TypeCrafting).size() == 1; }))
        << "the blueprint's record came from the server";
    EXPECT_EQ(mCrafting->isCraftTypeAllowed(ARV::Crafting::TypeCrafting).mEntities, Giver);

    // The offer, accepted: the mission's record arrives and takes the
    // statuses that came before it; the speak step is done. Tracked from
    // the journal, it shows its open step.
    EXPECT_EQ(speak().rfind("That Training Drone has gone wild", 0), 0u);
    ASSERT_NO_FATAL_FAILURE(press(1, "Accept"));
    ASSERT_TRUE(runUntil([&] { return mMissions.findMission(MissionId) != nullptr && Shown("MissionJournalButton"); }));
    EXPECT_EQ(stepStatus(0), 1);
    EXPECT_EQ(stepStatus(1), 0);
    EXPECT_EQ(objectiveStatus(1, 0), 0);
    Lua("Missions_OnToggleJournal()");
    Pick("MissionJournal/List", 0);
    Lua("Missions_Track()");
    ASSERT_TRUE(runUntil([] { return Text("MissionTracker") == "Drone Trouble: Defeat the Training Drone, then return to Sergeant Brandt."; }))
        << Text("MissionTracker");
    Lua("Missions_OnToggleJournal()");

    // The drone shot until it falls: its objective is done.
    for (int i = 0; i < 6 && objectiveStatus(1, 0) != 1; ++i)
    {
        Send<Event_NetOut_UseAbility>({{"AbilityID", 100}, {"TargetID", Drone}});
        runUntil([&] { return objectiveStatus(1, 0) == 1; }, 3.2);
    }
    ASSERT_EQ(objectiveStatus(1, 0), 1);
    EXPECT_EQ(objectiveStatus(1, 1), 0) << "the return is still open";

    // Back at the giver: the turn-in, and the chooser once its item records are in.
    EXPECT_EQ(speak(), "The drone is down. Well done. Take your pick from the stores.");
    ASSERT_NO_FATAL_FAILURE(press(1, "Claim reward"));
    ASSERT_TRUE(runUntil([] { return Shown("RewardWindow"); }));
    EXPECT_EQ(Text("RewardWindow/Info"), "50 quorite, 100 experience");
    ASSERT_EQ(static_cast<CEGUI::Listbox*>(Window("RewardWindow/List"))->getItemCount(), 2u);
    const std::int32_t vests = mInventory.countItems(1003);
    Pick("RewardWindow/List", 0);
    Lua("Missions_ChooseRewards()");

    // The vest joins the backpack, the quorite the cash; the mission is complete.
    ASSERT_TRUE(runUntil([&] { return mMissions.findMission(MissionId) == nullptr; }));
    ASSERT_TRUE(runUntil([&] { return mInventory.countItems(1003) == vests + 1 && mInventory.getCash() == 300; }));
    EXPECT_EQ(mMissions.getMissionCount(), 0);

    // The drone's loot (three cobalt samples, taken beside it at 11, 20)
    // makes a ration at the workbench.
    stepTo(11.0f, 18.0f);
    Send<Event_NetOut_Interact>({{"OverrideTarget", Drone}});
    Send<Event_NetOut_LootItem>({{"Index", 0}, {"aItemIndex", 0}});
    ASSERT_TRUE(runUntil([&] { return mInventory.countItems(1002) == 3; }));
    const std::int32_t rations = mInventory.countItems(1001);
    stepTo(-1.0f, 6.0f); // crafting needs the workbench's reach
    Lua("Missions_OnToggleCrafting()");
    ASSERT_TRUE(Shown("CraftingWindow"));
    // The workbench names itself and what it makes, once the product's record is in.
    ASSERT_TRUE(runUntil([&] {
        Lua("Missions_FillCrafting()");
        return Text("CraftingWindow/Status") == "Sergeant Brandt lets you make Field Ration.";
    })) << Text("CraftingWindow/Status");
    // The blueprint reads as what it makes, of what, by the items' names.
    const auto* blueprints = static_cast<CEGUI::Listbox*>(Window("CraftingWindow/List"));
    ASSERT_TRUE(runUntil([&] {
        return blueprints->getItemCount() == 1 &&
               std::string(blueprints->getListboxItemFromIndex(0)->getText().c_str()) ==
                   "Field Ration x1 from Cobalt Sample x2";
    })) << (blueprints->getItemCount() > 0 ? blueprints->getListboxItemFromIndex(0)->getText().c_str() : "no row");
    Pick("CraftingWindow/List", 0);
    Lua("Missions_Craft()");
    ASSERT_TRUE(runUntil([&] { return mInventory.countItems(1001) == rations + 1; }));
    EXPECT_EQ(mInventory.countItems(1002), 1);
    // And the chat says what was made.
    ASSERT_TRUE(runUntil([] { return Text("ChatOutput").find("You make Field Ration.") != std::string::npos; }))
        << Text("ChatOutput");
    EXPECT_TRUE(mFeedback.empty()) << "no check failed";

    EXPECT_EQ(server.stop(), 0);
}
