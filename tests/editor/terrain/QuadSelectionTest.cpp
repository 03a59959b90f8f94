/*
 * Exercises selecting, turning, copying and pasting terrain quads, and the selection's display
 * mesh, on linked terrains of 5 x 5 vertices where West's column 4 is East's column 0. Some tests
 * go through the tool (BeginStroke, Apply per tick, EndStroke), others call the selection actor
 * directly: select, turn or flip, copy, then paste. Heights are 16-bit with 32768 as zero, and one
 * step is 200 / 128 units at Z scale 200. The actor's PastedTerrains carries state between pastes:
 * a terrain listed there is passed over, so tests clear it where a paste must write again.
 */
#include "editor/terrain/TerrainAccess.h"
#include "editor/terrain/TerrainQuadSelectTool.h"
#include "tests/editor/terrain/TerrainTestSupport.h"

#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnStaticMeshActor.h"

using TerrainTest::LinkedTerrainFixture;

namespace
{
    // Gives each vertex of a 5 x 5 terrain its own height, so swapped or mirrored axes show: (3,
    // 2) is 33070 and (2, 3) is 32971.
    std::uint16_t Ramp(std::int32_t aX, std::int32_t aY)
    {
        return static_cast<std::uint16_t>(32768 + aX * 100 + aY);
    }
}

TEST_F(LinkedTerrainFixture, StrokesSelectTheBrushSquareOnceAndDeselectOnlyWhatIsSelected)
{
    FModeTool_TerrainQuadSelect tool;
    tool.BeginStroke();
    // Brush at vertex (3.5, 3.5), radius one cell: vertices 2 ... 5, clamped to 4.
    const FTerrainBrushRect rect = FTerrainBrushRect::Of(*West, 3.5f, 3.5f, 100.0f);
    EXPECT_EQ(rect.MaxX0, 5);
    EXPECT_EQ(rect.MaxX, 4);
    // The same square is applied twice in one stroke; the second pass must find its quads already
    // selected and add nothing.
    tool.Apply(*mLevel, *West, rect, 1.0f);
    tool.Apply(*mLevel, *West, rect, 1.0f);
    tool.EndStroke();
    AARV_TerrainSelStaticMeshActor& actor = *GetQuadSelectionActor();
    EXPECT_EQ(actor.NumQuads(), 4u) << "quads 2 ... 3 in each direction, once";
    EXPECT_EQ(actor.SelectedAlpha.size(), 4u * 64u);
    EXPECT_EQ(actor.SourceTerrain, West);

    // A copy, not a reference, so it still holds the old points after the next Apply.
    const std::vector<FVector> before = actor.SelectedPoints;
    // Covers quads 0 ... 1 in each direction, which touch none of the selected quads 2 ... 3.
    tool.Apply(*mLevel, *West, FTerrainBrushRect::Of(*West, 0.5f, 0.5f, 100.0f), -1.0f);
    EXPECT_EQ(actor.SelectedPoints.size(), before.size()) << "nothing selected there";
    // Half a cell around (2.5, 2.5) spans vertices 2 ... 3, which is one quad; its 64 alpha words
    // must leave with it.
    tool.Apply(*mLevel, *West, FTerrainBrushRect::Of(*West, 2.5f, 2.5f, 50.0f), -1.0f);
    EXPECT_EQ(actor.NumQuads(), 3u) << "quad (2, 2) alone";
    EXPECT_EQ(actor.SelectedAlpha.size(), 3u * 64u);
}

