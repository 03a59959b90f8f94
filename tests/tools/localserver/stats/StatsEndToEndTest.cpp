// A being's stats from the local server's world file to the client's entity:
// the server writes the list argument of the stat call, the client's call
// bindings turn it into the stat event, and the being keeps each stat.
#include "tests/entities/e2e/GameEntitiesEndToEnd.h"

#include "entities/GameBeing.h"
#include "net/events/NetworkEvents.h"

using namespace EndToEnd;

namespace
{
    constexpr EntityID DroneId = 2001;

    // A creature that enters with its health and focus; the focus leaves Max out.
    constexpr const char* WorldFile = R"(<LocalWorld>
  <Account> <Id> 1000 </Id> <Type> Account </Type> </Account>
  <Entity>
    <Id> 2001 </Id> <Type> ARVMob </Type> <Space> 1 </Space> <Position> 10 0 20 </Position>
    <Call> <Method> onStatUpdate </Method> <Arg> <Name> Stats </Name>
      <Element> <StatId> 7 </StatId> <Current> 80 </Current> <Max> 100 </Max> </Element>
      <Element> <StatId> 8 </StatId> <Current> 5 </Current> <Min> -2 </Min> </Element>
    </Arg> </Call>
    <Call> <Method> onLevelUpdate </Method> <Arg> <Name> Level </Name> <Value> 3 </Value> </Arg> </Call>
  </Entity>
  <LogOffOn> logOff </LogOffOn>
</LocalWorld>
)";

    class StatsEndToEnd : public GameEntitiesEndToEnd
    {
    protected:
        void SetUp() override
        {
            LocalServerTest::SetUp();
            ASSERT_NO_FATAL_FAILURE(startGameEntities(mBackend, 1));
        }

        NoAppearanceBackend mBackend;
    };
}

TEST_F(StatsEndToEnd, ABeingEntersWithTheStatsOfTheWorldFile)
{
    LocalServerProcess server(KEY, TICKET, {"--world", writeWorld(WorldFile).string()});
    ASSERT_TRUE(server.started());
    GameEntityManager& manager = GameEntityManager::GetInstance();
    UBWNetDriver::Connect(DRX::widen(server.address().toString()), L"tester", L"password");

    // The level comes after the stats: once it is known, so are they.
    const auto drone = [&] { return dynamic_cast<GameBeing*>(manager.getEntity(DroneId, true)); };
    ASSERT_TRUE(runUntil([&] { return drone() != nullptr && drone()->getLevel() == 3; }));
    const GameBeing::Stat* health = drone()->getStat(GameBeing::StatHealth);
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->current, 80);
    EXPECT_EQ(health->max, 100);
    EXPECT_EQ(health->min, 0);
    const GameBeing::Stat* focus = drone()->getStat(GameBeing::StatFocus);
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->current, 5);
    EXPECT_EQ(focus->max, 0) << "a field left out travels as its default";
    EXPECT_EQ(focus->min, -2);
    EXPECT_EQ(drone()->getStat(GameBeing::StatSpeed), nullptr);

    ARVEventManager::GetInstance().Emit(new Event_NetOut_Disconnect);
    ASSERT_TRUE(runUntil([&] { return !manager.hasServerConnection(); }));
}
