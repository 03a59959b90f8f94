// The minimap's script functions over the real package, on a map manager
// of stand-in hosts.
#include "world/MapScriptHost.h"

#include "tests/events/HeardProperty.h"
#include "tests/world/MapTestHosts.h"

#include "ui/script/VirtualMachine.h"
#include "world/MapManager.h"
#include "events/ARVEventManager.h"
#include "net/events/NetworkEvents.h"

#include <gtest/gtest.h>

namespace
{
    // The manager that the script host's callback returns, looked up anew on each call. It is null
    // outside a test.
    MapManager* GMaps = nullptr;

    class MapScriptTest : public ::testing::Test
    {
    protected:
        MapScriptTest()
        {
            GMaps = &mMaps;
            // Script functions find the manager through the installed host, so this must happen
            // before a script runs. The player is put at the origin to keep expected positions
            // simple.
            ARVScriptMapHost::install(&mScriptHost);
            mMinimapHost.mPlayerLocation = FVector{0.0f, 0.0f, 0.0f};
        }
        // The installed pointer and GMaps refer to members of this fixture. They are cleared here,
        // in the destructor's body, which runs before the members are destroyed.
        ~MapScriptTest() override
        {
            ARVScriptMapHost::install(nullptr);
            GMaps = nullptr;
        }

        // A map-info blip at an engine location (the server's axes swapped).
        void blip(std::uint32_t aType, std::uint32_t aKey, std::int32_t aWorld, float aX, float aY)
        {
            // The inverse of the manager's own conversion: engine X goes into server z and engine
            // Y into server x, in metres. An aX of 2500 is passed as z 25 and comes back as X
            // 2500.
            mMaps.updateMapInfo(aType, 0, aKey, aWorld, FVector{aY * 0.01f, 0.0f, aX * 0.01f}, 0, false);
        }

        TestMapHost mHost;
        TestMinimapHost mMinimapHost;
        MapManager mMaps{mHost, mMinimapHost};
        MapScriptHost mScriptHost{[] { return GMaps; }};
        // Declared last and so destroyed first: iterators still held by scripts go before the
        // manager they walk.
        VirtualMachine mMachine;
    };

    // Lists the iterator's tables as "category/icon@x,y" lines.
    const char* const Walk = R"(
        local it = getMinimapBlips()
        local out = {}
        if it:getCurrent() ~= nil then return 'a table before the first step' end
        while it:moveNext() do
            local t = it:getCurrent()
            out[#out + 1] = string.format('%d/%d@%.3f,%.3f', t.category, t.iconType, t.x, t.y)
        end
        if it:moveNext() then return 'moved past the end' end
        return table.concat(out, ' ')
    )";
}

TEST_F(MapScriptTest, TheIteratorWalksShownCategoriesInOrderWithinTheWorldAndTheCircle)
{
    // The current world is the world constants' (-1 in a test process).
    blip(1, 1, -1, 0.0f, 2500.0f);  // ping, right of the player
    blip(0, 1, -1, 2500.0f, 0.0f);  // waypoint, ahead
    blip(0, 2, 7, 100.0f, 0.0f);    // another world
    // At the default scale 10000 units span the minimap, so this blip would sit at y 0.07. That is
    // inside the square but outside the circle, and the circle decides.
    blip(0, 3, -1, 4300.0f, 0.0f);  // off the minimap
    // The player is at (0.5, 0.5) and ahead is up: 2500 units ahead gives y 0.25, 2500 to the
    // right gives x 0.75. The waypoint comes first although the ping was made earlier, because the
    // walk goes by category number, 4 before 7.
    EXPECT_EQ(mMachine.executeString(Walk), "[-1]\"4/2@0.500,0.250 7/15@0.750,0.500\" <string>\n");

    // A category hidden in the minimap is skipped; other maps do not matter.
    mMaps.setCategoryVisible(MAPSYSTEM_Minimap, MAPCATEGORY_Mission, false);
    mMaps.setCategoryVisible(MAPSYSTEM_WorldMap, MAPCATEGORY_Ping, false);
    EXPECT_EQ(mMachine.executeString(Walk), "[-1]\"7/15@0.750,0.500\" <string>\n");

    // Without a player nothing lies on the minimap.
    mMinimapHost.mPlayerLocation.reset();
    EXPECT_EQ(mMachine.executeString(Walk), "[-1]\"\" <string>\n");
}

