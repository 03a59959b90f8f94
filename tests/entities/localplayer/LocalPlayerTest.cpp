// The program's local player on the game entity manager: made with the
// manager once installed, reached through the model's link.
#include "EventRecorder.h"
#include "ManagerTestSupport.h"

#include "entities/GameBeing.h"
#include "entities/localplayer/LocalPlayer.h"
#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"

#include <gtest/gtest.h>

namespace
{
    constexpr EntityID BeingId = 2001;
    constexpr EntityID OtherId = 2002;

    class LocalPlayerTest : public EntityTest::ManagerTest
    {
    protected:
        void SetUp() override
        {
            GameLocalPlayer::Install();
            ManagerTest::SetUp();
        }
        void TearDown() override
        {
            ManagerTest::TearDown();
            GameEntityManager::setLocalPlayerMaker(nullptr);
        }
    };
}

TEST_F(LocalPlayerTest, TheInstalledLocalPlayerIsTheManagersProxy)
{
    ASSERT_NE(GameProxyPlayer::GetInstance(), nullptr);
    auto* player = dynamic_cast<GameLocalPlayer*>(manager().getLocalPlayer());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(&player->proxy(), GameProxyPlayer::GetInstance());
    GameEntityManager::setLocalPlayerMaker(nullptr);
    EXPECT_EQ(manager().getLocalPlayer(), player) << "the living manager keeps its local player";
}

TEST_F(LocalPlayerTest, TheLocalPlayersBeingHandsItsTargetToTheProxy)
{
    auto* being = dynamic_cast<GameBeing*>(enterAndCreate(BeingId, "ARVBeing"));
    ASSERT_NE(being, nullptr);
    being->setPawn(mLevel->SpawnActor<EntityTest::ATestPawn>(NAME_None, FVector(), FRotator(), nullptr, true));
    being->setVisible(true); // only a targetable player takes targets
    const Event_Player_Created created{being};
    ARVEventManager::GetInstance().EmitImmediate(&created);
    EXPECT_EQ(manager().getLocalPlayer()->getEntity(), being);

    EntityTest::EventRecorder<Event_Player_TargetChange, std::int32_t> changes(
        [](const Event_Player_TargetChange& aEvent) { return aEvent.mTargetId; });
    DataType::PropertyTree target;
    target.setProperty("TargetId", OtherId);
    callMethod(BeingId, "ARVBeing", "onTargetUpdate", target);
    Deliver();
    // The proxy took it as the local player's target.
    EXPECT_EQ(being->getTargetId(), OtherId);
    Deliver();
    EXPECT_EQ(changes.mRecords, (std::vector<std::int32_t>{OtherId}));
}
