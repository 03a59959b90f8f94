/*
 * Tests the terrain editing mode at two levels. The first tests call a mode object of their own: a
 * tool is set by name, BeginStroke aims a ray at the terrains, TickStroke applies the tool and
 * EndStroke stops it. The later ones go through the command registry, the editor tick and a
 * viewport client, and so use the one mode that FEdModeTerrainEditing::Get() hands out. That mode
 * outlives a test, which is why its fixture puts the settings back. The options test swaps GConfig
 * for a config of its own.
 */
#include "editor/terrain/TerrainEditMode.h"
#include "editor/terrain/TerrainEditor.h"
#include "editor/terrain/TerrainQuadSelectTool.h"
#include "tests/editor/terrain/TerrainTestSupport.h"

#include "editor/EditorCommandIds.h"
#include "editor/terrain/TerrainToolButtons.h"

#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdViewportClient.h"
#include "platform/engine/UnConfig.h"

#include <cstdlib>

using TerrainTest::LinkedTerrainFixture;

namespace
{
    // With RandMax set to RAND_MAX as well, the random fraction is at its top value of 1, so the
    // dabs are the same on every run.
    int AlwaysTop()
    {
        return RAND_MAX;
    }

    // A ray straight down onto West's vertex (2, 2).
    const FVector RayStart(200.0f, 200.0f, 10000.0f);
    const FVector RayEnd(200.0f, 200.0f, -10000.0f);

    class TerrainEditModeTest : public LinkedTerrainFixture
    {
    protected:
        std::vector<ATerrain*> Terrains() const { return {West, East, SouthEast}; }
        FEdModeTerrainEditing mMode;
    };
}

TEST(TerrainEditMode, FindsToolsByNameInAnyCaseAndRefusesOthers)
{
    FEdModeTerrainEditing mode;
    EXPECT_TRUE(mode.SetCurrentTool(L"terrain SPECKLE"));
    EXPECT_EQ(mode.GetCurrentTool(), FEdModeTerrainEditing::ETool::Speckle);
    // A refused name, null included, leaves the tool chosen before in place.
    EXPECT_FALSE(mode.SetCurrentTool(L"Noise"));
    EXPECT_FALSE(mode.SetCurrentTool(nullptr));
    EXPECT_EQ(mode.GetCurrentTool(), FEdModeTerrainEditing::ETool::Speckle);
    EXPECT_TRUE(mode.SetCurrentTool(L"Quad Select"));
    EXPECT_STREQ(mode.GetCurrentToolName(), L"Quad Select");
}

TEST_F(TerrainEditModeTest, SpeckleStrokeRaisesTheTerrainOncePerTickUntilItEnds)
{
    ASSERT_TRUE(mMode.SetCurrentTool(L"Terrain Speckle"));
    mMode.Speckle.Random = AlwaysTop;
    mMode.Speckle.RandMax = RAND_MAX;
    mMode.Settings.RadiusMin = 100.0f;
    mMode.Settings.RadiusMax = 100.0f;
    mMode.Settings.Strength = 50.0f; // a dab every 0.02 s at multiplier 1
    mMode.Settings.OpacityMin = mMode.Settings.OpacityMax = 100;
    mMode.Options.SpeckleSpeedMultiplier = 1;
    ASSERT_TRUE(mMode.BeginStroke(Terrains(), RayStart, RayEnd, true));
    EXPECT_NEAR(mMode.GetBrushHit().X, 200.0f, 0.01f);

    std::uint16_t last = West->GetHeight(2, 2);
    // Each 0.04 s tick is longer than the 0.02 s between dabs, so each has to raise the vertex.
    // The revision is read anew in every pass, since it must change with each tick and not just
    // once per stroke.
    for (int tick = 0; tick < 3; ++tick)
    {
        const std::uint64_t revision = West->HeightsRevision;
        mMode.TickStroke(0.04f);
        EXPECT_NE(West->HeightsRevision, revision) << "tick " << tick;
        EXPECT_GT(West->GetHeight(2, 2), last) << "tick " << tick;
        last = West->GetHeight(2, 2);
    }
    mMode.EndStroke();
    mMode.TickStroke(0.04f);
    EXPECT_EQ(West->GetHeight(2, 2), last);
    EXPECT_EQ(East->GetHeight(2, 2), 32768) << "outside the brush";
}

