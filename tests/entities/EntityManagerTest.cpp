// The client entity manager driven by scripted server callbacks: held calls,
// the odd orders of create, enter and leave, the player's own entity, and
// the resets.
#include "EventRecorder.h"
#include "ManagerTestSupport.h"

#include "entities/GameBeing.h"
#include "events/ConnectionEvents.h"
#include "events/EntityEvents.h"
#include "events/WorldEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/server/ServerConnection.h"

#include <gtest/gtest.h>

#include <limits>

#include <sstream>
#include <string>

namespace
{
    using EntityTest::EventRecorder;
    using EntityTest::ManagerTest;

    constexpr EntityID Mob = 2001;
    constexpr EntityID Player = 1000;

    // Builds the argument tree of an onLevelUpdate call; LevelLog reads the same property back
    // from the event.
    DataType::PropertyTree Level(std::int32_t aLevel)
    {
        DataType::PropertyTree arguments;
        arguments.setProperty("Level", aLevel);
        return arguments;
    }

    // The levels of the onLevelUpdate events delivered for one entity.
    struct LevelLog : EventRecorder<Event_NetIn_onLevelUpdate, std::int32_t>
    {
        // The id limits the recorder to one entity, so calls to others do not show up in mRecords.
        explicit LevelLog(EntityID aId)
            : EventRecorder(aId, [](const Event_NetIn_onLevelUpdate& aEvent) {
                  std::int32_t level = 0;
                  aEvent.getProperty("Level", level);
                  return level;
              })
        {
        }
    };

    using DestroyedLog = EventRecorder<Event_Entity_Destroyed, int>;
    // The extracted value carries nothing; the tests only look at how many records there are.
    DestroyedLog::Extract CountDestroyed()
    {
        return [](const Event_Entity_Destroyed&) { return 0; };
    }

    class EntityManagerTest : public ManagerTest
    {
    protected:
        // The mob entered and created, with a pawn at (1, 2, 3) that moves
        // are applied to directly.
        EntityTest::ATestPawn* mobWithPawn()
        {
            GameEntityBase* mob = enterAndCreate(Mob, "ARVMob");
            EntityTest::ATestPawn* pawn = SpawnPawn();
            mob->setPawn(pawn);
            pawn->Location = FVector(1.0f, 2.0f, 3.0f);
            // Cleared after setPawn, so the pawn ends without a filter whatever setPawn did to the
            // field. The move tests read Location straight after onEntityMove and tick nothing in
            // between.
            pawn->Filter = nullptr;
            return pawn;
        }
    };
}

// The entity has entered but does not exist yet, so the manager itself keeps the calls. The
// creation replays them in order, and a call made after it must queue up behind them: 3, 5, then
// 7.
TEST_F(EntityManagerTest, CallsBeforeTheCreationArriveInServerOrderRightAfterIt)
{
    LevelLog levels(Mob);
    manager().onEntityEnter(Mob, 1, 0);
    callMethod(Mob, "ARVMob", "onLevelUpdate", Level(3));
    callMethod(Mob, "ARVMob", "onLevelUpdate", Level(5));
    EXPECT_EQ(manager().numHeldCalls(Mob), 2u);
    // Delivering here proves that the two calls wait in the manager and not in the event queue,
    // which would have handed them out now.
    Deliver();
    EXPECT_TRUE(levels.mRecords.empty());

    create(Mob, "ARVMob");
    callMethod(Mob, "ARVMob", "onLevelUpdate", Level(7));
    EXPECT_EQ(manager().numHeldCalls(Mob), 0u);
    Deliver();
    EXPECT_EQ(levels.mRecords, (std::vector<std::int32_t>{3, 5, 7}));
    const auto* mob = dynamic_cast<GameBeing*>(manager().getEntity(Mob));
    ASSERT_NE(mob, nullptr);
    // The entity has handled the calls too, and the last one in server order wins.
    EXPECT_EQ(mob->getLevel(), 7);
}

