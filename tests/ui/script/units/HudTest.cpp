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
#include "ui/script/ScriptChatApi.h"
#include "ui/ARVUIScriptServices.h"
#include "events/UIUnitEvents.h"
#include "common/DRXString.h"

#include <CEGUI/CEGUI.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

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

namespace
{
    // The lines the interface writes into the player's chat.
    struct ChatLines final : ARVScriptChatHost
    {
        void sendChatMessage(std::uint8_t, std::uint8_t, const std::wstring&, const std::wstring&) override {}
        void writeLocalFeedback(const std::wstring& aText) override { mLines.push_back(DRX::narrow(aText)); }
        void writeLocalMessage(std::int32_t, std::int32_t, const std::wstring& aSpeaker, std::int32_t,
                               const std::wstring& aText) override
        {
            mLines.push_back(DRX::narrow(aSpeaker.empty() ? aText : aSpeaker + L": " + aText));
        }
        const std::map<std::wstring, std::int32_t>* getChannels() const override { return nullptr; }
        bool answerGroupInvitation(std::int32_t, bool) override { return false; }
        std::vector<std::string> mLines;
    };

    void Combat(EntityID aSource, EntityID aTarget, std::int32_t aHealth)
    {
        Event_UI_UnitCombat combat;
        combat.mSourceId = aSource;
        combat.mTargetId = aTarget;
        combat.mStatResults = SharedRef<std::vector<CombatStatResult>>(
            new std::vector<CombatStatResult>{{GameBeing::StatHealth, 0, 0, aHealth}});
        ARVEventManager::GetInstance().EmitImmediate(&combat);
        ARVUIScriptServices::emitPreRender(*FViewport::Get());
    }
}

// Combat text floated at the top of the screen, the player's own hits read as spoken ("Ava: Training Drone -20") and
// the damage the player took filled the chat as speech ("Training Drone: Ava -4 (Drone Zap)"); then the damage
// taken was shown nowhere but the floating text, which the player's next hit replaced.
TEST_F(HudCoverTest, ACombatTextFloatsOverTheUnitHitAndTheChatTellsWhatThePlayerDidAndTook)
{
    ChatLines chat;
    ARVScriptChatHost::install(&chat);
    // The view looks along X from the origin: the drone 10 m ahead, the player to its right.
    beingAt(PlayerId, "ARVPlayer", 3, 10);
    beingAt(MobId, "ARVMob", 0, 10);
    DataType::PropertyTree name;
    name.setProperty("BeingName", std::string("Training Drone"));
    callMethod(MobId, "ARVMob", "onBeingNameUpdate", name);
    Deliver();
    manager().setUnitEntity(GameEntityManager::UnitPlayer, PlayerId);
    manager().setUnitEntity(GameEntityManager::UnitTarget, MobId);
    CEGUI::Window* text = ARVUIManager::GetInstance().getWindow("CombatText");
    ASSERT_NE(text, nullptr);
    const auto centre = [text] {
        const CEGUI::Rectf area = text->getUnclippedOuterRect().get();
        return CEGUI::Vector2f(area.left() + area.getWidth() / 2, area.bottom());
    };

    Combat(PlayerId, MobId, -20);
    EXPECT_EQ(Text("CombatText"), "-20 (an ability)");
    EXPECT_NEAR(centre().d_x, 320.0f, 1.0f) << "over the drone, in the middle of the view";
    EXPECT_LT(centre().d_y, 240.0f) << "above its feet";
    EXPECT_EQ(chat.mLines, std::vector<std::string>{"You hit Training Drone for 20 with an ability."});

    chat.mLines.clear();
    Combat(MobId, PlayerId, -4);
    EXPECT_EQ(Text("CombatText"), "-4 (an ability)");
    EXPECT_GT(centre().d_x, 330.0f) << "over the player, right of the drone";
    EXPECT_EQ(chat.mLines, std::vector<std::string>{"Training Drone hits you for 4 with an ability."})
        << "told as the damage dealt is, not as speech";
    ARVScriptChatHost::install(nullptr);
}
