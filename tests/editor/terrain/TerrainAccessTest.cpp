#include "editor/terrain/TerrainAccess.h"
#include "tests/editor/terrain/TerrainTestSupport.h"

using TerrainTest::LinkedTerrainFixture;

TEST_F(LinkedTerrainFixture, VerticesPastAnEdgeContinueInTheNeighbourSharingTheEdge)
{
    struct FCase
    {
        ATerrain* From;
        std::int32_t X, Y;
        ATerrain* Holder;
        std::int32_t HX, HY;
    };
    const FCase cases[] = {
        {West, 4, 0, West, 4, 0},          // inside
        {West, 5, 2, East, 1, 2},          // one step east: the shared column is East's 0
        {West, 5, 5, SouthEast, 1, 1},     // corner neighbour
        {West, 8, 8, SouthEast, 4, 4},     // the corner terrain's far corner
        {West, 9, 9, nullptr, 0, 0},       // past it
        {SouthEast, -1, -1, West, 3, 3},   // back through the corner
        {East, -1, 2, West, 3, 2},         // vertex -1 is the neighbour's NumVertices - 2
        {West, -1, 0, nullptr, 0, 0},      // no west neighbour
        {West, 4, 5, nullptr, 0, 0},       // no south neighbour of West
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
        const FTerrainVertex vertex = FindTerrainForVertex(c.From, c.X, c.Y);
        EXPECT_EQ(vertex.Terrain, c.Holder);
        if (c.Holder != nullptr)
        {
            EXPECT_EQ(vertex.X, c.HX);
            EXPECT_EQ(vertex.Y, c.HY);
        }
    }
}

TEST_F(LinkedTerrainFixture, HeightWritesReachEveryTerrainSharingTheVertexAndClamp)
{
    ASSERT_TRUE(TerrainSetHeight(West, 4, 4, 40000));
    EXPECT_EQ(West->GetHeight(4, 4), 40000);
    EXPECT_EQ(East->GetHeight(0, 4), 40000);
    EXPECT_EQ(SouthEast->GetHeight(0, 0), 40000) << "the corner is shared three ways";

    // Heights wrapped to their low 16 bits: a paste below the floor came out at the top.
    TerrainSetHeight(West, 1, 1, -5);
    EXPECT_EQ(West->GetHeight(1, 1), 0);
    TerrainSetHeight(West, 1, 1, 65536 + 7);
    EXPECT_EQ(West->GetHeight(1, 1), 65535);

    std::uint16_t height = 0;
    EXPECT_TRUE(TerrainGetHeight(West, 6, 4, height));
    EXPECT_EQ(height, East->GetHeight(2, 4));
    EXPECT_FALSE(TerrainGetHeight(West, -1, 2, height));
    EXPECT_FALSE(TerrainSetHeight(West, -1, 2, 1));
}

TEST_F(LinkedTerrainFixture, ALockedEdgeKeepsItsHeightsWhileTheNeighbourTakesTheWrite)
{
    West->EdgeFlags = TERRAINEDGE_East;
    TerrainSetHeight(West, 4, 2, 50000);
    EXPECT_EQ(West->GetHeight(4, 2), 32768);
    EXPECT_EQ(East->GetHeight(0, 2), 50000);
}

TEST_F(LinkedTerrainFixture, AlphaWritesMakeTheLayersMapAndReachTheNeighbour)
{
    FTerrainLayer layer;
    layer.TexturePath = L"Tex.Grass";
    West->Layers = {layer};
    East->Layers = {layer};
    // Vertex 4 owns samples 16 ... 19: the shared column.
    TerrainSetAlpha(*West, 0, 17, 9, 200);
    EXPECT_EQ(TerrainGetAlpha(*West, 0, 16, 8), 200);
    EXPECT_EQ(TerrainGetAlpha(*East, 0, 1, 10), 200);
    EXPECT_EQ(TerrainGetAlpha(*West, 0, 99, 9), 200) << "a read past the map clamps to it";
    EXPECT_EQ(TerrainGetAlpha(*West, 1, 0, 0), 0) << "no such layer";
    TerrainSetAlpha(*West, 0, 20, 0, 9);
    EXPECT_EQ(TerrainGetAlpha(*West, 0, 20, 0), 0) << "writes stay inside the map";
}
