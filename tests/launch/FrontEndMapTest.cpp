// The program's way to the character screens' map: a bound account sends
// the game there, and the sign-in shown from there sends it back to the
// default map.
#include "tests/TestTempPath.h"

#include "entities/EntityEventHelpers.h"
#include "entities/GameAccount.h"
#include "entities/GameEntityManager.h"
#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "events/UILoginEvents.h"
#include "launch/ARVStartupSteps.h"
#include "launch/FrontEndMap.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    class FrontEndMapTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            mPreviousBaseDir = appBaseDir();
            mPreviousUserDir = appUserDir();
            appInitPaths(ARV_CONTENT_DIR, ArvTest::TempPath("arv-front-end-test").string());
            mWorld = ConstructObject<UWorld>();
            mWorld->AddToRoot();
            GWorld = mWorld;
            mEngine.Init();
            GEngine = &mEngine;
            FrontEndMap::Install();
        }
        void TearDown() override
        {
            ARVEventManager::GetInstance().BroadCastEvents();
            // The character screens' map makes the entity manager (its target
            // dummy's being), whose player may change the interface's state
            // through what an earlier start in this process installed; the
            // program's exit ends both before the objects go.
            if (GameEntityManager::Instance() != nullptr)
                GameEntityManager::shutdown();
            ARVGetStartupSteps().DestroyUserInterface();
            GEngine = nullptr;
            GWorld = nullptr;
            UObject::StaticExit();
            appInitPaths(mPreviousBaseDir, mPreviousUserDir);
        }

        void Tick()
        {
            mEngine.Tick(0.0f);
            ARVEventManager::GetInstance().BroadCastEvents();
        }

        static void ShowSignIn() { QueueOwned(std::make_unique<Event_UI_LoginFailed>()); }

        UGameEngine mEngine;
        UWorld* mWorld = nullptr;
        std::string mPreviousBaseDir;
        std::string mPreviousUserDir;
    };
}

TEST_F(FrontEndMapTest, TheAccountTakesTheGameToTheCharacterScreensAndTheSignInBack)
{
    // A sign-in failing before any account changes nothing.
    ShowSignIn();
    Tick();
    EXPECT_FALSE(mEngine.HasPendingTravel());

    GameAccount account;
    Event_Player_Created created;
    created.mEntity = &account;
    ARVEventManager::GetInstance().EmitImmediate(&created);
    ASSERT_TRUE(mEngine.HasPendingTravel());
    Tick();
    EXPECT_EQ(mEngine.GetCurrentMap(), L"Maps/CharacterSelect");

    // A second bound account on the same map travels nowhere.
    ARVEventManager::GetInstance().EmitImmediate(&created);
    EXPECT_FALSE(mEngine.HasPendingTravel());

    ShowSignIn();
    Tick();
    ASSERT_TRUE(mEngine.HasPendingTravel());
    Tick();
    EXPECT_EQ(mEngine.GetCurrentMap(), L"Maps/Entry");
    Tick();
    EXPECT_FALSE(mEngine.HasPendingTravel()) << "the sign-in stays on the default map";
}
