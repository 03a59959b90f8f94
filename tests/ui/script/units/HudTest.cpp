// The sample HUD over the sample interface (headless, the engine's recording
// canvas): its player and target frames follow the unit events and show what
// the unit functions read from the entities.
#include "ManagerTestSupport.h"

#include "SampleInterfaceHarness.h"

#include "entities/GameBeing.h"
#include "entities/localplayer/GameProxyPlayer.h"
#include "entities/localplayer/LocalPlayer.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnLevel.h"
#include "world/ARVSpecCoverNode.h"
#include "world/CoverInfo.h"
#include "world/CoverSpace.h"
#include "ui/script/GameEventHandlers.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
    constexpr EntityID MobId = 2001;
    constexpr EntityID PlayerId = 1001;
    constexpr EntityID OtherMobId = 2002;

    class HudTest : public EntityTest::ManagerTest
    {
    protected:
        // The interface lives inside the test's world: the world's end frees
        // every engine object, the interface's textures too.
        void SetUp() override
        {
            ARVScript::registerGameEvents();
            ManagerTest::SetUp();
            SampleInterface::Start("arv_ui_hud", 640, 480);
            SampleInterface::ChangeState(2);
        }
        void TearDown() override
        {
            SampleInterface::Stop();
            ManagerTest::TearDown();
        }

        static std::string Text(const char* aWindow)
        {
            CEGUI::Window* window = ARVUIManager::GetInstance().getWindow(aWindow);
            return window != nullptr ? std::string(window->getText().c_str()) : std::string("(no window)");
        }
        static bool Visible(const char* aWindow)
        {
            CEGUI::Window* window = ARVUIManager::GetInstance().getWindow(aWindow);
            return window != nullptr && window->isVisible();
        }

        void sendHealth(std::int32_t aCurrent, std::int32_t aMax)
        {
            callMethod(MobId, "ARVMob", "onStatUpdate", EntityTest::StatUpdate(GameBeing::StatHealth, aCurrent, aMax));
            // The being takes the call, then its stat update reaches the HUD.
            Deliver();
            Deliver();
        }
    };
}

TEST_F(HudTest, TheTargetFrameShowsTheTargetsNameLevelAndHealth)
{
    ASSERT_NE(ARVUIManager::GetInstance().getWindow("HUD"), nullptr);
    EXPECT_FALSE(Visible("TargetFrame")) << "no target yet";

    ASSERT_NE(enterAndCreate(MobId, "ARVMob"), nullptr);
    DataType::PropertyTree name;
    name.setProperty("BeingName", std::string("Training Drone"));
    callMethod(MobId, "ARVMob", "onBeingNameUpdate", name);
    DataType::PropertyTree level;
    level.setProperty("Level", std::int32_t{3});
    callMethod(MobId, "ARVMob", "onLevelUpdate", level);
    sendHealth(80, 100);
    EXPECT_FALSE(Visible("TargetFrame")) << "a being's stats do not show while it is no unit";

    // Binding the target announces TargetChanged at once.
    manager().setUnitEntity(GameEntityManager::UnitTarget, MobId);
    EXPECT_TRUE(Visible("TargetFrame"));
    EXPECT_EQ(Text("TargetName"), "Training Drone");
    EXPECT_EQ(Text("TargetLevel"), "3");
    EXPECT_EQ(Text("TargetHealthText"), "Health 80 / 100");

    // StatUpdated reaches the frame for the target's unit.
    sendHealth(55, 110);
    EXPECT_EQ(Text("TargetHealthText"), "Health 55 / 110");
    auto* bar = dynamic_cast<CEGUI::ProgressBar*>(ARVUIManager::GetInstance().getWindow("TargetHealth"));
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->getProgress(), 0.5f, 1e-4f);

    manager().setUnitEntity(GameEntityManager::UnitTarget, NULL_ENTITY);
    EXPECT_FALSE(Visible("TargetFrame")) << "the target is gone";
}

namespace
{
    // The HUD with the local player's cover tracker, as the program runs it.
    class HudCoverTest : public HudTest
    {
    protected:
        void SetUp() override
        {
            InstallCover();
            GameLocalPlayer::Install();
            CoverSpace::GetInstance().clearSpace();
            HudTest::SetUp();
            GameProxyPlayer* proxy = GameProxyPlayer::GetInstance();
            ASSERT_NE(proxy, nullptr);
            if (proxy->getFeatures().getCoverInfo() == nullptr)
                proxy->createFeatures();
        }
        void TearDown() override
        {
            HudTest::TearDown();
            GameEntityManager::setLocalPlayerMaker(nullptr);
            CoverSpace::GetInstance().clearSpace();
        }

        // At a server position (metres, y up).
        GameEntityBase* beingAt(EntityID aId, const char* aType, float aX, float aZ)
        {
            GameEntityBase* being = enterAndCreate(aId, aType);
            EXPECT_NE(being, nullptr);
            if (being == nullptr)
                return nullptr;
            being->getOrCreatePawn();
            being->setPosition(0, 0, FVector(aZ * 100.0f, aX * 100.0f, 0.0f), FRotator{}, 0);
            return being;
        }
    };
}

TEST_F(HudCoverTest, TheTargetFrameShowsTheCoverTheTargetHasAgainstThePlayer)
{
    // A mid-height wall at the origin facing +z; the level joins the world.
    auto* wall = mLevel->SpawnActor<AARVSpecCoverNode>(FName(L"Wall"));
    ASSERT_NE(wall, nullptr);
    FString error;
    ASSERT_TRUE(wall->ImportProperty(L"CoverHeight", L"1", error));
    wall->PostImport();
    GCallbackEvent->Send(CALLBACK_LevelAddedToWorld, mLevel);

    beingAt(PlayerId, "ARVPlayer", 0, 20);
    beingAt(MobId, "ARVMob", 0.3f, -1);
    beingAt(OtherMobId, "ARVMob", 8, -1);
    manager().setUnitEntity(GameEntityManager::UnitPlayer, PlayerId);
    manager().setUnitEntity(GameEntityManager::UnitTarget, MobId);
    EXPECT_EQ(Text("TargetCover"), "Mid cover");

    manager().setUnitEntity(GameEntityManager::UnitTarget, OtherMobId);
    EXPECT_EQ(Text("TargetCover"), "No cover") << "away from the wall";
    manager().setUnitEntity(GameEntityManager::UnitTarget, NULL_ENTITY);
    EXPECT_EQ(Text("TargetCover"), "");
}
