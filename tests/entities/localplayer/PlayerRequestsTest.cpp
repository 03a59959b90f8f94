/*
 * Exercises the requests a player can send to the server and the debug drawings made from the
 * server's answers. Requests are called directly, and recorders read the properties of the queued
 * events after a broadcast. Answers are delivered as incoming events, after which the tests look
 * at the actors in the level. The proxy supplies the current entity, whose type decides whether
 * game master requests pass, and the host supplies the type lookup, the level and the feedback
 * text. The event connections are made in SetUp and must be undone before the world is torn down.
 */
#include "EntityTestSupport.h"
#include "EventRecorder.h"
#include "PlayerPartTestSupport.h"

#include "entities/localplayer/ARVDebugActors.h"
#include "entities/localplayer/PlayerRequests.h"
#include "entities/localplayer/PlayerRequestsHost.h"

#include "common/DRXPropertyList.h"
#include "events/UIUnitEvents.h"
#include "net/events/NetworkEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
    using EntityTest::EventRecorder;
    using PlayerPartTest::Deliver;

    // The two ids are arbitrary. They need to differ from each other and from
    // INVALID_ENTITY_TYPE_ID, because the rank is judged by comparing the entity's type with the
    // one the host looks up.
    constexpr std::uint16_t GameMasterType = 9;
    constexpr std::uint16_t PlayerType = 8;

    // Knows a single type name, so an entity counts as a game master exactly when it has the id
    // returned for that name. Feedback lines are kept in the order written.
    class RecordingHost final : public PlayerRequestsHost
    {
    public:
        std::uint16_t entityTypeIdOfName(std::string_view aTypeName) const override
        {
            return aTypeName == "ARVGmPlayer" ? GameMasterType : INVALID_ENTITY_TYPE_ID;
        }
        ULevel* getCurrentLevel() const override { return mLevel; }
        void writeLocalFeedback(const std::wstring& aText) override { mFeedback.push_back(aText); }

        ULevel* mLevel = nullptr;
        std::vector<std::wstring> mFeedback;
    };

    class PlayerEntity final : public GameEntityBase
    {
    public:
        PlayerEntity(std::int32_t aEntityId, std::uint16_t aTypeId)
        {
            mEntityId = aEntityId;
            mEntityTypeId = aTypeId;
        }
        bool isReadyForAppearance() const override { return false; }
        DRX::RefCountedObj<BaseAppearanceJob> createAppearanceJob(AppearanceBackend&) override { return {}; }
    };

    class PlayerRequestsTest : public EntityTest::WorldTest
    {
    protected:
        void SetUp() override
        {
            // The base fixture provides mLevel, so it has to be set up before the host is given
            // the pointer.
            WorldTest::SetUp();
            mHost.mLevel = mLevel;
            mRequests.connectEvents();
            mRequests.connectEntityEvents(6);
        }
        void TearDown() override
        {
            // Undoes SetUp in reverse order. The broadcast then empties the shared queue while the
            // world still exists, so no event is left for the next test.
            mRequests.disconnectEntityEvents(6);
            mRequests.disconnectEvents();
            ARVEventManager::GetInstance().BroadCastEvents();
            WorldTest::TearDown();
        }

        // Scans the level afresh at each call, so the result reflects actors spawned or destroyed
        // since. IsA also accepts subclasses, and it is what makes the static_cast valid.
        template <class T>
        std::vector<T*> ActorsOf() const
        {
            std::vector<T*> found;
            for (AActor* actor : mLevel->GetActors())
            {
                if (actor->IsA(T::StaticClass()))
                    found.push_back(static_cast<T*>(actor));
            }
            return found;
        }

        // Points are in server coordinates and metres. The entity whose path is shown is named by
        // a property, so ids other than the connected 6 work too.
        static void ShowPath(std::int32_t aEntityId, std::uint8_t aMovementType,
                             const std::vector<DRX::Vector3>& aPoints)
        {
            DRX::TypedPropertyList path;
            for (const DRX::Vector3& point : aPoints)
                path.addProperty(point);
            auto event = std::make_unique<Event_NetIn_onShowPath>();
            event->setProperty("aPath", path);
            event->setProperty("aMovementType", static_cast<unsigned char>(aMovementType));
            event->setProperty("aEntityId", aEntityId);
            Deliver(std::move(event));
        }

        RecordingHost mHost;
        PlayerPartTest::ProxyState mProxy;
        PlayerRequests mRequests{mProxy, mHost};
    };

    // The properties of every request sent, as "name=value" lines.
    template <class E>
    using Sent = EventRecorder<E, std::string>;
}

