/*
 * Drives a MapManager through the process-wide event hub and checks the blips, category lists,
 * timers and update events that result. Map-info messages make blips keyed by type, system and
 * key, while interaction updates make one blip per entity from flags the test host supplies. A
 * frame is a single PreRender event, on which the manager follows locations, runs down timers and
 * queues update events for the map systems that changed. Those updates reach the fixture's
 * counters only when BroadCastEvents delivers the queue, so the helpers deliver it before a test
 * looks.
 */
#include "world/MapManager.h"

#include "tests/world/MapTestHosts.h"

#include "common/DRXPropertyList.h"
#include "entities/EntityEventHelpers.h"
#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "events/GameEntitySubject.h"
#include "events/UIModuleEvents.h"
#include "events/UITravelEvents.h"
#include "events/WorldEvents.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/UnLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace
{
    class MapManagerTest : public ::testing::Test
    {
    protected:
        // Delivers what earlier tests left in the queue before connecting, so old update events
        // are not counted here.
        MapManagerTest()
        {
            DRX::EventSignal& hub = ARVEventManager::GetInstance();
            hub.BroadCastEvents();
            hub.Connect(this, &MapManagerTest::onMinimap);
            hub.Connect(this, &MapManagerTest::onWorldMap);
            hub.Connect(this, &MapManagerTest::onGalaxyMap);
        }
        // The hub outlives the fixture, so each connection is undone here. A handler left behind
        // would be called on a destroyed object.
        ~MapManagerTest() override
        {
            DRX::EventSignal& hub = ARVEventManager::GetInstance();
            hub.Disconnect(this, &MapManagerTest::onGalaxyMap);
            hub.Disconnect(this, &MapManagerTest::onWorldMap);
            hub.Disconnect(this, &MapManagerTest::onMinimap);
        }
        // Slots of mUpdates: 0 is the minimap, 1 the world map, 2 the galaxy map. A result of {0,
        // 1, 1} thus means that only the minimap was not updated.
        void onMinimap(const Event_UI_MinimapUpdated*, void*) { ++mUpdates[0]; }
        void onWorldMap(const Event_UI_WorldMapUpdated*, void*) { ++mUpdates[1]; }
        void onGalaxyMap(const Event_UI_GalaxyMapUpdated*, void*) { ++mUpdates[2]; }

        // Sends a map-info message through the hub, as the network does;
        // aSkip names a property left out.
        void mapInfo(std::uint32_t aType, std::uint32_t aKey, std::int32_t aWorld, DRX::Vector3 aLocation,
                     std::uint32_t aLifetime, std::uint8_t aDelete, const char* aSkip = "")
        {
            auto event = std::make_unique<Event_NetIn_MapInfo>();
            // A std::string makes the comparisons below compare text; two const char pointers
            // would compare addresses.
            const std::string skip = aSkip;
            if (skip != "SysTypeID")
                event->setProperty("SysTypeID", aType);
            // The system id is fixed at 0, so blips made through this helper have keys of the form
            // {type, 0, key}.
            if (skip != "SysID")
                event->setProperty("SysID", std::uint32_t{0});
            if (skip != "KeyID")
                event->setProperty("KeyID", aKey);
            if (skip != "WorldID")
                event->setProperty("WorldID", aWorld);
            if (skip != "Location")
                event->setProperty("Location", aLocation);
            if (skip != "Lifetime")
                event->setProperty("Lifetime", aLifetime);
            if (skip != "Delete")
                event->setProperty("Delete", aDelete);
            event->emit(ARVEventManager::GetInstance(), true);
            // The queued message now belongs to the hub, so the pointer is given up without
            // deleting. Keeping it would free the message a second time.
            event.release();
            ARVEventManager::GetInstance().BroadCastEvents();
        }

        // One frame of aDelta seconds; the update events it queued are delivered.
        void frame(float aDelta)
        {
            mHost.mDelta = aDelta;
            // Cleared before the event goes out, so after the call the counters hold what this
            // frame delivered and not a running total.
            mUpdates = {0, 0, 0};
            static const Event_UI_PreRender preRender;
            // Handlers run before this returns, so the updates they queue are already waiting when
            // the next line delivers them.
            ARVEventManager::GetInstance().EmitImmediate(&preRender);
            ARVEventManager::GetInstance().BroadCastEvents();
        }

        void interaction(std::int32_t aEntityId, std::uint64_t aFlags)
        {
            // The event carries just the entity's id and the manager asks the host for the flags,
            // so they must be in place before it is sent.
            mHost.mFlags[aEntityId] = aFlags;
            Event_Entity_InteractionUpdate update;
            update.mEntityId = aEntityId;
            ARVEventManager::GetInstance().EmitImmediate(&update);
        }

        std::size_t blipsIn(std::int32_t aCategory) const
        {
            return mMaps.getCategories()[static_cast<std::size_t>(aCategory)].mBlips.size();
        }

        std::array<int, 3> mUpdates{0, 0, 0};
        // Both hosts are declared before mMaps because it takes references to them. They are built
        // first and destroyed last.
        TestMapHost mHost;
        TestMinimapHost mMinimapHost;
        MapManager mMaps{mHost, mMinimapHost};
    };
}

