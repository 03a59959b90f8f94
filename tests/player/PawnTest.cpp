// The game pawn: the velocity step in units of the server's update interval,
// the view rotation under mouse look, the local-player test and the being's
// slots; the viewport client's natives; the line-of-sight display.
#include "ManagerTestSupport.h"

#include "entities/GameBeing.h"
#include "entities/localplayer/ARVDebugActors.h"
#include "net/UBWNetDriver.h"
#include "player/AARVCamera_Player.h"
#include "player/AARVController_Player.h"
#include "player/AARVGameInfo.h"
#include "platform/engine/UnNatives.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnWorldRenderer.h"
#include "player/AARVGamePawn.h"
#include "player/UARVViewportClient.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Steps, turns and queries a game pawn that the fixture spawns afresh for every test, then
    // checks the fields or return values left behind. The movement tests write velocity,
    // acceleration and location straight into the pawn and call its step functions, so no world
    // tick is involved. The view tests add a possessing controller, and the drawing tests use a
    // line-of-sight actor in the same world instead of the pawn. Some tests replace process-wide
    // or world state (the net driver, the entity services, the editor flags) and must put it back
    // before they end.
    class PawnTest : public EntityTest::WorldTest
    {
    protected:
        void SetUp() override
        {
            WorldTest::SetUp();
            mPawn = mLevel->SpawnActor<AARVGamePawn>();
        }

        AARVGamePawn* mPawn = nullptr;
    };

    // Compares each axis on its own with a tolerance of 0.01. A failure is reported at these lines
    // and not at the caller, which is why callers wrap it in SCOPED_TRACE where several cases
    // share it.
    void ExpectVector(const FVector& aActual, const FVector& aExpected)
    {
        EXPECT_NEAR(aActual.X, aExpected.X, 0.01f);
        EXPECT_NEAR(aActual.Y, aExpected.Y, 0.01f);
        EXPECT_NEAR(aActual.Z, aExpected.Z, 0.01f);
    }
}

TEST_F(PawnTest, TheStepFactorComesFromTheWorldsGameDriver)
{
    // The fixture's own driver is still in place here, and the delta of 0.25 plays no part in the
    // result: a driver of another class gives 0.
    EXPECT_EQ(AARVGamePawn::ServerStepFactor(0.25f), 0.0f) << "the world's driver is not the game's";
    UNetDriver* previous = mWorld->NetDriver;
    auto* driver = ConstructObject<UBWNetDriver>();
    mWorld->NetDriver = driver;
    // Makes sure the factor of 1 below comes from a driver that does have a server connection, and
    // not from a missing one.
    ASSERT_NE(driver->GetServerConnection(), nullptr);
    EXPECT_EQ(AARVGamePawn::ServerStepFactor(0.25f), 1.0f) << "no server tick interval yet";
    mWorld->NetDriver = previous;
}