TEST_F(PlayerRequestsTest, GameMasterRequestsAreRefusedForOtherPlayers)
{
    PlayerEntity player(6, PlayerType);
    mProxy.mEntity = &player;
    EventRecorder<Event_NetOut_RKP, int> dials([](const Event_NetOut_RKP&) { return 0; });
    EventRecorder<Event_NetOut_TestLOS, int> tests([](const Event_NetOut_TestLOS&) { return 0; });
    EventRecorder<Event_NetOut_LootItem, std::int32_t> loots([](const Event_NetOut_LootItem& aEvent) {
        // The value -1 would be recorded if the request left out its index.
        std::int32_t index = -1;
        aEvent.getProperty("aItemIndex", index);
        return index;
    });
    // Pairing a name with a callable lets one loop check the refusals, and the trace names the
    // request that failed.
    const std::vector<std::pair<const char*, std::function<bool()>>> requests = {
        {"testLOS", [&] { return mRequests.testLOS(1, 2); }},
        {"toggleCombatLOS", [&] { return mRequests.toggleCombatLOS(); }},
        {"printStats", [&] { return mRequests.printStats(L"health"); }},
        {"dialGate", [&] { return mRequests.dialGate(3); }},
        {"summon", [&] { return mRequests.summon(L"Jack"); }},
        {"gotoLocation", [&] { return mRequests.gotoLocation(L"Brightwater", 1.0f, 2.0f, 3.0f); }},
        {"gotoTarget", [&] { return mRequests.gotoTarget(L"Jack"); }},
    };
    for (const auto& [name, request] : requests)
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(request());
    }
    // Seven refused requests must give seven feedback lines, so a refusal without a message is
    // noticed as well.
    EXPECT_EQ(mHost.mFeedback.size(), requests.size()) << "each refusal says why";
    mRequests.lootItem(4); // anyone may loot
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(ARVEventManager::GetInstance().QueuedCount(), 0u);
    EXPECT_TRUE(dials.mRecords.empty());
    EXPECT_TRUE(tests.mRecords.empty());
    EXPECT_EQ(loots.mRecords, std::vector<std::int32_t>{4});

    // Without an entity there is no type to compare, and the answer is no.
    mProxy.mEntity = nullptr;
    EXPECT_FALSE(mRequests.isGameMaster());
}

