#include "editor/terrain/TerrainSpeckleTool.h"
#include "tests/editor/terrain/TerrainTestSupport.h"

#include <cstdlib>

using TerrainTest::LinkedTerrainFixture;

namespace
{
    int AlwaysTop()
    {
        return RAND_MAX;
    }

    // The brush of one cell around West's vertex (2, 2), at full opacity.
    FTerrainToolSettings OneCellBrush()
    {
        FTerrainToolSettings settings;
        settings.RadiusMin = 100.0f;
        settings.RadiusMax = 100.0f;
        settings.Strength = 100.0f;
        settings.OpacityMin = 100;
        settings.OpacityMax = 100;
        // Larger than the brush: cut to it, and then centred on it.
        settings.SpeckleRadiusMin = 900;
        settings.SpeckleRadiusMax = 500;
        return settings;
    }
}

TEST(TerrainSpeckle, AtStrengthFiftyAndMultiplierTwoADabLandsEveryFourHundredthsOfASecond)
{
    FModeTool_TerrainSpeckle tool;
    FTerrainToolSettings settings;
    settings.Strength = 50.0f;
    std::vector<bool> dabs;
    for (int tick = 0; tick < 50; ++tick)
        dabs.push_back(tool.Tick(0.02f, settings, 2, {}, FVector(), true));
    EXPECT_FALSE(dabs[0]);
    EXPECT_TRUE(dabs[1]);
    EXPECT_EQ(std::count(dabs.begin(), dabs.end(), true), 25) << "one second of 20 ms ticks";

    // A strength of 0 divided by zero for the interval.
    settings.Strength = 0.0f;
    tool.SpeckleTimer = 0.0f;
    for (int tick = 0; tick < 10; ++tick)
        EXPECT_FALSE(tool.Tick(1.0f, settings, 1, {}, FVector(), true));
}

TEST_F(LinkedTerrainFixture, ASpeckleDabPaintsLikeTheBrushAndTheRightButtonLowers)
{
    FModeTool_TerrainSpeckle tool;
    // The generator's top value is 1: scaled by 32767, a 31-bit generator made opacities thousands of times too strong.
    tool.Random = AlwaysTop;
    const FTerrainToolSettings settings = OneCellBrush();
    ASSERT_TRUE(tool.Tick(0.04f, settings, 1, {West}, FVector(200.0f, 200.0f, 0.0f), true));
    // 100 opacity / Z scale 200 x 0.04 s x 128 = 2.56, ten raw units each.
    const std::uint16_t raised = 32768 + 25;
    for (const auto& [x, y] : {std::pair{2, 2}, {1, 2}, {3, 2}, {2, 1}, {2, 3}})
        EXPECT_EQ(West->GetHeight(x, y), raised) << x << "," << y;
    EXPECT_EQ(West->GetHeight(1, 1), 32768) << "outside the dab";
    EXPECT_EQ(tool.ModifiedTerrains, std::vector<ATerrain*>{West});

    tool.SpeckleTimer = 0.0f;
    ASSERT_TRUE(tool.Tick(0.04f, settings, 1, {West}, FVector(200.0f, 200.0f, 0.0f), false));
    EXPECT_EQ(West->GetHeight(2, 2), raised - 26) << "25.6 down, truncated";
}
