// The script functions that leave the game, run console commands and send
// single server requests, called from Lua through the real package on the
// program's local player.
#include "EventRecorder.h"
#include "ManagerTestSupport.h"
#include "ScriptTestSupport.h"

#include "entities/GameAccount.h"
#include "entities/GameAccountHost.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/LocalPlayer.h"
#include "events/ARVEventManager.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/Core.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnViewport.h"
#include "ui/script/ScriptSystemApi.h"
#include "ui/script/VirtualMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using EntityTest::EventRecorder;

    // The engine's own console commands, without the rest of an engine.
    struct ConsoleEngine final : UEngine
    {
        // An empty body is enough, as the tests issue commands directly and run no main loop.
        void Tick(float) override {}
    };

    // T has to be named by the caller: char for flags such as "Disconnect", std::int32_t for ids.
    // The value starts as T{}, so that is the answer if getProperty writes nothing.
    template <class T>
    T PropertyOf(const DRX::GenericEvent& aEvent, const char* aName)
    {
        T value{};
        aEvent.getProperty(aName, value);
        return value;
    }

    class SystemRequestsTest : public EntityTest::ManagerTest
    {
    protected:
        void SetUp() override
        {
            GameLocalPlayer::Install();
            ManagerTest::SetUp();
            GameAccountHost::Install(&mAccountHost);
            // The global engine is swapped for a fixture member, so the old pointer is kept and
            // put back in TearDown before that member is destroyed.
            mOldEngine = GEngine;
            GEngine = &mEngine;
        }
        void TearDown() override
        {
            GEngine = mOldEngine;
            // This flag is global to the program; left set by a quit, it would make a later test
            // see an exit nobody asked for.
            GIsRequestingExit = false;
            ManagerTest::TearDown();
            GameAccountHost::Install(nullptr);
            GameEntityManager::setLocalPlayerMaker(nullptr);
        }

        std::string run(const std::string& aSource) { return mMachine.executeString(aSource); }

        GameAccountHost mAccountHost;
        ConsoleEngine mEngine;
        UEngine* mOldEngine = nullptr;
        VirtualMachine mMachine;
    };
}

TEST_F(SystemRequestsTest, QuitLeavesCharacterSelectionOrTheGameThenEndsTheProgram)
{
    EventRecorder<Event_NetOut_Disconnect, int> disconnects{[](const auto&) { return 1; }};
    EventRecorder<Event_NetOut_LogOff, int> logOffs{
        [](const Event_NetOut_LogOff& aEvent) { return int(PropertyOf<char>(aEvent, "Disconnect")); }};
    // Binding an account places the player at character selection, the first of the two states in
    // which quit is tried.
    createBasePlayer(4001, "Account");
    Deliver();
    ASSERT_NE(dynamic_cast<GameAccount*>(GameProxyPlayer::GetInstance()->getEntity()), nullptr);

    run("quit()");
    Deliver();
    EXPECT_EQ(disconnects.mRecords.size(), 1u) << "at character selection";
    EXPECT_TRUE(logOffs.mRecords.empty());
    EXPECT_TRUE(GIsRequestingExit) << "the engine's EXIT command ends the main loop";

    // Cleared so that the second quit has to raise it by itself.
    GIsRequestingExit = false;
    // Destroying the account moves the player into the game, as far as quit is concerned; it takes
    // effect with the Deliver that follows.
    GameProxyPlayer::GetInstance()->getEntity()->emitDestroyed();
    Deliver();
    run("quit()");
    Deliver();
    // Still 1: the quit from the game sent a log-off in place of a second disconnect.
    EXPECT_EQ(disconnects.mRecords.size(), 1u);
    EXPECT_EQ(logOffs.mRecords, std::vector<int>{1}) << "in the game: log-off with Disconnect 1";
    EXPECT_TRUE(GIsRequestingExit);
}