TEST_F(PlayerRequestsTest, GameMasterRequestsCarryTheirArgumentsAsTheServerTakesThem)
{
    PlayerEntity gm(6, GameMasterType);
    mProxy.mEntity = &gm;
    EventRecorder<Event_NetOut_RKP, char> dials([](const Event_NetOut_RKP& aEvent) {
        char address = 0;
        aEvent.getProperty("aGateAddress", address);
        return address;
    });
    Sent<Event_NetOut_GotoLocation> gotos([](const Event_NetOut_GotoLocation& aEvent) {
        std::string world;
        float x = 0, y = 0, z = 0;
        aEvent.getProperty("aWorldName", world);
        aEvent.getProperty("aX", x);
        aEvent.getProperty("aY", y);
        aEvent.getProperty("aZ", z);
        // Folds three coordinates into one number in which each has its own digit: 1 + 10 * 2 +
        // 100 * 3 = 321. Swapped axes would give another number.
        return world + " " + std::to_string(x + 10 * y + 100 * z);
    });
    Sent<Event_NetOut_PrintStats> stats([](const Event_NetOut_PrintStats& aEvent) {
        std::string stat;
        aEvent.getProperty("aStat", stat);
        return stat;
    });
    EventRecorder<Event_UI_ExperienceUpdate, int> experience([](const Event_UI_ExperienceUpdate&) { return 0; });

    // 300 is 256 + 44, so the low 8 bits hold 44. The request still returns true and writes no
    // feedback about the lost part.
    EXPECT_TRUE(mRequests.dialGate(300));
    EXPECT_TRUE(mRequests.dialGate(17));
    EXPECT_TRUE(mRequests.gotoLocation(L"Ab\u00FDdos", 1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(mRequests.printStats(L"health"));
    EXPECT_TRUE(mRequests.toggleCombatLOS());
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(dials.mRecords, (std::vector<char>{44, 17})) << "the address is 8 bits: 300 sends 44";
    // The world name is sent as UTF-8, in which U+00FD becomes the bytes C3 BD. The literal is
    // split after \xBD because the "d" of "dos" is a hex digit and would otherwise be read as part
    // of the escape.
    EXPECT_EQ(gotos.mRecords, std::vector<std::string>{"Ab\xC3\xBD" "dos 321.000000"});
    EXPECT_EQ(stats.mRecords, std::vector<std::string>{"health"});
    EXPECT_EQ(experience.mRecords.size(), 1u);
    EXPECT_TRUE(mHost.mFeedback.empty());
}

TEST_F(PlayerRequestsTest, LineOfSightResultsDrawOnOneActorUntilTheMapGoes)
{
    // Builds a result with fixed end points. Passing false leaves out aClear, to test an
    // incomplete event.
    auto los = [](bool aWithClear) {
        auto event = std::make_unique<Event_NetIn_onLOSResult>();
        event->setProperty("aStart", DRX::Vector3{1.0f, 2.0f, 3.0f});
        event->setProperty("aEnd", DRX::Vector3{4.0f, 5.0f, 6.0f});
        if (aWithClear)
            event->setProperty("aClear", char{1});
        Deliver(std::move(event));
    };
    PlayerEntity gm(6, GameMasterType);
    mProxy.mEntity = &gm;
    los(true);
    EXPECT_EQ(mRequests.getLosActor(), nullptr) << "no pawn: ignored";

    gm.setPawn(SpawnPawn());
    los(true);
    AARVLOSActor* actor = mRequests.getLosActor();
    ASSERT_NE(actor, nullptr);
    // The server point (1, 2, 3) becomes (3, 1, 2) * 100.
    EXPECT_EQ(actor->Location, (FVector{300.0f, 100.0f, 200.0f})) << "server (x, y, z) -> engine (z, x, y) * 100";
    // The end is stored relative to the actor: server (4, 5, 6) is engine (600, 400, 500), so the
    // offset is (300, 300, 300).
    EXPECT_EQ(actor->Location + actor->LOSOffset, (FVector{600.0f, 400.0f, 500.0f}));
    EXPECT_TRUE(actor->bLOSClear);

    los(false);
    EXPECT_EQ(mRequests.getLosActor(), actor);
    // The count stays at 1 from the one accepted result. The missing property also trips a check,
    // whose text is compared below; the earlier result without a pawn tripped none.
    EXPECT_EQ(actor->LOSCount, 1) << "a result without aClear is dropped";
    EXPECT_EQ(mChecks.Checks(), std::vector<std::string>{"aEvent->getProperty( \"aClear\", clear )"});

    // Besides destroying the actor, this must drop the stored pointer. Otherwise the next result
    // would draw on an actor that is pending kill instead of spawning a new one.
    mRequests.destroyLosActor();
    EXPECT_TRUE(actor->IsPendingKill());
    EXPECT_EQ(mRequests.getLosActor(), nullptr);
    los(true);
    EXPECT_NE(mRequests.getLosActor(), nullptr);
    EXPECT_NE(mRequests.getLosActor(), actor);
    EXPECT_EQ(ActorsOf<AARVLOSActor>().size(), 1u);
    gm.setPawn(nullptr);
}

TEST_F(PlayerRequestsTest, PathsReuseTheirEntitysRegionActorAndReplaceItsPoints)
{
    ShowPath(5, 2, {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}});
    // The same entity with another type and three points. One region with three points, not five,
    // shows that the actor is reused and its old points are discarded.
    ShowPath(5, 9, {{1.0f, 1.5f, 2.0f}, {3.0f, 1.5f, 4.0f}, {5.0f, 1.5f, 6.0f}});
    const std::vector<AARVSpecRegion*> regions = ActorsOf<AARVSpecRegion>();
    ASSERT_EQ(regions.size(), 1u);
    AARVSpecRegion* region = regions[0];
    // The tag is "path:" followed by the entity id. It ties a later path or disable event to this
    // actor.
    EXPECT_EQ(region->Tag.ToString(), L"path:5");
    EXPECT_FALSE(region->bHidden);

    UARVSpecDrawComponent* component = region->GetDrawComponent();
    EXPECT_EQ(component->Radius, 100.0f);
    EXPECT_EQ(component->Height, 0.0f);
    EXPECT_EQ(component->ShapeFlags, 0u);
    EXPECT_EQ(component->DrawColor, (FLinearColor{0.5f, 0.5f, 0.5f, 1.0f})) << "type 9 is unknown: grey";
    // Engine (100z, 100x, 100(y + 0.5)), centred on the middle point.
    EXPECT_EQ(region->Location, (FVector{400.0f, 300.0f, 200.0f}));
    ASSERT_EQ(component->Points.size(), 3u);
    // Points are stored relative to the actor. The first is engine (200, 100, 200), and less the
    // location (400, 300, 200) that gives (-200, -200, 0).
    EXPECT_EQ(component->Points[0].Location, (FVector{-200.0f, -200.0f, 0.0f}));
    EXPECT_EQ(component->Points[2].Location, (FVector{200.0f, 200.0f, 0.0f}));
    EXPECT_GE(component->AttachCount, 2) << "re-attached after the update";
    // One line is written per path shown, including the one that reused the actor. Type 2 is
    // reported as patrolling, while 9 falls through to the unknown text.
    EXPECT_EQ(mHost.mFeedback, (std::vector<std::wstring>{L"Entity: 5 is patroling",
                                                          L"Entity: 5 is performing unknown movement"}));

    // A path of another entity gets an actor of its own.
    ShowPath(6, 0, {{0.0f, 0.0f, 0.0f}});
    EXPECT_EQ(ActorsOf<AARVSpecRegion>().size(), 2u);
}

TEST_F(PlayerRequestsTest, DisablingAPathDestroysEveryActorOfItsTagOnly)
{
    auto disable = [](std::int32_t aEntityId) {
        auto event = std::make_unique<Event_NetIn_onDisableShowPath>();
        event->setProperty("aEntityId", aEntityId);
        Deliver(std::move(event));
    };
    disable(5); // no actor: nothing happens
    EXPECT_TRUE(ActorsOf<AARVSpecRegion>().empty());

    ShowPath(5, 1, {{0.0f, 0.0f, 0.0f}});
    ShowPath(7, 1, {{0.0f, 0.0f, 0.0f}});
    // Spawned by hand, because showing the path again would reuse the first actor. Two actors then
    // answer to the tag of entity 5, and one disable event has to remove both.
    auto* twin = mLevel->SpawnActor<AARVSpecRegion>();
    twin->Tag = FName(L"PATH:5"); // tags compare without regard to case
    disable(5);
    const std::vector<AARVSpecRegion*> left = ActorsOf<AARVSpecRegion>();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->Tag.ToString(), L"path:7");
    EXPECT_TRUE(twin->IsPendingKill());
}