TEST_F(PawnTest, TheVelocityTurnsByTheServerFactorAndIsCutToTheSpeed)
{
    // v - (v - d|v|) f, then + d s, cut to s (here 200).
    const float cut1 = 200.0f / std::sqrt(100.0f * 100.0f + 200.0f * 200.0f); // (100, 200)
    const float cut2 = 200.0f / std::sqrt(50.0f * 50.0f + 250.0f * 250.0f);   // (50, 250)
    struct Case
    {
        const char* mName;
        FVector mAccelDir;
        float mFactor;
        bool mBrake;
        FVector mExpected;
    };
    // Traced for factor 0.5: the velocity (100, 0) and the wanted (0, 100) meet at (50, 50),
    // adding 200 along Y gives (50, 250), and that length of about 255 is scaled down to 200,
    // leaving about (39, 196). In the last row the formula alone would leave 50 along X, so the
    // zero shows the brake at work.
    const Case cases[] = {
        {"factor 0 (no game driver): the direction is kept", {0, 1, 0}, 0.0f, false, {100 * cut1, 200 * cut1, 0}},
        {"factor 0.5 turns half way", {0, 1, 0}, 0.5f, false, {50 * cut2, 250 * cut2, 0}},
        {"factor 1 turns all the way", {0, 1, 0}, 1.0f, false, {0, 200, 0}},
        {"no input with the brake stops", {0, 0, 0}, 0.5f, true, {0, 0, 0}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.mName);
        // The step writes its result into Velocity, so each case has to start again from 100 along
        // X.
        mPawn->Velocity = FVector(100.0f, 0.0f, 0.0f);
        mPawn->Acceleration = test.mAccelDir * 200.0f;
        FVector direction = test.mAccelDir;
        mPawn->StepVelocity(direction, test.mFactor, 200.0f, test.mBrake, false);
        ExpectVector(mPawn->Velocity, test.mExpected);
        // A finished step also leaves its result in SavedVelocity, the value that a held velocity
        // is taken from below.
        ExpectVector(mPawn->SavedVelocity, mPawn->Velocity);
    }

    // The last case above left Velocity at zero, so (1, 2, 3) can only come from SavedVelocity; a
    // normal step along X at speed 200 would give something else.
    mPawn->bHoldVelocity = true;
    mPawn->SavedVelocity = FVector(1.0f, 2.0f, 3.0f);
    FVector direction(1.0f, 0.0f, 0.0f);
    mPawn->CalcVelocity(direction, 0.1f, 200.0f, 0.0f, false, false, false);
    EXPECT_EQ(mPawn->Velocity, FVector(1.0f, 2.0f, 3.0f)) << "held velocity";
}

TEST_F(PawnTest, APreciseDestinationWithFactorZeroLeavesTheVelocity)
{
    auto* controller = mLevel->SpawnActor<AARVController_Player>();
    controller->Possess(mPawn);
    controller->bPreciseDestination = true;
    controller->Destination = FVector(500.0f, 0.0f, 0.0f);
    mPawn->Velocity = FVector(10.0f, 0.0f, 0.0f);
    FVector direction;
    // With a factor of 0 there is no interval to spread the remaining way over, so the old
    // velocity of 10 stays, although the destination is 500 away.
    mPawn->StepVelocity(direction, 0.0f, 200.0f, false, false);
    ExpectVector(mPawn->Velocity, {10.0f, 0.0f, 0.0f});
    // The way of 500 over a factor of 2 gives 250, and the speed of 1000 is high enough not to cut
    // it.
    mPawn->StepVelocity(direction, 2.0f, 1000.0f, false, false);
    SCOPED_TRACE("the way over the factor");
    ExpectVector(mPawn->Velocity, {250.0f, 0.0f, 0.0f});

    // Putting the pawn exactly on the destination leaves no way to go: the step clears the
    // controller's flag and the pawn stops.
    mPawn->Location = FVector(500.0f, 0.0f, 0.0f);
    mPawn->StepVelocity(direction, 1.0f, 200.0f, true, false);
    EXPECT_FALSE(controller->bPreciseDestination) << "reached";
    ExpectVector(mPawn->Velocity, {0.0f, 0.0f, 0.0f});
    controller->DisconnectEvents();
}

TEST_F(PawnTest, MouseLookViewsAlongTheCameraOnlyWhileStanding)
{
    auto* controller = mLevel->SpawnActor<AARVController_Player>();
    controller->PostBeginPlay();
    controller->Possess(mPawn);
    // Controller, pawn and camera get three different yaws, so the yaw that comes back tells which
    // of them was the source.
    controller->Rotation = FRotator{0, 111, 0};
    mPawn->Rotation = FRotator{0, 222, 0};
    controller->GetPlayerCamera()->CameraRotation = FRotator{-100, 333, 0};
    FRotator view;
    mPawn->GetViewRotation(view);
    EXPECT_EQ(view.Yaw, 111) << "without mouse look: the controller's";
    controller->bMouseLook = true;
    // Any actor will do as the base; the view only depends on there being one.
    mPawn->Base = mLevel->SpawnActor<AARVGameInfo>();
    mPawn->GetViewRotation(view);
    EXPECT_EQ(view.Yaw, 333);
    mPawn->Base = nullptr;
    mPawn->GetViewRotation(view);
    EXPECT_EQ(view.Yaw, 222) << "standing on nothing: the pawn's own";
    controller->DisconnectEvents();
}