TEST_F(TerrainEditModeTest, StrokeNeedsAToolAndATerrainUnderTheMouse)
{
    EXPECT_FALSE(mMode.BeginStroke(Terrains(), RayStart, RayEnd, true)) << "no tool";
    mMode.SetCurrentTool(L"Quad Select");
    // The tool is set now, but the fixture's terrains end at 800 on both axes, so a ray at (5000,
    // 5000) meets none.
    EXPECT_FALSE(mMode.BeginStroke(Terrains(), FVector(5000.0f, 5000.0f, 100.0f), FVector(5000.0f, 5000.0f, -100.0f), true));
    EXPECT_FALSE(mMode.IsStroking());
}

TEST_F(TerrainEditModeTest, QuadSelectStrokeSelectsAcrossTheBorderAndDrawsTheBrush)
{
    // The tool object is global and keeps its paste mode between tests, so the mode is set before
    // the stroke.
    GQuadSelectTool().bPasteMode = false;
    mMode.SetCurrentTool(L"Quad Select");
    mMode.Settings.RadiusMin = 50.0f;
    mMode.Settings.RadiusMax = 100.0f;
    // On the West / East border.
    ASSERT_TRUE(mMode.BeginStroke(Terrains(), FVector(400.0f, 200.0f, 1000.0f), FVector(400.0f, 200.0f, -1000.0f), true));
    mMode.TickStroke(0.1f);
    mMode.EndStroke();
    ASSERT_NE(GQuadSelectionActor, nullptr);
    EXPECT_GT(GQuadSelectionActor->NumQuads(), 0u);

    std::vector<FWorldLine> lines;
    mMode.AddBrushLines(lines);
    EXPECT_EQ(lines.size(), 8u) << "two squares";
}

TEST_F(TerrainEditModeTest, OptionsReadFromAndWriteToTheEditorIni)
{
    FConfigCacheIni config;
    // The test's config is a local object, so GConfig has to point back to the old one before the
    // function ends. The checks here are all EXPECT, which do not return early and so let the last
    // line run.
    FConfigCacheIni* previous = GConfig;
    GConfig = &config;
    config.LoadText(GEditorIni, "[UnrealEd.TerrainEditOptions]\nSpeckleSpeedMultiplier=3\nOpacityMax=80\n");
    FTerrainEditOptions options;
    options.Load();
    EXPECT_EQ(options.SpeckleSpeedMultiplier, 3);
    EXPECT_EQ(options.OpacityMax, 80);
    EXPECT_EQ(options.OpacityMin, FTerrainEditOptions().OpacityMin) << "absent keys keep their default";

    options.SpeckleRadiusMin = 7;
    options.Save();
    FTerrainEditOptions reread;
    reread.Load();
    EXPECT_EQ(reread.SpeckleRadiusMin, 7);
    EXPECT_EQ(reread.SpeckleSpeedMultiplier, 3);

    config.LoadText(GEditorIni, "[UnrealEd.TerrainEditOptions]\nSpeckleSpeedMultiplier=0\n");
    // reread held 3 before, so the 1 is neither the old value nor the one in the text.
    reread.Load();
    EXPECT_EQ(reread.SpeckleSpeedMultiplier, 1) << "a zero pace is refused";

    // The brush presets, and entries that are not one number per row.
    options.BrushPresets[2] = {5, 6, 7, 8, 9, 10, 11};
    options.BrushPresetIndex = 2;
    options.Save();
    FTerrainEditOptions presets;
    presets.Load();
    EXPECT_EQ(presets.BrushPresets[2], options.BrushPresets[2]);
    EXPECT_EQ(presets.BrushPresetIndex, 2);
    config.LoadText(GEditorIni, "[UnrealEd.TerrainEditOptions]\nBrushPreset0=1,2,3\nBrushPreset1=1,2,3,4,5,6,7,8\n"
                                "BrushPreset3=1,2,3,4,5,6,x\nBrushPreset4=9,8,7,6,5,4,3\nBrushPresetIndex=6\n");
    // Preset 0 has too few numbers, 1 too many and 3 a letter among them; 4 has the right seven
    // and is read although the entry before it is refused. Each entry stands for itself.
    FTerrainEditOptions partial;
    partial.Load();
    const FTerrainEditOptions defaults;
    for (int preset : {0, 1, 3})
        EXPECT_EQ(partial.BrushPresets[static_cast<std::size_t>(preset)], defaults.BrushPresets[static_cast<std::size_t>(preset)])
            << "a bad preset " << preset << " keeps its default";
    EXPECT_EQ(partial.BrushPresets[4], (FTerrainEditOptions::FBrushPreset{9, 8, 7, 6, 5, 4, 3}));
    EXPECT_EQ(partial.BrushPresetIndex, -1) << "an index past the presets chooses none";
    config.LoadText(GEditorIni, "[UnrealEd.TerrainEditOptions]\nToolIndex=23\n");
    partial.Load();
    EXPECT_EQ(partial.ToolIndex, -1) << "an index past the tool buttons chooses none";
    GConfig = previous;
}

