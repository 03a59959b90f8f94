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

TEST_F(LinkedTerrainFixture, SeamMatchingGivesTheNeighboursTheTerrainsBorderUnlessTheirEdgeIsLocked)
{
    FTerrainLayer grass;
    grass.TexturePath = L"Tex.Grass";
    grass.AlphaMapIndex = 0;
    FTerrainLayer rock = grass;
    rock.TexturePath = L"Tex.Rock";
    rock.AlphaMapIndex = 1;
    West->Layers = {grass, rock};
    West->AlphaMaps = {{std::vector<std::uint8_t>(25, 200)}, {std::vector<std::uint8_t>(25, 50)}};
    // East holds the same grass at another place in its list, and no rock.
    FTerrainLayer eastGrass = grass;
    FTerrainLayer sand = grass;
    sand.TexturePath = L"Tex.Sand";
    East->Layers = {sand, eastGrass};
    East->AlphaMaps = {{std::vector<std::uint8_t>(25, 7)}};
    // Heights written past the accessors: West's border no longer meets its neighbours'.
    for (std::int32_t i = 0; i < 5; ++i)
    {
        West->Heights[static_cast<std::size_t>(i) * 5 + 4] = 40000;
        West->Heights[20 + static_cast<std::size_t>(i)] = 41000;
    }

    std::vector<ATerrain*> changed;
    EXPECT_GT(MatchTerrainSeams(*West, &changed), 0u);
    EXPECT_EQ(changed, (std::vector<ATerrain*>{East, SouthEast}));
    for (std::int32_t y = 0; y < 4; ++y)
        EXPECT_EQ(East->GetHeight(0, y), 40000) << y;
    EXPECT_EQ(SouthEast->GetHeight(0, 0), 41000) << "the corner neighbour";
    EXPECT_EQ(East->AlphaMaps[0].Data[5], 200) << "grass is matched by its texture, not its place";
    EXPECT_EQ(MatchTerrainSeams(*West, &changed), 0u) << "matched seams stay matched";

    // East's locked west edge keeps its samples: West takes them.
    East->EdgeFlags = TERRAINEDGE_West;
    East->Heights[10] = 30000;
    changed.clear();
    MatchTerrainSeams(*West, &changed);
    EXPECT_EQ(West->GetHeight(4, 2), 30000);
    EXPECT_EQ(East->GetHeight(0, 2), 30000);
    EXPECT_EQ(changed, std::vector<ATerrain*>{West});
    // Both sides locked: the seam is left as it is.
    West->EdgeFlags = TERRAINEDGE_East;
    East->Heights[10] = 20000;
    EXPECT_EQ(MatchTerrainSeams(*West), 0u);
    EXPECT_EQ(West->GetHeight(4, 2), 30000);
}

TEST_F(LinkedTerrainFixture, AlphaCompactionKeepsOneMapPerLayerInLayerOrder)
{
    FTerrainLayer layer;
    layer.TexturePath = L"Tex.A";
    West->Layers = {layer, layer, layer, layer};
    West->Layers[0].AlphaMapIndex = 2;
    West->Layers[1].AlphaMapIndex = 2;  // shares the first layer's map
    West->Layers[2].AlphaMapIndex = -1;
    West->Layers[3].AlphaMapIndex = 9;  // names no map
    // Map 0 and 1 are used by no layer; map 2 is too short for the grid.
    West->AlphaMaps = {{std::vector<std::uint8_t>(25, 1)}, {std::vector<std::uint8_t>(25, 2)}, {std::vector<std::uint8_t>(3, 9)}};

    EXPECT_TRUE(CompactTerrainAlphaMaps(*West));
    ASSERT_EQ(West->AlphaMaps.size(), 2u);
    EXPECT_EQ(West->Layers[0].AlphaMapIndex, 0);
    EXPECT_EQ(West->Layers[1].AlphaMapIndex, 1);
    EXPECT_EQ(West->Layers[2].AlphaMapIndex, -1);
    EXPECT_EQ(West->Layers[3].AlphaMapIndex, -1);
    for (const FAlphaMap& map : West->AlphaMaps)
    {
        ASSERT_EQ(map.Data.size(), 25u);
        EXPECT_EQ(map.Data[2], 9);
        EXPECT_EQ(map.Data[3], 0);
    }
    // The two layers paint apart now.
    TerrainSetAlpha(*West, 1, 0, 0, 77);
    EXPECT_EQ(TerrainGetAlpha(*West, 0, 0, 0), 9);
    EXPECT_FALSE(CompactTerrainAlphaMaps(*West)) << "a compact terrain stays as it is";
}