// Being in the world takes both a positive enter count and a creation. A leave that comes first
// cancels the pending enter and drops the held calls, so level 3 is never seen.
TEST_F(EntityManagerTest, AnEntityThatLeavesBeforeItsCreationLosesItsCallsAndWaitsOffWorld)
{
    LevelLog levels(Mob);
    manager().onEntityEnter(Mob, 1, 0);
    callMethod(Mob, "ARVMob", "onLevelUpdate", Level(3));
    manager().onEntityLeave(Mob, {});
    EXPECT_EQ(manager().numHeldCalls(Mob), 0u);
    EXPECT_EQ(manager().getPendingEnters(Mob), 0);

    create(Mob, "ARVMob");
    // With true as second argument getEntity also finds off-world entities; without it only those
    // in the world are returned.
    ASSERT_NE(manager().getEntity(Mob, true), nullptr);
    EXPECT_EQ(manager().getEntity(Mob), nullptr) << "created with enter count 0: off-world";
    EXPECT_EQ(manager().getEntity(Mob, true)->getEnterCount(), 0);

    // Held again; the enter that follows leaves a server entity off-world
    // until the creation that answers it.
    callMethod(Mob, "ARVMob", "onLevelUpdate", Level(9));
    manager().onEntityEnter(Mob, 1, 0);
    EXPECT_EQ(manager().getEntity(Mob), nullptr);
    EXPECT_EQ(manager().numHeldCalls(Mob), 1u);
    // The second creation finds the entity already there, brings it into the world and replays the
    // held call.
    create(Mob, "ARVMob");
    ASSERT_NE(manager().getEntity(Mob), nullptr);
    Deliver();
    EXPECT_EQ(levels.mRecords, (std::vector<std::int32_t>{9}));
}

// Each row plays one order of messages on an entity of its own and compares where it ends up, its
// enter count and the number of destroyed events.
TEST_F(EntityManagerTest, OrdersOfEnterCreateAndLeave)
{
    struct Case
    {
        const char* mSteps; // E enter, C create, L leave
        const char* mWhere; // "entered", "off-world" or "none"
        std::int32_t mEnterCount;
        std::size_t mDestroyed;
    };
    // Enters and leaves are counted even before the entity exists. In LEC the early leave gives -1
    // and the enter brings it to 0, so the creation leaves the entity off-world. CE counts 1 but
    // stays off-world until a second creation, as CEC shows. In ECLL the first leave destroys the
    // entity and the second finds nothing.
    const Case cases[] = {
        {"EC", "entered", 1, 0},   {"EEC", "entered", 2, 0}, {"EECL", "entered", 1, 0}, {"ECL", "none", 0, 1},
        {"C", "off-world", 0, 0},  {"CE", "off-world", 1, 0}, {"CEC", "entered", 1, 0}, {"LEC", "off-world", 0, 0},
        {"ELC", "off-world", 0, 0}, {"ECLL", "none", 0, 1},
    };
    EntityID id = 3000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mSteps);
        // All rows share one manager, so each needs a fresh id, 3001 to 3010; a reused one would
        // bring along the counts of the row before.
        ++id;
        // Subscribed before the first step, so that a destruction at any point of the row is
        // counted.
        const DestroyedLog destroyed(id, CountDestroyed());
        for (const char* step = c.mSteps; *step != '\0'; ++step)
        {
            if (*step == 'E')
                manager().onEntityEnter(id, 1, 0);
            else if (*step == 'C')
                create(id, "ARVSpawnableEntity");
            else
                manager().onEntityLeave(id, {});
        }
        const GameEntityBase* entered = manager().getEntity(id);
        const GameEntityBase* any = manager().getEntity(id, true);
        const std::string where = entered != nullptr ? "entered" : any != nullptr ? "off-world" : "none";
        EXPECT_EQ(where, c.mWhere);
        // A row that ends in "none" has no entity to ask, so its enter count is not compared.
        if (any != nullptr)
        {
            EXPECT_EQ(any->getEnterCount(), c.mEnterCount);
        }
        EXPECT_EQ(destroyed.mRecords.size(), c.mDestroyed);
    }
    // Even the odd orders must pass without tripping an engine check.
    EXPECT_TRUE(mChecks.Checks().empty());
}

TEST_F(EntityManagerTest, EnteringAsksTheServerForTheEntityButNotForThePlayer)
{
    EntityTest::ScriptedLink& link = connect();
    createBasePlayer(Player);
    createCellPlayer(Player);
    // Drops whatever creating the player asked for, so that only the three enters below are
    // compared.
    link.mUpdateRequests.clear();
    manager().onEntityEnter(Mob, 1, 0);
    manager().onEntityEnter(Player, 1, 0);
    // An id from the client's own range is not known to the server, so nothing is requested for
    // it.
    manager().onEntityEnter(LowestClientEntityId + 5, 1, 0);
    EXPECT_EQ(link.mUpdateRequests, (std::vector<EntityID>{Mob}));
}

