/*
 * Runs the terrain editor's quad selection commands by id and checks what they leave on the
 * selection actor, the tool and the level's export. The fixture registers the commands and puts
 * the tool's shared state back before each test. The command tests get the selection actor from
 * Select All and then read it through GetQuadSelectionActor, so later steps build on what earlier
 * ones left. The last test fills an actor directly and checks the paste without any command.
 */
#include "editor/terrain/QuadSelectionIds.h"
#include "editor/terrain/TerrainEditor.h"
#include "editor/terrain/TerrainQuadSelectTool.h"
#include "tests/editor/terrain/TerrainTestSupport.h"

#include "platform/engine/UnMapFile.h"

#include <algorithm>

using TerrainTest::LinkedTerrainFixture;

class QuadCommandsTest : public LinkedTerrainFixture
{
protected:
    // Both accessors give references to state that outlives a test. Without the reset, the paste
    // mode and the Combine choice made in the first test would carry over to the next ones.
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

    // East is selected first because Select All is expected to take its quads from the selected
    // terrain.
    Select({East});
    ASSERT_TRUE(Run(IDQS_SelectAll));
    ASSERT_TRUE(HasQuadSelectionActor());
    AARV_TerrainSelStaticMeshActor& actor = *GetQuadSelectionActor();
    EXPECT_EQ(actor.NumQuads(), 16u);
    EXPECT_EQ(actor.SourceTerrain, East);

    // No command has touched Height yet, so the tick comes from the actor's initial options.
    EXPECT_TRUE(mRegistry.Commands.GetState(IDQS_Height, *mEditor).Checked);
    ASSERT_TRUE(Run(IDQS_Alpha));
    EXPECT_NE(actor.QuadSelOptions & QSO_Alpha, 0u);
    EXPECT_TRUE(mRegistry.Commands.GetState(IDQS_Alpha, *mEditor).Checked);

    ASSERT_TRUE(Run(IDQS_Copy));
    EXPECT_EQ(actor.CopiedPoints.size(), actor.SelectedPoints.size());
    ASSERT_TRUE(Run(IDQS_Rotate));
    // A full turn is 65536 units, so one Rotate adds a quarter turn.
    EXPECT_EQ(actor.SelectionRotation.Yaw, 16384);

    // The command of the mode in force is disabled: Select before the paste, Paste after it.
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
    // With no exported actors the loop above would pass without checking anything.
    EXPECT_FALSE(data.Actors.empty());
}

// Regression: Select, Copy and the radios left a hidden selection hidden and unselected, and a
// box's click flipped its option whatever the box showed.
TEST_F(QuadCommandsTest, TheGroupShowsAndSelectsTheActorAndTheBoxesSetTheirTick)
{
    ASSERT_TRUE(Run(IDQS_SelectAll));
    AARV_TerrainSelStaticMeshActor& actor = *GetQuadSelectionActor();
    for (const std::int32_t id : {IDQS_Copy, IDQS_Select, IDQS_Displace, IDQS_Replace})
    {
        SCOPED_TRACE(id);
        if (id == IDQS_Select)
        {
            // Select is enabled only in paste mode. The paste comes before the hiding below, so
            // whatever it does to the actor's visibility cannot pass for Select's work.
            ASSERT_TRUE(Run(IDQS_Paste)) << "Select leaves paste mode";
        }
        actor.SetHidden(true);
        Selection().DeselectAll();
        ASSERT_TRUE(Run(id));
        EXPECT_FALSE(actor.bHidden);
        EXPECT_TRUE(Selection().IsSelected(&actor));
    }
    // The loop leaves the actor visible, so the first Show hides it, yet still selects it.
    Selection().DeselectAll();
    ASSERT_TRUE(Run(IDQS_Show));
    EXPECT_TRUE(actor.bHidden) << "Show hides what shows";
    EXPECT_TRUE(Selection().IsSelected(&actor));
    ASSERT_TRUE(Run(IDQS_Show));
    EXPECT_FALSE(actor.bHidden);

    // Takes the path of a clicked box, passing the tick the box now shows, while Run passes only
    // the id.
    const auto tick = [this](std::int32_t aId, bool aTicked) {
        FEditorCommandContext context{aId, *mEditor, mUI, FVector()};
        return RunQuadOptionBox(mRegistry.Commands, context, aTicked);
    };
    ASSERT_NE(actor.QuadSelOptions & QSO_Height, 0u);
    ASSERT_TRUE(tick(IDQS_Height, true));
    EXPECT_NE(actor.QuadSelOptions & QSO_Height, 0u) << "a ticked box sets its bit, even when set";
    ASSERT_TRUE(tick(IDQS_Layer, false));
    EXPECT_EQ(actor.QuadSelOptions & QSO_Layer, 0u);
    ASSERT_TRUE(tick(IDQS_Height, false));
    EXPECT_EQ(actor.QuadSelOptions & QSO_Height, 0u);
    ASSERT_TRUE(Run(IDQS_Alpha));
    EXPECT_NE(actor.QuadSelOptions & QSO_Alpha, 0u) << "without a box, a toggle";
}

// Regression: a pasted layer carried the source terrain's weight map id.
TEST_F(QuadCommandsTest, APastedLayerIsANewRecordOfTheCopiedSetup)
{
    AARV_TerrainSelStaticMeshActor& actor = Actor();
    actor.SelectQuads(*West, 0, 0, 2, 2);
    // The copy runs before CopiedLayers is filled by hand, so it cannot overwrite the layer under
    // test.
    actor.CopySelection();
    FTerrainLayer copied;
    copied.TexturePath = L"Textures.Moss";
    copied.Priority = 3;
    copied.Setup.MappingScale = 4.0f;
    // The id and the index are set to values a new record would not have, so a plain copy of the
    // layer fails the last three checks.
    copied.WeightMapId = {1, 2, 3, 4};
    copied.AlphaMapIndex = 7;
    actor.CopiedLayers = {copied};
    actor.QuadSelOptions |= QSO_Layer;
    actor.PasteSelection(*East, 0, 0, 2, 2, 1.0f, QSPM_Replace);
    const auto found = std::find_if(East->Layers.begin(), East->Layers.end(),
                                    [](const FTerrainLayer& aLayer) { return aLayer.TexturePath == L"Textures.Moss"; });
    // Must stop the test here, as the checks below dereference the iterator.
    ASSERT_NE(found, East->Layers.end());
    EXPECT_EQ(found->Priority, 3);
    EXPECT_EQ(found->Setup.MappingScale, 4.0f);
    EXPECT_EQ(found->WeightMapId.A, 0u);
    EXPECT_EQ(found->WeightMapId.D, 0u);
    EXPECT_EQ(found->AlphaMapIndex, -1);
}
