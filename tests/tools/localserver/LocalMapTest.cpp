// The map markers the local server sends for the sample world's beings.
#include "tools/localserver/LocalMap.h"
#include "tools/localserver/LocalRings.h"
#include "tools/localserver/LocalWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
    // The sample world as the local server reads it.
    void LoadSample(LocalWorld& aWorld)
    {
        std::string error;
        ASSERT_TRUE(aWorld.load(std::string(ARV_CONTENT_DIR) + "/LocalServer/world.xml",
                                std::string(ARV_CONTENT_DIR) + "/Res", error))
            << error;
    }

    struct Sent
    {
        std::int32_t mEntity = 0;
        std::string mMethod;
        DataType::PropertyTree mArguments;
    };
}

TEST(LocalMap, EachBeingOfTheSampleWorldGetsAWaypointAgainOnlyWhenItMoved)
{
    LocalWorld world;
    ASSERT_NO_FATAL_FAILURE(LoadSample(world));
    const LocalSession& session = *world.session();
    EXPECT_EQ(LocalMap::worldIdOf(session.player), 1);
    std::vector<Sent> sent;
    const LocalCombat::Send send = [&sent](std::int32_t aEntity, const char* aMethod,
                                           const DataType::PropertyTree& aArguments) {
        sent.push_back({aEntity, aMethod, aArguments});
    };
    LocalMap::State state;
    LocalMap::tick(state, 1001, 1, session.beings, 0.0, send);
    ASSERT_EQ(sent.size(), session.beings.size());
    for (const Sent& each : sent)
    {
        EXPECT_EQ(each.mEntity, 1001);
        EXPECT_EQ(each.mMethod, "onMapInfo");
    }
    // The Training Drone stands where its last move put it.
    std::uint32_t type = 9, key = 0, lifetime = 9;
    std::int32_t worldId = 0;
    std::uint8_t remove = 9;
    DRX::Vector3 location;
    const DataType::PropertyTree& drone = sent[0].mArguments;
    ASSERT_TRUE(drone.getProperty("SysTypeID", type) && drone.getProperty("KeyID", key) &&
                drone.getProperty("WorldID", worldId) && drone.getProperty("Location", location) &&
                drone.getProperty("Lifetime", lifetime) && drone.getProperty("Delete", remove));
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(key, 2001u);
    EXPECT_EQ(worldId, 1);
    EXPECT_FLOAT_EQ(location.x, 11.0f);
    EXPECT_FLOAT_EQ(location.z, 20.0f);
    EXPECT_EQ(lifetime, 0u);
    EXPECT_EQ(remove, 0);

    // A second later only the beings walking a path are sent again.
    sent.clear();
    LocalMap::tick(state, 1001, 1, session.beings, 1.0, send);
    std::size_t walking = 0;
    for (const LocalEntity& being : session.beings)
        walking += being.path.size() >= 2 ? 1 : 0;
    ASSERT_GT(walking, 0u);
    EXPECT_EQ(sent.size(), walking);
    sent.clear();
    LocalMap::tick(state, 1001, 1, session.beings, 1.0, send);
    EXPECT_TRUE(sent.empty()) << "nothing moved";
}

TEST(LocalMap, ABeingOffTheCharactersMapLosesItsWaypointUntilTheCharacterComesBack)
{
    LocalWorld world;
    ASSERT_NO_FATAL_FAILURE(LoadSample(world));
    const std::vector<LocalEntity>& beings = world.session()->beings;
    std::vector<std::pair<std::uint32_t, int>> sent; // key, delete
    const LocalCombat::Send send = [&sent](std::int32_t, const char*, const DataType::PropertyTree& aArguments) {
        std::uint32_t key = 0;
        std::uint8_t remove = 0;
        aArguments.getProperty("KeyID", key);
        aArguments.getProperty("Delete", remove);
        sent.emplace_back(key, remove);
    };
    std::string map = "Maps/Sample";
    const auto onMap = [&](const LocalEntity& aBeing) { return (aBeing.map.empty() ? "Maps/Sample" : aBeing.map) == map; };
    const auto keys = [&](int aDelete) {
        std::vector<std::uint32_t> out;
        for (const auto& [key, remove] : sent)
            if (remove == aDelete && key != 2002) // the sentry walks: it is sent each tick
                out.push_back(key);
        return out;
    };
    LocalMap::State state;
    LocalMap::tick(state, 1001, 1, beings, 0.0, send, onMap);
    EXPECT_EQ(keys(0), (std::vector<std::uint32_t>{2001, 2003, 2004, 2005, 2010, 2011, 2012})) << "not Ringside's keypad";

    sent.clear();
    map = "Maps/Ringside";
    LocalMap::tick(state, 1001, 1, beings, 0.0, send, onMap);
    EXPECT_EQ(keys(0), std::vector<std::uint32_t>{2013});
    EXPECT_EQ(keys(1), (std::vector<std::uint32_t>{2001, 2003, 2004, 2005, 2010, 2011, 2012}));

    sent.clear();
    map = "Maps/Sample";
    LocalMap::tick(state, 1001, 1, beings, 0.0, send, onMap);
    EXPECT_EQ(keys(0), (std::vector<std::uint32_t>{2001, 2003, 2004, 2005, 2010, 2011, 2012}));
    EXPECT_EQ(keys(1), std::vector<std::uint32_t>{2013});
}