namespace
{
    // Runs on the shared mode, with its commands registered. Speckle gets a fixed random value and
    // a dab every 0.02 s, so each 0.04 s tick is sure to change the height under the brush.
    class TerrainEditModeWiringTest : public TerrainEditModeTest
    {
    protected:
        void SetUp() override
        {
            TerrainEditModeTest::SetUp();
            RegisterTerrainEditor(mRegistry);
            FEdModeTerrainEditing& mode = FEdModeTerrainEditing::Get();
            mSaved = mode.Settings;
            mode.Speckle.Random = AlwaysTop;
            mode.Speckle.RandMax = RAND_MAX;
            mode.Settings.RadiusMin = mode.Settings.RadiusMax = 100.0f;
            mode.Settings.Strength = 50.0f;
            mode.Settings.OpacityMin = mode.Settings.OpacityMax = 100;
            mode.Options.SpeckleSpeedMultiplier = 1;
        }
        void TearDown() override
        {
            // The stroke is ended and the transactor dropped before the base fixture is torn down;
            // the shared mode would otherwise carry them into the next test.
            FEdModeTerrainEditing::Get().EndStroke();
            FEdModeTerrainEditing::Get().Settings = mSaved;
            FEdModeTerrainEditing::Get().Options.ToolIndex = -1;
            FEdModeTerrainEditing::Get().Transactor = nullptr;
            mEditor->CurrentMode = nullptr;
            TerrainEditModeTest::TearDown();
        }
        FTerrainToolSettings mSaved;
    };
}

