// Terrain edits as undo steps, the basic shaping tools, and the panel
// commands that said nothing when they did nothing.
#include "editor/EditorCommandIds.h"
#include "editor/terrain/QuadSelectionIds.h"
#include "editor/terrain/TerrainAccess.h"
#include "editor/terrain/TerrainEditMode.h"
#include "editor/terrain/TerrainEditor.h"
#include "editor/terrain/TerrainQuadSelectTool.h"
#include "editor/terrain/TerrainToolButtons.h"
#include "tests/editor/terrain/TerrainTestSupport.h"

#include "platform/editor/UnEdDrawInterface.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdViewportClient.h"
#include "platform/engine/UnPlayerStart.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <cwchar>
#include <iterator>

using TerrainTest::LinkedTerrainFixture;

namespace
{
    // Straight down onto West's vertex (2, 2), from above the highest sample.
    const FVector RayStart(200.0f, 200.0f, 200000.0f);
    // Flat ground is at Z 0, so the ray crosses it on its way down. The highest sample, 65535,
    // stands at (65535 - 32768) / 128 * 200, about 51198 units, well below the start.
    const FVector RayEnd(200.0f, 200.0f, -10000.0f);
    constexpr std::uint16_t Flat = 32768;

    // Tests strokes and panel commands through the registry, on the mode that
    // FEdModeTerrainEditing::Get() shares between tests. SetUp enters the mode by its command, and
    // strokes then show up as steps in mEditor->Trans; Tool picks a tool by its button, Stroke
    // makes one complete stroke and State asks what a menu entry shows.
    class TerrainUndoTest : public LinkedTerrainFixture
    {
    protected:
        void SetUp() override
        {
            LinkedTerrainFixture::SetUp();
            RegisterTerrainEditor(mRegistry);
            FEdModeTerrainEditing& mode = Mode();
            mSaved = mode.Settings;
            mode.Settings.RadiusMin = 100.0f;
            mode.Settings.RadiusMax = 200.0f;
            mode.Settings.Strength = 100.0f;
            mode.Settings.LayerIndex = -1;
            ASSERT_TRUE(Run(IDM_MODE_TERRAIN_EDITING));
        }
        void TearDown() override
        {
            // A stroke left open by a failed check is ended while its terrains still exist. Then
            // the shared mode lets go of the stored tool and the transactor before the base
            // fixture is torn down.
            Mode().EndStroke();
            Mode().Settings = mSaved;
            Mode().Options.ToolIndex = -1;
            Mode().Transactor = nullptr;
            mEditor->CurrentMode = nullptr;
            LinkedTerrainFixture::TearDown();
        }
        static FEdModeTerrainEditing& Mode() { return FEdModeTerrainEditing::Get(); }
        // The name's position in TerrainToolButtonNames is also the button's offset from
        // FirstTerrainToolId, so the command id comes from the pointer difference. The match is
        // exact in case, and an unknown name gives false without running a command.
        bool Tool(const wchar_t* aName)
        {
            const auto* names = std::begin(TerrainToolButtonNames);
            const auto* found = std::find_if(names, std::end(TerrainToolButtonNames),
                                             [aName](const wchar_t* aButton) { return std::wcscmp(aButton, aName) == 0; });
            return found != std::end(TerrainToolButtonNames) &&
                   Run(FirstTerrainToolId + static_cast<std::int32_t>(found - names));
        }
        // Ticks are 0.05 s long, so the default five make a quarter of a second. A failed ASSERT
        // in here returns from Stroke only; the calling test goes on.
        void Stroke(bool aLeft, int aTicks = 5)
        {
            ASSERT_TRUE(Mode().BeginStroke(FEdModeTerrainEditing::WorldTerrains(), RayStart, RayEnd, aLeft));
            for (int tick = 0; tick < aTicks; ++tick)
                Mode().TickStroke(0.05f);
            Mode().EndStroke();
        }
        FEditorCommandState State(std::int32_t aId) { return mRegistry.Commands.GetState(aId, *mEditor); }
        FTerrainToolSettings mSaved;
    };
}

