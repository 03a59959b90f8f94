/*
 * Sends server map orders, ring lists and queue notices through the real event manager into
 * PlayerMapTravel and checks what it asks of its host and which events it answers with.
 * RecordingHost writes host actions into one journal, so the tests compare order as well as
 * content, while EventRecorder members collect the outgoing events. Event handlers can queue
 * further events, so a test has to drain the queue, usually through Send or Deliver, before it
 * asserts. The later fixture swaps the recording host for the engine hosts on a real UGameEngine,
 * where a travel is only pending until the next Tick.
 */
#include "EntityTestSupport.h"
#include "EventRecorder.h"

#include "entities/EntityEventHelpers.h"
#include "entities/GameBeing.h"
#include "entities/localplayer/GameProxyPlayerHost.h"
#include "entities/localplayer/PlayerMapTravel.h"
#include "entities/localplayer/PlayerMapTravelHost.h"
#include "entities/PlayerProxyState.h"
#include "entities/localplayer/WorldLoadedNotifier.h"

#include "common/DRXCountedBase.h"
#include "common/DRXPropertyList.h"
#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/CacheEvents.h"
#include "events/FrameworkEvents.h"
#include "events/UITravelEvents.h"
#include "events/WorldEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/BWFilter.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnWorld.h"
#include "tests/TestTempPath.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// The cooked text element, as the text category would deliver it.
class CookedTextType : public DRX::CountedBase
{
public:
    explicit CookedTextType(std::wstring aText) : mText(std::move(aText)) {}
    std::wstring mText;
};

namespace
{
    using EntityTest::EventRecorder;

    class TestProxy final : public PlayerProxyState
    {
    public:
        GameEntityBase* getEntity() const override { return mEntity; }
        GameEntityBase* getControlledEntity() const override { return nullptr; }
        // Hands the facing over once: the reset empties the optional, so a second call returns
        // false and leaves the three outputs as the caller set them.
        bool takeArrivalRotation(std::int32_t& aPitch, std::int32_t& aYaw, std::int32_t& aRoll) override
        {
            if (!mArrival)
                return false;
            aPitch = mArrival->Pitch;
            aYaw = mArrival->Yaw;
            aRoll = mArrival->Roll;
            mArrival.reset();
            return true;
        }
        GameEntityBase* mEntity = nullptr;
        std::optional<FRotator> mArrival; // a ring crossing's
    };

    // A movement filter that only records its resets.
    class UResetFilter : public UBWFilter
    {
        // Gives the filter the engine class data that ConstructObject<UResetFilter>() needs to
        // create one.
        DECLARE_CLASS(UResetFilter, UBWFilter, CLASS_Intrinsic | CLASS_Transient, ARVTest)

        void Reset(float aTime) override { mResets.push_back(aTime); }
        std::vector<float> mResets;
    };

    // Actions append to mJournal and queries stay silent, so an expected list shows exactly which
    // actions ran and in which order. Text requests are the exception and go to mTextRequests.
    // Tests set the public fields to choose what the queries answer.
    class RecordingHost final : public PlayerMapTravelHost
    {
    public:
        bool isGameEngine() const override { return mGameEngine; }
        void pauseServerMessages() override { mJournal.push_back("pause"); }
        void travelClient(const FString& aUrl) override { mJournal.push_back("travel " + appToUTF8(aUrl)); }
        void placeLocalController(const FVector& aLocation, const FRotator& aRotation) override
        {
            mJournal.push_back("controller");
            mSpawnLocation = aLocation;
            mSpawnRotation = aRotation;
            mHasSpawn = true;
        }
        void setLocalControllerWaiting() override { mJournal.push_back("waiting"); }
        APawn* getLocalControllerPawn() const override { return mLocalPawn; }
        // Both outputs are written even when no spawn point was placed, so only the return value
        // tells whether they mean anything. The point comes from the last placeLocalController
        // call, which lets a later placement read back what the order stored.
        bool getSpawnPoint(FVector& aLocation, FRotator& aRotation) const override
        {
            aLocation = mSpawnLocation;
            aRotation = mSpawnRotation;
            return mHasSpawn;
        }
        void resetTurnInPlace(APawn&) override { mJournal.push_back("turn reset"); }
        void setPlayerCameraYawPitch(float aYaw, float aPitch) override
        {
            // The casts cut off decimals, which keeps the entries short and exact: a yaw of
            // 10430.0 is written as 10430 and not as 10430.000000.
            mJournal.push_back("camera " + std::to_string(static_cast<int>(aYaw)) + " " +
                               std::to_string(static_cast<int>(aPitch)));
        }
        bool hasLoadingScreen() const override { return mLoadingScreen; }
        void addLoadScreenTask(std::int32_t aTask) override { mJournal.push_back("task " + std::to_string(aTask)); }
        void showLoadingScreen() override { mJournal.push_back("show"); }
        void finishTextureStreaming() override { mJournal.push_back("textures"); }
        // Texts in mCached arrive during the request, as held elements do.
        void requestRegionName(std::int32_t aTextId) override
        {
            // Recorded before the lookup, so a request for a text that is not cached still shows
            // up in the list.
            mTextRequests.push_back(aTextId);
            const auto cached = mCached.find(aTextId);
            if (cached == mCached.end())
                return;
            Event_Cache_ElementReady<std::int32_t, CookedTextType> ready;
            ready.mCategory = PlayerMapTravel::TextCategory;
            ready.mKey = aTextId;
            ready.mElement = new CookedTextType(cached->second);
            // EmitImmediate runs the listeners inside this call, so PlayerMapTravel can be handed
            // a name while it is still busy requesting the others.
            ARVEventManager::GetInstance().EmitImmediate(&ready);
        }
        std::wstring getCookedText(const CookedTextType& aElement) const override { return aElement.mText; }

