/*
 * Checks the split of 100 x 100 quad terrains into tiles of 20 x 20 quads by
 * ConvertTerrainsTo20x20. Both tests add large terrains beside the three small ones of the
 * fixture, convert a chosen list and then look through the level for what is alive. One follows
 * heights, layers and weights into the tiles; the other shows that a single refused terrain leaves
 * the whole list as it was.
 */
#include "editor/terrain/TerrainAccess.h"
#include "tests/editor/terrain/TerrainTestSupport.h"

using TerrainTest::LinkedTerrainFixture;

namespace
{
    // Unequal steps per axis make a swapped or shifted tile visible: (1, 0) gives 30050, (0, 1)
    // gives 30003. The largest value used, at (100, 100), is 35300 and fits 16 bits.
    std::uint16_t Slope(std::int32_t aX, std::int32_t aY)
    {
        return static_cast<std::uint16_t>(30000 + aX * 50 + aY * 3);
    }

    std::vector<ATerrain*> TerrainsOf(ULevel& aLevel)
    {
        std::vector<ATerrain*> terrains;
        for (AActor* actor : aLevel.GetActors())
            if (actor != nullptr && actor->IsA(ATerrain::StaticClass()) && !actor->IsPendingKill())
                terrains.push_back(static_cast<ATerrain*>(actor));
        return terrains;
    }
}

TEST_F(LinkedTerrainFixture, AHundredQuadTerrainBecomesTwentyFiveTilesWithItsHeightsAndWeights)
{
    ATerrain* big = MakeTerrain(50000.0f, 0.0f, 101);
    big->Rename(FName(L"Base"));
    Fill(*big, Slope);
    FTerrainLayer layer;
    layer.TexturePath = L"Textures.Rock";
    big->Layers = {layer, layer, layer, layer};
    TerrainSetAlpha(*big, 2, 4 * 40, 4 * 20, 99);
    ATerrain* small = West;
    FString refusal;
    EXPECT_EQ(ConvertTerrainsTo20x20(Actor(), {big, small}, refusal), 1) << "four layers convert";
    EXPECT_TRUE(big->IsPendingKill());
    EXPECT_FALSE(small->IsPendingKill()) << "other sizes are kept";

    std::vector<ATerrain*> tiles;
    for (ATerrain* terrain : TerrainsOf(*mLevel))
        if (terrain->Location.X >= 50000.0f)
            tiles.push_back(terrain);
    ASSERT_EQ(tiles.size(), 25u);
    EXPECT_EQ(tiles[0]->GetName(), L"BaseA");
    EXPECT_EQ(tiles[1]->GetName(), L"BaseAB");
    for (ATerrain* tile : tiles)
    {
        SCOPED_TRACE(appToUTF8(tile->GetName()));
        ASSERT_EQ(tile->NumVerticesX, 21);
        ASSERT_EQ(tile->NumVerticesY, 21);
        // Turns the tile's place back into its first vertex in the source: 52000 gives (52000 -
        // 50000) / 100 = 20. The last tile starts at 80 and ends at 100.
        const auto ox = static_cast<std::int32_t>((tile->Location.X - 50000.0f) / 100.0f);
        const auto oy = static_cast<std::int32_t>(tile->Location.Y / 100.0f);
        EXPECT_EQ(ox % 20, 0);
        EXPECT_TRUE(ox <= 80 && oy <= 80);
        for (std::int32_t y = 0; y <= 20; ++y)
            for (std::int32_t x = 0; x <= 20; ++x)
                ASSERT_EQ(tile->GetHeight(x, y), Slope(x + ox, y + oy)) << x << "," << y;
        EXPECT_EQ(tile->Layers.size(), 4u);
    }
    // The painted vertex (40, 20) is on the corner of four tiles.
    std::int32_t painted = 0;
    for (ATerrain* tile : tiles)
        for (std::int32_t y = 0; y <= 20; ++y)
            for (std::int32_t x = 0; x <= 20; ++x)
                painted += TerrainGetAlpha(*tile, 2, 4 * x, 4 * y) == 99 ? 1 : 0;
    EXPECT_EQ(painted, 4);
    EXPECT_NE(tiles[0]->Neighbors[TERRAINNEIGHBOR_East], nullptr) << "the tiles are linked";
}

TEST_F(LinkedTerrainFixture, ATerrainWithFiveLayersStopsTheWholeConversion)
{
    ATerrain* big = MakeTerrain(50000.0f, 0.0f, 101);
    ATerrain* layered = MakeTerrain(90000.0f, 0.0f, 101);
    layered->Rename(FName(L"Layered"));
    layered->Layers.resize(5);
    FString refusal;
    // big alone could be converted and comes first, so the layer check has to cover the whole list
    // before the first change.
    EXPECT_EQ(ConvertTerrainsTo20x20(Actor(), {big, layered}, refusal), 0);
    EXPECT_EQ(refusal, L"Layered\n");
    EXPECT_FALSE(big->IsPendingKill());
    EXPECT_EQ(TerrainsOf(*mLevel).size(), 5u);
}
