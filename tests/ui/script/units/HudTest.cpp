// The sample HUD over the sample interface (headless, the engine's recording
// canvas): its player and target frames follow the unit events and show what
// the unit functions read from the entities.
#include "ManagerTestSupport.h"

#include "SampleInterfaceHarness.h"

#include "entities/GameBeing.h"
#include "ui/script/GameEventHandlers.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
    constexpr EntityID MobId = 2001;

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
