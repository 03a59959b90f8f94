// The minimap's script functions over the real package, on a map manager
// of stand-in hosts.
#include "world/MapScriptHost.h"

#include "tests/world/MapTestHosts.h"

#include "ui/script/VirtualMachine.h"
#include "world/MapManager.h"

#include <gtest/gtest.h>

namespace
{
    MapManager* GMaps = nullptr;

    class MapScriptTest : public ::testing::Test
    {
    protected:
        MapScriptTest()
        {
            GMaps = &mMaps;
            ARVScriptMapHost::install(&mScriptHost);
            mMinimapHost.mPlayerLocation = FVector{0.0f, 0.0f, 0.0f};
        }
        ~MapScriptTest() override
        {
            ARVScriptMapHost::install(nullptr);
            GMaps = nullptr;
        }

        // A map-info blip at an engine location (the server's axes swapped).
        void blip(std::uint32_t aType, std::uint32_t aKey, std::int32_t aWorld, float aX, float aY)
        {
            mMaps.updateMapInfo(aType, 0, aKey, aWorld, FVector{aY * 0.01f, 0.0f, aX * 0.01f}, 0, false);
        }

        TestMapHost mHost;
        TestMinimapHost mMinimapHost;
        MapManager mMaps{mHost, mMinimapHost};
        MapScriptHost mScriptHost{[] { return GMaps; }};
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
    blip(0, 3, -1, 4300.0f, 0.0f);  // off the minimap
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
    EXPECT_NE(mMachine.executeString("return BlipIterator.getCurrent(nil)")
                  .find("invalid 'self' in function 'pushCurrentAsTable'"),
              std::string::npos);
    EXPECT_NE(mMachine.executeString("return getMinimapBlips(1)").find("error in function 'getMinimapBlips'."),
              std::string::npos);
    EXPECT_EQ(mMachine.executeString("registerMinimapMaterial('NoSuchSet') unregisterMinimapMaterial('NoSuchSet') "
                                     "return true"),
              "[-1]true <boolean>\n");
    EXPECT_TRUE(mMaps.minimap().getMaterials().empty());

    // Without a host the iterator yields nothing.
    ARVScriptMapHost::install(nullptr);
    blip(1, 1, -1, 0.0f, 100.0f);
    EXPECT_EQ(mMachine.executeString(Walk), "[-1]\"\" <string>\n");
}