        bool mGameEngine = true;
        bool mLoadingScreen = false;
        APawn* mLocalPawn = nullptr;
        FVector mSpawnLocation;
        FRotator mSpawnRotation;
        bool mHasSpawn = false;
        std::map<std::int32_t, std::wstring> mCached;
        std::vector<std::int32_t> mTextRequests;
        std::vector<std::string> mJournal;
    };

    // Flat copy of the fields the ring list tests compare. The defaulted equality lets whole
    // vectors of records be checked in one EXPECT_EQ.
    struct RegionRecord
    {
        std::int32_t mRegionId;
        std::int32_t mTextId;
        std::wstring mName;
        bool operator==(const RegionRecord&) const = default;
    };

    // GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
    // RegionRecord. Without it a failed comparison would print raw bytes instead of ids and names.
    void PrintTo(const RegionRecord& aRecord, std::ostream* aOut)
    {
        *aOut << "{" << aRecord.mRegionId << ", " << aRecord.mTextId << ", \"" << appToUTF8(aRecord.mName) << "\"}";
    }

    // The event's own region becomes the first record and the entries of its list follow in their
    // order, so a list with two entries gives three records.
    std::vector<RegionRecord> RecordsOf(const Event_UI_onRingTransporterList& aEvent)
    {
        std::vector<RegionRecord> records{{aEvent.mRegion.mRegionId, aEvent.mRegion.mDisplayName,
                                           aEvent.mRegion.mDisplayNameString}};
        for (const RingTransporterRegion& region : aEvent.mRegionList)
            records.push_back({region.mRegionId, region.mDisplayName, region.mDisplayNameString});
        return records;
    }

    // The entity id the tests connect for per-entity events. BoundId + 1 serves as an entity that
    // nobody listens to.
    constexpr std::int32_t BoundId = 7;

    class MapTravelTest : public EntityTest::WorldTest
    {
    protected:
        void SetUp() override
        {
            WorldTest::SetUp();
            mTravel.connectEvents();
        }
        void TearDown() override
        {
            mTravel.disconnectEntityEvents(BoundId); // also after a failed assertion
            mTravel.disconnectEvents();
            // Drains what is still queued while the host and the recorders exist, and after the
            // disconnects, so that mTravel does not react to leftovers and the next test starts
            // with an empty queue.
            Deliver();
            WorldTest::TearDown();
        }

        // One broadcast is not always enough, because a handler may queue an answer that needs a
        // pass of its own. The limit of five passes ends the loop even if handlers keep answering
        // each other.
        static void Deliver()
        {
            for (int pass = 0; pass < 5 && ARVEventManager::GetInstance().QueuedCount() > 0; ++pass)
                ARVEventManager::GetInstance().BroadCastEvents();
        }
        // Emits and drains in one step, so the line after a Send already sees the final result.
        // Callers pass a freshly created event and do not touch it again.
        template <class E>
        static void Send(E* aEvent)
        {
            aEvent->emit(ARVEventManager::GetInstance(), true);
            Deliver();
        }

        // Server location (1, 2, 3) m; direction roll 0.1, pitch 0.5, yaw 1.
        static Event_NetIn_onClientMapLoad* MapOrder(const std::string& aMapPath, const char* aLeaveOut = nullptr)
        {
            // Builds a complete order, or one that lacks exactly the property named by aLeaveOut.
            // The lambda is generic because the values have different types, and it compares names
            // as strings, so a misspelt aLeaveOut would silently give a complete order.
            auto* order = new Event_NetIn_onClientMapLoad;
            const auto set = [&](const char* aName, const auto& aValue) {
                if (aLeaveOut == nullptr || std::string(aLeaveOut) != aName)
                    order->setProperty(aName, aValue);
            };
            set("areaName", DRX::String("Area"));
            set("mapPath", DRX::String(aMapPath.c_str()));
            set("WorldID", std::int32_t(4));
            set("Location", DRX::Vector3{1.0f, 2.0f, 3.0f});
            set("Direction", DRX::Vector3{0.1f, 0.5f, 1.0f});
            return order;
        }