TEST_F(MapScriptTest, TheMethodsCheckTheirSelfAndMaterialsOfUnknownImagesetsAreIgnored)
{
    EXPECT_NE(mMachine.executeString("return BlipIterator.moveNext(nil)").find("invalid 'self' in function 'moveNext'"),
              std::string::npos);
    // The error names the bound function, pushCurrentAsTable, and not the name the script used.
    EXPECT_NE(mMachine.executeString("return BlipIterator.getCurrent(nil)")
                  .find("invalid 'self' in function 'pushCurrentAsTable'"),
              std::string::npos);
    // The function takes no arguments, and a surplus one is an error instead of being ignored.
    EXPECT_NE(mMachine.executeString("return getMinimapBlips(1)").find("error in function 'getMinimapBlips'."),
              std::string::npos);
    // Reaching "return true" shows that neither call raised a script error for the unknown set.
    EXPECT_EQ(mMachine.executeString("registerMinimapMaterial('NoSuchSet') unregisterMinimapMaterial('NoSuchSet') "
                                     "return true"),
              "[-1]true <boolean>\n");
    EXPECT_TRUE(mMaps.minimap().getMaterials().empty());

    // Without a host the iterator yields nothing.
    ARVScriptMapHost::install(nullptr);
    // At 100 units from the player this blip would be on the minimap, so the empty result below
    // comes from the missing host alone.
    blip(1, 1, -1, 0.0f, 100.0f);
    EXPECT_EQ(mMachine.executeString(Walk), "[-1]\"\" <string>\n");
}

TEST_F(MapScriptTest, CategorySwitchesChangeOnlyTheirMapSystemAndIgnoreNumbersOutOfRange)
{
    // Out of range: nothing changes, and nothing reads as shown.
    EXPECT_EQ(mMachine.executeString("showMapCategory(3, 0, false) showMapCategory(0, 8, false) "
                                     "showMapCategory(-1, 0, false) showMapCategory(0, -1, false) "
                                     "return isMapCategoryVisible(0, 8), isMapCategoryVisible(3, 0), "
                                     "isMapCategoryVisible(0, 7)"),
              "[-1]true <boolean>\n[-2]false <boolean>\n[-3]false <boolean>\n");
    // The calls above all passed false, so a number wrongly accepted or wrapped into range would
    // show up here as a hidden category. Valid systems are 0 to 2 and valid categories 0 to 7.
    for (int system = 0; system < 3; ++system)
        for (int category = 0; category < 8; ++category)
            EXPECT_TRUE(mMaps.isCategoryVisible(system, category)) << system << "/" << category;

    // The machine prints results from the top of the stack, so [-1] is the last value returned:
    // the minimap still shows category 4, while the world map at [-2] does not.
    EXPECT_EQ(mMachine.executeString("showMapCategory(1, 4, false) return isMapCategoryVisible(1, 4), "
                                     "isMapCategoryVisible(0, 4)"),
              "[-1]true <boolean>\n[-2]false <boolean>\n");
    EXPECT_FALSE(mMaps.isCategoryVisible(MAPSYSTEM_WorldMap, MAPCATEGORY_Mission));
    EXPECT_TRUE(mMaps.isCategoryVisible(MAPSYSTEM_Minimap, MAPCATEGORY_Mission));
    mMachine.executeString("showMapCategory(1, 4, true)");
    EXPECT_TRUE(mMaps.isCategoryVisible(MAPSYSTEM_WorldMap, MAPCATEGORY_Mission));
    // An argument of the wrong type raises a script error, unlike a number out of range, which is
    // quietly ignored.
    EXPECT_NE(mMachine.executeString("showMapCategory('a', 1, true)").find("error in function 'showMapCategory'."),
              std::string::npos);
}

TEST_F(MapScriptTest, TheZoomFactorIsClampedToTheLimitsAndSetsTheMinimapsScale)
{
    // The default limits, 1 and 5: a factor f shows 1 / (f + 1).
    const std::pair<const char*, float> cases[] = {{"0", 0.5f}, {"10", 1.0f / 6.0f}, {"2", 1.0f / 3.0f},
                                                   {"5", 1.0f / 6.0f}, {"1.5", 0.4f}, {"-3", 0.5f}};
    // Limits apply before the formula: 10 is cut to 5 and gives 1/6, -3 is raised to 1 and gives
    // 1/2, and 1.5 passes unchanged and gives 1/2.5, or 0.4.
    for (const auto& [factor, scale] : cases)
    {
        mMachine.executeString(std::string("setMinimapZoomFactor(") + factor + ")");
        EXPECT_FLOAT_EQ(mMaps.minimap().getTiling(), scale) << factor;
    }
}