TEST_F(MapManagerTest, OneBlipPerKeyWhateverTheWorldAndItsLocationInEngineSpace)
{
    mapInfo(0, 7, 1, {1.0f, 2.0f, 3.0f}, 0, 0);
    // Same type, system and key as the message before, so the blip is updated in place although
    // the world differs. Server {4, 5, 6} in metres becomes engine {600, 400, 500}.
    mapInfo(0, 7, 2, {4.0f, 5.0f, 6.0f}, 0, 0);
    ASSERT_EQ(mMaps.getMapInfoBlips().size(), 1u);
    const MapBlipRef blip = mMaps.getMapInfoBlips().begin()->second;
    EXPECT_EQ(blip->mWorldId, 2) << "the last message's world";
    EXPECT_EQ(blip->mCategory, MAPCATEGORY_Mission);
    EXPECT_EQ(blip->mIcon, MAPICON_MissionWaypoint);
    // Engine X = server z, Y = server x, Z = server y, in centimetres.
    EXPECT_FLOAT_EQ(blip->mLocation.X, 600.0f);
    EXPECT_FLOAT_EQ(blip->mLocation.Y, 400.0f);
    EXPECT_FLOAT_EQ(blip->mLocation.Z, 500.0f);
    EXPECT_EQ(blipsIn(MAPCATEGORY_Mission), 1u) << "listed once in its category";

    // Another key and another type make other blips; a delete removes one.
    mapInfo(0, 8, 2, {}, 0, 0);
    // Key 7 again, but as type 1. The type is part of the key, so this is a new blip, and it goes
    // to the Ping category instead of Mission.
    mapInfo(1, 7, 2, {}, 0, 0);
    EXPECT_EQ(mMaps.getMapInfoBlips().size(), 3u);
    EXPECT_EQ(blipsIn(MAPCATEGORY_Ping), 1u);
    mapInfo(0, 8, 2, {}, 0, 1);
    EXPECT_EQ(mMaps.getMapInfoBlips().size(), 2u);
    EXPECT_EQ(blipsIn(MAPCATEGORY_Mission), 1u);
    // A delete value other than 1 is no delete; an unknown type maps nowhere.
    mapInfo(0, 9, 2, {}, 0, 2);
    mapInfo(5, 1, 2, {}, 0, 0);
    // Two blips were left after the delete. Key 9 adds one because its delete value of 2 does not
    // count, and type 5 adds none, which makes 3.
    EXPECT_EQ(mMaps.getMapInfoBlips().size(), 3u);

    auto reset = std::make_unique<Event_NetIn_ResetMapInfo>();
    reset->emit(ARVEventManager::GetInstance(), true);
    reset.release();
    ARVEventManager::GetInstance().BroadCastEvents();
    EXPECT_TRUE(mMaps.getMapInfoBlips().empty());
    EXPECT_EQ(blipsIn(MAPCATEGORY_Mission), 0u);
    EXPECT_EQ(blipsIn(MAPCATEGORY_Ping), 0u);
}