// The base creation makes the player exist off-world, where it can already be called; the cell
// creation puts it into the world and under control. The manager announces the creation and the
// control at once, while the cell event waits in the queue for Deliver.
TEST_F(EntityManagerTest, ThePlayerIsCalledOffWorldThenEntersControlledWithOneEnterMore)
{
    LevelLog levels(Player);
    const EventRecorder<Event_Player_Created, GameEntityBase*> created(
        [](const Event_Player_Created& aEvent) { return aEvent.mEntity; });
    const EventRecorder<Event_Player_EntityControl, GameEntityBase*> control(
        [](const Event_Player_EntityControl& aEvent) { return aEvent.mEntity; });
    const EventRecorder<Event_Entity_ProxyPlayerCellCreated, EntityID> cell(
        [](const Event_Entity_ProxyPlayerCellCreated& aEvent) { return aEvent.mEntityId; });

    createBasePlayer(Player);
    GameEntityBase* player = manager().getPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(created.mRecords, (std::vector<GameEntityBase*>{player}));
    EXPECT_EQ(manager().getEntity(Player), nullptr);
    EXPECT_EQ(manager().getEntity(Player, true), player);
    EXPECT_TRUE(player->isVisibleAndPositioned());
    // Calls to other off-world entities are held until their next creation; the player is exempt,
    // since it is in use before it has a place in the world.
    callMethod(Player, "ARVPlayer", "onLevelUpdate", Level(12));
    EXPECT_EQ(manager().numHeldCalls(Player), 0u) << "the off-world player is called at once";

    createCellPlayer(Player);
    EXPECT_EQ(manager().getEntity(Player), player);
    // The cell creation leaves the count at 2 where an ordinary entity has 1, so a single leave
    // brings it to 1 and the player survives.
    EXPECT_EQ(player->getEnterCount(), 2);
    EXPECT_EQ(manager().getControlledEntity(), player);
    EXPECT_EQ(control.mRecords.back(), player);
    EXPECT_TRUE(cell.mRecords.empty()) << "queued";
    Deliver();
    EXPECT_EQ(levels.mRecords, (std::vector<std::int32_t>{12}));
    EXPECT_EQ(cell.mRecords, (std::vector<EntityID>{Player}));
    EXPECT_EQ(manager().findUnitEntityID(GameEntityManager::UnitPlayer), Player);

    manager().onEntityLeave(Player, {});
    EXPECT_EQ(manager().getEntity(Player), player) << "one leave does not destroy the player";
}

// Goes through the two stages of losing the server. Logging off removes server entities, takes the
// player out of the world without its pawn and keeps the connection. Disconnecting then removes
// the player and the connection as well, and only client entities remain.
TEST_F(EntityManagerTest, LoggedOffKeepsThePlayerAndClientEntitiesDisconnectedOnlyClientEntities)
{
    connect();
    createBasePlayer(Player);
    createCellPlayer(Player);
    GameEntityBase* player = manager().getPlayer();
    player->setPawn(SpawnPawn());
    enterAndCreate(Mob, "ARVMob");
    const EntityID client = manager().createClientEntity(typeId("ARVSpawnableEntity"), FVector(), FRotator(), 1);
    EXPECT_EQ(client, FirstClientEntityId);

    manager().loggedOff();
    EXPECT_EQ(manager().getPlayer(), player);
    EXPECT_EQ(manager().getEntity(Player), nullptr);
    EXPECT_EQ(manager().getEntity(Player, true), player);
    // One of the two enters is taken back, the state the player had before its cell was created.
    EXPECT_EQ(player->getEnterCount(), 1);
    EXPECT_EQ(player->getPawn(), nullptr);
    EXPECT_EQ(manager().getEntity(Mob, true), nullptr);
    EXPECT_NE(manager().getEntity(client), nullptr);
    EXPECT_TRUE(manager().hasServerConnection());

    struct ResumeDevice : FCallbackEventDevice
    {
        using FCallbackEventDevice::Send;
        // Overriding one Send hides the other overloads of the base class, so the using line
        // brings them back into scope.
        void Send(ECallbackEventType) override { ++mResumes; }
        int mResumes = 0;
    } resume;
    // Registered only around the disconnection, so nothing from the log-off is counted, and
    // unregistered again because the device is a local object.
    GCallbackEvent->Register(CALLBACK_ResumeServerMessages, &resume);
    manager().disconnected();
    GCallbackEvent->Unregister(CALLBACK_ResumeServerMessages, &resume);
    EXPECT_EQ(resume.mResumes, 1);
    EXPECT_FALSE(manager().hasServerConnection());
    EXPECT_EQ(manager().getPlayer(), nullptr);
    EXPECT_EQ(manager().getEntity(Player, true), nullptr);
    EXPECT_NE(manager().getEntity(client), nullptr);
    // Ids count from the first again, past the survivor.
    EXPECT_EQ(manager().createClientEntity(typeId("ARVSpawnableEntity"), FVector(), FRotator(), 1),
              FirstClientEntityId + 1);
    manager().destroyClientEntity(client);
    manager().destroyClientEntity(FirstClientEntityId + 1);
    // With both client entities gone, another disconnection restarts the counter and the first id
    // is free to be given again.
    manager().disconnected();
    EXPECT_EQ(manager().createClientEntity(typeId("ARVSpawnableEntity"), FVector(), FRotator(), 1),
              FirstClientEntityId);
}