TEST_F(LinkedTerrainFixture, FourRotationsAndTwoFlipsOfEachAxisGiveTheSelectionBack)
{
    Fill(*West, Ramp);
    AARV_TerrainSelStaticMeshActor& actor = Actor();
    // A 4 x 3 block is not square, so a turn that confuses width and height cannot pass unnoticed.
    actor.SelectQuads(*West, 0, 0, 4, 3);
    // Numbering the words lets a moved word tell where it came from.
    for (std::size_t word = 0; word < actor.SelectedAlpha.size(); ++word)
        actor.SelectedAlpha[word] = static_cast<std::uint32_t>(word);
    const std::vector<FVector> points = actor.SelectedPoints;
    const std::vector<std::uint32_t> alpha = actor.SelectedAlpha;
    // Compares floats exactly: turns and flips must restore the points without rounding drift.
    // Comparing the alpha vectors also catches a change in their length.
    const auto same = [&] {
        for (std::size_t i = 0; i < points.size(); ++i)
            if (points[i].X != actor.SelectedPoints[i].X || points[i].Y != actor.SelectedPoints[i].Y ||
                points[i].Z != actor.SelectedPoints[i].Z)
                return false;
        return alpha == actor.SelectedAlpha;
    };
    actor.RotateSelection();
    EXPECT_FALSE(same());
    // A full turn is 65536 units, so a quarter is 16384 and the fourth turn wraps the yaw back to
    // 0.
    EXPECT_EQ(actor.SelectionRotation.Yaw, 16384);
    // Word (r, c) comes from (3 - c, r): word 0 of a block is the old word 12.
    EXPECT_EQ(actor.SelectedAlpha[0], 12u);
    for (int turn = 0; turn < 3; ++turn)
        actor.RotateSelection();
    EXPECT_TRUE(same());
    EXPECT_EQ(actor.SelectionRotation.Yaw, 0);

    actor.FlipSelectionX();
    // Flipping X reverses the four words of a row: (0, 0) comes from (0, 3), the old word 3.
    EXPECT_EQ(actor.SelectedAlpha[0], 3u);
    EXPECT_EQ(actor.SelectionMirror.X, -1.0f);
    actor.FlipSelectionX();
    EXPECT_TRUE(same());
    EXPECT_EQ(actor.SelectionMirror.X, 1.0f);
    actor.FlipSelectionY();
    // Flipping Y reverses the rows instead: (0, 0) comes from (3, 0), which is 3 * 4 + 0 = 12.
    EXPECT_EQ(actor.SelectedAlpha[0], 12u);
    actor.FlipSelectionY();
    EXPECT_TRUE(same());
    EXPECT_EQ(actor.SelectionMirror.Y, 1.0f);
}

// Supplies a small copied relief whose corners differ, so a test can tell from the height at a
// vertex which corner of the copy landed there.
class QuadPasteTest : public LinkedTerrainFixture
{
protected:
    // One quad of West with relief 0, 400 (vertex (1, 0)) and 800 (vertex
    // (1, 1)), copied.
    AARV_TerrainSelStaticMeshActor& CopyOneQuad()
    {
        West->SetHeight(1, 0, 32768 + 400);
        West->SetHeight(1, 1, 32768 + 800);
        West->UpdatePatches(0, 0, 4, 4);
        AARV_TerrainSelStaticMeshActor& actor = Actor();
        // The heights must be written before this, since the selection takes its points from the
        // terrain and the copy is made from the selection.
        actor.SelectQuads(*West, 0, 0, 1, 1);
        actor.CopySelection();
        return actor;
    }
    void SetAll(ATerrain& aTerrain, std::uint16_t aHeight)
    {
        // Passes the terrain's present dimensions and a vector of matching length, so only the
        // heights change and the grid keeps its size.
        aTerrain.SetHeights(aTerrain.NumVerticesX, aTerrain.NumVerticesY,
                            std::vector<std::uint16_t>(aTerrain.Heights.size(), aHeight));
    }
};

TEST_F(QuadPasteTest, EachPasteModeAndStrokeSignWritesItsHeights)
{
    // One paste mode and stroke sign, with the heights expected where the copy's 800 and 400
    // corners land.
    struct FCase
    {
        std::int32_t Mode;
        float Direction;
        std::uint16_t AtRelief800;
        std::uint16_t AtRelief400;
    };
    // Over terrain at 33000, paste height 0: the copy's relief z on 32768.
    const FCase cases[] = {
        {QSPM_Replace, 1.0f, 33568, 33168},  {QSPM_Replace, -1.0f, 31968, 32368},
        {QSPM_Displace, 1.0f, 33200, 33100}, {QSPM_Displace, -1.0f, 32800, 32900},
        {QSPM_Combine, 1.0f, 33568, 33168},  {QSPM_Combine, -1.0f, 31968, 32368},
    };
    AARV_TerrainSelStaticMeshActor& actor = CopyOneQuad();
    EXPECT_EQ(actor.CopiedPoints[0].Z, 0.0f);
    EXPECT_EQ(actor.CopiedPoints[1].Z, 800.0f) << "heights rebased on the lowest";
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.Mode << " direction " << c.Direction);
        SetAll(*East, 33000);
        // Without this East would still be listed from the previous case, and the paste would
        // leave it at 33000.
        actor.PastedTerrains.clear();
        // Brush centre at East's vertex 2: the copy lands on vertices 1 ... 2.
        actor.PasteSelection(*East, 1, 1, 3, 3, c.Direction, c.Mode);
        // The copy's vertex (0, 0) lands on (1, 1), so its (1, 1) falls on (2, 2) and its (1, 0)
        // on (2, 1).
        EXPECT_EQ(East->GetHeight(2, 2), c.AtRelief800);
        EXPECT_EQ(East->GetHeight(2, 1), c.AtRelief400);
    }
}