// Regression: a terrain stroke was no undo step, so Undo took back the older edit (a placed actor).
TEST_F(TerrainUndoTest, AStrokeIsOneUndoStepNamedInTheMenuAndRedoMakesItAgain)
{
    {
        // The inner scope closes this transaction before the stroke begins, which leaves a
        // finished older step for the stroke's own step to lie on.
        FScopedTransaction transaction(mEditor->Trans, L"Place");
        mEditor->Trans.RecordSpawn(*mLevel->SpawnActor<APlayerStart>(FName(L"Spawn"), FVector()));
    }
    ASSERT_TRUE(Tool(L"Paint"));
    Stroke(true);
    const std::uint16_t raised = West->GetHeight(2, 2);
    ASSERT_GT(raised, Flat);
    EXPECT_NE(State(IDM_UNDO).Label.find(L"Terrain Paint"), FString::npos) << appToUTF8(State(IDM_UNDO).Label);

    // One undo has to take back all five ticks and nothing more: the height is flat again while
    // the spawned actor, from the step below, is still there.
    ASSERT_TRUE(Run(IDM_UNDO));
    EXPECT_EQ(West->GetHeight(2, 2), Flat);
    EXPECT_NE(UObject::StaticFindObject(AActor::StaticClass(), mLevel, FName(L"Spawn")), nullptr) << "the older edit stays";
    EXPECT_EQ(mEditor->Trans.GetUndoDescription(), L"Place");
    ASSERT_TRUE(State(IDM_REDO).Enabled);
    EXPECT_NE(State(IDM_REDO).Label.find(L"Terrain Paint"), FString::npos);
    ASSERT_TRUE(Run(IDM_REDO));
    EXPECT_EQ(West->GetHeight(2, 2), raised);
    EXPECT_FALSE(State(IDM_REDO).Enabled);

    // A selecting stroke changes no terrain: no step.
    ASSERT_TRUE(Tool(L"Quad Select"));
    Stroke(true, 1);
    EXPECT_EQ(mEditor->Trans.GetUndoDescription(), L"Terrain Paint");
}

TEST_F(TerrainUndoTest, TheBasicToolsRaiseLowerSmoothFlattenAndPaintLayers)
{
    struct FCase
    {
        const wchar_t* Tool;
        bool bLeft;
        std::int32_t Layer;
        // West's vertex (2, 2) before the stroke, and what it must be after.
        std::uint16_t Before;
        // A condition instead of a value, since the exact height depends on strength and time;
        // what is tested is the direction and the limit.
        std::function<bool(std::uint16_t)> After;
    };
    const FCase cases[] = {
        {L"Paint", true, -1, Flat, [](std::uint16_t aHeight) { return aHeight > Flat; }},
        {L"Paint", false, -1, Flat, [](std::uint16_t aHeight) { return aHeight < Flat; }},
        // A spike among flat neighbours comes down towards them, not past them.
        {L"Smooth", true, -1, 40000, [](std::uint16_t aHeight) { return aHeight < 40000 && aHeight >= Flat; }},
        // The stroke starts on the spike: the flat vertices around rise to it.
        {L"Flatten", true, -1, 40000, [](std::uint16_t aHeight) { return aHeight == 40000; }},
    };
    for (const FCase& test : cases)
    {
        SCOPED_TRACE(appToUTF8(test.Tool) + (test.bLeft ? " left" : " right"));
        West->SetHeights(TerrainTest::Side, TerrainTest::Side, std::vector<std::uint16_t>(25, Flat));
        West->SetHeight(2, 2, test.Before);
        Mode().Settings.LayerIndex = test.Layer;
        ASSERT_TRUE(Tool(test.Tool));
        Stroke(test.bLeft, 10);
        EXPECT_TRUE(test.After(West->GetHeight(2, 2))) << West->GetHeight(2, 2);
        // Flatten must leave the centre at 40000, which a tool that does nothing would do too. The
        // neighbour one cell away, flat before the stroke, shows that it worked.
        if (std::wcscmp(test.Tool, L"Flatten") == 0)
        {
            EXPECT_GT(West->GetHeight(3, 2), Flat) << "a neighbour pulled up to the start height";
        }
        // Vertex (0, 4) is 200 units off on both axes, about 283 from the centre, while RadiusMax
        // is 200.
        EXPECT_EQ(West->GetHeight(0, 4), Flat) << "outside the brush";
        EXPECT_EQ(mEditor->Trans.GetUndoDescription(), FString(L"Terrain ") + test.Tool);
    }

    // With a layer chosen, Paint paints its weights and leaves the heights.
    West->SetHeights(TerrainTest::Side, TerrainTest::Side, std::vector<std::uint16_t>(25, Flat));
    West->Layers.resize(2);
    Mode().Settings.LayerIndex = 1;
    ASSERT_TRUE(Tool(L"Paint"));
    Stroke(true, 10);
    // Weights have four samples per quad, so sample (8, 8) is on vertex (2, 2), under the brush
    // centre.
    EXPECT_GT(TerrainGetAlpha(*West, 1, 8, 8), 0);
    EXPECT_EQ(West->GetHeight(2, 2), Flat);
    ASSERT_TRUE(Run(IDM_UNDO));
    EXPECT_EQ(TerrainGetAlpha(*West, 1, 8, 8), 0) << "layer paint is undone too";
}

