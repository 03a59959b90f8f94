/*
 * Drives the gradient tool by its input and Apply calls alone, without the editing mode. Pick
 * gives it a start and an end point; Apply reads the terrain height at both, writes a straight
 * ramp along the band between them and then forgets the terrains, so it works once per pick. The
 * other test goes through cases where nothing may be written.
 */
#include "editor/terrain/TerrainGradientTool.h"
#include "tests/editor/terrain/TerrainTestSupport.h"

using TerrainTest::LinkedTerrainFixture;

class GradientTest : public LinkedTerrainFixture
{
protected:
    // Start over West's vertex (0, 2) at 30000, end over East's (4, 2) at 34000.
    void SetUp() override
    {
        LinkedTerrainFixture::SetUp();
        West->SetHeight(0, 2, 30000);
        West->UpdatePatches(0, 0, 4, 4);
        East->SetHeight(4, 2, 34000);
        East->UpdatePatches(0, 0, 4, 4);
        Settings.RadiusMin = 50.0f;
    }
    // The left button sets the start and the right one the end. The tests pass points with Z 0,
    // while the ramp takes its heights from the terrain under them.
    void Pick(const FVector& aStart, const FVector& aEnd)
    {
        const std::vector<ATerrain*> terrains{West, East, SouthEast};
        EXPECT_TRUE(Tool.InputKey(L"LeftMouseButton", true, false, &aStart, terrains, Settings));
        EXPECT_TRUE(Tool.InputKey(L"RightMouseButton", true, false, &aEnd, terrains, Settings));
        EXPECT_FALSE(Tool.InputKey(L"LeftMouseButton", false, true, nullptr, terrains, Settings)) << "the stroke goes on";
    }

    FModeTool_TerrainGradient Tool;
    FTerrainToolSettings Settings;
};

TEST_F(GradientTest, TheBandRampsFromStartToEndAcrossBothTerrainsOnce)
{
    Pick(FVector(0.0f, 200.0f, 0.0f), FVector(800.0f, 200.0f, 0.0f));
    EXPECT_EQ(Tool.GradientTerrains, (std::vector<ATerrain*>{West, East}));
    const std::vector<ATerrain*> terrains{West, East, SouthEast};
    Tool.Apply(terrains, Settings);
    EXPECT_EQ(Tool.StartHeight, 30000);
    EXPECT_EQ(Tool.EndHeight, 34000);
    // X 200 of 800 is t = 0.25, and 30000 + 0.25 * 4000 = 31000; East's vertices continue the ramp
    // at X 400 and 600.
    EXPECT_EQ(West->GetHeight(2, 2), 31000) << "a quarter of the way";
    EXPECT_EQ(East->GetHeight(0, 2), 32000);
    EXPECT_EQ(East->GetHeight(2, 2), 33000);
    EXPECT_EQ(West->GetHeight(2, 1), 32768) << "100 units off the segment, past RadiusMin";
    EXPECT_TRUE(Tool.GradientTerrains.empty());

    // A height far from the ramp's, so that a second write would show.
    West->SetHeight(2, 2, 1);
    Tool.Apply(terrains, Settings);
    EXPECT_EQ(West->GetHeight(2, 2), 1) << "later ticks of the stroke write nothing";
}

TEST_F(GradientTest, NoRampWithoutBothPointsForALayerOrForOnePlace)
{
    const std::vector<ATerrain*> terrains{West, East, SouthEast};
    Pick(FVector(0.0f, 200.0f, 0.0f), FVector(800.0f, 200.0f, 0.0f));
    Tool.InputKey(L"Escape", false, false, nullptr, terrains, Settings);
    Tool.InputKey(L"LeftMouseButton", false, true, nullptr, terrains, Settings);
    Tool.Apply(terrains, Settings);
    EXPECT_EQ(West->GetHeight(2, 2), 32768);

    Pick(FVector(0.0f, 200.0f, 0.0f), FVector(800.0f, 200.0f, 0.0f));
    FTerrainToolSettings layer = Settings;
    layer.LayerIndex = 0;
    Tool.Apply(terrains, layer);
    EXPECT_EQ(West->GetHeight(2, 2), 32768);

    // A segment of no length left t undefined.
    Pick(FVector(200.0f, 200.0f, 0.0f), FVector(200.0f, 200.0f, 0.0f));
    const std::vector<std::uint16_t> before = West->Heights;
    Tool.Apply(terrains, Settings);
    EXPECT_EQ(West->Heights, before);
}
