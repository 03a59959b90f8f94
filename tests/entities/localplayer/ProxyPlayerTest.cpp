/*
 * Drives a real proxy player with events and compares the lines its hosts write down. A test first
 * announces an entity, which binds it, then gives control of it, then sets a pawn or unloads the
 * map; control without a bound entity fails a check. The hosts' journals pile up, so tests clear
 * them between steps to see what one step caused. Entities are often locals of the test and die
 * before the fixture's proxy, so much here is about the proxy letting go of them in time.
 */
#include "EntityTestSupport.h"
#include "EventRecorder.h"

#include "entities/EntityEventHelpers.h"
#include "entities/GameAccount.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/GameProxyPlayerHost.h"
#include "entities/localplayer/PlayerMapTravelHost.h"
#include "entities/localplayer/PlayerRequestsHost.h"
#include "entities/localplayer/PlayerStatusHost.h"
#include "entities/localplayer/PlayerTargetingHost.h"

#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "events/WorldEvents.h"
#include "net/events/NetworkEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
    using EntityTest::CheckRecorder;

    // One line per call, in order, so a test can check both that something happened and what came
    // before it.
    class RecordingHost final : public GameProxyPlayerHost
    {
    public:
        // Only the account reaches the journal; the other two arguments are dropped. Logging on as
        // "A1" writes "logon A1".
        void startLogOn(const FString&, const FString& aAccount, const FString&) override
        {
            mJournal.push_back("logon " + DRX::narrow(aAccount));
        }
        void selectServer(const FString&) override { mJournal.push_back("select"); }
        void changeUIState(PlayerLoginHost::UIState aState) override
        {
            // The state is written as its number: binding an account gives "ui 1", binding a
            // player "ui 2".
            mJournal.push_back("ui " + std::to_string(static_cast<int>(aState)));
        }
        void fireConsoleEvent(std::string_view aName) override { mJournal.push_back("console " + std::string(aName)); }
        void returnToEntryMap() override { mJournal.push_back("entry map"); }
        void returnToCharacterScreens() override { mJournal.push_back("character screens"); }
        // Writes a line only when there is no controller yet, so asking again is silent. After
        // forgetEngineObjects() the next request writes "controller" once more.
        void acquirePlayerController() override
        {
            if (!mController)
                mJournal.push_back("controller");
            mController = true;
        }
        bool hasPlayerController() const override { return mController; }
        void givePawn(APawn&) override { mJournal.push_back("GivePawn"); }
        void clearPawn() override { mJournal.push_back("ClearPawn"); }
        void forgetEngineObjects() override
        {
            mController = false;
            mJournal.push_back("forget");
        }

        // Also what hasPlayerController() answers, so the proxy sees the effect of its own earlier
        // calls.
        bool mController = false;
        std::vector<std::string> mJournal;
    };

    // The targeting host's engine objects, as journal lines.
    class RecordingTargetingHost final : public PlayerTargetingHost
    {
    public:
        void createTargetObjects(TargetLostListener&) override { mJournal.push_back("target objects"); }
        void forgetTargetObjects() override { mJournal.push_back("forget target objects"); }
        std::vector<std::string> mJournal;
    };

    // The parts' hosts: targeting recorded, the others the do-nothing ones.
    struct NeutralPartHosts
    {
        // The tests read mTargeting's journal after the proxy has used these hosts, so this object
        // has to outlive a proxy built from it.
        GameProxyPlayerHosts with(GameProxyPlayerHost& aCore)
        {
            return GameProxyPlayerHosts{aCore, mTravel, mTargeting, mStatus, mRequests};
        }
        PlayerMapTravelHost mTravel;
        RecordingTargetingHost mTargeting;
        PlayerStatusHost mStatus;
        PlayerRequestsHost mRequests;
    };

    class ProxyPlayerTest : public EntityTest::WorldTest
    {
    protected:
        // Delivered before the call returns, so the binding can be checked on the next line and
        // the event can stay on the stack.
        static void Created(GameEntityBase* aEntity)
        {
            const Event_Player_Created event{aEntity};
            ARVEventManager::GetInstance().EmitImmediate(&event);
        }
        static void Control(GameEntityBase* aEntity)
        {
            const Event_Player_EntityControl event{aEntity};
            ARVEventManager::GetInstance().EmitImmediate(&event);
        }

        // The clock and the hosts must stay declared above mProxy: members are built from top to
        // bottom and destroyed in reverse, so the proxy finds them ready and goes before they do.
        EntityTest::ManualClock mClock;
        RecordingHost mHost;
        NeutralPartHosts mParts;
        GameProxyPlayer mProxy{mParts.with(mHost), mClock};
    };
}

