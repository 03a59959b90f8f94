// The program's side of ghost and fly mode: what each changes on the pawn
// and its controller.
#include "launch/CommandWorldActions.h"

#include "platform/engine/UnController.h"
#include "platform/engine/UnObject.h"
#include "platform/engine/UnPawn.h"

#include <gtest/gtest.h>

TEST(CommandWorldActions, GhostAndFlyModeSetTheCollisionMovementFlagsPhysicsAndState)
{
    struct Case
    {
        bool mFly;
        bool mOn;
        bool mCollideActors;
        bool mCollideWorld;
        bool mFirstFlag;
        bool mSecondFlag;
        std::uint8_t mPhysics;
        const wchar_t* mState;
    };
    const Case cases[] = {
        {false, true, false, false, true, false, PHYS_Flying, L"PlayerFlying"},
        {false, false, true, true, false, true, PHYS_Falling, L"PlayerWalking"},
        {true, true, false, true, true, true, PHYS_Flying, L"PlayerFlying"},
        {true, false, true, true, false, false, PHYS_Falling, L"PlayerWalking"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.mFly ? "fly " : "ghost ") + (c.mOn ? "on" : "off"));
        APawn* pawn = ConstructObject<APawn>();
        AController* controller = ConstructObject<AController>();
        ASSERT_NE(pawn, nullptr);
        pawn->Controller = controller;
        // Fly on keeps what collision with beings it had: start from none.
        pawn->bCollideActors = false;
        pawn->bCollideWorld = false;
        pawn->PawnFlags = PAWN_CanMove | (c.mOn ? 0u : PAWN_IgnoreServerMovePending | PAWN_ServerMovePending);
        CommandWorldActions::applyMovementMode(*pawn, c.mFly, c.mOn);
        EXPECT_EQ(pawn->bCollideActors, c.mCollideActors);
        EXPECT_EQ(pawn->bCollideWorld, c.mCollideWorld);
        EXPECT_EQ((pawn->PawnFlags & PAWN_IgnoreServerMovePending) != 0, c.mFirstFlag);
        EXPECT_EQ((pawn->PawnFlags & PAWN_ServerMovePending) != 0, c.mSecondFlag);
        EXPECT_NE(pawn->PawnFlags & PAWN_CanMove, 0u) << "other flags stay";
        EXPECT_EQ(pawn->Physics, c.mPhysics);
        EXPECT_EQ(controller->GetStateName(), FName(c.mState));
    }
}