TEST_F(MapManagerTest, AMapInfoMessageMissingAPropertyIsLoggedAndDropped)
{
    // The process id keeps test processes running side by side from writing to the same log.
    const std::filesystem::path log = std::filesystem::temp_directory_path() / ("MapManagerTest-" + std::to_string(::getpid()) + ".log");
    for (const char* property : {"SysTypeID", "SysID", "KeyID", "WorldID", "Location", "Lifetime", "Delete"})
    {
        SCOPED_TRACE(property);
        appOpenLog(log.string());
        mapInfo(0, 1, 1, {}, 0, 0, property);
        // Closed before it is read back, so that the buffered text is in the file.
        appCloseLog();
        EXPECT_TRUE(mMaps.getMapInfoBlips().empty());
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find(std::string("Map info without \"") + property + "\" dropped"), std::string::npos)
            << text.str();
    }
    std::filesystem::remove(log);
}

TEST_F(MapManagerTest, TheBestPairOfTheInteractionFlagsPicksCategoryAndIcon)
{
    struct Case
    {
        const char* mWhat;
        std::uint64_t mFlags;
        std::int32_t mCategory;
        std::int32_t mIcon;
    };
    // Flags can match several table entries at once and one pair wins. 0x800000 alone gives a
    // Mission blip, yet together with 0x10000 the vendor's Service pair is chosen.
    const Case cases[] = {
        {"trainer and weapons vendor: Trainer (5) before VendorWeapons (9)", 0x80 | 0x4000, MAPCATEGORY_Service,
         MAPICON_Trainer},
        {"bank and auction", 0x2 | 0x4, MAPCATEGORY_Service, MAPICON_Bank},
        {"a service before a mission giver", 0x800000 | 0x10000, MAPCATEGORY_Service, MAPICON_VendorGeneral},
        {"either turn-in bit", 0x2000000, MAPCATEGORY_Mission, MAPICON_MissionTurnIn},
        {"both story kinds", 0x800000 | 0x8000000, MAPCATEGORY_Mission, MAPICON_GivesAStory},
    };
    std::int32_t id = 100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        // Bit 0x1 goes with every case and must not affect the choice. Each case also gets a new
        // id, from 101 up, because an existing blip's category influences its next update.
        interaction(++id, c.mFlags | 0x1);
        const MapBlipRef blip = mMaps.findEntityBlip(id);
        ASSERT_TRUE(blip);
        EXPECT_EQ(blip->mCategory, c.mCategory);
        EXPECT_EQ(blip->mIcon, c.mIcon);
        EXPECT_EQ(blip->mWorldId, 3) << "the world constants' world";
    }
    // Flags outside the table make no blip.
    interaction(200, 0x1 | 0x40000000);
    EXPECT_FALSE(mMaps.findEntityBlip(200));
}

TEST_F(MapManagerTest, AMissionBlipOutranksServiceFlagsAndGoesWithTheLastTableBit)
{
    interaction(5, 0x800000);
    const MapBlipRef blip = mMaps.findEntityBlip(5);
    ASSERT_TRUE(blip);
    EXPECT_EQ(blip->mCategory, MAPCATEGORY_Mission);
    // The flags now match only a Service entry, but an existing blip does not drop to a lower
    // category. It keeps both category and icon as long as some table bit is left, so the result
    // depends on the earlier update as well as on the current flags.
    interaction(5, 0x80);
    EXPECT_EQ(blip->mCategory, MAPCATEGORY_Mission) << "Service is the lower category";
    EXPECT_EQ(blip->mIcon, MAPICON_GivesAStory);
    EXPECT_EQ(blipsIn(MAPCATEGORY_Mission), 1u);
    EXPECT_EQ(blipsIn(MAPCATEGORY_Service), 0u);
    interaction(5, 0);
    EXPECT_FALSE(mMaps.findEntityBlip(5));
    EXPECT_EQ(blipsIn(MAPCATEGORY_Mission), 0u);
    // The reference held here keeps the blip alive after the manager has dropped it, and shows
    // that removal resets its category.
    EXPECT_EQ(blip->mCategory, MAPCATEGORY_None);

    // The local player's own entity and unknown entities get none.
    mHost.mPlayerId = 9;
    interaction(9, 0x80);
    EXPECT_FALSE(mMaps.findEntityBlip(9));
    // Sent by hand because interaction() would first enter flags for 77 in the host, and then the
    // entity would no longer be unknown.
    Event_Entity_InteractionUpdate unknown;
    unknown.mEntityId = 77;
    ARVEventManager::GetInstance().EmitImmediate(&unknown);
    EXPECT_FALSE(mMaps.findEntityBlip(77));
}