// Regression: Convert and Offset did nothing without a word.
TEST_F(TerrainUndoTest, ConvertAndOffsetSayWhyTheyDoNothing)
{
    // The fixture's terrains have 4 x 4 quads, so none can be converted. The command still counts
    // as run; the user gets a message, and no empty undo step may remain.
    ASSERT_TRUE(Run(IDQS_Convert));
    ASSERT_EQ(mUI.Messages.size(), 1u);
    EXPECT_NE(mUI.Messages[0].find(L"Nothing to convert"), FString::npos);
    EXPECT_FALSE(mEditor->Trans.CanUndo());

    ASSERT_TRUE(Run(IDQS_Offset));
    ASSERT_EQ(mUI.Messages.size(), 2u);
    EXPECT_NE(mUI.Messages[1].find(L"select quads first"), FString::npos);
    // With quads selected, Offset gets past its first check and stops at the next, the missing
    // copy. The messages are not cleared in between, so the counts go 1, 2, 3.
    GetQuadSelectionActor()->SelectQuads(*West, 0, 0, 2, 2);
    ASSERT_TRUE(Run(IDQS_Offset));
    ASSERT_EQ(mUI.Messages.size(), 3u);
    EXPECT_NE(mUI.Messages[2].find(L"press Copy first"), FString::npos);
    EXPECT_FALSE(mEditor->Trans.CanUndo());
}

TEST_F(TerrainUndoTest, TooManyLayersAskToCopyTheListToTheClipboard)
{
    ATerrain* layered = MakeTerrain(90000.0f, 0.0f, 101);
    layered->Rename(FName(L"Layered"));
    layered->Layers.resize(5);
    for (const bool yes : {false, true})
    {
        SCOPED_TRACE(yes ? "yes" : "no");
        // The test UI gives this answer to the question. A refused conversion changes nothing, so
        // both rounds can use the same terrain; clearing the lists makes each round count only its
        // own question.
        mUI.Answer = yes;
        mUI.Questions.clear();
        mUI.Clipboard.clear();
        ASSERT_TRUE(Run(IDQS_Convert));
        ASSERT_EQ(mUI.Questions.size(), 1u);
        EXPECT_NE(mUI.Questions[0].find(L"Copy list to clipboard?\n\nLayered\n"), FString::npos);
        EXPECT_EQ(mUI.Clipboard, yes ? FString(L"Layered\n") : FString());
        EXPECT_FALSE(layered->IsPendingKill());
        EXPECT_TRUE(mUI.Progress.empty()) << "nothing was converted";
    }
}

