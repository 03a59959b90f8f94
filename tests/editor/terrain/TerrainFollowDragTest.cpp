/*
 * Checks how FollowTerrainDrag turns one drag step into a move for each dragged actor, so that
 * actors rise and sink with the ground. A table of cases covers when the ground counts: the step
 * is purely horizontal and over terrain, the flag is set, and the actor is neither a terrain nor
 * the quad selection. A last check drags two actors at once.
 */
#include "editor/terrain/TerrainFollowDrag.h"
#include "tests/editor/terrain/TerrainTestSupport.h"

#include "platform/engine/UnStaticMeshActor.h"

using TerrainTest::LinkedTerrainFixture;

namespace
{
    // Rising 128 raw steps (200 units at Z scale 200) per vertex in X.
    std::uint16_t Slope(std::int32_t aX, std::int32_t)
    {
        return static_cast<std::uint16_t>(32768 + 128 * aX);
    }
}

TEST_F(LinkedTerrainFixture, DragStepsFollowTheTerrainOnlyWhenHorizontalOverTerrainAndFollowing)
{
    Fill(*West, Slope);
    auto* mesh = mLevel->SpawnActor<AStaticMeshActor>(NAME_None, FVector(100.0f, 100.0f, 500.0f));
    AARV_TerrainSelStaticMeshActor& selection = Actor();
    // It stands over the same slope as the mesh, so an unchanged Z shows that it is exempt and not
    // just on flat ground.
    selection.Location = FVector(100.0f, 100.0f, 0.0f);
    struct FCase
    {
        const char* What;
        AActor* Dragged;
        FVector Delta;
        bool Follow;
        FVector Expected;
    };
    // A step that would leave the terrain is cancelled whole: from X 100, -500 ends at -400 and
    // the move is zero.
    const FCase cases[] = {
        {"up the slope", mesh, {100.0f, 0.0f, 0.0f}, true, {100.0f, 0.0f, 200.0f}},
        {"along the contour", mesh, {0.0f, 100.0f, 0.0f}, true, {0.0f, 100.0f, 0.0f}},
        {"off the terrain", mesh, {-500.0f, 0.0f, 0.0f}, true, {0.0f, 0.0f, 0.0f}},
        {"vertical", mesh, {0.0f, 0.0f, 30.0f}, true, {0.0f, 0.0f, 30.0f}},
        {"both parts", mesh, {100.0f, 0.0f, 30.0f}, true, {100.0f, 0.0f, 30.0f}},
        {"flag clear", mesh, {100.0f, 0.0f, 0.0f}, false, {100.0f, 0.0f, 0.0f}},
        {"a terrain", West, {100.0f, 0.0f, 0.0f}, true, {100.0f, 0.0f, 0.0f}},
        {"the quad selection", &selection, {100.0f, 0.0f, 0.0f}, true, {100.0f, 0.0f, 0.0f}},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.What);
        const std::vector<FVector> moves = FollowTerrainDrag(*mLevel, {c.Dragged}, c.Delta, c.Follow);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_FLOAT_EQ(moves[0].X, c.Expected.X);
        EXPECT_FLOAT_EQ(moves[0].Y, c.Expected.Y);
        EXPECT_FLOAT_EQ(moves[0].Z, c.Expected.Z);
    }

    // The mesh goes from X 100 (height 200) to X 200 (height 400), and second takes over that 200.
    auto* second = mLevel->SpawnActor<AStaticMeshActor>(NAME_None, FVector(300.0f, 300.0f, 0.0f));
    const std::vector<FVector> moves = FollowTerrainDrag(*mLevel, {mesh, second}, {100.0f, 0.0f, 0.0f}, true);
    EXPECT_FLOAT_EQ(moves[1].Z, 200.0f) << "the first follower's change moves the rest";
}