TEST_F(TerrainEditModeWiringTest, ToolButtonsSelectTheirToolAndThoseWithoutOneShowDisabled)
{
    // The mode is entered through the mode tools: their listeners (the
    // frame's mode bars) hear it.
    struct FListener final : FModeChangeListener
    {
        FEdMode* Entered = nullptr;
        void CurrentModeChanged(FEdMode*, FEdMode* aNew) override { Entered = aNew; }
    } listener;
    mEditor->ModeTools.AddModeListener(&listener);
    ASSERT_TRUE(Run(IDM_MODE_TERRAIN_EDITING));
    mEditor->ModeTools.RemoveModeListener(&listener);
    EXPECT_EQ(mEditor->CurrentMode, &FEdModeTerrainEditing::Get());
    EXPECT_EQ(listener.Entered, &FEdModeTerrainEditing::Get());

    // A button's command id is FirstTerrainToolId plus its position: 20 is Quad Select, 21 is
    // Speckle and 14 has no tool.
    EXPECT_FALSE(mRegistry.Commands.GetState(FirstTerrainToolId + 14, *mEditor).Enabled) << "no tool";
    EXPECT_FALSE(mRegistry.Commands.GetState(FirstTerrainToolId + 8, *mEditor).Enabled) << "a stock tool we lack";
    ASSERT_TRUE(Run(FirstTerrainToolId + 21));
    EXPECT_EQ(FEdModeTerrainEditing::Get().GetCurrentTool(), FEdModeTerrainEditing::ETool::Speckle);
    EXPECT_TRUE(mRegistry.Commands.GetState(FirstTerrainToolId + 21, *mEditor).Checked);
    EXPECT_FALSE(mRegistry.Commands.GetState(FirstTerrainToolId + 20, *mEditor).Checked);
    Run(FirstTerrainToolId + 14);
    EXPECT_EQ(FEdModeTerrainEditing::Get().GetCurrentTool(), FEdModeTerrainEditing::ETool::Speckle) << "button 14 selects nothing";
    EXPECT_EQ(FEdModeTerrainEditing::Get().Options.ToolIndex, 21) << "and leaves the stored tool";

    // The mode starts again with the tool last chosen.
    FEdModeTerrainEditing::Get().SetCurrentTool(L"Quad Select");
    // SetCurrentTool changed the tool but not Options.ToolIndex, which is still 21. Entering the
    // mode again goes by that index, so Speckle returns.
    mEditor->CurrentMode = nullptr;
    ASSERT_TRUE(Run(IDM_MODE_TERRAIN_EDITING));
    EXPECT_EQ(FEdModeTerrainEditing::Get().GetCurrentTool(), FEdModeTerrainEditing::ETool::Speckle);
}

TEST_F(TerrainEditModeWiringTest, CtrlDragInTheViewportStrokesOncePerEditorTick)
{
    Run(IDM_MODE_TERRAIN_EDITING);
    Run(FirstTerrainToolId + 21);
    // Straight down onto West's vertex (2, 2) through the view's centre.
    mEditor->Camera.Location = FVector(200.0f, 200.0f, 3000.0f);
    // A full turn is 65536 units, so -16384 is a quarter turn down. Pixel 50 of 0 to 100 is the
    // middle of the view, which puts the ray on X 200, Y 200.
    mEditor->Camera.Rotation = FRotator{-16384, 0, 0};
    FEditorViewportClient client(*mEditor);
    ASSERT_TRUE(client.ModeMouseDown(FEditorViewportClient::Button_Left, 50, 50, 101, 101));

    const FVector camera = mEditor->Camera.Location;
    std::uint16_t last = West->GetHeight(2, 2);
    for (int tick = 0; tick < 2; ++tick)
    {
        mEditor->Tick(0.04f);
        EXPECT_GT(West->GetHeight(2, 2), last) << "tick " << tick;
        last = West->GetHeight(2, 2);
    }
    EXPECT_FALSE(mEditor->OverlayLines.empty()) << "the brush is drawn";
    client.MouseMove(FEditorViewportClient::Button_Left, 60, 50);
    EXPECT_EQ(mEditor->Camera.Location, camera) << "the stroke holds the drag";
    EXPECT_FALSE(client.MouseUp(FEditorViewportClient::Button_Left, 60, 50)) << "a stroke selects nothing";
    const std::uint16_t after = West->GetHeight(2, 2);
    // MouseUp has ended the stroke, so another editor tick must leave the height alone.
    mEditor->Tick(0.04f);
    EXPECT_EQ(West->GetHeight(2, 2), after);
}