        // The region gets id 1 and the entries count up from 2. RingList(50, {60, 70}) therefore
        // yields region 1 with text 50, entry 2 with text 60 and entry 3 with text 70, all in
        // world 9.
        static Event_NetIn_onRingTransporterList* RingList(std::int32_t aRegionText,
                                                           const std::vector<std::int32_t>& aEntryTexts)
        {
            auto* list = new Event_NetIn_onRingTransporterList;
            DRX::TypedPropertyTree region;
            region.setProperty("RegionId", std::int32_t(1));
            region.setProperty("WorldId", std::int32_t(9));
            region.setProperty("DisplayName", aRegionText);
            list->setProperty("aRegion", region);
            DRX::TypedPropertyList entries;
            std::int32_t id = 2;
            for (std::int32_t text : aEntryTexts)
            {
                DRX::TypedPropertyTree entry;
                entry.setProperty("RegionId", id++);
                entry.setProperty("WorldId", std::int32_t(9));
                entry.setProperty("DisplayName", text);
                entries.addProperty(entry);
            }
            list->setProperty("aRegionList", entries);
            return list;
        }

        TestProxy mProxy;
        RecordingHost mHost;
        EntityTest::ManualClock mClock;
        // Has to stay below mProxy, mHost and mClock: members are built in declaration order and
        // destroyed in reverse, so the three objects passed in exist for as long as mTravel does.
        PlayerMapTravel mTravel{mProxy, mHost, mClock};
        // Only the number of ready messages matters, so each one is recorded as a plain 0.
        EventRecorder<Event_NetOut_ClientReady, int> mReady{[](const auto&) { return 0; }};
        EventRecorder<Event_LoadScreen_TaskComplete, std::int32_t> mTasks{
            [](const Event_LoadScreen_TaskComplete& aEvent) { return aEvent.mTask; }};
        EventRecorder<Event_UI_onRingTransporterList, std::vector<RegionRecord>> mRingLists{RecordsOf};
    };
}

TEST_F(MapTravelTest, NewMapTravelsOnceAndTheWorldLoadAnswersOnce)
{
    Send(MapOrder("Maps/Sample"));
    // Radians become engine angle units, 65536 to a full turn. Yaw 1 gives 65536 / 6.2832 = 10430,
    // pitch 0.5 gives 5215 and roll 0.1 gives 1043, the last two with their sign flipped. The
    // travel URL wraps the path in a host and the .umap ending, while the current path is kept
    // bare.
    EXPECT_EQ(mHost.mJournal, (std::vector<std::string>{"camera 10430 -5215", "controller", "pause",
                                                        "travel 127.0.0.1/Maps/Sample.umap", "waiting"}));
    EXPECT_EQ(mTravel.getCurrentMapPath(), "Maps/Sample");
    // No pawn: the spawn point stands the fixed height above the server spot.
    EXPECT_FLOAT_EQ(mHost.mSpawnLocation.X, 300.0f);
    // Metres become hundredths and the axes change places: server z = 3 gives X 300, server x = 1
    // gives Y 100 and server y = 2 gives the base height Z 200.
    EXPECT_FLOAT_EQ(mHost.mSpawnLocation.Y, 100.0f);
    EXPECT_FLOAT_EQ(mHost.mSpawnLocation.Z, 200.0f + 91.9548f);
    EXPECT_EQ(mHost.mSpawnRotation, (FRotator{-5215, 10430, -1043}));
    // Placing the controller does not settle the matter: the placement stays pending until a pawn
    // has been moved to the spawn point.
    EXPECT_TRUE(mTravel.isSpawnPlacementPending());

    // The same map again, before the world has loaded: placed, not travelled,
    // not subscribed twice.
    mHost.mJournal.clear();
    Send(MapOrder("Maps/Sample"));
    // Since the path equals the current one, pause and travel drop out, but camera, controller and
    // waiting state are applied again.
    EXPECT_EQ(mHost.mJournal, (std::vector<std::string>{"camera 10430 -5215", "controller", "waiting"}));
    EXPECT_TRUE(mTravel.isWorldLoadedSubscribed());

    Send(new Event_World_Loaded);
    // The first load ends the subscription, so this second one finds no listener. One ready
    // message and one completed task remain.
    Send(new Event_World_Loaded);
    EXPECT_EQ(mReady.mRecords.size(), 1u);
    EXPECT_EQ(mTasks.mRecords, std::vector<std::int32_t>{PlayerMapTravel::TaskWorldLoaded});
    EXPECT_FALSE(mTravel.isWorldLoadedSubscribed());

    // A later order subscribes again.
    Send(MapOrder("Maps/Other"));
    Send(new Event_World_Loaded);
    EXPECT_EQ(mReady.mRecords.size(), 2u);
}

