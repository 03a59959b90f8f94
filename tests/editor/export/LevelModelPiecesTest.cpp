/*
 * Checks how the faces of a level model are cut into pieces on a grid of 5000 units and how the
 * pieces are written as model files. The first two cases work on the grid alone: its size, its
 * boxes and the clipping of faces that cross a border. The other two run the exporter into a
 * temporary folder and look at which files and flags come out.
 */
#include "editor/export/LevelModelPieces.h"
#include "editor/export/MeshExporter.h"

#include "platform/engine/UnObjectPath.h"
#include "platform/server/BWResource.h"
#include "tests/TestTempPath.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
    // Only the vertices are filled in; every other field of the node keeps its default.
    FBspNode face(std::vector<FVector> aVertices)
    {
        FBspNode node;
        node.Vertices = std::move(aVertices);
        return node;
    }
}

TEST(LevelModelPieces, AModelOf12000UnitsGivesThreePiecesAlongX)
{
    FLevelModel model;
    model.Nodes = {face({{0, 0, 0}, {12000, 0, 0}, {12000, 4000, 3000}})};
    const FPieceGrid grid = FPieceGrid::over(model);
    // Each axis is divided by 5000 and rounded up: 12000 gives 3, while 4000 and 3000 give 1 each.
    EXPECT_EQ(grid.Count, (std::array<std::int32_t, 3>{3, 1, 1}));
    const float centres[] = {2500, 7500, 12500};
    for (std::size_t i = 0; i < 3; ++i)
    {
        const FVector centre = grid.centre(i);
        EXPECT_FLOAT_EQ(centre.X, centres[i]) << i;
        EXPECT_FLOAT_EQ(centre.Y, 2500.0f);
        EXPECT_FLOAT_EQ(centre.Z, 2500.0f);
    }
    FVector min;
    FVector max;
    // A box is one unit larger than its cell on each side, so piece 0 runs from -1 to 5001 and
    // neighbouring boxes overlap by two units.
    grid.box(0, min, max);
    EXPECT_FLOAT_EQ(min.X, -1.0f);
    EXPECT_FLOAT_EQ(max.Y, 5001.0f);
}

TEST(LevelModelPieces, AQuadAcrossTwoPiecesIsClippedIntoBoth)
{
    FLevelModel model;
    // A floor from x 4000 to 6000 over a model reaching 9000: pieces 0 and 1.
    model.Nodes = {face({{4000, 0, 0}, {6000, 0, 0}, {6000, 100, 0}, {4000, 100, 0}}),
                   face({{9000, 0, 0}, {9000, 1, 0}, {8999, 0, 0}}), face({{0, 0, 0}, {1, 0, 0}})};
    // The other two faces set the extent: x from 0 to 9000 gives two cells. The face with just two
    // vertices counts for the extent but yields no polygon.
    const FPieceGrid grid = FPieceGrid::over(model);
    ASSERT_EQ(grid.size(), 2u);
    const auto pieces = grid.clip(model);
    ASSERT_EQ(pieces[0].size(), 1u);
    // Piece 1 holds its part of the floor first and then the small triangle near 9000; the order
    // of the nodes is kept.
    ASSERT_EQ(pieces[1].size(), 2u);
    float low = 1e9f;
    float high = -1e9f;
    for (const FVector& v : pieces[0][0])
    {
        low = std::min(low, v.X);
        high = std::max(high, v.X);
    }
    EXPECT_FLOAT_EQ(low, 4000.0f);
    EXPECT_FLOAT_EQ(high, 5001.0f);
    // The box of piece 1 begins one unit before the border at 5000, so its part of the floor may
    // reach back to 4999.
    for (const FVector& v : pieces[1][0])
        EXPECT_GE(v.X, 4999.0f);
}

TEST(LevelModelPieces, PiecesWithFacesAreWrittenAndEmptyOnesFlagged)
{
    const std::filesystem::path root = ArvTest::TempPath("level-pieces");
    std::filesystem::create_directories(root);
    BWResource resources(root);
    MeshExporter exporter(resources);
    FLevelModel model;
    // Faces at both ends of three pieces: the middle one is empty.
    model.Nodes = {face({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}}), face({{12000, 0, 0}, {12000, 100, 0}, {11900, 0, 0}})};
    FExportPieces pieces;
    ASSERT_TRUE(exporter.exportLevelModel(model, L"Chunk_0_0", pieces)) << exporter.lastError();
    // There is an entry for each cell of the grid, the empty one included, so an index always
    // means the same place.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_TRUE(pieces[0].bWritten);
    EXPECT_FALSE(pieces[1].bWritten);
    EXPECT_TRUE(pieces[2].bWritten);
    for (const int i : {0, 2})
    {
        const std::string resource = ExportPieceResource(L"Chunk_0_0", static_cast<std::size_t>(i));
        EXPECT_TRUE(std::filesystem::exists(root / resource)) << resource;
        // Cuts off the six characters of ".model" to reach the visual of the same piece.
        std::string visual = resource.substr(0, resource.size() - 6) + ".visual";
        EXPECT_TRUE(std::filesystem::exists(root / visual)) << visual;
    }
}

TEST(LevelModelPieces, PiecesAreWrittenWithoutTheVisualCheck)
{
    const std::filesystem::path root = ArvTest::TempPath("unchecked-pieces");
    std::filesystem::create_directories(root / "content");
    BWResource resources(root);
    // A content folder without rules: every checked visual is refused.
    FObjectPath::SetContentRoot(root / "content");
    MeshExporter exporter(resources);
    FLevelModel model;
    model.Nodes = {face({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}})};
    FExportPieces pieces;
    const bool piecesWritten = exporter.exportLevelModel(model, L"Chunk_0_0", pieces);
    // Only its address matters: the exporter takes it to tell one mesh from another. Here the mesh
    // goes through the rule check that the pieces skip.
    static int mesh;
    const bool meshWritten =
        exporter.exportHulls(&mesh, "models/rock", {{{{0, 0, 0}, {100, 0, 0}, {0, 100, 0}}, {0, 1, 2}}});
    // The content root is global, so it is reset before any check can end the case.
    FObjectPath::SetContentRoot({});
    EXPECT_TRUE(piecesWritten) << exporter.lastError();
    EXPECT_FALSE(meshWritten);
    EXPECT_EQ(exporter.lastError().find("Mesh models/rock failed validity checking: the rule file is refused: "), 0u)
        << exporter.lastError();
}
