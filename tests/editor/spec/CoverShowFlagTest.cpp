// The level viewport's cover-node show flag on a scratch editor world with
// the content's cover mesh: what it hides, where, and what the editor's view
// then draws.
#include "editor/spec/CoverShowFlag.h"
#include "editor/spec/SpecEditor.h"
#include "tests/editor/EditorTestSupport.h"

#include "editor/EditorCommandIds.h"
#include "platform/editor/UnEdViewportClient.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorldRenderer.h"
#include "world/ARVCoverNodeComponent.h"
#include "world/ARVSpecCoverNode.h"

namespace
{
    // Two cover nodes stand in the world, one in its own actor and one attached to an ordinary
    // mesh actor, so the tests notice if hiding reaches only one of the two kinds.
    class CoverShowFlagTest : public EditorTest::EditorFixture
    {
    protected:
        void SetUp() override
        {
            EditorFixture::SetUp();
            RegisterCoverClasses();
            RegisterSpecEditor(mRegistry);
            // The cover mesh and its materials come from the content.
            FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
            // A process-wide global, kept so that TearDown can hand it back to the tests that
            // follow. One test below clears it on purpose.
            mWasEditor = GIsEditor;
            GIsEditor = true;
            mNode = GWorld->SpawnActor<AARVSpecCoverNode>(NAME_None, FVector{500, 0, 0});
            mRock = GWorld->SpawnActor<AStaticMeshActor>(NAME_None, FVector{500, 300, 0});
            mRockNode = ConstructObject<UARVCoverNodeComponent>(UARVCoverNodeComponent::StaticClass(), mRock);
            mRock->AttachComponent(mRockNode);
            // Gives the rock's component the cover mesh that CoverRecordsDrawn later recognises by
            // its render data.
            mRockNode->setCoverMesh();
        }
        void TearDown() override
        {
            GIsEditor = mWasEditor;
            EditorFixture::TearDown();
        }

        // Answers from the placed actor's bHidden, and on the way checks that both components'
        // editor state agrees with it. HiddenGame must be true throughout, whichever way the
        // editor's flag stands.
        bool NodesHidden() const
        {
            EXPECT_EQ(mNode->bHidden, mNode->CoverNodeComponent->HiddenEditor);
            EXPECT_EQ(mNode->bHidden, mRockNode->HiddenEditor);
            EXPECT_TRUE(mNode->CoverNodeComponent->HiddenGame && mRockNode->HiddenGame) << "the game's state stays";
            return mNode->bHidden;
        }

        // Draw records of the cover mesh in a view from the origin along X.
        std::size_t CoverRecordsDrawn() const
        {
            FWorldDrawList list;
            FSceneViewInit init;
            BuildWorldDrawList(*GWorld, FSceneView(init), list);
            std::size_t drawn = 0;
            // Matched by the address of the render data. A placed node and the rock's node that
            // use the same mesh both count, and other meshes do not.
            for (const FWorldDrawRecord& record : list.Records)
                drawn += record.Mesh == mRockNode->StaticMesh->RenderData ? 1 : 0;
            return drawn;
        }

        // Plain pointers to objects of the fixture's world, not to be used after its TearDown.
        AARVSpecCoverNode* mNode = nullptr;
        AStaticMeshActor* mRock = nullptr;
        UARVCoverNodeComponent* mRockNode = nullptr;
        bool mWasEditor = false;
    };
}

TEST_F(CoverShowFlagTest, TogglingTwiceLeavesTheFlagAndTheNodesAsTheyWere)
{
    // Every bit starts set, so the comparison also shows that the toggle touches no bit but its
    // own: all ones, then all ones without SHOW_CoverNodes, then all ones again.
    std::uint64_t flags = ~std::uint64_t{0};
    OnToggleCoverNodeShowFlag(flags, *GWorld);
    EXPECT_EQ(flags, ~SHOW_CoverNodes);
    EXPECT_TRUE(NodesHidden());
    OnToggleCoverNodeShowFlag(flags, *GWorld);
    EXPECT_EQ(flags, ~std::uint64_t{0});
    EXPECT_FALSE(NodesHidden());
}