TEST_F(MapTravelTest, ARingCrossingsArrivalFacingStandsInForTheOrdersOnce)
{
    // 16384 is a quarter turn. It replaces the order's whole direction, pitch and roll included,
    // which is why the camera line reads 16384 0. The proxy gives it away on the first order, so
    // the second falls back to the direction it carries.
    mProxy.mArrival = FRotator{0, 16384, 0};
    Send(MapOrder("Maps/Sample"));
    EXPECT_EQ(mHost.mSpawnRotation, (FRotator{0, 16384, 0}));
    EXPECT_EQ(mHost.mJournal.front(), "camera 16384 0");
    Send(MapOrder("Maps/Sample"));
    EXPECT_EQ(mHost.mSpawnRotation, (FRotator{-5215, 10430, -1043})) << "taken by the first order";
}

TEST_F(MapTravelTest, EditorPausesButNeitherTravelsNorRecordsThePath)
{
    mHost.mGameEngine = false;
    Send(MapOrder("Maps/Sample"));
    EXPECT_EQ(mHost.mJournal, (std::vector<std::string>{"camera 10430 -5215", "controller", "pause", "waiting"}));
    EXPECT_EQ(mTravel.getCurrentMapPath(), "");
}

TEST_F(MapTravelTest, BoundBeingPawnIsPlacedAtItsCollisionHeight)
{
    GameBeing being;
    EntityTest::ATestPawn* pawn = SpawnPawn();
    auto* cylinder = ConstructObject<UCylinderComponent>(UCylinderComponent::StaticClass(), pawn);
    // With a cylinder the pawn's own height is used in place of the fixed 91.9548: 200 + 44 = 244.
    cylinder->CollisionHeight = 44.0f;
    pawn->AttachComponent(cylinder);
    pawn->CollisionComponent = cylinder;
    auto* filter = ConstructObject<UResetFilter>();
    pawn->Filter = filter;
    being.setPawn(pawn);
    // Forgets the steps recorded while the pawn was bound, so that the pre and post pair checked
    // below can only come from the map order.
    pawn->mSteps.clear();
    mProxy.mEntity = &being;
    mClock.mTime = 10.0f;

    Send(MapOrder("Maps/Sample"));
    EXPECT_FLOAT_EQ(pawn->Location.X, 300.0f);
    EXPECT_FLOAT_EQ(pawn->Location.Y, 100.0f);
    EXPECT_FLOAT_EQ(pawn->Location.Z, 244.0f);
    EXPECT_EQ(pawn->Rotation, (FRotator{-5215, 10430, -1043}));
    EXPECT_EQ(pawn->mSteps, (std::vector<std::string>{"pre", "post"}));
    // The filter is reset twice, both times to a moment 0.001 before the clock's 10.0.
    EXPECT_EQ(filter->mResets, (std::vector<float>{10.0f - 0.001f, 10.0f - 0.001f}));
    EXPECT_FLOAT_EQ(mHost.mSpawnLocation.Z, 244.0f) << "the controller and spawn point get the pawn's height";
    EXPECT_EQ(mHost.mJournal.front(), "turn reset");

    // The being is a local, so the links between it, the pawn and the proxy are cut before it goes
    // out of scope. Otherwise mProxy would hold a dangling pointer during TearDown.
    pawn->Filter = nullptr;
    mProxy.mEntity = nullptr;
    being.setPawn(nullptr);
}

TEST_F(MapTravelTest, MissingPropertyFailsItsCheckAndDoesNothing)
{
    // The check column is the literal source text of the failing expression. Spacing counts,
    // including the blank before the closing bracket in the last two rows, so reformatting those
    // checks in PlayerMapTravel means changing this table too.
    const struct
    {
        const char* property;
        const char* check;
    } cases[] = {
        {"areaName", "aEvent->getProperty(\"areaName\", areaName)"},
        {"mapPath", "aEvent->getProperty(\"mapPath\", mapPath)"},
        {"WorldID", "aEvent->getProperty(\"WorldID\", WorldID)"},
        {"Location", "aEvent->getProperty(\"Location\", playerLocation )"},
        {"Direction", "aEvent->getProperty(\"Direction\", playerRotation )"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.property);
        // The recorder is shared by all cases, so it is emptied before each one. The journal is
        // deliberately left alone: it must stay empty throughout, so an action from an earlier
        // case would be noticed as well.
        EntityTest::CheckRecorder::Checks().clear();
        Send(MapOrder("Maps/Sample", c.property));
        EXPECT_EQ(EntityTest::CheckRecorder::Checks(), std::vector<std::string>{c.check});
        EXPECT_TRUE(mHost.mJournal.empty());
        EXPECT_FALSE(mTravel.isWorldLoadedSubscribed());
    }
}