TEST_F(QuadPasteTest, APasteContinuesIntoTheNeighbourAndClampsAtBothEnds)
{
    AARV_TerrainSelStaticMeshActor& actor = CopyOneQuad();
    // Centred on West's vertex 5, which is East's vertex 1.
    actor.PasteSelection(*West, 4, 1, 6, 3, 1.0f, QSPM_Replace);
    // The copy covers West's columns 4 ... 5; column 5 lies past West's edge, so the 800 corner is
    // written to East's column 1.
    EXPECT_EQ(East->GetHeight(1, 2), 32768 + 800);
    // The copy's left column has no relief, so the shared column stays at 32768 in both terrains.
    EXPECT_EQ(West->GetHeight(4, 2), 32768);
    EXPECT_EQ(East->GetHeight(0, 2), 32768) << "the shared column";
    // Only West was passed in, yet East was written through the edge and must be listed as well.
    EXPECT_NE(std::find(actor.PastedTerrains.begin(), actor.PastedTerrains.end(), East), actor.PastedTerrains.end());

    // Heights wrapped to their low 16 bits past either end.
    actor.PastedTerrains.clear();
    actor.PasteHeight = 60000.0f;
    actor.PasteSelection(*East, 1, 1, 3, 3, 1.0f, QSPM_Replace);
    EXPECT_EQ(East->GetHeight(2, 2), 65535);
    actor.PastedTerrains.clear();
    actor.PasteHeight = -60000.0f;
    actor.PasteSelection(*East, 1, 1, 3, 3, 1.0f, QSPM_Replace);
    EXPECT_EQ(East->GetHeight(2, 2), 0);
}

TEST_F(QuadPasteTest, AStrokeWritesEachTerrainOnceAndBumpsItsRevisionOncePerStep)
{
    AARV_TerrainSelStaticMeshActor& actor = CopyOneQuad();
    SetAll(*West, 33000);
    const std::uint64_t revision = West->HeightsRevision;
    actor.PasteSelection(*West, 1, 1, 3, 3, 1.0f, QSPM_Displace);
    // Only a change is checked, not its size, as the revision need not rise by one.
    EXPECT_NE(West->HeightsRevision, revision);
    const std::uint64_t pasted = West->HeightsRevision;
    const std::vector<std::uint16_t> once = West->Heights;
    // West is now listed in PastedTerrains, so this repeat must leave heights and revision alone;
    // a second Displace would take vertex (2, 2) from 33200 to 33400.
    actor.PasteSelection(*West, 1, 1, 3, 3, 1.0f, QSPM_Displace);
    EXPECT_EQ(West->HeightsRevision, pasted) << "the drag goes on over the same terrain";

    // A second terrain under the brush pasted the copy onto West again: Displace added its relief twice.
    // The brush at world X 200 is East's local vertex -2.
    actor.PasteSelection(*East, -3, 1, -1, 3, 1.0f, QSPM_Displace);
    EXPECT_EQ(West->Heights, once);
    EXPECT_EQ(West->HeightsRevision, pasted);
}