// Walks through a whole login: account bound, account gone, player bound, control taken and
// control given up.
TEST_F(ProxyPlayerTest, AccountThenPlayerSwitchTheInterfaceAndTheController)
{
    GameAccount account;
    account.init(5, 0, 1);
    Created(&account);
    EXPECT_EQ(mProxy.getEntity(), &account);
    EXPECT_EQ(mHost.mJournal, (std::vector<std::string>{"ui 1", "controller"}));

    // The account goes before the player comes.
    mHost.mJournal.clear();
    account.emitDestroyed();
    EXPECT_EQ(mProxy.getEntity(), nullptr);
    EXPECT_EQ(mHost.mJournal, (std::vector<std::string>{"ClearPawn", "forget"}));

    mHost.mJournal.clear();
    EntityTest::TestEntity player;
    player.init(6, 0, 1);
    Created(&player);
    // The controller was forgotten along with the account, so its absence here shows that binding
    // a player doesn't take one by itself.
    EXPECT_EQ(mHost.mJournal, std::vector<std::string>{"ui 2"}) << "no controller before control or a level";

    // Control of an entity without a pawn: the controller is taken, nothing
    // to give it yet.
    mHost.mJournal.clear();
    Control(&player);
    EXPECT_EQ(mProxy.getControlledEntity(), &player);
    EXPECT_EQ(mHost.mJournal, (std::vector<std::string>{"controller"}));
    mHost.mJournal.clear();
    // Giving up control clears the pawn but keeps the controller: there is no "forget" line.
    Control(nullptr);
    EXPECT_EQ(mProxy.getControlledEntity(), nullptr);
    EXPECT_EQ(mHost.mJournal, std::vector<std::string>{"ClearPawn"});
    // The message is evaluated only if the expectation fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(mChecks.Checks().empty()) << mChecks.Checks().front();
    player.emitDestroyed();
    EXPECT_EQ(mProxy.getEntity(), nullptr);
}

TEST_F(ProxyPlayerTest, DestroyedEntityLeavesNoEntityHandlers)
{
    EntityTest::TestEntity player(6);
    Created(&player);
    const Event_Entity_Destroyed destroyed;
    // Addressed to the entity's id 6, not to the object, so it reaches whatever handlers are
    // registered for that id.
    EmitImmediateForEntity(destroyed, 6);
    EXPECT_EQ(mProxy.getEntity(), nullptr);
    // A second destruction reaches no handler: no failed check.
    EmitImmediateForEntity(destroyed, 6);
    EXPECT_TRUE(mChecks.Checks().empty()) << mChecks.Checks().front();
}

// Both refusals leave the state as it was and are seen through the text of the failed check.
TEST_F(ProxyPlayerTest, ControlWithoutABoundEntityIsRefused)
{
    EntityTest::TestEntity stray(9);
    mProxy.setControlledEntity(&stray);
    EXPECT_EQ(mProxy.getControlledEntity(), nullptr);
    // The condition lets null through without a bound entity, so giving up control is allowed at
    // any time; taking it is not.
    EXPECT_EQ(mChecks.Checks(), std::vector<std::string>{"NULL != mEntity || NULL == aEntity"});

    // A second player while one is bound is a broken order of the server.
    EntityTest::TestEntity first(6), second(7);
    Created(&first);
    Created(&second);
    // The first player stays bound; the second is not swapped in.
    EXPECT_EQ(mProxy.getEntity(), &first);
    EXPECT_EQ(mChecks.Checks().back(), "NULL == mEntity");
}

TEST_F(ProxyPlayerTest, PlayerDataLoadedAndLogOnGoThroughTheProxy)
{
    // Queued rather than raised at once: the flag is set only after BroadCastEvents(). The event
    // is created with new and nothing here deletes it after emit().
    auto* loaded = new Event_NetIn_onPlayerDataLoaded;
    loaded->emit(ARVEventManager::GetInstance(), true);
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_TRUE(mProxy.isPlayerDataLoaded());

    mProxy.getLogin().accountLogin(L"url", L"A1", L"pw");
    EXPECT_EQ(mHost.mJournal, std::vector<std::string>{"logon A1"});
}