TEST_F(MapManagerTest, AnUpdateInTheSameCategoryLeavesTheCategoryListAsItWas)
{
    // A crowd's beings are updated over and over; a blip that stays in its
    // category keeps its place, and only a real move changes the lists.
    for (std::int32_t id = 1; id <= 3; ++id)
        interaction(id, 0x80);
    interaction(1, 0x80 | 0x4000);
    interaction(2, 0x80);
    // A reference to the live list, not a copy, so the checks after the move below see its new
    // contents.
    const auto& service = mMaps.getCategories()[MAPCATEGORY_Service].mBlips;
    ASSERT_EQ(service.size(), 3u);
    for (std::int32_t id = 1; id <= 3; ++id)
        EXPECT_EQ(service[static_cast<std::size_t>(id - 1)].get(), mMaps.findEntityBlip(id).get()) << id;
    EXPECT_EQ(mMaps.findEntityBlip(1)->mIcon, MAPICON_Trainer);

    // Service to Mission is a step up, so this time the blip really moves. It leaves the front of
    // the Service list and entity 2 closes up to index 0.
    interaction(1, 0x800000);
    EXPECT_EQ(mMaps.findEntityBlip(1)->mCategory, MAPCATEGORY_Mission);
    EXPECT_EQ(mMaps.findEntityBlip(1)->mIcon, MAPICON_GivesAStory);
    ASSERT_EQ(service.size(), 2u);
    EXPECT_EQ(service[0].get(), mMaps.findEntityBlip(2).get());
    EXPECT_EQ(blipsIn(MAPCATEGORY_Mission), 1u);
}