// Nothing on the minimap told the player where the mission under way sent them.
TEST(LocalMap, AMissionsPlaceIsAWaypointOfItsOwnThatFollowsItsStageAndGoesWhenDone)
{
    LocalWorld world;
    ASSERT_NO_FATAL_FAILURE(LoadSample(world));
    const LocalSession& session = *world.session();
    std::vector<Sent> sent;
    const LocalCombat::Send send = [&sent](std::int32_t aEntity, const char* aMethod,
                                           const DataType::PropertyTree& aArguments) {
        sent.push_back({aEntity, aMethod, aArguments});
    };
    const auto waypoint = [](const Sent& aSent) {
        std::uint32_t system = 0, key = 9;
        std::uint8_t remove = 9;
        DRX::Vector3 at;
        aSent.mArguments.getProperty("SysID", system);
        aSent.mArguments.getProperty("KeyID", key);
        aSent.mArguments.getProperty("Delete", remove);
        aSent.mArguments.getProperty("Location", at);
        return std::to_string(system) + " " + std::to_string(key) + (remove != 0 ? " gone" : " at ") +
               (remove != 0 ? std::string() : std::to_string(int(at.x)) + "," + std::to_string(int(at.z)));
    };
    LocalMap::State state;
    // The drone to defeat (it stands at 11, 20), then the giver (-3, 6) to turn in to.
    LocalMap::tickPlaces(state, 1001, 1, {{301, 2001}}, session.beings, 0.0, send);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mMethod, "onMapInfo");
    EXPECT_EQ(waypoint(sent[0]), "301 0 at 11,20");
    sent.clear();
    LocalMap::tickPlaces(state, 1001, 1, {{301, 2001}}, session.beings, 0.0, send);
    EXPECT_TRUE(sent.empty()) << "sent again only when it moved";
    LocalMap::tickPlaces(state, 1001, 1, {{301, 2012}}, session.beings, 0.0, send);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(waypoint(sent[0]), "301 0 at -3,6");
    sent.clear();
    LocalMap::tickPlaces(state, 1001, 1, {}, session.beings, 0.0, send);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(waypoint(sent[0]), "301 0 gone");
    // Off the character's map, a place is not shown.
    sent.clear();
    LocalMap::tickPlaces(state, 1001, 1, {{301, 2001}}, session.beings, 0.0, send, [](const LocalEntity&) { return false; });
    EXPECT_TRUE(sent.empty());
}

// The keypads stood 7 and 10 m from their rings: dialled, the ring was too far to reach in time.
TEST(LocalMap, EachKeypadStandsAStepOutsideItsRingsCrossingCircle)
{
    LocalWorld world;
    ASSERT_NO_FATAL_FAILURE(LoadSample(world));
    const LocalRings& rings = world.rings();
    ASSERT_EQ(rings.keypads().size(), 2u);
    for (const std::int32_t keypad : rings.keypads())
    {
        SCOPED_TRACE(keypad);
        const auto being = std::find_if(world.session()->beings.begin(), world.session()->beings.end(),
                                        [keypad](const LocalEntity& aEntity) { return aEntity.id == static_cast<EntityID>(keypad); });
        ASSERT_NE(being, world.session()->beings.end());
        const std::string map = being->map.empty() ? "Maps/Sample" : being->map;
        const auto gate = std::find_if(rings.gates().begin(), rings.gates().end(),
                                       [&map](const auto& aGate) { return aGate.second.map == map; });
        ASSERT_NE(gate, rings.gates().end()) << map;
        const float dx = being->position.x - gate->second.ring.x;
        const float dz = being->position.z - gate->second.ring.z;
        const float distance = std::sqrt(dx * dx + dz * dz);
        // Within 5 m an open ring takes the player across at once.
        EXPECT_GT(distance, 5.5f);
        EXPECT_LT(distance, 6.5f);
    }
}