TEST_F(QuadPasteTest, ApplyAfterAFlipWritesTheMirroredHeightsAndOffsetLiftsRigidly)
{
    Fill(*West, Ramp);
    AARV_TerrainSelStaticMeshActor& actor = Actor();
    actor.SelectAllQuads(*West);
    actor.FlipSelectionX();
    // Applies the selection itself, with no copy made first. Vertex (0, 0) takes the height of (4,
    // 0), 33168.
    actor.ApplySelection({West, East}, QSPM_Replace);
    for (std::int32_t y = 0; y < 5; ++y)
        for (std::int32_t x = 0; x < 5; ++x)
            ASSERT_EQ(West->GetHeight(x, y), Ramp(4 - x, y)) << x << "," << y;

    // A second flip undoes the first, so this apply puts the ramp back before the copy is taken.
    actor.FlipSelectionX();
    actor.ApplySelection({West}, QSPM_Replace);
    actor.CopySelection();
    // The lowest vertex (32768) at world Z 0: unchanged.
    actor.PasteHeight = 0.0f;
    // PasteHeight is the world Z given to the lowest vertex; the others keep their distance from
    // it.
    actor.OffsetSelection();
    EXPECT_EQ(West->GetHeight(3, 2), Ramp(3, 2));
    // 200 units up is 128 height steps at Z scale 200.
    actor.PasteHeight = 200.0f;
    actor.OffsetSelection();
    EXPECT_EQ(West->GetHeight(3, 2), Ramp(3, 2) + 128);
    EXPECT_EQ(West->GetHeight(0, 0), Ramp(0, 0) + 128);
    // The height is an absolute target, not an amount to add, so repeating the call must not raise
    // the terrain by another 128 steps.
    actor.OffsetSelection();
    EXPECT_EQ(West->GetHeight(3, 2), Ramp(3, 2) + 128) << "Offset writes the same place each time";
    EXPECT_TRUE(actor.PastedTerrains.empty());
}

TEST_F(LinkedTerrainFixture, TheDisplayMeshFloatsTenUnitsAboveTheScaledHeights)
{
    West->SetHeight(1, 1, 32768 + 128);
    AARV_TerrainSelStaticMeshActor& actor = Actor();
    actor.SelectQuads(*West, 0, 0, 1, 1);
    const FMeshRenderData& mesh = *actor.StaticMeshComponent->StaticMesh->RenderData;
    ASSERT_EQ(mesh.Indices.size(), 6u);
    // Point 0 is vertex (0, 0) and point 1 the opposite corner (1, 1), so the shared edge P1-P2 is
    // not the diagonal between those two.
    EXPECT_EQ(mesh.Indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3})) << "two triangles sharing P1-P2";
    // Point 1 is vertex (1, 1): 128 steps at Z scale 200 is 200 units.
    EXPECT_FLOAT_EQ(mesh.Vertices[1].Position.Z, 210.0f);
    EXPECT_FLOAT_EQ(mesh.Vertices[0].Position.Z, 10.0f);
    West->DrawScale = 2.0f;
    actor.RebuildSelectionMesh(West->DrawScale3D, West->DrawScale);
    // Draw scale doubles the 200 units but not the lift: 400 + 10, not 420. The mesh is fetched
    // again through the component, as the earlier reference was taken before the rebuild.
    EXPECT_FLOAT_EQ(actor.StaticMeshComponent->StaticMesh->RenderData->Vertices[1].Position.Z, 410.0f);
    actor.ClearSelection();
    EXPECT_TRUE(actor.StaticMeshComponent->StaticMesh->RenderData->Indices.empty());
}

// Regression: a recentre, turn or flip rebuilt the mesh at draw scale 1, whatever the terrain's.
TEST_F(LinkedTerrainFixture, TheDisplayMeshKeepsTheTerrainsDrawScaleThroughRecentreAndTurns)
{
    West->SetHeight(1, 1, 32768 + 128);
    West->DrawScale = 2.0f;
    AARV_TerrainSelStaticMeshActor& actor = Actor();
    actor.SelectQuads(*West, 0, 0, 1, 1);
    // Looks for the top vertex instead of a fixed index, since turns and flips may move the peak
    // to another point. Each call reads the component's current mesh; draw scale 1 would give 210.
    const auto highest = [&actor] {
        float top = 0.0f;
        for (const auto& vertex : actor.StaticMeshComponent->StaticMesh->RenderData->Vertices)
            top = std::max(top, vertex.Position.Z);
        return top;
    };
    ASSERT_FLOAT_EQ(highest(), 410.0f);
    actor.RecentreSelection();
    EXPECT_FLOAT_EQ(highest(), 410.0f) << "recentred";
    actor.RotateSelection();
    EXPECT_FLOAT_EQ(highest(), 410.0f) << "turned";
    actor.FlipSelectionX();
    EXPECT_FLOAT_EQ(highest(), 410.0f) << "flipped";
}