// Connecting while a link is bound must not carry entities over: the mob of the first server is
// gone before the second link is in use.
TEST_F(EntityManagerTest, ASecondConnectionRunsTheWholeDisconnectionFirst)
{
    EntityTest::ScriptedLink& first = connect();
    enterAndCreate(Mob, "ARVMob");
    const EntityTest::ScriptedLink& second = connect();
    EXPECT_EQ(manager().getServerLink(), &second);
    EXPECT_NE(manager().getServerLink(), &first);
    EXPECT_EQ(manager().getEntity(Mob, true), nullptr);
}

TEST_F(EntityManagerTest, ResetsDestroyByKind)
{
    createBasePlayer(Player);
    createCellPlayer(Player);
    enterAndCreate(Mob, "ARVMob");
    const EntityID client = manager().createClientEntity(typeId("ARVSpawnableEntity"), FVector(), FRotator(), 1);
    // Entered but never created, so this id has both a pending enter and a held call for the reset
    // to clear.
    manager().onEntityEnter(4000, 1, 0);
    callMethod(4000, "ARVMob", "onLevelUpdate", Level(1));

    // With (true, false) the player and the client entities are kept; the calls and enters that
    // wait for a creation are dropped.
    manager().onEntitiesReset(true, false);
    EXPECT_NE(manager().getPlayer(), nullptr);
    EXPECT_EQ(manager().getEntity(Player, true), manager().getPlayer()) << "off-world";
    EXPECT_NE(manager().getEntity(Mob), nullptr) << "a reset keeps server entities in the world";
    EXPECT_NE(manager().getEntity(client), nullptr);
    EXPECT_EQ(manager().numHeldCalls(4000), 0u);
    EXPECT_EQ(manager().getPendingEnters(4000), 0);

    // With (false, true) the player and the client entities go. The mob stays in both cases,
    // because server entities are not removed by a reset.
    manager().onEntitiesReset(false, true);
    EXPECT_EQ(manager().getPlayer(), nullptr);
    EXPECT_EQ(manager().getEntity(client), nullptr);
    EXPECT_NE(manager().getEntity(Mob), nullptr);
}

// The same callback reports a streaming level, with the level as argument, and the whole map, with
// null. Only null destroys client entities and emits Event_Map_Unloaded, which is recorded without
// a Deliver.
TEST_F(EntityManagerTest, AWholeMapUnloadDestroysOnlyClientEntities)
{
    enterAndCreate(Mob, "ARVMob");
    const EntityID client = manager().createClientEntity(typeId("ARVSpawnableEntity"), FVector(), FRotator(), 1);
    const EventRecorder<Event_Map_Unloaded, int> unloaded([](const Event_Map_Unloaded&) { return 0; });

    GCallbackEvent->Send(CALLBACK_LevelRemovedFromWorld, mLevel); // a streaming level
    EXPECT_NE(manager().getEntity(client), nullptr);
    EXPECT_TRUE(unloaded.mRecords.empty());

    GCallbackEvent->Send(CALLBACK_LevelRemovedFromWorld, nullptr);
    EXPECT_EQ(manager().getEntity(client), nullptr);
    EXPECT_NE(manager().getEntity(Mob), nullptr);
    EXPECT_EQ(unloaded.mRecords.size(), 1u);
}

