// The offline pawn of playing in the editor: its client-only being, the
// dressing from [ARVGame.OfflinePlayer] inside the play-in-editor world
// only, and the entity's end with the pawn; the viewport client's movie
// collection set-up.
#include "ManagerTestSupport.h"

#include "entities/GameBeing.h"
#include "events/ARVEventManager.h"
#include "events/EntityEvents.h"
#include "player/AARVGameInfo.h"
#include "player/UARVViewportClient.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLevel.h"
#include "ui/ExternalWindowManager.h"

#include <gtest/gtest.h>

namespace
{
    // SetUp puts an empty configuration in place of the global one and collects the beings
    // announced by Event_Player_Created. Each test sets the play-in-editor flag and the
    // configuration text first and calls Spawn afterwards, because the pawn is dressed while it is
    // being spawned.
    class OfflinePawnTest : public EntityTest::ManagerTest
    {
    protected:
        void SetUp() override
        {
            ManagerTest::SetUp();
            mPreviousConfig = GConfig;
            mPreviousIni = GEditorIni;
            GConfig = &mConfig;
            // Serves as the key under which a test loads its text into mConfig; a test that loads
            // nothing leaves the section missing.
            GEditorIni = L"OfflineTestEditor.ini";
            ARVEventManager::GetInstance().Connect(this, &OfflinePawnTest::onCreated);
        }
        void TearDown() override
        {
            // The event manager was given this fixture's address, so the handler has to go before
            // the fixture does.
            ARVEventManager::GetInstance().Disconnect(this, &OfflinePawnTest::onCreated);
            // Tests that switch the flag on leave it on; clearing it here also covers a test that
            // stops early at a failed ASSERT.
            GIsPlayInEditorWorld = false;
            // GConfig points at a member of this fixture and would dangle once the fixture is
            // destroyed.
            GConfig = mPreviousConfig;
            GEditorIni = mPreviousIni;
            ManagerTest::TearDown();
        }
        void onCreated(const Event_Player_Created* aEvent, void*) { mCreated.push_back(aEvent->mEntity); }

        AARVOfflineGamePawn* Spawn()
        {
            auto* pawn = mLevel->SpawnActor<AARVOfflineGamePawn>(NAME_None, FVector(10.0f, 20.0f, 30.0f));
            pawn->PostBeginPlay();
            return pawn;
        }

        FConfigCacheIni mConfig;
        FConfigCacheIni* mPreviousConfig = nullptr;
        FString mPreviousIni;
        std::vector<GameEntityBase*> mCreated;
    };
}

TEST_F(OfflinePawnTest, OutsidePlayInEditorThePawnGetsItsBeingButNoDressing)
{
    AARVOfflineGamePawn* pawn = Spawn();
    GameBeing* being = GameBeing::find(pawn->EntityID);
    ASSERT_NE(being, nullptr);
    EXPECT_GE(pawn->EntityID, 0x40000000) << "a client-only entity";
    EXPECT_EQ(being->getPawn(), pawn);
    EXPECT_TRUE(being->getBeingName().empty());
    EXPECT_TRUE(mCreated.empty());

    // Copied out because the pawn must not be read after DestroyActor.
    const std::int32_t id = pawn->EntityID;
    mLevel->DestroyActor(pawn, true, true);
    EXPECT_EQ(GameBeing::find(id), nullptr) << "the entity goes with the pawn";
}

TEST_F(OfflinePawnTest, InsidePlayInEditorTheBeingIsAnnouncedAndDressedFromTheConfiguration)
{
    // Boots is listed twice, so three lines have to end as a set of two.
    mConfig.LoadText(GEditorIni, "[ARVGame.OfflinePlayer]\nBodySet=HumanMale\n+Components=Boots\n+Components=Shirt\n"
                                 "+Components=Boots\n");
    GIsPlayInEditorWorld = true;
    AARVOfflineGamePawn* pawn = Spawn();
    GameBeing* being = GameBeing::find(pawn->EntityID);
    ASSERT_NE(being, nullptr);
    // Comparing the whole list proves that the being was announced exactly once and that nothing
    // else was.
    EXPECT_EQ(mCreated, std::vector<GameEntityBase*>{being});
    EXPECT_EQ(being->getBeingName(), L"PIE:Offline Player");
    EXPECT_EQ(being->getBodySetName(), L"HumanMale");
    EXPECT_EQ(being->getComponentList(), (GameBeing::ComponentSet{L"Boots", L"Shirt"})) << "duplicates collapse";
    EXPECT_TRUE(mChecks.Checks().empty());
}

TEST_F(OfflinePawnTest, AMissingBodySetIsTheNamedCheck)
{
    // No text is loaded here, so the BodySet lookup fails. The being must exist all the same: the
    // failed check is reported without stopping the pawn's set-up.
    GIsPlayInEditorWorld = true;
    AARVOfflineGamePawn* pawn = Spawn();
    ASSERT_NE(GameBeing::find(pawn->EntityID), nullptr);
    // The check is compared as literal text, spaces included, so rewording the checked expression
    // in the pawn's code breaks this test.
    EXPECT_EQ(mChecks.Checks(), std::vector<std::string>{
                                    "GConfig->GetString( TEXT(\"ARVGame.OfflinePlayer\"), TEXT(\"BodySet\"), bodySet, GEditorIni )"});
}

TEST_F(OfflinePawnTest, SetupScaleformGCShutsTheExternalWindowsDownOnlyWhenOff)
{
    ARVExternalWindowManager& windows = ARVExternalWindowManager::GetInstance();
    windows.initialise();
    auto* client = ConstructObject<UARVViewportClient>();
    bool result = false;
    // The return value tells whether the native was found under this name, while result receives
    // its answer. It starts false so that true must come from the call.
    ASSERT_TRUE(client->CallNative(L"intUARVViewportClientexecSetupScaleformGC", result));
    EXPECT_TRUE(result);
    ASSERT_NE(windows.getFlashEngine(), nullptr) << "collection on: the windows stay";
    EXPECT_TRUE(windows.getFlashEngine()->GetGarbageCollection());

    // The same set-up with the flag off takes the other branch, which shuts the window manager
    // down and leaves no Flash engine.
    client->bScaleformGC = false;
    EXPECT_TRUE(client->SetupScaleformGC());
    EXPECT_FALSE(windows.isInitialised());
    EXPECT_EQ(windows.getFlashEngine(), nullptr);
    EXPECT_TRUE(client->SetupScaleformGC()) << "a second shutdown finds nothing to do";
}
