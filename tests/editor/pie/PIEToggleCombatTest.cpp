// The editor's combat switch during play: the target being's combat state
// (or the player's without a target), and the animation sets that follow it.
#include "ManagerTestSupport.h"

#include "events/CommandEvents.h"
#include "editor/pie/PIEHomelessHandlers.h"
#include "entities/GameBeing.h"
#include "player/AARVGamePawn.h"
#include "player/appearance/BodySet.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPlayer.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
    constexpr EntityID PlayerId = 3201;
    constexpr EntityID TargetId = 3202;

    // An engine that does nothing on Tick. It is there to carry the list of players through which
    // the local player's pawn is found.
    struct FPlayEngine final : UEngine
    {
        void Tick(float) override {}
    };

    class PIEToggleCombatTest : public EntityTest::ManagerTest
    {
    protected:
        void SetUp() override
        {
            // The base goes first, because the level and the beings created below come from it.
            ManagerTest::SetUp();
            // Both globals are swapped for the test's values and their old ones kept, for TearDown
            // to put back.
            mWasPlaying = std::exchange(GIsPlayInEditorWorld, true);
            mOldEngine = std::exchange(GEngine, &mEngine);
            mPlayer = dynamic_cast<GameBeing*>(enterAndCreate(PlayerId, "ARVBeing"));
            mTarget = dynamic_cast<GameBeing*>(enterAndCreate(TargetId, "ARVBeing"));
            // A failed cast gives null. The assertion then ends the setup before the being is
            // used, and the test body does not run.
            ASSERT_NE(mPlayer, nullptr);
            ASSERT_NE(mTarget, nullptr);
            mPlayerPawn = dressedPawn(*mPlayer, PlayerId);
            mTargetPawn = dressedPawn(*mTarget, TargetId);
            mLocal = ConstructObject<ULocalPlayer>(ULocalPlayer::StaticClass());
            mLocal->Actor = mLevel->SpawnActor<APlayerController>();
            // The player is reached as engine, local player, controller, pawn. Replacing this last
            // link is how a test puts the user in a different pawn.
            mLocal->Actor->Pawn = mPlayerPawn;
            mEngine.GamePlayers.push_back(mLocal);
        }
        void TearDown() override
        {
            mEngine.GamePlayers.clear();
            // The engine is a member of the fixture, so the global must stop pointing to it before
            // the fixture is destroyed.
            GEngine = mOldEngine;
            GIsPlayInEditorWorld = mWasPlaying;
            ManagerTest::TearDown();
        }
        // Spawns a pawn with the mesh and body set that the animation sets need, and ties it to
        // its being both ways: the pawn carries the entity's id and the being holds the pawn.
        AARVGamePawn* dressedPawn(GameBeing& aBeing, EntityID aId)
        {
            auto* pawn = mLevel->SpawnActor<AARVGamePawn>(NAME_None, FVector(), FRotator(), nullptr, true);
            pawn->Mesh = ConstructObject<USkeletalMeshComponent>(USkeletalMeshComponent::StaticClass(), pawn);
            pawn->AttachComponent(pawn->Mesh);
            pawn->BodySet = ConstructObject<UBodySet>(UBodySet::StaticClass());
            pawn->EntityID = aId;
            aBeing.setPawn(pawn);
            return pawn;
        }
        static void toggle()
        {
            const Event_Editor_ToggleCombat event;
            // The handler is called directly, so these tests do not depend on its being connected
            // to the event hub.
            PIEHomelessHandlers::GetInstance().onToggleCombat(&event, nullptr);
        }
        static bool inCombat(const GameBeing& aBeing)
        {
            // Combat is a single bit of the state field; the other bits do not matter here.
            return (aBeing.getStateField() & GameBeing::StateAnimSetSelector) != 0;
        }

        FPlayEngine mEngine;
        UEngine* mOldEngine = nullptr;
        bool mWasPlaying = false;
        ULocalPlayer* mLocal = nullptr;
        GameBeing* mPlayer = nullptr;
        GameBeing* mTarget = nullptr;
        AARVGamePawn* mPlayerPawn = nullptr;
        AARVGamePawn* mTargetPawn = nullptr;
    };
}

TEST_F(PIEToggleCombatTest, TheSwitchFlipsTheTargetsCombatStateAndAnimSetsAndTwiceRestoresThem)
{
    mPlayer->setTargetWatch(TargetId);
    // Without this check a target that was not set would send the switch to the player, and the
    // failures below would mislead.
    ASSERT_EQ(mPlayer->getTargetId(), TargetId);
    toggle();
    EXPECT_TRUE(inCombat(*mTarget));
    EXPECT_FALSE(inCombat(*mPlayer));
    // The pawn's selector follows the being's state: 1 in combat and 2 out of it.
    EXPECT_EQ(mTargetPawn->BodyStateSelector, 1);
    toggle();
    EXPECT_FALSE(inCombat(*mTarget));
    EXPECT_EQ(mTargetPawn->BodyStateSelector, 2);
}

TEST_F(PIEToggleCombatTest, WithoutATargetThePlayerSwitchesAndWithoutAGamePawnNothingDoes)
{
    // No target is set in this test, so the switch falls to the player's own being.
    toggle();
    EXPECT_TRUE(inCombat(*mPlayer));
    EXPECT_EQ(mPlayerPawn->BodyStateSelector, 1);
    // The being keeps its own game pawn; just the controller's pawn changes. The player is still
    // in combat from the first switch, so a second one that took effect would clear the state.
    mLocal->Actor->Pawn = mLevel->SpawnActor<APawn>();
    toggle();
    EXPECT_TRUE(inCombat(*mPlayer)) << "a plain pawn is no game pawn";
}