TEST_F(ProxyPlayerTest, ProxyOutlivingItsBoundEntityLeavesNoHandlerBehind)
{
    // Destroying the proxy read the id of a bound entity that was already freed.
    RecordingHost host;
    {
        // A second proxy beside the fixture's, with a core host of its own so that their journals
        // don't mix. Both hear the event below.
        auto proxy = std::make_unique<GameProxyPlayer>(mParts.with(host), mClock);
        {
            // Freed at the closing brace without a destruction event, so the proxy still counts it
            // as bound. When it is reset next, it must remove its handlers without reading the
            // entity.
            EntityTest::TestEntity player(8);
            Created(&player);
        }
        proxy.reset();
    }
    const Event_Entity_Destroyed destroyed;
    // A handler left under id 8 would now be called on the destroyed proxy.
    EmitImmediateForEntity(destroyed, 8);
    EXPECT_TRUE(mChecks.Checks().empty());
}

// Follows one player from binding over control to its pawn, then through a map unload to its
// destruction.
TEST_F(ProxyPlayerTest, ANewPawnOfTheControlledEntityGetsTheTargetObjectsAndTheController)
{
    EntityTest::TestEntity player;
    player.init(6, 0, 1);
    Created(&player);
    EXPECT_EQ(mProxy.getExp(), 0);
    EXPECT_EQ(mProxy.getMaxExp(), 1) << "the experience of fresh feature objects";
    ASSERT_NE(mProxy.getFeatures().getGateTravel(), nullptr);
    EXPECT_TRUE(mProxy.getFeatures().getGateTravel()->isConnected());
    Control(&player);
    // Control() raises only the event, so this record is set by hand to the same id 6, before the
    // pawn comes.
    mServices.mControlledEntityId = 6; // the entity manager's record of control
    mHost.mJournal.clear();

    player.setPawn(SpawnPawn());
    // The two hosts keep separate journals, so this shows that both things happen but not which
    // comes first.
    EXPECT_EQ(mParts.mTargeting.mJournal, std::vector<std::string>{"target objects"});
    EXPECT_EQ(mHost.mJournal, std::vector<std::string>{"GivePawn"});

    // A map unload releases the pawn and forgets the engine objects.
    mHost.mJournal.clear();
    mParts.mTargeting.mJournal.clear();
    const Event_Map_Unloaded unloaded;
    ARVEventManager::GetInstance().EmitImmediate(&unloaded);
    // The unload ends control but not the binding: getEntity() still gives the player, so its next
    // pawn can be matched to it.
    EXPECT_EQ(mProxy.getControlledEntity(), nullptr);
    EXPECT_EQ(mHost.mJournal, (std::vector<std::string>{"ClearPawn", "forget"}));
    EXPECT_EQ(mParts.mTargeting.mJournal, std::vector<std::string>{"forget target objects"});
    EXPECT_EQ(mProxy.getEntity(), &player) << "the player stays bound";

    // Its destruction removes every entity handler, the gate travel's too.
    player.emitDestroyed();
    EXPECT_EQ(mProxy.getEntity(), nullptr);
    EXPECT_FALSE(mProxy.getFeatures().getGateTravel()->isConnected());
    EXPECT_TRUE(mChecks.Checks().empty()) << mChecks.Checks().front();
}

// Regression: the pawn made for the controlled entity after a map change went unpossessed (the character did not walk).
TEST_F(ProxyPlayerTest, ThePawnOfTheControlledEntityAfterAMapChangeGoesToTheController)
{
    EntityTest::TestEntity player;
    player.init(6, 0, 1);
    Created(&player);
    Control(&player);
    mServices.mControlledEntityId = 6;
    const Event_Map_Unloaded unloaded;
    // Unload and load follow each other with no new Control() call, so the proxy has to take up
    // control again by itself; the id 6 recorded above still names the controlled entity.
    ARVEventManager::GetInstance().EmitImmediate(&unloaded);
    const Event_Level_PostLoad loaded;
    ARVEventManager::GetInstance().EmitImmediate(&loaded);
    // Drops what unloading and loading wrote. If the controller were taken only when the pawn
    // arrives, "controller" would appear in the list below.
    mHost.mJournal.clear();

    player.setPawn(SpawnPawn());
    EXPECT_EQ(mProxy.getControlledEntity(), &player);
    EXPECT_EQ(mHost.mJournal, std::vector<std::string>{"GivePawn"});
    EXPECT_TRUE(mChecks.Checks().empty()) << mChecks.Checks().front();
    // Lets the proxy unbind the player while it still exists; it is a local and goes before the
    // fixture's proxy does.
    player.emitDestroyed();
}

