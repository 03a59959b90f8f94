#include "editor/terrain/QuadSelectionIds.h"
#include "editor/terrain/TerrainEditor.h"
#include "editor/terrain/TerrainQuadSelectTool.h"
#include "tests/editor/terrain/TerrainTestSupport.h"

#include "platform/engine/UnMapFile.h"

using TerrainTest::LinkedTerrainFixture;

class QuadCommandsTest : public LinkedTerrainFixture
{
protected:
    void SetUp() override
    {
        LinkedTerrainFixture::SetUp();
        RegisterTerrainEditor(mRegistry);
        GQuadSelectTool() = FModeTool_TerrainQuadSelect();
        GQuadApplyReplace() = true;
    }
};

TEST_F(QuadCommandsTest, TheGroupsIdsRunTheSelectionsCommands)
{
    EXPECT_TRUE(Run(IDQS_Copy)) << "bound, and without an actor it does nothing";
    EXPECT_FALSE(HasQuadSelectionActor());

    Select({East});
    ASSERT_TRUE(Run(IDQS_SelectAll));
    ASSERT_TRUE(HasQuadSelectionActor());
    AARV_TerrainSelStaticMeshActor& actor = *GetQuadSelectionActor();
    EXPECT_EQ(actor.NumQuads(), 16u);
    EXPECT_EQ(actor.SourceTerrain, East);

    EXPECT_TRUE(mRegistry.Commands.GetState(IDQS_Height, *mEditor).Checked);
    ASSERT_TRUE(Run(IDQS_Alpha));
    EXPECT_NE(actor.QuadSelOptions & QSO_Alpha, 0u);
    EXPECT_TRUE(mRegistry.Commands.GetState(IDQS_Alpha, *mEditor).Checked);

    ASSERT_TRUE(Run(IDQS_Copy));
    EXPECT_EQ(actor.CopiedPoints.size(), actor.SelectedPoints.size());
    ASSERT_TRUE(Run(IDQS_Rotate));
    EXPECT_EQ(actor.SelectionRotation.Yaw, 16384);

    EXPECT_FALSE(mRegistry.Commands.GetState(IDQS_Select, *mEditor).Enabled);
    ASSERT_TRUE(Run(IDQS_Paste));
    EXPECT_TRUE(GQuadSelectTool().bPasteMode);
    EXPECT_FALSE(mRegistry.Commands.GetState(IDQS_Paste, *mEditor).Enabled);
    ASSERT_TRUE(Run(IDQS_Combine));
    EXPECT_EQ(GQuadSelectTool().PasteMode, QSPM_Combine);
    EXPECT_FALSE(GQuadApplyReplace());

    ASSERT_TRUE(Run(IDQS_Show));
    EXPECT_TRUE(actor.bHidden);
    ASSERT_TRUE(Run(IDQS_Deselect));
    EXPECT_EQ(actor.NumQuads(), 0u);
    EXPECT_FALSE(actor.CopiedPoints.empty()) << "the copy stays";
}

TEST_F(QuadCommandsTest, TheSelectionActorIsNeverWrittenIntoTheMap)
{
    // The selection actor was exported with the level, so the saved map named an editor-only class.
    ASSERT_TRUE(Run(IDQS_SelectAll));
    const FMapData data = ExportLevel(*mLevel, FVector());
    for (const FMapActor& actor : data.Actors)
        EXPECT_EQ(actor.ClassPath.find(L"TerrainSel"), FString::npos) << appToUTF8(actor.ClassPath);
    EXPECT_FALSE(data.Actors.empty());
}