TEST_F(MapScriptTest, ALocalPingLandsWhereTheMinimapPointsAndASharedOneGoesToTheServer)
{
    // Player at the origin, default scale 1/2: the minimap spans 10000
    // engine units, so (0.5, 0.25) lies 2500 units ahead (server z 25).
    mMachine.executeString("createLocalMinimapPing(CEGUI.Vector2f(0.5, 0.25), 0)");
    // The local ping has the fixed key {1, 0, 0}: type 1, system 0, key 0. A later one therefore
    // replaces it instead of adding a blip.
    const auto ping = mMaps.getMapInfoBlips().find(MapManager::MapInfoKey{1, 0, 0});
    ASSERT_NE(ping, mMaps.getMapInfoBlips().end());
    const MapBlipRef blip = ping->second;
    EXPECT_EQ(blip->mCategory, MAPCATEGORY_Ping);
    EXPECT_EQ(blip->mIcon, MAPICON_Ping);
    EXPECT_EQ(blip->mWorldId, -1) << "the world constants' world (none in a test process)";
    EXPECT_NEAR(blip->mLocation.X, 2500.0f, 0.01f);
    EXPECT_NEAR(blip->mLocation.Y, 0.0f, 0.01f);
    EXPECT_FALSE(mMaps.hasLifetime(blip)) << "0 sets no timer";

    // A quarter of the span to the right of the centre is 2500 units along Y, and 3000 ms become 3
    // s. The blip is updated in place, so the reference taken above sees the new values.
    mMachine.executeString("createLocalMinimapPing(CEGUI.Vector2f(0.75, 0.5), 3000)");
    EXPECT_EQ(mMaps.getMapInfoBlips().size(), 1u) << "the local ping moves";
    EXPECT_NEAR(blip->mLocation.Y, 2500.0f, 0.01f);
    EXPECT_FLOAT_EQ(mMaps.lifetimeOf(blip), 3.0f);

    // Off the minimap, or without a player: no ping.
    mMaps.removeBlip(blip);
    mMachine.executeString("createLocalMinimapPing(CEGUI.Vector2f(1.5, 0.5), 0)");
    mMinimapHost.mPlayerLocation.reset();
    mMachine.executeString("createLocalMinimapPing(CEGUI.Vector2f(0.5, 0.5), 0)");
    EXPECT_EQ(blip->mCategory, MAPCATEGORY_None);

    HeardProperty<Event_NetOut_BroadcastMinimapPing, DRX::Vector3> shared("aLocation");
    // The player is still missing here, so nothing is queued. Only the second request, sent after
    // the location is set, is heard.
    mMachine.executeString("shareMinimapPingWithSquadmates(CEGUI.Vector2f(0.5, 0.5))");
    mMinimapHost.mPlayerLocation = FVector{1000.0f, 0.0f, 0.0f};
    mMachine.executeString("shareMinimapPingWithSquadmates(CEGUI.Vector2f(0.5, 0.25))");
    ARVEventManager::GetInstance().BroadCastEvents();
    ASSERT_EQ(shared.mValues.size(), 1u) << "none without a player";
    // The player stands at X 1000, which is 10 m, and the point lies 2500 units further ahead,
    // which is 25 m. Engine X is server z, so z is 35.
    EXPECT_NEAR(shared.mValues[0].z, 35.0f, 0.001f) << "server metres: 10 ahead of the player, 25 more";
    EXPECT_NEAR(shared.mValues[0].x, 0.0f, 0.001f);
}

// A script could not tell a mission's waypoint from a being's: the blip carried no mission.
TEST_F(MapScriptTest, AWaypointsTableCarriesItsSystemIdTheMissionOfAMissionsPlace)
{
    mMaps.updateMapInfo(0, 0, 2001, -1, FVector{0.0f, 0.0f, 10.0f}, 0, false);  // a being's waypoint
    // The second argument is the system id, which the script reads as systemId; it is 0 for the
    // blip above. The two lie 1000 and 2000 units ahead, at y 0.4 and 0.3, so the circle leaves
    // neither out.
    mMaps.updateMapInfo(0, 301, 0, -1, FVector{0.0f, 0.0f, 20.0f}, 0, false);   // mission 301's place
    EXPECT_EQ(mMachine.executeString(R"(
        local it = getMinimapBlips()
        local out = {}
        while it:moveNext() do out[#out + 1] = tostring(it:getCurrent().systemId) end
        return table.concat(out, ' ')
    )"), "[-1]\"0 301\" <string>\n");
}