// The event arrives with no entity bound and no control given. The check fails, and no target
// objects are made for a pawn that belongs to nobody.
TEST_F(ProxyPlayerTest, APawnForNoControlledEntityFailsItsCheck)
{
    const Event_Player_PawnCreated created;
    ARVEventManager::GetInstance().EmitImmediate(&created);
    EXPECT_EQ(mChecks.Checks(), std::vector<std::string>{"NULL != mControlledEntity"});
    EXPECT_TRUE(mParts.mTargeting.mJournal.empty());
}

// Regression: a refused map path with no map to stay on left the session
// hanging; the proxy now leaves through its disconnect.
TEST_F(ProxyPlayerTest, ARefusedFirstMapDisconnects)
{
    EntityTest::TestEntity player;
    player.init(6, 0, 1);
    Created(&player);
    mHost.mJournal.clear();
    // Only the number of events matters, so each is recorded as 0.
    EntityTest::EventRecorder<Event_NetOut_LogOff, int> logOffs([](const Event_NetOut_LogOff&) { return 0; });
    auto* order = new Event_NetIn_onClientMapLoad;
    order->setProperty("areaName", DRX::String("Area"));
    // A path that climbs out of its folder, which makes the map load be refused.
    order->setProperty("mapPath", DRX::String("../Secret"));
    order->setProperty("WorldID", std::int32_t(4));
    order->setProperty("Location", DRX::Vector3{1.0f, 2.0f, 3.0f});
    order->setProperty("Direction", DRX::Vector3{0.0f, 0.0f, 0.0f});
    order->emit(ARVEventManager::GetInstance(), true);
    // Two rounds: the first delivers the order, and events queued while handling it can need the
    // second.
    ARVEventManager::GetInstance().BroadCastEvents();
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(logOffs.mRecords.size(), 1u);
    EXPECT_EQ(mHost.mJournal, std::vector<std::string>{"entry map"});
    player.emitDestroyed();
}

// The override is used up by the first question, so a later arrival doesn't turn the player the
// same way again.
TEST_F(ProxyPlayerTest, MapTravelTakesTheArrivalFacingFromTheRingTravelsRotationOverrideOnce)
{
    // Ring travel that holds one rotation override.
    class OverridingGate final : public GateTravelBase
    {
    public:
        bool takeRotationOverride(std::int32_t& aPitch, std::int32_t& aYaw, std::int32_t& aRoll) override
        {
            // exchange() sets the flag and returns its old value: false on the first call, which
            // goes on, and true afterwards, which returns before the arguments are touched.
            if (std::exchange(mTaken, true))
                return false;
            aPitch = 0;
            // A quarter turn: the engine counts 65536 units to a full circle.
            aYaw = 16384;
            aRoll = 0;
            return true;
        }
        bool mTaken = false;
    };
    using Feature = GameplayFeature<GateTravelBase>;
    // The feature is made while a proxy is being built, so the factory must be installed before
    // the next line.
    Feature::install([] { return static_cast<GateTravelBase*>(new OverridingGate); }, [](GateTravelBase* aGate) { delete aGate; });
    GameProxyPlayer proxy{mParts.with(mHost), mClock};
    // Taken back at once, so that proxies built later get the ordinary ring travel; the one just
    // built keeps its own.
    Feature::install(nullptr, nullptr);
    // Start values that differ from the expected 0, 16384, 0 in all three places, so a component
    // that isn't written shows.
    std::int32_t pitch = 1, yaw = 0, roll = 1;
    EXPECT_TRUE(proxy.takeArrivalRotation(pitch, yaw, roll));
    EXPECT_EQ(std::vector<std::int32_t>({pitch, yaw, roll}), std::vector<std::int32_t>({0, 16384, 0}));
    EXPECT_FALSE(proxy.takeArrivalRotation(pitch, yaw, roll));
    // The fixture's proxy was built before the factory was installed, so it has nothing to hand
    // out.
    EXPECT_FALSE(mProxy.takeArrivalRotation(pitch, yaw, roll)) << "the entity model's own ring travel holds none";
}