TEST_F(PlayerRequestsTest, WayPointSetsSpawnAnActorEachWithTheirAnglesInEngineUnits)
{
    // Values are matched to property names by position, so a shorter list leaves out the last
    // properties. The point with three values therefore has a location and no angles.
    auto show = [](std::vector<std::vector<float>> aPoints, bool aWithRadius) {
        DRX::TypedPropertyList wayPoints;
        const char* names[] = {"locationX", "locationY", "locationZ", "pitch", "yaw", "roll"};
        for (const std::vector<float>& values : aPoints)
        {
            DRX::TypedPropertyTree wayPoint;
            for (std::size_t i = 0; i < values.size(); ++i)
                wayPoint.setProperty(names[i], values[i]);
            wayPoints.addProperty(wayPoint);
        }
        auto event = std::make_unique<Event_NetIn_onShowCommandWaypoints>();
        event->setProperty("wayPoints", wayPoints);
        if (aWithRadius)
            event->setProperty("radius", 2.5f);
        event->setProperty("pointSetName", std::string("patrol"));
        Deliver(std::move(event));
    };
    show({{1.0f, 2.0f, 3.0f, 90.0f, 180.0f, -45.0f}, {3.0f, 2.0f, 5.0f}}, true);
    show({}, false);

    const std::vector<AARVSpecWayPoints*> sets = ActorsOf<AARVSpecWayPoints>();
    // Both events carry the name "patrol" and still give two actors. Unlike paths, way point sets
    // are not reused by tag.
    ASSERT_EQ(sets.size(), 2u);
    UARVSpecDrawComponent* first = sets[0]->GetDrawComponent();
    EXPECT_EQ(sets[0]->Tag.ToString(), L"patrol");
    EXPECT_EQ(first->Radius, 250.0f);
    // The points become (300, 100, 200) and (500, 300, 200), and their centre is (400, 200, 200).
    // The height is not raised by the half metre that paths get.
    EXPECT_EQ(sets[0]->Location, (FVector{400.0f, 200.0f, 200.0f}));
    ASSERT_EQ(first->Points.size(), 2u);
    EXPECT_EQ(first->Points[0].Location, (FVector{-100.0f, -100.0f, 0.0f}));
    // A full turn is 65536 units, so 180 degrees is 32768, -45 is -8192 and 90 is 16384. Values
    // are not wrapped: 32768 stays positive.
    EXPECT_EQ(first->Points[0].Yaw, 32768);
    EXPECT_EQ(first->Points[0].Roll, -8192);
    EXPECT_EQ(first->Points[0].Pitch, 16384);
    EXPECT_EQ(first->Points[1].Yaw, 0) << "missing angles read as 0";

    // Without points there is no centre: the actor stays where it spawned.
    UARVSpecDrawComponent* empty = sets[1]->GetDrawComponent();
    EXPECT_EQ(empty->Radius, 100.0f) << "radius 1 m when missing";
    EXPECT_TRUE(empty->Points.empty());
    EXPECT_EQ(sets[1]->Location, FVector());
}

TEST_F(PlayerRequestsTest, EngineHostSpawnsInTheCurrentLevelAndKnowsNoTypesWithoutDefinitions)
{
    PlayerRequestsEngineHost host;
    EXPECT_EQ(host.getCurrentLevel(), mLevel);
    EXPECT_EQ(host.entityTypeIdOfName("ARVGmPlayer"), INVALID_ENTITY_TYPE_ID);
    // Without definitions nobody is a game master, even an entity of the
    // invalid type.
    PlayerEntity stray(6, INVALID_ENTITY_TYPE_ID);
    mProxy.mEntity = &stray;
    // A separate object with no events connected is enough, since the question needs only the
    // proxy and the host.
    PlayerRequests requests(mProxy, host);
    // The entity's type and the failed lookup give the same invalid id, so a bare comparison would
    // say yes. The lookup result has to be rejected as invalid first.
    EXPECT_FALSE(requests.isGameMaster());
}