TEST_F(SystemRequestsTest, ConsoleCommandsNeedTheLocalPlayersController)
{
    // The same command is tried while one more condition is met each time: no player, a player
    // without a controller, then both.
    run("consoleExec('exit')");
    EXPECT_FALSE(GIsRequestingExit) << "no local player: nothing runs";

    auto* player = ConstructObject<ULocalPlayer>();
    mEngine.GamePlayers.push_back(player);
    run("consoleExec('exit')");
    EXPECT_FALSE(GIsRequestingExit) << "no controller yet";

    // Gives the player its controller in Actor, the last thing a console command was waiting for.
    player->SpawnPlayActor(mLevel);
    ASSERT_NE(player->Actor, nullptr);
    run("consoleExec('no such command') consoleExec('')");
    EXPECT_FALSE(GIsRequestingExit);
    // The capital letter and the extra word show that the command is recognised by its first word,
    // whatever its case.
    run("consoleExec('Exit now')");
    EXPECT_TRUE(GIsRequestingExit);
    // The list holds a plain pointer to the player, so it is emptied before the tear-down.
    mEngine.GamePlayers.clear();
}

TEST_F(SystemRequestsTest, SingleRequestsQueueTheirServerCalls)
{
    EventRecorder<Event_NetOut_onSpaceQueuedResponse, int> queued{
        [](const auto& aEvent) { return int(PropertyOf<char>(aEvent, "aAccept")); }};
    EventRecorder<Event_NetOut_onSpaceQueueReadyResponse, int> ready{
        [](const auto& aEvent) { return int(PropertyOf<char>(aEvent, "aAccept")); }};
    EventRecorder<Event_NetOut_callForAid, std::int32_t> aid{
        [](const auto& aEvent) { return PropertyOf<std::int32_t>(aEvent, "respawnerID"); }};
    // Both ids go into one record, so a swapped or mismatched pair would show up.
    EventRecorder<Event_NetOut_SetRingTransporterDestination, std::vector<std::int32_t>> rings{
        [](const auto& aEvent) {
            return std::vector<std::int32_t>{PropertyOf<std::int32_t>(aEvent, "aRegionId"),
                                             PropertyOf<std::int32_t>(aEvent, "aDestinationId")};
        }};
    EventRecorder<Event_NetOut_requestItemData, std::int32_t> items{
        [](const auto& aEvent) { return PropertyOf<std::int32_t>(aEvent, "aItemID"); }};
    EventRecorder<Event_NetOut_DuelResponse, int> duels{
        [](const auto& aEvent) { return int(PropertyOf<char>(aEvent, "aResponse")); }};

    // True gives 1, while false and nil both give 0. The number 1 raises an error and so adds no
    // fourth record. The last argument of string.find turns pattern matching off, and the result 1
    // means the message starts with that text.
    EXPECT_EQ(run("duelResponse(true) duelResponse(false) duelResponse(nil) "
                  "local ok, message = pcall(duelResponse, 1) "
                  "return not ok and string.find(message, \"error in function 'duelResponse'.\", 1, true) == 1"),
              "[-1]true <boolean>\n")
        << "a number is no boolean";
    // Numbers are reduced to a flag in which only 0 refuses: 2, 0 and -1 are sent as 1, 0 and 1,
    // and for the ready response 0 and 7 as 0 and 1. The call with 'x' fails before anything is
    // queued.
    EXPECT_EQ(run("spaceQueuedResponse(2) spaceQueuedResponse(0) spaceQueuedResponse(-1) "
                  "spaceQueueReadyResponse(0) spaceQueueReadyResponse(7) callForAid(42) "
                  "setRingTransporterDestination(3, 9) ARVHomeless:GetItemInfo(1234) "
                  "local ok, message = pcall(spaceQueuedResponse, 'x') "
                  "return not ok and string.find(message, \"error in function 'spaceQueuedResponse'.\", 1, true) == 1"),
              "[-1]true <boolean>\n")
        << "a bad argument raises the function's error";
    Deliver();
    EXPECT_EQ(queued.mRecords, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(ready.mRecords, (std::vector<int>{0, 1}));
    EXPECT_EQ(aid.mRecords, std::vector<std::int32_t>{42});
    EXPECT_EQ(rings.mRecords, (std::vector<std::vector<std::int32_t>>{{3, 9}}));
    EXPECT_EQ(items.mRecords, std::vector<std::int32_t>{1234});
    EXPECT_EQ(duels.mRecords, (std::vector<int>{1, 0, 0}));
}

TEST_F(SystemRequestsTest, TheActionBarTakesAnItemFromABagSlot)
{
    GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
    ASSERT_NE(proxy, nullptr);
    if (proxy->getFeatures().getActionSet() == nullptr)
        proxy->createFeatures();
    InventoryBase* inventory = proxy->getFeatures().getInventory();
    ASSERT_NE(inventory, nullptr);
    // Item 555 lies in bag 1, slot 3, the pair the script passes below.
    inventory->setItem(7, InventoryBase::Item{555, 1, 3});
    // Bar slots count from 1 in Lua and from 0 in ActionSet, so slot 4 is filled at index 3. Bag
    // slot 4 is empty, and 0 and 201 lie just outside the bar's range.
    run("setActionToItem(4, 1, 3) setActionToItem(5, 1, 4) setActionToItem(0, 1, 3) setActionToItem(201, 1, 3)");
    const ActionSet& bar = *proxy->getFeatures().getActionSet();
    ASSERT_NE(bar.getAction(3), nullptr);
    EXPECT_EQ(bar.getAction(3)->getType(), Action::ItemKind);
    EXPECT_EQ(bar.getAction(3)->getInvokedId(), 555);
    EXPECT_EQ(bar.getAction(4), nullptr) << "an empty bag slot leaves the bar slot";
    // Index 0 being free also shows that slot 0 was dropped and not moved to the nearest valid
    // slot.
    EXPECT_EQ(bar.firstFreeSlot(), 0) << "slots outside 1 to 200 are ignored";
    Deliver();
}

TEST(WebsiteRequests, AFullScreenGameLeavesFullScreenBeforeAPageOpens)
{
    // Regression: the page opened behind a full-screen game.
    static std::vector<std::string> opened;
    // Starts as true, so the check for false can pass only if the opener really ran.
    static bool fullscreenWhenOpened = true;
    // Stands in for the browser and notes the state of the viewport at the moment of opening,
    // which is what proves the order of the two steps. The lambda needs no captures because both
    // variables are static.
    ARVScript::setWebsiteOpener([](const std::string& aUrl) {
        opened.push_back(aUrl);
        fullscreenWhenOpened = FViewport::Get() != nullptr && FViewport::Get()->IsFullscreen();
        return true;
    });
    FViewportSettings settings;
    settings.SizeX = 800;
    settings.SizeY = 600;
    settings.Fullscreen = true;
    FViewport::Open(settings);
    ASSERT_TRUE(FViewport::Get()->IsFullscreen());
    ARVScript::openWebsite("https://shop.example.invalid/");
    EXPECT_EQ(opened, std::vector<std::string>{"https://shop.example.invalid/"});
    EXPECT_FALSE(fullscreenWhenOpened);
    EXPECT_EQ(FViewport::Get()->GetSizeX(), 800) << "at its current size";
    EXPECT_EQ(FViewport::Get()->GetSizeY(), 600);
    // A refused address changes nothing.
    FViewport::Open(settings);
    ARVScript::openWebsite("file:///etc/passwd");
    EXPECT_TRUE(FViewport::Get()->IsFullscreen());
    // The viewport and the opener are shared by the whole program, so both are put back for the
    // tests that follow.
    FViewport::Close();
    ARVScript::setWebsiteOpener(nullptr);
}
