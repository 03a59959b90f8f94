// The program's side of the client's own commands: what ghost and fly mode
// change on the pawn and its controller, the cover display and links and
// the Flash test window.
#include "launch/CommandWorldActions.h"

#include "platform/engine/UnController.h"
#include "platform/engine/UnObject.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnWorld.h"
#include "ui/ExternalWindowManager.h"
#include "world/ARVCoverNodeComponent.h"
#include "world/ARVSpecCoverNode.h"
#include "world/CoverSpace.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

// Each row of the table runs one switch on a fresh pawn and controller, so no row inherits what an
// earlier one set. The table holds both modes in both directions because ghost and fly differ in
// collision and in the two pending flags, while they share physics and controller state.
TEST(CommandWorldActions, GhostAndFlyModeSetTheCollisionMovementFlagsPhysicsAndState)
{
    struct Case
    {
        bool mFly;
        bool mOn;
        bool mCollideActors;
        bool mCollideWorld;
        // Expected PAWN_IgnoreServerMovePending after the call; mSecondFlag is the same for
        // PAWN_ServerMovePending.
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
        // Starts false, so the three rows that expect true pass only if the call sets it.
        pawn->bCollideWorld = false;
        // Switching on starts with both pending flags clear and switching off with both set, so
        // that a change shows. Ghost off, for example, starts with both and must end with
        // PAWN_ServerMovePending alone, whereas fly off must clear the two of them. PAWN_CanMove
        // is set in each case to prove that unrelated bits are left as they were.
        pawn->PawnFlags = PAWN_CanMove | (c.mOn ? 0u : PAWN_IgnoreServerMovePending | PAWN_ServerMovePending);
        CommandWorldActions::applyMovementMode(*pawn, c.mFly, c.mOn);
        EXPECT_EQ(pawn->bCollideActors, c.mCollideActors);
        EXPECT_EQ(pawn->bCollideWorld, c.mCollideWorld);
        EXPECT_EQ((pawn->PawnFlags & PAWN_IgnoreServerMovePending) != 0, c.mFirstFlag);
        EXPECT_EQ((pawn->PawnFlags & PAWN_ServerMovePending) != 0, c.mSecondFlag);
        EXPECT_NE(pawn->PawnFlags & PAWN_CanMove, 0u) << "other flags stay";
        EXPECT_EQ(pawn->Physics, c.mPhysics);
        // The state belongs to the controller, not to the pawn that was passed in, so the call has
        // to reach it through pawn->Controller.
        EXPECT_EQ(controller->GetStateName(), FName(c.mState));
    }
}

TEST(CommandWorldActions, TheCoverDisplayShowsAndHidesTheCoverNodesOfTheWorld)
{
    UWorld* world = ConstructObject<UWorld>();
    // Rooted so that a garbage collection cannot free the world while GWorld points at it;
    // RemoveFromRoot at the end undoes this.
    world->AddToRoot();
    UWorld* before = GWorld;
    // showCover takes no world as argument, so the test's own becomes the global one here and the
    // earlier one is put back at the end.
    GWorld = world;
    auto* node = world->SpawnActor<AARVSpecCoverNode>();
    ASSERT_NE(node, nullptr);
    // A cover node refers to its component twice, by its own field and through the attached
    // components, so the test sets up both.
    node->CoverNodeComponent = ConstructObject<UARVCoverNodeComponent>(UARVCoverNodeComponent::StaticClass(), node);
    node->AttachComponent(node->CoverNodeComponent);
    auto* rock = world->SpawnActor<AStaticMeshActor>();
    auto* onRock = ConstructObject<UARVCoverNodeComponent>(UARVCoverNodeComponent::StaticClass(), rock);
    rock->AttachComponent(onRock);
    // A plain actor carrying the same kind of component: the kind of the actor, not that of the
    // component, decides what takes part.
    auto* other = world->SpawnActor<AActor>();
    auto* stray = ConstructObject<UARVCoverNodeComponent>(UARVCoverNodeComponent::StaticClass(), other);
    other->AttachComponent(stray);
    const bool strayHidden = stray->HiddenGame;
    CommandWorldActions actions;
    // Showing comes before hiding, so the second pass has to reverse what the first one did.
    for (const bool on : {true, false})
    {
        SCOPED_TRACE(on);
        actions.showCover(on);
        EXPECT_EQ(node->bHidden, !on);
        EXPECT_EQ(node->CoverNodeComponent->HiddenGame, !on);
        EXPECT_EQ(onRock->HiddenGame, !on);
    }
    actions.showCover(!strayHidden);
    EXPECT_EQ(stray->HiddenGame, strayHidden) << "only cover nodes and static meshes take part";
    EXPECT_FALSE(other->bHidden);
    GWorld = before;
    world->RemoveFromRoot();
}

