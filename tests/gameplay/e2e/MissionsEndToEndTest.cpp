// The mission log, dialogs, rewards, inventory and crafting against
// arv-localserver on the sample world, through the game's entity manager,
// the server call bindings and the cooked-data store: the player speaks to
// Sergeant Harlan, accepts his mission (its record fetched from the server),
// defeats the Training Drone, returns, picks a reward and finds it in the
// inventory, then makes a ration from the drone's loot with the known
// blueprint.
#include "tests/entities/e2e/GameEntitiesEndToEnd.h"

#include "common/DRXPropertyList.h"
#include "common/DRXPropertyTree.h"
#include "cooked/LibCategoryRegistry.h"
#include "gameplay/Crafting.h"
#include "gameplay/DialogController.h"
#include "gameplay/Inventory.h"
#include "gameplay/MissionSet.h"
#include "net/events/NetworkEvents.h"

using namespace EndToEnd;

namespace
{
    constexpr std::int32_t Giver = 2012;
    constexpr std::int32_t Drone = 2001;
    constexpr std::int32_t MissionId = 301;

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
        }
        void TearDown() override
        {
            mCrafting.reset();
            ARVEventManager::GetInstance().BroadCastEvents();
            LibCategoryRegistry::GetInstance().clear();
            GameEntitiesEndToEnd::TearDown();
        }

        // Speaks to the giver and picks his one topic: the dialog he shows.
        const Dialog* speak()
        {
            mDialogs.resetDialog();
            Send<Event_NetOut_Interact>({{"OverrideTarget", Giver}});
            if (!runUntil([&] { return mDialogs.getGreetTopics().size() == 1 && mDialogs.getGreetTopics()[0].mInteractionSet.get() != nullptr; }))
                return nullptr;
            mDialogs.selectGreetChoice(0);
            runUntil([&] { return mDialogs.getCurrentDialog() != nullptr; });
            return mDialogs.getCurrentDialog();
        }
        // Presses the current dialog's button of aText and closes the dialog.
        void press(const std::wstring& aText)
        {
            const Dialog::Screen* screen = mDialogs.getCurrentScreen();
            ASSERT_NE(screen, nullptr);
            const auto button = std::find_if(screen->mButtons.begin(), screen->mButtons.end(),
                                             [&](const Dialog::Button& aEach) { return aEach.mText == aText; });
            ASSERT_NE(button, screen->mButtons.end());
            mDialogs.selectButton(static_cast<std::int32_t>(button - screen->mButtons.begin()));
            mDialogs.resetDialog();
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
    // statuses that came before it; the speak step is done.
    const Dialog* offer = speak();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->mDialogId, 401u);
    ASSERT_NO_FATAL_FAILURE(press(L"Accept"));
    ASSERT_TRUE(runUntil([&] { return mMissions.findMission(MissionId) != nullptr; }));
    EXPECT_EQ(mMissions.getMissionCount(), 1);
    mMissions.trackMission(0, true);
    EXPECT_TRUE(mMissions.getMissionByIndex(0)->mTracked);
    EXPECT_EQ(stepStatus(0), 1);
    EXPECT_EQ(stepStatus(1), 0);
    EXPECT_EQ(objectiveStatus(1, 0), 0);

    // The drone shot until it falls: its objective is done.
    for (int i = 0; i < 6 && objectiveStatus(1, 0) != 1; ++i)
    {
        Send<Event_NetOut_UseAbility>({{"AbilityID", 100}, {"TargetID", Drone}});
        runUntil([&] { return objectiveStatus(1, 0) == 1; }, 3.2);
    }
    ASSERT_EQ(objectiveStatus(1, 0), 1);
    EXPECT_EQ(objectiveStatus(1, 1), 0) << "the return is still open";

    // Back at the giver: the turn-in, and the offer once its item records are in.
    const Dialog* turnIn = speak();
    ASSERT_NE(turnIn, nullptr);
    EXPECT_EQ(turnIn->mDialogId, 403u);
    ASSERT_NO_FATAL_FAILURE(press(L"Claim reward"));
    ASSERT_TRUE(runUntil([&] { return mMissions.getRewards() != nullptr && mMissions.getRewards()->isComplete(); }));
    MissionRewards& rewards = *mMissions.getRewards();
    EXPECT_EQ(rewards.getCoin(), 50u);
    ASSERT_EQ(rewards.getRewardGroupCount(), 1u);
    ASSERT_EQ(rewards.getRewardGroup(0).mItems.size(), 2u);
    EXPECT_EQ(rewards.getRewardGroup(0).mItems[0].mElement->mName, L"Combat Vest");
    const std::int32_t vests = mInventory.countItems(1003);
    rewards.getRewardGroup(0).mItems[0].mSelected = true;
    rewards.requestRewards();

    // The vest joins the backpack, the quorite the cash; the mission is complete.
    ASSERT_TRUE(runUntil([&] { return mMissions.findMission(MissionId) == nullptr; }));
    ASSERT_TRUE(runUntil([&] { return mInventory.countItems(1003) == vests + 1 && mInventory.getCash() == 300; }));
    EXPECT_EQ(mMissions.getMissionCount(), 0);

    // The drone's loot (three naquadah samples) makes a ration at the workbench.
    Send<Event_NetOut_Interact>({{"OverrideTarget", Drone}});
    Send<Event_NetOut_LootItem>({{"Index", 0}, {"aItemIndex", 0}});
    ASSERT_TRUE(runUntil([&] { return mInventory.countItems(1002) == 3; }));
    const std::int32_t sample = mInventory.getItemAt(mInventory.findItemIndex(1002, 0))->mItemId;
    const std::int32_t rations = mInventory.countItems(1001);
    mCrafting->requestCraft(901, 0, {sample}, {});
    ASSERT_TRUE(runUntil([&] { return mInventory.countItems(1001) == rations + 1; }));
    EXPECT_EQ(mInventory.countItems(1002), 1);
    EXPECT_TRUE(mFeedback.empty()) << "no check failed";

    EXPECT_EQ(server.stop(), 0);
}