// The play bundle enters the player and dresses it before its map-load
// order: a job that completes at once (a cached mesh) dressed it in the map
// the order then unloads, and the player stood in the next one without a pawn.
TEST_F(EntityManagerTest, APlayerDressedInTheMapThatIsUnloadedIsDressedAgainInTheNextOne)
{
    // Declared before the appearance manager is made from it, as the jobs and their journal belong
    // to it until the shutdown at the end.
    EntityTest::FakeBackend backend;
    manager().createAppearanceManager(backend, 4);
    mServices.mAppearanceManager = manager().getAppearanceManager();
    GCallbackEvent->Send(CALLBACK_PostLoadMap); // the character screens' map
    // Sends the appearance as the server would and delivers it, then sets flags and tint directly,
    // so that a composited job is made for the entity.
    const auto dress = [this](EntityID aId, const std::string& aTypeName) {
        DataType::PropertyList components;
        components.addProperty(std::string("Head"));
        DataType::PropertyTree appearance;
        appearance.setProperty("BodySet", std::string("HumanFemale"));
        appearance.setProperty("ComponentList", components);
        callMethod(aId, aTypeName, "BeingAppearance", appearance);
        Deliver();
        auto& being = dynamic_cast<GameBeing&>(*manager().getEntity(aId, true));
        being.setFlags(0); // a mob waits for its flags
        being.setTint(AppearanceTint{});
    };
    createBasePlayer(Player);
    createCellPlayer(Player);
    dress(Player, "ARVPlayer");
    enterAndCreate(Mob, "ARVMob");
    dress(Mob, "ARVMob");
    // Both jobs finish in the first map. The call to at() throws if no job was made for an id, so
    // a being that was not dressed fails here.
    backend.mLastJob.at(Player)->Complete();
    backend.mLastJob.at(Mob)->Complete();
    // From here on the journal holds only what the map changes cause.
    backend.mJournal.clear();

    GCallbackEvent->Send(CALLBACK_LevelRemovedFromWorld, nullptr);
    // The unload alone starts nothing; the new job waits until the next map has loaded.
    EXPECT_TRUE(backend.mJournal.empty());
    GCallbackEvent->Send(CALLBACK_PostLoadMap);
    EXPECT_EQ(backend.mJournal, (std::vector<std::string>{"run composited 1000"}))
        << "the player once; the mob left in the world is the server's to show";

    // Its job still running at the next unload: asked again as well, once.
    GCallbackEvent->Send(CALLBACK_LevelRemovedFromWorld, nullptr);
    // The job from the last load was never completed, so it is cancelled first and a new one run.
    // The journal still has the earlier entry, hence three lines.
    GCallbackEvent->Send(CALLBACK_PostLoadMap);
    EXPECT_EQ(backend.mJournal, (std::vector<std::string>{"run composited 1000", "cancel composited 1000",
                                                          "run composited 1000"}));
    // The pointer was borrowed from the manager, so the services let go of it before the manager
    // shuts down.
    mServices.mAppearanceManager = nullptr;
    GameEntityManager::shutdown(); // before the backend goes
}

// Sends the same callback three times: without a connection, with a link that is offline and with
// one that is online. Only the last resumes the server's messages, but the level event is emitted
// each time.
TEST_F(EntityManagerTest, ALoadedMapResumesServerMessagesOnlyWhileOnline)
{
    struct ResumeDevice : FCallbackEventDevice
    {
        using FCallbackEventDevice::Send;
        void Send(ECallbackEventType) override { ++mResumes; }
        int mResumes = 0;
    } resume;
    GCallbackEvent->Register(CALLBACK_ResumeServerMessages, &resume);
    const EventRecorder<Event_Level_PostLoad, int> loaded([](const Event_Level_PostLoad&) { return 0; });

    GCallbackEvent->Send(CALLBACK_PostLoadMap);
    EntityTest::ScriptedLink& link = connect();
    link.mOnline = false;
    GCallbackEvent->Send(CALLBACK_PostLoadMap);
    link.mOnline = true;
    GCallbackEvent->Send(CALLBACK_PostLoadMap);
    GCallbackEvent->Unregister(CALLBACK_ResumeServerMessages, &resume);
    EXPECT_EQ(resume.mResumes, 1);
    EXPECT_EQ(loaded.mRecords.size(), 3u);
}

