// The entity model against arv-localserver on 127.0.0.1: the net driver logs
// on with a key and ticket, the game entity manager answers the digest and
// receives the account and a creature; the creature appears with its
// properties and an engine pawn placed where the server moved it; then the
// client logs off through the server call bindings, the server ends the
// session, and every server entity and its pawn vanish.
#include "tests/entities/e2e/GameEntitiesEndToEnd.h"

#include "entities/BWAvatarFilter.h"
#include "entities/GameAccount.h"
#include "entities/GameMob.h"
#include "events/GameEntitySubject.h"
#include "net/events/NetworkEvents.h"
#include "platform/engine/UnPawn.h"

using namespace EndToEnd;

namespace
{
    constexpr EntityID AccountId = 1000;
    constexpr EntityID DroneId = 2001;

    // The server's world: the account, and a creature that moves once, is
    // shown, and has its flags, a body set, a tint, a name and a level.
    constexpr const char* WorldFile = R"(<LocalWorld>
  <UpdateFrequency> 10 </UpdateFrequency>
  <Account> <Id> 1000 </Id> <Type> Account </Type> </Account>
  <Entity>
    <Id> 2001 </Id> <Type> ARVMob </Type> <Space> 1 </Space> <Position> 10 0 20 </Position>
    <Move> <Position> 11 2 20 </Position> <Velocity> 1 0 0 </Velocity> <Yaw> 0.5 </Yaw> </Move>
    <Call> <Method> onVisible </Method> </Call>
    <Call> <Method> onEntityFlags </Method> <Arg> <Name> aFlags </Name> <Value> 0 </Value> </Arg> </Call>
    <Call> <Method> BeingAppearance </Method> <Arg> <Name> BodySet </Name> <Value> Drone </Value> </Arg> </Call>
    <Call> <Method> onEntityTint </Method> <Arg> <Name> primaryColorId </Name> <Value> 4278190080 </Value> </Arg> </Call>
    <Call> <Method> onBeingNameUpdate </Method> <Arg> <Name> BeingName </Name> <Value> Training Drone </Value> </Arg> </Call>
    <Call> <Method> onLevelUpdate </Method> <Arg> <Name> Level </Name> <Value> 3 </Value> </Arg> </Call>
  </Entity>
  <LogOffOn> logOff </LogOffOn>
</LocalWorld>
)";

    // The entity manager is the game's, on the fixture's world.
    class EntitiesEndToEnd : public GameEntitiesEndToEnd
    {
    protected:
        void SetUp() override
        {
            LocalServerTest::SetUp();
            ASSERT_NO_FATAL_FAILURE(startGameEntities(mBackend, 4));
            GCallbackEvent->Send(CALLBACK_PostLoadMap); // a level is loaded: jobs may run
        }

        PawnBackend mBackend;
    };
}

TEST_F(EntitiesEndToEnd, ServerEntitiesAppearWithTheirPawnsAndVanishWhenTheSessionEnds)
{
    LocalServerProcess server(KEY, TICKET, {"--world", writeWorld(WorldFile).string()});
    ASSERT_TRUE(server.started());
    GameEntityManager& manager = GameEntityManager::GetInstance();

    UBWNetDriver::Connect(DRX::widen(server.address().toString()), L"tester", L"password");
    const auto droneShown = [&] {
        const auto* drone = dynamic_cast<GameMob*>(manager.getEntity(DroneId));
        return drone != nullptr && drone->getLevel() == 3 && drone->getPawn() != nullptr;
    };
    ASSERT_TRUE(runUntil(droneShown));
    EXPECT_TRUE(manager.hasServerConnection());

    // The account is the player's own entity, off-world.
    ASSERT_NE(manager.getPlayer(), nullptr);
    EXPECT_EQ(manager.getPlayerId(), AccountId);
    EXPECT_NE(dynamic_cast<GameAccount*>(manager.getPlayer()), nullptr);
    EXPECT_EQ(manager.getEntity(AccountId), nullptr);

    auto* drone = dynamic_cast<GameMob*>(manager.getEntity(DroneId));
    EXPECT_EQ(drone->getBeingName(), L"Training Drone");
    EXPECT_EQ(drone->getBodySetName(), L"Drone");
    EXPECT_TRUE(drone->hasReceivedFlags());
    EXPECT_TRUE(drone->isVisibleAndPositioned());
    APawn* pawn = drone->getPawn();
    EXPECT_FALSE(pawn->bHidden);
    EXPECT_EQ(pawn->EntityID, DroneId);
    EXPECT_NE(dynamic_cast<UBWAvatarFilter*>(pawn->Filter), nullptr);
    // Moved to server (11, 2, 20) before its pawn existed: engine (2000, 1100, 200 + the height).
    EXPECT_FLOAT_EQ(pawn->Location.X, 2000.0f);
    EXPECT_FLOAT_EQ(pawn->Location.Y, 1100.0f);
    EXPECT_GT(pawn->Location.Z, 200.0f);

    // Log off through the bindings: the account's base "logOff"; the server
    // ends the session.
    ARVEventManager::GetInstance().Emit(new Event_NetOut_Disconnect);
    ASSERT_TRUE(runUntil([&] { return !manager.hasServerConnection(); }));
    EXPECT_EQ(manager.getEntity(DroneId, true), nullptr);
    EXPECT_EQ(manager.getPlayer(), nullptr);
    EXPECT_TRUE(pawn->IsPendingKill()) << "the creature's pawn left the world with it";
}