TEST_F(PawnTest, OnlyTheControlledEntitysPawnIsTheLocalPlayer)
{
    // Overrides only the controlled entity's id; the other services keep the base class's
    // behaviour.
    struct Services final : GameEntityServices
    {
        std::int32_t getControlledEntityId() const override { return 77; }
    } services;
    GameEntityServices* previous = &GameEntityServices::Get();
    EXPECT_FALSE(mPawn->IsControlledEntity()) << "nobody controls anything";
    GameEntityServices::Install(&services);
    mPawn->EntityID = 77;
    EXPECT_TRUE(mPawn->IsControlledEntity());
    mPawn->EntityID = 78;
    EXPECT_FALSE(mPawn->IsControlledEntity());
    // The services object is a local of this test, so the previous one has to be installed again
    // before it goes out of scope.
    GameEntityServices::Install(previous);
}

TEST_F(PawnTest, TheWatchSlotsHoldGamePawnsOnly)
{
    auto* other = mLevel->SpawnActor<AARVGamePawn>();
    mPawn->setWatchedPawn(BeingPawn::WatchSlot::Target, other);
    // The ScriptTarget slot is stored in WatchedPawn. A pawn that fails the cast to a game pawn
    // leaves it null.
    mPawn->setWatchedPawn(BeingPawn::WatchSlot::ScriptTarget, SpawnPawn());
    EXPECT_EQ(mPawn->TargetPawn, other);
    EXPECT_EQ(mPawn->WatchedPawn, nullptr) << "an engine pawn is no game pawn";
    EXPECT_EQ(AARVGamePawn::Cast(other), other);
    EXPECT_EQ(AARVGamePawn::Cast(nullptr), nullptr);
    EXPECT_NE(AARVGamePawn::Cast(mLevel->SpawnActor<AARVOfflineGamePawn>()), nullptr) << "subclasses cast";
}

TEST_F(PawnTest, TheViewportClientAllowsTheConsoleOnlyInPlayInEditor)
{
    auto* client = ConstructObject<UARVViewportClient>();
    // Starts as true, so the false expected below proves that the native wrote its answer. The
    // return value of CallNative is separate and says whether the name was found.
    bool result = true;
    ASSERT_TRUE(client->CallNative(L"intUARVViewportClientexecShouldAllowConsole", result));
    EXPECT_FALSE(result) << "the game client";
    GIsEditor = true;
    client->CallNative(L"intUARVViewportClientexecShouldAllowConsole", result);
    EXPECT_FALSE(result) << "the editor outside play";
    GIsPlayInEditorWorld = true;
    client->CallNative(L"intUARVViewportClientexecShouldAllowConsole", result);
    EXPECT_TRUE(result);
    // Both flags are globals that later tests would see. Nothing between setting and clearing them
    // can leave the test early, as EXPECT carries on after a failure.
    GIsEditor = false;
    GIsPlayInEditorWorld = false;
    EXPECT_FALSE(client->CallNative(L"intUARVViewportClientexecshouldallowconsole", result)) << "names match exactly";
    EXPECT_FALSE(UARVViewportClient::IsNative(L"")) << "the end marker is no native";
    EXPECT_EQ(appFindNative(L""), nullptr);
}