// Each toggle flips the flag it is given and then applies the result to the whole world. Here
// first goes clear and hides, second goes clear and hides again, then first goes set and shows the
// nodes although second is still clear.
TEST_F(CoverShowFlagTest, TheHidingIsGlobalAndEachToggleReadsItsOwnViewportsFlag)
{
    std::uint64_t first = SHOW_CoverNodes;
    std::uint64_t second = SHOW_CoverNodes;
    OnToggleCoverNodeShowFlag(first, *GWorld);
    EXPECT_TRUE(NodesHidden());
    EXPECT_EQ(second, SHOW_CoverNodes) << "the other viewport's flag still reads set";
    OnToggleCoverNodeShowFlag(second, *GWorld);
    EXPECT_TRUE(NodesHidden()) << "hidden from the second viewport's flag, now clear";
    OnToggleCoverNodeShowFlag(first, *GWorld);
    EXPECT_FALSE(NodesHidden());
}

// A cover node's component was hidden in the game and so never drawn in the editor's view either.
TEST_F(CoverShowFlagTest, TheEditorsViewDrawsCoverNodesUntilTheFlagHidesThemAndTheGameNever)
{
    // Asserted rather than expected, because CoverRecordsDrawn reads through both pointers.
    ASSERT_NE(mRockNode->StaticMesh, nullptr);
    ASSERT_NE(mRockNode->StaticMesh->RenderData, nullptr);
    EXPECT_EQ(CoverRecordsDrawn(), 2u) << "the placed cover node and the rock's";
    // Sets the nodes' state directly, without any viewport's flag.
    SetCoverNodesHidden(*GWorld, true);
    EXPECT_EQ(CoverRecordsDrawn(), 0u);
    SetCoverNodesHidden(*GWorld, false);
    // The nodes are shown again by now, so the zero that follows comes from the play state alone.
    // TearDown does not restore this global, so it is cleared by hand, and the check between is an
    // EXPECT that lets the test go on to do it.
    GIsPlayInEditorWorld = true;
    EXPECT_EQ(CoverRecordsDrawn(), 0u) << "a play world is the game's view";
    GIsPlayInEditorWorld = false;
    // Left false at the end; TearDown puts the saved value back.
    GIsEditor = false;
    EXPECT_EQ(CoverRecordsDrawn(), 0u) << "the game";
}

TEST_F(CoverShowFlagTest, TheViewMenuItemTogglesTheLevelViewportsFlag)
{
    EXPECT_FALSE(mRegistry.Commands.GetState(IDM_COVER_NODE_SHOW_FLAG, *mEditor).Enabled) << "no viewport yet";
    FViewportSettings settings;
    FViewport* viewport = FViewport::Open(settings);
    FEditorViewportClient client(*mEditor);
    // The menu item's checked state follows this client's ShowFlags, which start with the
    // cover-node bit set.
    viewport->SetClient(&client);
    EXPECT_TRUE(mRegistry.Commands.GetState(IDM_COVER_NODE_SHOW_FLAG, *mEditor).Checked);

    EXPECT_TRUE(Run(IDM_COVER_NODE_SHOW_FLAG));
    EXPECT_EQ(client.ShowFlags & SHOW_CoverNodes, 0u);
    EXPECT_FALSE(mRegistry.Commands.GetState(IDM_COVER_NODE_SHOW_FLAG, *mEditor).Checked);
    EXPECT_TRUE(NodesHidden());
    EXPECT_TRUE(Run(IDM_COVER_NODE_SHOW_FLAG));
    EXPECT_FALSE(NodesHidden());
    // The client is a local of this test, so the viewport must let go of it before it is
    // destroyed.
    viewport->SetClient(nullptr);
    FViewport::Close();
}