TEST(CommandWorldActions, TheFlashTestWindowLoadsAndUnloadsAMovieInTheWindowsModule)
{
    ARVExternalWindowManager& windows = ARVExternalWindowManager::GetInstance();
    windows.initialise();
    // The window manager is shared by the whole process, so its movie folder is remembered here
    // and restored before the shutdown.
    const std::string folder = windows.getMovieFolder();
    windows.setMovieFolder(std::string(ARV_CONTENT_DIR) + "/ui/Movies");
    CommandWorldActions actions;
    actions.debugFlash(L"FlashTest", L"Minigame.arvmovie");
    // The cast gives null both when no module has this name and when it is of another kind, so the
    // one assertion below covers both.
    auto* module = dynamic_cast<FlashExternalWindowModule*>(windows.findModule(L"FlashTest"));
    ASSERT_NE(module, nullptr) << "the window keeps the module the command made";
    EXPECT_NE(module->getMovie(), nullptr);
    // Unloading drops the movie but keeps the module: the lookup must return the same pointer as
    // before.
    actions.debugFlash(L"FlashTest", L"");
    EXPECT_EQ(windows.findModule(L"FlashTest"), module);
    EXPECT_EQ(module->getMovie(), nullptr) << "an empty name unloads it";
    // This name would climb out of the movie folder. The movie is already unloaded at this point,
    // so a null movie afterwards means that nothing was opened.
    actions.debugFlash(L"FlashTest", L"../Outside.arvmovie");
    EXPECT_EQ(module->getMovie(), nullptr) << "a refused name opens nothing";
    windows.setMovieFolder(folder);
    windows.shutdown();
}

// The streaming list gets four entries: index 0 is loaded and has a tree, index 1 is not loaded,
// index 2 is loaded without a tree, and the last is null. The command must pass over the latter
// three and return just the chunk of index 0.
TEST(CommandWorldActions, TheClientsCoverLinksAreRebuiltForEveryLoadedLevelWithATree)
{
    UWorld* world = ConstructObject<UWorld>();
    world->AddToRoot();
    UWorld* before = GWorld;
    GWorld = world;
    CoverSpace& space = CoverSpace::GetInstance().getSpace();
    std::vector<std::int32_t> withTrees;
    for (int index = 0; index < 3; ++index)
    {
        auto* streaming = ConstructObject<ULevelStreaming>(ULevelStreaming::StaticClass(), world);
        world->StreamingLevels.push_back(streaming);
        if (index == 1)
            continue; // not loaded
        streaming->LoadedLevel = ConstructObject<ULevel>(ULevel::StaticClass(), world);
        if (index == 2)
            continue; // loaded, without a tree
        // The object index of the loaded level is its chunk number in the cover space, and the
        // command reports rebuilt levels by that number.
        const std::int32_t chunk = streaming->LoadedLevel->GetIndex();
        for (const float x : {0.0f, 1.0f})
            space.addNode(chunk, std::make_unique<DRX::CoverNode>(FVector(x, 0.0f, 0.0f), 0.0f, 1.0f, 0));
        // Builds the chunk from the nodes added above, so it has to follow them.
        space.buildChunk(chunk, CoverSpaceParams{});
        withTrees.push_back(chunk);
    }
    world->StreamingLevels.push_back(nullptr);
    CommandWorldActions actions;
    EXPECT_EQ(actions.regenerateCoverLinks(0.5f, 6, 12.5f), withTrees);
    // The cover space is a singleton and would carry this chunk into later tests.
    for (const std::int32_t chunk : withTrees)
        space.removeChunk(chunk);
    world->StreamingLevels.clear();
    GWorld = before;
    world->RemoveFromRoot();
}