// Regression: the component drew nothing, for the renderer asks components for their dynamic lines and it had none.
TEST_F(PawnTest, TheWorldRendererDrawsTheLineOfSightAndCullsItOutOfView)
{
    auto* actor = mLevel->SpawnActor<AARVLOSActor>();
    actor->setLOS(FVector(1000.0f, 0.0f, 100.0f), FVector(1000.0f, 500.0f, 100.0f), false);
    FSceneViewInit init;
    // The view is level with the line and looks along X, so the start lies straight ahead at 1000
    // and the end about 27 degrees to the side.
    init.ViewLocation = FVector(0.0f, 0.0f, 100.0f);
    FWorldDrawList list;
    BuildWorldDrawList(*mWorld, FSceneView(init), list);
    ASSERT_EQ(list.Lines.size(), 1u);
    ExpectVector(list.Lines[0].Start, {1000.0f, 0.0f, 100.0f});
    ExpectVector(list.Lines[0].End, {1000.0f, 500.0f, 100.0f});
    EXPECT_EQ(list.Lines[0].Color, (FLinearColor{1.0f, 0.0f, 0.0f, 1.0f})) << "blocked: opaque red";
    actor->setLOS(FVector(1000.0f, 0.0f, 100.0f), FVector(1000.0f, 500.0f, 100.0f), true);
    // The same list is used again and still holds one line, so a build replaces the earlier
    // contents and does not add to them.
    BuildWorldDrawList(*mWorld, FSceneView(init), list);
    ASSERT_EQ(list.Lines.size(), 1u);
    EXPECT_EQ(list.Lines[0].Color, (FLinearColor{0.0f, 1.0f, 0.0f, 1.0f})) << "clear: opaque green";
    // Looking the other way, its bounds are out of view.
    init.ViewRotation = FRotator{0, 32768, 0};
    BuildWorldDrawList(*mWorld, FSceneView(init), list);
    // A half turn (32768 of 65536 units) puts the line behind the view. It must be missing from
    // the lines and counted as culled, which tells culling apart from a component that offers no
    // line.
    EXPECT_TRUE(list.Lines.empty());
    EXPECT_EQ(list.Culled, 1);
}

TEST_F(PawnTest, TheLineOfSightIsGreenWhenClearRedWhenBlockedAndNeverCulled)
{
    auto* actor = mLevel->SpawnActor<AARVLOSActor>();
    // Start and end are the same point, so the box checked below consists of nothing but the
    // margin of 5 units on each side.
    actor->setLOS(FVector(1000.0f, 2000.0f, 300.0f), FVector(1000.0f, 2000.0f, 300.0f), true);
    ASSERT_NE(actor->LOSComponent, nullptr);
    const auto bounds = actor->LOSComponent->UpdateBounds();
    ExpectVector(bounds.Min, {995.0f, 1995.0f, 295.0f});
    ExpectVector(bounds.Max, {1005.0f, 2005.0f, 305.0f});
    auto lines = actor->LOSComponent->CreateSceneProxy();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(std::vector<int>(lines[0].Color, lines[0].Color + 4), (std::vector<int>{0, 255, 0, 255}));

    actor->setLOS(FVector(0.0f, 0.0f, 0.0f), FVector(3000.0f, -400.0f, 50.0f), false);
    lines = actor->LOSComponent->CreateSceneProxy();
    ASSERT_EQ(lines.size(), 1u);
    ExpectVector(lines[0].End, {3000.0f, -400.0f, 50.0f});
    EXPECT_EQ(std::vector<int>(lines[0].Color, lines[0].Color + 4), (std::vector<int>{255, 0, 0, 255}));
    // Y runs from 0 down to -400, so the bounds must sort each axis before adding the margin: -400
    // - 5 = -405 is the minimum and 0 + 5 = 5 the maximum.
    const auto far = actor->LOSComponent->UpdateBounds();
    ExpectVector(far.Max, {3005.0f, 5.0f, 55.0f});
    ExpectVector(far.Min, {-5.0f, -405.0f, -5.0f});

    // The actor is only the Outer of this component. It was never attached as the actor's own, so
    // it finds no line to draw.
    auto* loose = ConstructObject<UARVLOSRenderingComponent>(UARVLOSRenderingComponent::StaticClass(), actor);
    EXPECT_TRUE(loose->CreateSceneProxy().empty()) << "no line-of-sight owner: nothing drawn";
}