// The first byte of the data is the kind and the rest is passed on unread, so 7 followed by abc
// becomes "7:abc".
TEST_F(EntityManagerTest, ProxyDataIsQueuedWithItsKindAndTheRestOfItsBytes)
{
    const EventRecorder<Event_Net_ProxyData, std::string> proxy(
        [](const Event_Net_ProxyData& aEvent) { return std::to_string(aEvent.mProxyDataId) + ":" + aEvent.mData->str(); });
    MemoryOStream data;
    data << static_cast<std::uint8_t>(7);
    data.addBlob("abc", 3);
    manager().onProxyData(99, data);
    // A message without even the kind byte emits no event, so only one record is expected below.
    MemoryOStream empty;
    manager().onProxyData(99, empty);
    Deliver();
    EXPECT_EQ(proxy.mRecords, (std::vector<std::string>{"7:abc"}));
}

// Each entity except the player loses one enter. The first mob had one and is destroyed; the
// second had two and stays with one.
TEST_F(EntityManagerTest, RestoringTheClientPlacesThePlayerAndLetsEveryOtherEntityLeave)
{
    createBasePlayer(Player);
    createCellPlayer(Player);
    enterAndCreate(Mob, "ARVMob");
    enterAndCreate(Mob + 1, "ARVMob");
    manager().onEntityEnter(Mob + 1, 1, 0);
    MemoryOStream data;
    manager().onRestoreClient(Player, 1, 0, Position3D{1.0f, 2.0f, 3.0f}, DRX::Vector3{0.0f, 0.0f, 0.0f}, data);
    EXPECT_EQ(manager().getEntity(Mob), nullptr);
    ASSERT_NE(manager().getEntity(Mob + 1), nullptr) << "entered twice, left once";
    EXPECT_EQ(manager().getEntity(Mob + 1)->getEnterCount(), 1);
    const FVector location = manager().getPlayer()->getLocation();
    // Server (1, 2, 3) is engine X = 3 * 100 and Y = 1 * 100.
    EXPECT_FLOAT_EQ(location.X, 300.0f);
    EXPECT_FLOAT_EQ(location.Y, 100.0f);
}

TEST_F(EntityManagerTest, MovesReachOnlyEnteredEntitiesAndMinus13000KeepsAComponent)
{
    EntityTest::ATestPawn* pawn = mobWithPawn();
    const GameEntityBase* mob = manager().getEntity(Mob);

    // No entity has this id, so the move has to be ignored without touching the mob.
    manager().onEntityMove(Mob + 50, 1, 0, Position3D{5.0f, 5.0f, 5.0f}, {}, 0.0f, 0.0f, 0.0f, 1, true);
    manager().onEntityMove(Mob, 1, 0, Position3D{-13000.0f, 4.0f, 6.0f}, {}, 0.0f, 0.0f, 0.0f, 1, false);
    // Server z gives engine X, 6 * 100, and server y gives engine Z, 4 * 100. Server x holds the
    // marker, so engine Y keeps the pawn's own 2.
    EXPECT_FLOAT_EQ(pawn->Location.X, 600.0f);
    EXPECT_FLOAT_EQ(pawn->Location.Y, 2.0f) << "server x -13000: engine Y unchanged";
    EXPECT_FLOAT_EQ(pawn->Location.Z, 400.0f);
    EXPECT_FLOAT_EQ(mob->getLastMoveTime(), -1.0f) << "no connection: time -1";
}

TEST_F(EntityManagerTest, APlacementThatIsNotANumberIsDroppedAndTheEntityStays)
{
    // Regression: NaN or infinite positions from the server were taken, and the entity left the world.
    EntityTest::ATestPawn* pawn = mobWithPawn();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each of the four moves has one bad number in a different argument and is dropped whole. Had
    // only the bad component been skipped, the good ones would have moved the pawn to X = 600.
    manager().onEntityMove(Mob, 1, 0, Position3D{nan, 4.0f, 6.0f}, {}, 0.0f, 0.0f, 0.0f, 1, false);
    manager().onEntityMove(Mob, 1, 0, Position3D{1.0f, inf, 6.0f}, {}, 0.0f, 0.0f, 0.0f, 1, false);
    manager().onEntityMove(Mob, 1, 0, Position3D{1.0f, 4.0f, 6.0f}, DRX::Vector3{0.0f, -inf, 0.0f}, 0.0f, 0.0f, 0.0f,
                           1, false);
    manager().onEntityMove(Mob, 1, 0, Position3D{1.0f, 4.0f, 6.0f}, {}, nan, 0.0f, 0.0f, 1, false);
    EXPECT_EQ(pawn->Location, FVector(1.0f, 2.0f, 3.0f));
    // The marker -13000 is a finite number and must not be caught by the same test.
    manager().onEntityMove(Mob, 1, 0, Position3D{-13000.0f, 4.0f, 6.0f}, {}, 0.0f, 0.0f, 0.0f, 1, false);
    EXPECT_FLOAT_EQ(pawn->Location.Z, 400.0f) << "a move of numbers still arrives";
}