// Regression: the conversion destroyed the source terrain outside any transaction.
TEST_F(TerrainUndoTest, TheConversionShowsItsProgressAndIsOneUndoStep)
{
    ATerrain* big = MakeTerrain(50000.0f, 0.0f, 101);
    big->Rename(FName(L"Base"));
    big->SetHeight(40, 20, 40000);
    big->UpdatePatches(0, 0, 100, 100);
    const std::size_t actorsBefore = mLevel->GetActors().size();
    ASSERT_TRUE(Run(IDQS_Convert));
    ASSERT_TRUE(big->IsPendingKill());
    // At least a begin, a step and an end. Below, rfind with position 0 tests for a prefix, as the
    // text after it is left open.
    ASSERT_GE(mUI.Progress.size(), 3u);
    EXPECT_EQ(mUI.Progress.front().rfind(L"begin ", 0), 0u) << appToUTF8(mUI.Progress.front());
    EXPECT_EQ(mUI.Progress.back(), L"end");
    ASSERT_FALSE(mUI.ProgressSteps.empty());
    EXPECT_EQ(mUI.ProgressSteps.front(), (std::pair<std::int32_t, std::int32_t>{0, 4}));
    EXPECT_EQ(mUI.Cancellable, std::vector<bool>{false}) << "a conversion is whole or not at all";
    EXPECT_EQ(mEditor->Trans.GetUndoDescription(), L"Convert 20x20");

    ASSERT_TRUE(Run(IDM_UNDO));
    // The source is looked up by name because undo may bring it back as another object; big is not
    // used again.
    auto* again = static_cast<ATerrain*>(UObject::StaticFindObject(ATerrain::StaticClass(), mLevel, FName(L"Base")));
    ASSERT_NE(again, nullptr);
    ASSERT_FALSE(again->IsPendingKill());
    EXPECT_EQ(again->NumVerticesX, 101);
    EXPECT_EQ(again->GetHeight(40, 20), 40000) << "the source's unsaved heights come back";
    // Destroyed actors can stay in the list, so only those not pending kill are counted; left-over
    // tiles would add 25.
    std::size_t live = 0;
    for (AActor* actor : mLevel->GetActors())
        live += actor != nullptr && !actor->IsPendingKill() ? 1 : 0;
    EXPECT_EQ(live, actorsBefore + 1) << "the tiles are gone (the selection actor was made by the command)";

    ASSERT_TRUE(Run(IDM_REDO));
    const auto* base = static_cast<AActor*>(UObject::StaticFindObject(ATerrain::StaticClass(), mLevel, FName(L"Base")));
    EXPECT_TRUE(base == nullptr || base->IsPendingKill()) << "redone: the source goes again";
    auto* tile = static_cast<ATerrain*>(UObject::StaticFindObject(ATerrain::StaticClass(), mLevel, FName(L"BaseAB")));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->NumVerticesX, 21);
    EXPECT_EQ(tile->GetHeight(0, 0), 32768);
}

namespace
{
    // Counts foreground lines of one colour that lie flat at one height. Both ends must be within
    // 0.01 of aZ, so a line that climbs from one height to another is not counted.
    std::size_t LinesOf(const FEditorDrawInterface& aDraw, const FLinearColor& aColour, float aZ)
    {
        return static_cast<std::size_t>(std::count_if(aDraw.GetLines().begin(), aDraw.GetLines().end(), [&](const auto& aLine) {
            return aLine.Color == aColour && aLine.Group == SDPG_Foreground && std::abs(aLine.Start.Z - aZ) < 0.01f &&
                   std::abs(aLine.End.Z - aZ) < 0.01f;
        }));
    }
}

// Regression: the quad tool drew no paste box, so a designer could not see where a paste lands.
TEST_F(TerrainUndoTest, TheQuadToolDrawsItsPasteBoxAtTheOffsetAndAtTheTopHeight)
{
    ASSERT_TRUE(Tool(L"Quad Select"));
    // The tool is global, so it is put back to its defaults to keep the offset and paste mode of
    // earlier tests out.
    GQuadSelectTool() = FModeTool_TerrainQuadSelect();
    West->SetHeight(1, 1, Flat + 256); // two steps of 128: 400 units at Z scale 200
    AARV_TerrainSelStaticMeshActor& actor = Actor();
    FEditorDrawInterface draw;
    Mode().Render(draw);
    EXPECT_EQ(draw.NumLines(), 0u) << "no brush yet";
    // A stroke without a tick places the brush but selects nothing, so there is still no box to
    // draw.
    ASSERT_TRUE(Mode().BeginStroke(FEdModeTerrainEditing::WorldTerrains(), RayStart, RayEnd, false));
    Mode().EndStroke();
    Mode().Render(draw);
    EXPECT_EQ(draw.NumLines(), 0u) << "nothing selected";

    // Two by two quads from the corner take in the raised vertex. Its 256 raw steps are 400 units,
    // so with an offset of 50 the box has its floor at 50 and its top at 450.
    actor.SelectQuads(*West, 0, 0, 2, 2);
    actor.CopySelection();
    GQuadSelectTool().HeightOffset = 50.0f;
    const FLinearColor green{0.0f, 1.0f, 0.0f, 1.0f};
    for (const bool paste : {false, true})
    {
        SCOPED_TRACE(paste ? "paste" : "select");
        GQuadSelectTool().bPasteMode = paste;
        draw.Clear();
        Mode().Render(draw);
        EXPECT_EQ(LinesOf(draw, green, 50.0f), 4u) << "the floor at the offset";
        EXPECT_EQ(LinesOf(draw, green, 450.0f), 4u) << "the top, the relief's height above it";
        ASSERT_EQ(draw.NumLines(), 8u);
        // The box is two quads of 100 units wide, so it reaches 100 to each side of the hit: with
        // the hit at X 200, from 100 to 300.
        float minX = 1e9f, maxX = -1e9f;
        for (const auto& line : draw.GetLines())
        {
            minX = std::min({minX, line.Start.X, line.End.X});
            maxX = std::max({maxX, line.Start.X, line.End.X});
        }
        EXPECT_FLOAT_EQ(minX, Mode().GetBrushHit().X - 100.0f) << "two cells wide about the brush";
        EXPECT_FLOAT_EQ(maxX, Mode().GetBrushHit().X + 100.0f);
    }
    // West lies at X 0, so the first line has to start at -100, although the brush is still at X
    // 200.
    actor.QuadSelOptions |= QSO_SnapToActor;
    draw.Clear();
    Mode().Render(draw);
    ASSERT_FALSE(draw.GetLines().empty());
    EXPECT_FLOAT_EQ(draw.GetLines().front().Start.X, West->Location.X - 100.0f) << "snapped: about the terrain's origin";
}