TEST_F(MapManagerTest, APingExpiresAfterItsLifetimeWithOneUpdatePerSystem)
{
    // The message gives the lifetime in milliseconds and the manager counts in seconds: 5000
    // becomes 5.0.
    mapInfo(1, 0, 3, {}, 5000, 0);
    frame(0.0f);
    const MapBlipRef ping = mMaps.getMapInfoBlips().begin()->second;
    EXPECT_FLOAT_EQ(mMaps.lifetimeOf(ping), 5.0f);
    EXPECT_EQ(mUpdates, (std::array<int, 3>{1, 1, 1})) << "the new ping changed every map";
    // Four frames take the timer from 5 to 1. The next one brings it to exactly 0, which still
    // counts as alive, and 0.01 s more ends the ping.
    for (int i = 0; i < 4; ++i)
        frame(1.0f);
    EXPECT_EQ(mUpdates, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(blipsIn(MAPCATEGORY_Ping), 1u);
    frame(1.0f);
    EXPECT_EQ(blipsIn(MAPCATEGORY_Ping), 1u) << "exactly 0 left is not below 0";
    frame(0.01f);
    EXPECT_EQ(blipsIn(MAPCATEGORY_Ping), 0u);
    EXPECT_FALSE(mMaps.hasLifetime(ping));
    EXPECT_EQ(mUpdates, (std::array<int, 3>{1, 1, 1}));
    EXPECT_EQ(mMaps.getMapInfoBlips().count({1, 0, 0}), 1u) << "kept, without a category, until the player moves";

    // Deleted early: the lifetime entry stays, and its expiry changes nothing.
    mapInfo(1, 1, 3, {}, 2000, 0);
    frame(0.0f);
    const MapBlipRef second = mMaps.getMapInfoBlips().at({1, 0, 1});
    mapInfo(1, 1, 3, {}, 0, 1);
    EXPECT_TRUE(mMaps.hasLifetime(second));
    // Delivers the update caused by the delete, so that the long frame after it shows only what
    // the expiry does.
    frame(0.0f);
    EXPECT_EQ(mUpdates, (std::array<int, 3>{1, 1, 1})) << "the delete itself";
    // Three seconds take the 2 s timer below 0. The blip has no category any more, so its entry
    // goes without an update to any map.
    frame(3.0f);
    EXPECT_FALSE(mMaps.hasLifetime(second));
    EXPECT_EQ(mUpdates, (std::array<int, 3>{0, 0, 0}));

    // A later update without lifetime keeps the timer.
    mapInfo(1, 2, 3, {}, 4000, 0);
    // A lifetime of 0 means that none was given, not that the ping should end now. The timer stays
    // at the 4 s set before.
    mapInfo(1, 2, 3, {}, 0, 0);
    EXPECT_FLOAT_EQ(mMaps.lifetimeOf(mMaps.getMapInfoBlips().at({1, 0, 2})), 4.0f);
}

TEST_F(MapManagerTest, FramesFollowEntitiesAndThePlayerAndHiddenCategoriesQueueNothing)
{
    interaction(5, 0x80);
    mHost.mLocations[5] = FVector{100.0f, 0.0f, 0.0f};
    frame(0.0f);
    EXPECT_FLOAT_EQ(mMaps.findEntityBlip(5)->mLocation.X, 100.0f);
    EXPECT_EQ(mUpdates, (std::array<int, 3>{1, 1, 1}));
    frame(0.0f);
    EXPECT_EQ(mUpdates, (std::array<int, 3>{0, 0, 0})) << "nothing moved";

    // Hiding the category in the minimap queues nothing by itself, and its
    // blips then change only the other maps.
    mMaps.setCategoryVisible(MAPSYSTEM_Minimap, MAPCATEGORY_Service, false);
    EXPECT_FALSE(mMaps.isCategoryVisible(MAPSYSTEM_Minimap, MAPCATEGORY_Service));
    frame(0.0f);
    EXPECT_EQ(mUpdates, (std::array<int, 3>{0, 0, 0}));
    mHost.mLocations[5] = FVector{100.0f, 50.0f, 0.0f};
    frame(0.0f);
    EXPECT_EQ(mUpdates, (std::array<int, 3>{0, 1, 1}));

    // The player moving marks every blip's maps; a map-info blip without a
    // category (none here) would be dropped.
    mapInfo(0, 1, 3, {}, 0, 0);
    // Uses up the changes made by the new blip, so the updates counted two lines on come from the
    // player's move alone.
    frame(0.0f);
    mHost.mPlayerLocation = FVector{1.0f, 2.0f, 3.0f};
    frame(0.0f);
    // The minimap is updated because of the Mission blip, which is visible there; Service is still
    // hidden in it.
    EXPECT_EQ(mUpdates, (std::array<int, 3>{1, 1, 1}));
    frame(0.0f);
    EXPECT_EQ(mUpdates, (std::array<int, 3>{0, 0, 0}));

    // A destroyed entity's blip goes; a map unload drops entity blips only.
    interaction(6, 0x2);
    Event_Entity_Destroyed destroyed;
    EmitImmediateForEntity(destroyed, 5);
    EXPECT_FALSE(mMaps.findEntityBlip(5));
    EXPECT_TRUE(mMaps.findEntityBlip(6));
    const Event_Map_Unloaded unloaded;
    ARVEventManager::GetInstance().EmitImmediate(&unloaded);
    EXPECT_TRUE(mMaps.getEntityBlips().empty());
    EXPECT_EQ(blipsIn(MAPCATEGORY_Service), 0u);
    EXPECT_EQ(mMaps.getMapInfoBlips().size(), 1u);
}

TEST_F(MapManagerTest, AWorldChangeMovesEntityBlipsIntoTheNewWorld)
{
    interaction(5, 0x80);
    // The event carries no world id. The manager reads it from the host again, so the host has to
    // change first.
    mHost.mWorldId = 8;
    const Event_World_ConstantsChanged changed;
    ARVEventManager::GetInstance().EmitImmediate(&changed);
    EXPECT_EQ(mMaps.findEntityBlip(5)->mWorldId, 8);
}