TEST_F(QuadPasteTest, TheSelectionsMeshesPasteOncePerStrokeOnTheTerrainBelowThem)
{
    auto* tree = mLevel->SpawnActor<AStaticMeshActor>(NAME_None, FVector(150.0f, 50.0f, 900.0f));
    AARV_TerrainSelStaticMeshActor& actor = CopyOneQuad();
    // Keeps the copied relief on West but drops the selection, so the tool's stroke selects the
    // quad and takes in the tree.
    actor.ClearSelection();
    FModeTool_TerrainQuadSelect tool;
    tool.BeginStroke();
    tool.Apply(*mLevel, *West, FTerrainBrushRect::Of(*West, 0.5f, 0.5f, 50.0f), 1.0f);
    tool.EndStroke({tree});
    ASSERT_EQ(actor.SelectedMeshes, std::vector<AActor*>{tree});
    // The quad's centre is (50, 50): the tree stands 100 units east of it.
    EXPECT_NE(actor.MeshText.find(L"Location=(X=100"), FString::npos) << appToUTF8(actor.MeshText);
    // Copies again, now that the selection holds a mesh as well as the quad.
    actor.CopySelection();

    actor.QuadSelOptions |= QSO_StaticMesh;
    tool.bPasteMode = true;
    tool.Transactor = &mEditor->Trans;
    const std::size_t before = mLevel->GetActors().size();
    {
        // The inner scope closes the transaction before Undo is called below, so the whole stroke
        // is one undo step.
        FScopedTransaction transaction(mEditor->Trans, L"Paste Quads");
        tool.BeginStroke();
        // A paste created the meshes again on every tick of the drag.
        for (int tick = 0; tick < 3; ++tick)
            tool.Apply(*mLevel, *East, FTerrainBrushRect::Of(*East, 2.0f, 2.0f, 100.0f), 1.0f);
        tool.EndStroke();
    }
    // Must hold before back() is read: only with exactly one new actor is the last one the pasted
    // tree.
    ASSERT_EQ(mLevel->GetActors().size(), before + 1);
    const AActor* pasted = mLevel->GetActors().back();
    // Brush vertices 1 ... 3 of East: centre vertex 2, less one, is X 500; the tree 100 east of it.
    EXPECT_FLOAT_EQ(pasted->Location.X, 600.0f);
    // On East's vertex (2, 1), which the same paste raised by 400 steps.
    EXPECT_FLOAT_EQ(pasted->Location.Z, 400.0f * 200.0f / 128.0f);
    // Regression: the pasted meshes stayed when the paste was undone.
    FString error;
    // The name is saved before the undo, because the pasted actor may no longer exist afterwards;
    // it is then looked up by name instead of through the old pointer.
    const FName pastedName = pasted->GetFName();
    ASSERT_TRUE(mEditor->Trans.Undo(&Selection(), error)) << appToUTF8(error);
    const auto* gone = static_cast<AActor*>(UObject::StaticFindObject(AActor::StaticClass(), mLevel, pastedName));
    EXPECT_TRUE(gone == nullptr || gone->IsPendingKill()) << "the paste's meshes go with it";
    EXPECT_FALSE(tree->IsPendingKill());

    tool.bPasteMode = false;
    tool.BeginStroke();
    tool.Apply(*mLevel, *West, FTerrainBrushRect::Of(*West, 0.5f, 0.5f, 50.0f), -1.0f);
    // The meshes handed to EndStroke follow the stroke's sign: after a deselecting stroke the tree
    // leaves the selection.
    tool.EndStroke({tree});
    EXPECT_TRUE(actor.SelectedMeshes.empty());
}

TEST_F(QuadPasteTest, APasteBesideALockedNeighbourLeavesNoCrackAtTheSharedEdge)
{
    // A paste beside a locked neighbour left its own edge raised above the neighbour's.
    AARV_TerrainSelStaticMeshActor& actor = CopyOneQuad();
    // Centred on West's vertex 4, the shared column, where the copy's relief of 800 lands.
    actor.PasteSelection(*West, 3, 1, 5, 3, 1.0f, QSPM_Replace);
    EXPECT_EQ(West->GetHeight(4, 2), 32768 + 800);
    EXPECT_EQ(East->GetHeight(0, 2), 32768 + 800) << "unlocked, both sides take the paste";

    SetAll(*West, 32768);
    SetAll(*East, 32768);
    East->EdgeFlags = TERRAINEDGE_West;
    // Otherwise West would still be listed from the first paste, and the shared edge would match
    // merely because nothing was written.
    actor.PastedTerrains.clear();
    actor.PasteSelection(*West, 3, 1, 5, 3, 1.0f, QSPM_Replace);
    EXPECT_EQ(East->GetHeight(0, 2), 32768) << "the locked edge keeps its height";
    EXPECT_EQ(West->GetHeight(4, 2), 32768) << "and West meets it";
}