// Regression: the gradient tool drew nothing: no cursor dot, points or band.
TEST_F(TerrainUndoTest, TheGradientToolDrawsItsCursorPointsAndBand)
{
    ASSERT_TRUE(Tool(L"Terrain Gradient"));
    const FLinearColor green{0.0f, 1.0f, 0.0f, 1.0f};
    const FLinearColor red{1.0f, 0.0f, 0.0f, 1.0f};
    const FLinearColor blue{0.0f, 0.0f, 1.0f, 1.0f};
    FEditorViewportClient client(*mEditor);
    // A click straight down at (aX, aY) with Shift held, the way the gradient tool takes its
    // points; the button tells start from end.
    const auto click = [&](std::uint32_t aButton, float aX, float aY) {
        FViewportClick at;
        at.Button = aButton;
        at.bShift = true;
        at.Origin = FVector(aX, aY, 200000.0f);
        at.Direction = FVector(0.0f, 0.0f, -1.0f);
        return Mode().HandleClick(client, nullptr, at);
    };
    FEditorDrawInterface draw;
    ASSERT_TRUE(click(FEditorViewportClient::Button_Left, 100.0f, 100.0f)) << "Shift + click sets the start";
    Mode().Render(draw);
    ASSERT_EQ(draw.NumPoints(), 3u) << "the cursor, the start and the cursor as the end";
    EXPECT_EQ(draw.GetPoints()[0].Color, red) << "the next click sets the end";
    EXPECT_EQ(draw.GetPoints()[0].Size, 10.0f);
    EXPECT_EQ(draw.GetPoints()[1].Color, green);
    EXPECT_EQ(draw.NumLines(), 0u) << "start and cursor in one place: no band";

    ASSERT_TRUE(click(FEditorViewportClient::Button_Right, 300.0f, 100.0f));
    draw.Clear();
    Mode().Render(draw);
    ASSERT_EQ(draw.NumPoints(), 3u);
    EXPECT_EQ(draw.GetPoints()[0].Color, green) << "the next click sets the start again";
    EXPECT_EQ(draw.GetPoints()[2].Position.X, 300.0f);
    ASSERT_EQ(draw.NumLines(), 4u);
    // RadiusMin is 100 and the segment runs along Y 100, so the lines start at Y 0 or 200; the
    // check of the absolute distance takes either.
    for (const auto& line : draw.GetLines())
    {
        EXPECT_EQ(line.Color, blue);
        EXPECT_EQ(line.Group, SDPG_Foreground);
        EXPECT_NEAR(std::abs(line.Start.Y - 100.0f), 100.0f, 0.01f) << "the band is RadiusMin to each side";
    }

    FEditorViewportClient keys(*mEditor);
    EXPECT_TRUE(Mode().InputViewportKey(keys, FName(L"Escape"), IE_Pressed));
    draw.Clear();
    Mode().Render(draw);
    EXPECT_EQ(draw.NumPoints(), 1u) << "Escape forgets the points; the cursor stays";
    EXPECT_EQ(draw.NumLines(), 0u);
}