TEST_F(EntityManagerTest, TheDigestAnswerCarriesTheDefinitionsDigestOnce)
{
    ServerConnection connection("127.0.0.1");
    Event_Net_GetProtocolDigest digest;
    digest.mConnection = &connection;
    // Emitted at once because the event points to a local connection and the answer is read back
    // from both of them.
    ARVEventManager::GetInstance().EmitImmediate(&digest);
    EXPECT_TRUE(digest.mIsHandled);
    EXPECT_EQ(connection.digest(), manager().entityDescriptions().digest());

    // Answered already (two managers, or another subscriber first).
    ARVEventManager::GetInstance().EmitImmediate(&digest);
    EXPECT_EQ(mChecks.Checks(), (std::vector<std::string>{"!aEvent->isHandled"}));
}

// Regression: a player that left twice was deleted while the manager still
// held it as its player.
TEST_F(EntityManagerTest, APlayerDestroyedByLeavingIsNoLongerThePlayer)
{
    createBasePlayer(Player);
    createCellPlayer(Player);
    manager().onEntityLeave(Player, {});
    // The player's enter count is 2 after its cell creation, so this second leave brings it to 0
    // and destroys it.
    manager().onEntityLeave(Player, {});
    EXPECT_EQ(manager().getEntity(Player, true), nullptr);
    EXPECT_EQ(manager().getPlayer(), nullptr);
    EXPECT_EQ(manager().getPlayerId(), NULL_ENTITY);
    EXPECT_EQ(manager().getControlledEntity(), nullptr);
    createBasePlayer(Player); // would delete the old player a second time
}

// Regression: a controlled entity destroyed by its leave stayed the
// controlled entity, and the next tick moved a deleted pawn.
TEST_F(EntityManagerTest, AControlledEntityDestroyedByLeavingIsAnnouncedAsGone)
{
    // The tick at the end needs a bound link to get as far as the controlled entity.
    connect();
    GameEntityBase* mob = enterAndCreate(Mob, "ARVMob");
    manager().onEntityControl(Mob, true);
    ASSERT_EQ(manager().getControlledEntity(), mob);
    // Subscribed after control was taken, so the one record is the announcement with null.
    const EventRecorder<Event_Player_EntityControl, GameEntityBase*> control(
        [](const Event_Player_EntityControl& aEvent) { return aEvent.mEntity; });
    manager().onEntityLeave(Mob, {});
    EXPECT_EQ(manager().getControlledEntity(), nullptr);
    EXPECT_EQ(control.mRecords, (std::vector<GameEntityBase*>{nullptr}));
    manager().tick(5.0);
}

// Regression: an off-world entity whose enter count fell to 0 left the map
// but stayed alive and subscribed, with nothing owning it.
TEST_F(EntityManagerTest, AnOffWorldEntityThatLeavesIsDestroyed)
{
    create(Mob, "ARVMob");
    // The mob was created with count 0 and stays off-world at count 1, so the leave below takes an
    // off-world entity back to 0.
    manager().onEntityEnter(Mob, 1, 0);
    const DestroyedLog destroyed(Mob, CountDestroyed());
    manager().onEntityLeave(Mob, {});
    EXPECT_EQ(manager().getEntity(Mob, true), nullptr);
    EXPECT_EQ(destroyed.mRecords.size(), 1u);
}

TEST_F(EntityManagerTest, HeldCallsAreCappedPerEntity)
{
    manager().onEntityEnter(Mob, 1, 0);
    // Three calls more than the limit: they are dropped, and the count stays at the limit.
    for (std::size_t i = 0; i < EntityManager::MaxHeldCallsPerEntity + 3; ++i)
        callMethod(Mob, "ARVMob", "onLevelUpdate", Level(1));
    EXPECT_EQ(manager().numHeldCalls(Mob), EntityManager::MaxHeldCallsPerEntity);
}