TEST(MapTravelPath, OnlyPlainRelativeMapPathsAreAccepted)
{
    const struct
    {
        // A std::string and not a C string, because one row holds a zero byte in the middle. Its
        // length of 12 is passed explicitly, as the text would otherwise end after Maps/Sa and be
        // accepted.
        std::string path;
        bool accepted;
    } cases[] = {
        {"Maps/Sample", true},
        {"Sample", true},
        {"Maps/Sub_Dir/Map-2.v1", true},
        {std::string(PlayerMapTravel::MaxMapPathLength, 'a'), true},
        {std::string(PlayerMapTravel::MaxMapPathLength + 1, 'a'), false},
        {"", false},
        {"..", false},
        {"Maps/../../etc", false},
        {"./Maps", false},
        {"/abs", false},
        {"Maps/", false},
        {"a//b", false},
        {"a\\b", false},
        {"C:Maps", false},
        {"Maps/Sa\x01mple", false},
        {std::string("Maps/Sa\0mple", 12), false},
        {"Maps/Sample?listen", false},
        {"Maps/Sample#x", false},
        {"%2e%2e/Maps", false},
        {"evil.host:7777", false},
        {"Maps/Two Words", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        // A null result means the path is acceptable. The path is pasted between host and .umap in
        // a travel URL, so characters with a meaning there, such as ?, #, % and :, are refused
        // along with parent steps, empty segments and backslashes.
        EXPECT_EQ(PlayerMapTravel::mapPathProblem(c.path) == nullptr, c.accepted);
    }
}

// Regression: a refused map path left the client waiting for a load that
// never came, and the server waiting for the client.
TEST_F(MapTravelTest, ARefusedMapPathDisconnectsWithoutAMapToStayOn)
{
    int refusals = 0;
    mTravel.setRefusedMapListener([&refusals] { ++refusals; });
    for (const char* path : {"../Secret", "/abs", "Maps/Sample?game=x", "a\\b"})
    {
        SCOPED_TRACE(path);
        mHost.mJournal.clear();
        Send(MapOrder(path));
        // Camera and controller are placed before the path is judged, so they appear even for a
        // refused order. Pause, travel and waiting come after that point and are missing.
        EXPECT_EQ(mHost.mJournal, (std::vector<std::string>{"camera 10430 -5215", "controller"}));
        EXPECT_EQ(mTravel.getCurrentMapPath(), "");
    }
    // The listener runs once for each refused order, here four paths and four calls, because no
    // earlier map was there to fall back on.
    EXPECT_EQ(refusals, 4);
    Send(new Event_World_Loaded);
    EXPECT_TRUE(mReady.mRecords.empty()) << "no wait was left behind";
}

TEST_F(MapTravelTest, ARefusedMapPathReportsReadyOnTheCurrentMap)
{
    int refusals = 0;
    mTravel.setRefusedMapListener([&refusals] { ++refusals; });
    mHost.mLoadingScreen = true;
    Send(MapOrder("Maps/Sample"));
    Send(new Event_World_Loaded);
    // An ASSERT because the rest builds on it: the refused order must find a map that is already
    // loaded, and the counts below continue from 1.
    ASSERT_EQ(mReady.mRecords.size(), 1u);
    mHost.mJournal.clear();
    Send(MapOrder("../Secret"));
    EXPECT_EQ(mHost.mJournal, (std::vector<std::string>{"camera 10430 -5215", "controller", "waiting"}))
        << "no pause, no travel, no loading screen";
    EXPECT_EQ(mReady.mRecords.size(), 2u) << "ready at once";
    EXPECT_EQ(mTravel.getCurrentMapPath(), "Maps/Sample");
    EXPECT_EQ(refusals, 0);
    Send(new Event_World_Loaded);
    EXPECT_EQ(mReady.mRecords.size(), 2u) << "no wait was left behind";
}

TEST_F(MapTravelTest, LoadingScreenWaitsForAppearanceAndOneLevelLoad)
{
    mHost.mLoadingScreen = true;
    Send(MapOrder("Maps/Sample"));
    Send(MapOrder("Maps/Sample"));
    // The repeated order leaves out pause and travel but adds its task and shows the screen again,
    // so the second half has five entries against seven in the first.
    const std::vector<std::string> expected{"camera 10430 -5215", "controller", "pause",
                                            "travel 127.0.0.1/Maps/Sample.umap", "task 3", "show", "waiting",
                                            "camera 10430 -5215", "controller", "task 3", "show", "waiting"};
    EXPECT_EQ(mHost.mJournal, expected);

    mHost.mJournal.clear();
    const Event_Level_PostLoad loaded;
    ARVEventManager::GetInstance().EmitImmediate(&loaded);
    Deliver();
    ARVEventManager::GetInstance().EmitImmediate(&loaded);
    Deliver();
    // Two orders and two level loads still give one texture flush and one completed task: the
    // repeated order adds no second wait, and the first load ends the one there is.
    EXPECT_EQ(mHost.mJournal, std::vector<std::string>{"textures"});
    EXPECT_EQ(mTasks.mRecords, std::vector<std::int32_t>{PlayerMapTravel::TaskTexturesStreamed});

    // Log-off's travel: no path is current, the screen shows without task 3.
    mHost.mJournal.clear();
    mTravel.onLogOffTravel();
    EXPECT_EQ(mTravel.getCurrentMapPath(), "");
    EXPECT_EQ(mHost.mJournal, std::vector<std::string>{"show"});
    ARVEventManager::GetInstance().EmitImmediate(&loaded);
    Deliver();
    // The log-off travel set up a new wait for a level load, so the count goes from 1 to 2.
    EXPECT_EQ(mTasks.mRecords.size(), 2u);
}

TEST_F(MapTravelTest, FirstBoundAppearanceMovesTheLocalPawnToTheSpawnPoint)
{
    int jobs = 0;
    mTravel.setAppearanceJobListener([&jobs] { ++jobs; });
    // The map order events from SetUp are not enough here: appearance jobs are delivered per
    // entity, so the travel has to be connected to this id as well.
    mTravel.connectEntityEvents(BoundId);
    EntityTest::ATestPawn* localPawn = SpawnPawn();
    mHost.mLocalPawn = localPawn;
    Send(MapOrder("Maps/Sample"));
    mHost.mJournal.clear();

    EmitImmediateForEntity(Event_AppearanceJob_Completed(), BoundId + 1);
    Deliver();
    EXPECT_EQ(jobs, 0) << "another entity's job";

    EmitImmediateForEntity(Event_AppearanceJob_Completed(), BoundId);
    Deliver();
    EXPECT_FLOAT_EQ(localPawn->Location.Z, 200.0f + 91.9548f);
    EXPECT_EQ(localPawn->Rotation, (FRotator{-5215, 10430, -1043}));
    EXPECT_EQ(mHost.mJournal, (std::vector<std::string>{"turn reset", "camera 10430 -5215"}));
    EXPECT_FALSE(mTravel.isSpawnPlacementPending());

    // Moves the pawn away so that a second placement would be visible, as it would put Z back to
    // 291.9548.
    localPawn->Location = FVector(1.0f, 1.0f, 1.0f);
    EmitImmediateForEntity(Event_AppearanceJob_Completed(), BoundId);
    Deliver();
    EXPECT_FLOAT_EQ(localPawn->Location.Z, 1.0f) << "placed once per map order";
    // Only the placement is limited to once per order. The listener and the appearance task follow
    // every completed job of the bound entity, hence two of each.
    EXPECT_EQ(jobs, 2);
    EXPECT_EQ(mTasks.mRecords,
              (std::vector<std::int32_t>{PlayerMapTravel::TaskAppearance, PlayerMapTravel::TaskAppearance}));
}

TEST_F(MapTravelTest, SpaceQueueNoticesAlwaysCarryZero)
{
    EventRecorder<Event_UI_SpaceQueued, std::int32_t> queued{[](const auto& aEvent) { return aEvent.mValue; }};
    EventRecorder<Event_UI_SpaceQueueReady, std::int32_t> ready{[](const auto& aEvent) { return aEvent.mValue; }};
    auto* notice = new Event_NetIn_onSpaceQueued;
    // A value other than zero shows that the outgoing notice does not pass the server's number on.
    // The ready notice is sent without any value and gives zero too.
    notice->setProperty("value", std::int32_t(5));
    Send(notice);
    Send(new Event_NetIn_onSpaceQueueReady);
    EXPECT_EQ(queued.mRecords, std::vector<std::int32_t>{0});
    EXPECT_EQ(ready.mRecords, std::vector<std::int32_t>{0});
}

TEST_F(MapTravelTest, RingListWithCachedTextsCompletesDuringTheRequests)
{
    mTravel.connectEntityEvents(BoundId);
    mHost.mCached = {{50, L"Brightwater"}, {60, L"Harrowgate"}, {70, L"Stonereach"}};
    auto* list = RingList(50, {60, 70});
    // Emitted and broadcast by hand because Send would drain the queue. After a single pass the
    // finished list must still be waiting there, which shows that it was completed during the
    // requests and then queued.
    list->emit(ARVEventManager::GetInstance(), true);
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_EQ(mHost.mTextRequests, (std::vector<std::int32_t>{50, 60, 70}));
    EXPECT_EQ(ARVEventManager::GetInstance().QueuedCount(), 1u) << "queued by the last request";
    Deliver();
    const std::vector<RegionRecord> expected{{1, 50, L"Brightwater"}, {2, 60, L"Harrowgate"}, {3, 70, L"Stonereach"}};
    EXPECT_EQ(mRingLists.mRecords, std::vector<std::vector<RegionRecord>>{expected});
}

TEST_F(MapTravelTest, RingListNamesThatFailGetThePlaceholderOncePerWaitingCopy)
{
    // The engine host fails every text request at once.
    GameProxyPlayerEngineHost proxyHost;
    PlayerMapTravelEngineHost engineHost(proxyHost);
    // A second travel on the engine host. The fixture's mTravel is not connected to entity events
    // in this test, so the recorded lists come from this one alone.
    PlayerMapTravel travel(mProxy, engineHost, mClock);
    travel.connectEntityEvents(BoundId);

    Send(RingList(50, {60, 60}));
    // Text 60 is awaited by two copies of the list: each finds it complete.
    const std::wstring unknown = PlayerMapTravel::UnknownRegionName;
    const std::vector<RegionRecord> expected{{1, 50, unknown}, {2, 60, unknown}, {3, 60, unknown}};
    EXPECT_EQ(mRingLists.mRecords, (std::vector<std::vector<RegionRecord>>{expected, expected}));
    // TearDown only disconnects mTravel, so a local travel has to be disconnected before it is
    // destroyed, or the event manager would keep calling into it.
    travel.disconnectEntityEvents(BoundId);
}

namespace
{
    // Counts the pauses of the server messages (engine callback 52).
    class PauseCounter final : public FCallbackEventDevice
    {
    public:
        PauseCounter() { GCallbackEvent->Register(CALLBACK_PauseServerMessages, this); }
        ~PauseCounter() override { GCallbackEvent->Unregister(CALLBACK_PauseServerMessages, this); }
        using FCallbackEventDevice::Send;
        // Needs no look at the event type, since the constructor registers for the pause callback
        // only. Counting lasts as long as the object lives, because the destructor unregisters it.
        void Send(ECallbackEventType) override { ++mPauses; }
        int mPauses = 0;
    };

    // The engine hosts on the game engine over the sample content.
    class MapTravelEngineTest : public MapTravelTest
    {
    protected:
        void SetUp() override
        {
            MapTravelTest::SetUp();
            // Left connected, mTravel would answer the same orders through the recording host and
            // each ready message would be counted twice.
            mTravel.disconnectEvents(); // the tests make their own on the engine host
            // The base and user directories are process-wide, so they are remembered here and put
            // back in TearDown for the tests that follow.
            mPreviousBaseDir = appBaseDir();
            mPreviousUserDir = appUserDir();
            appInitPaths(ARV_CONTENT_DIR, ArvTest::TempPath("arv-maptravel-test").string());
            mEngine.Init();
            GEngine = &mEngine;
            mController = mEngine.GetFirstLocalPlayer()->Actor;
            // A fatal failure in SetUp skips the test body but still runs TearDown, so the globals
            // set above are restored either way.
            ASSERT_NE(mController, nullptr);
        }
        void TearDown() override
        {
            // GEngine points at a member of this fixture and must be cleared before the fixture is
            // destroyed.
            GEngine = nullptr;
            appInitPaths(mPreviousBaseDir, mPreviousUserDir);
            MapTravelTest::TearDown();
        }

        std::string mPreviousBaseDir;
        std::string mPreviousUserDir;
        UGameEngine mEngine;
        APlayerController* mController = nullptr;
        PauseCounter mPauses;
        GameProxyPlayerEngineHost mProxyHost;
        PlayerMapTravelEngineHost mEngineHost{mProxyHost};
    };
}

TEST_F(MapTravelEngineTest, MapOrderTravelsTheEngineAndTheLoadedWorldMakesTheClientReady)
{
    WorldLoadedNotifier notifier;
    mProxyHost.acquirePlayerController();
    PlayerMapTravel travel(mProxy, mEngineHost, mClock);
    travel.connectEvents();

    Send(MapOrder("Maps/Sample"));
    EXPECT_FLOAT_EQ(mController->Location.Z, 200.0f + 91.9548f);
    EXPECT_EQ(mController->Rotation, (FRotator{-5215, 10430, -1043}));
    EXPECT_FLOAT_EQ(mEngine.GetFirstLocalPlayer()->SpawnLocation.X, 300.0f);
    EXPECT_EQ(mController->GetStateName(), FName(L"PlayerWaiting"));
    EXPECT_FLOAT_EQ(mController->CameraYaw, 10430.0f);
    EXPECT_FLOAT_EQ(mController->CameraPitch, -5215.0f);
    EXPECT_EQ(mPauses.mPauses, 1);
    // The order only schedules the travel. The map changes in the next Tick, so no ready message
    // may exist yet.
    EXPECT_TRUE(mEngine.HasPendingTravel());
    EXPECT_TRUE(mReady.mRecords.empty());

    mEngine.Tick(0.0f);
    Deliver();
    EXPECT_EQ(mEngine.GetCurrentMap(), L"Maps/Sample");
    EXPECT_EQ(mReady.mRecords.size(), 1u);
    EXPECT_EQ(mTasks.mRecords, std::vector<std::int32_t>{PlayerMapTravel::TaskWorldLoaded});
    travel.disconnectEvents();
}

TEST_F(MapTravelEngineTest, ProxyHostHandsThePawnToTheControllerAndKeepsItForTheCollector)
{
    EntityTest::ATestPawn* pawn = SpawnPawn();
    mController->Location = FVector(5.0f, 6.0f, 7.0f);
    mProxyHost.acquirePlayerController(pawn, nullptr);
    ASSERT_EQ(mProxyHost.getPlayerController(), mController);
    EXPECT_EQ(mController->Role, ROLE_AutonomousProxy);
    // Acquiring moves the pawn to the controller and not the other way round: Z takes the
    // controller's 7.
    EXPECT_FLOAT_EQ(pawn->Location.Z, 7.0f) << "the pawn starts where the controller stands";

    mProxyHost.givePawn(*pawn);
    EXPECT_EQ(mController->Pawn, pawn);
    EXPECT_EQ(pawn->Owner, mController);
    EXPECT_EQ(pawn->Role, ROLE_AutonomousProxy);
    mProxyHost.clearPawn();
    EXPECT_EQ(mController->Pawn, nullptr);

    std::vector<UObject*> referenced;
    // Plays the part of the garbage collector, which marks objects unreachable and expects holders
    // to report what they use. The host must both list the controller and clear the mark.
    mController->SetFlags(RF_Unreachable);
    mProxyHost.addReferencedObjects(referenced);
    EXPECT_EQ(referenced, std::vector<UObject*>{mController});
    EXPECT_FALSE(mController->HasAnyFlags(RF_Unreachable));
    mProxyHost.forgetEngineObjects();
    referenced.clear();
    mController->SetFlags(RF_Unreachable);
    mProxyHost.addReferencedObjects(referenced);
    // Once the host has forgotten its objects it no longer reports the controller, so the mark
    // stays and is removed by hand below to leave the engine's object as it was.
    EXPECT_TRUE(referenced.empty());
    mController->ClearFlags(RF_Unreachable);
}

TEST_F(MapTravelEngineTest, CharacterScreensResetTheSpawnLocationAndLoadTheDefaultMap)
{
    ULocalPlayer* player = mEngine.GetFirstLocalPlayer();
    player->SpawnLocation = FVector(1.0f, 2.0f, 3.0f);
    player->SpawnRotation = FRotator{1, 2, 3};
    mProxyHost.returnToCharacterScreens();
    EXPECT_EQ(player->SpawnLocation, FVector());
    // Only the location is reset; the rotation keeps the value set above.
    EXPECT_EQ(player->SpawnRotation, (FRotator{1, 2, 3}));
    EXPECT_EQ(mPauses.mPauses, 1);
    mEngine.Tick(0.0f);
    EXPECT_EQ(mEngine.GetCurrentMap(), UGameEngine::FallbackDefaultMap);
}

// Regression: leaving the server paused the server messages (callback 52)
// for a map no server message waits for.
TEST_F(MapTravelEngineTest, TheWayBackToTheEntryMapPausesNoServerMessages)
{
    // Travels through the engine directly and not through a host, so this preparation does not add
    // to the pause count.
    mEngine.SetClientTravel(L"127.0.0.1/Maps/Sample.umap", TRAVEL_Absolute);
    mEngine.Tick(0.0f);
    mProxyHost.returnToEntryMap();
    EXPECT_EQ(mPauses.mPauses, 0);
    mEngine.Tick(0.0f);
    EXPECT_EQ(mEngine.GetCurrentMap(), UGameEngine::FallbackDefaultMap);
}

// A map load used to announce the world twice: once from the world stand-in
// and once from the controller's check.
TEST_F(MapTravelEngineTest, TheControllersCheckIsTheOneAnnouncementOfALoadedWorld)
{
    EventRecorder<Event_World_Loaded, int> loaded{[](const auto&) { return 0; }};
    WorldLoadedNotifier notifier;
    mEngine.SetClientTravel(L"127.0.0.1/", TRAVEL_Absolute);
    mEngine.Tick(0.0f);
    Deliver();
    EXPECT_EQ(loaded.mRecords.size(), 1u) << "one announcement a load";

    // Each call that finds the world loaded announces it once more.
    EXPECT_TRUE(mController->IsWorldLoaded());
    EXPECT_TRUE(mController->IsWorldLoaded());
    Deliver();
    // Asking has a side effect: a call that returns true also announces the world. One
    // announcement from the load and two from the calls above make 3.
    EXPECT_EQ(loaded.mRecords.size(), 3u);

    // A streaming level that should be loaded and is not: not loaded yet.
    auto* streaming = ConstructObject<ULevelStreaming>(ULevelStreaming::StaticClass(), GWorld);
    GWorld->StreamingLevels.push_back(streaming);
    EXPECT_FALSE(mController->IsWorldLoaded());
    // Its file was refused: nothing more will come, the world is whole.
    streaming->bLoadFailed = true;
    EXPECT_TRUE(mController->IsWorldLoaded());
    // Takes the test's level out of the world again so that nothing later waits on it.
    GWorld->StreamingLevels.clear();
    Deliver();
    // The call that returned false announced nothing and the one after the failed load announced
    // once, so 3 becomes 4.
    EXPECT_EQ(loaded.mRecords.size(), 4u);
}
