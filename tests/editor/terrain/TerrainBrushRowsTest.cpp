/*
 * Checks how the brush panel's rows limit one another and travel to and from tool settings,
 * options and presets. Each row has a Value and an upper limit High; moving a slider pulls
 * dependent rows down and lowers their limits, while typing in a box couples only the radii.
 * ApplyTo and StoreIn carry the rows out, and ApplyPreset and SavePreset exchange them with the
 * options. PresetIndex names the chosen preset, or -1 once a slider is moved.
 */
#include "editor/terrain/TerrainBrushRows.h"

#include <gtest/gtest.h>

namespace
{
    using R = FTerrainBrushRows;

    // Radius 200, Falloff 100, speckle radius 20 .. 150, opacity 30 .. 60.
    FTerrainBrushRows Rows()
    {
        // The rows keep falloff as the distance between the two radii: 300 - 200 = 100.
        FTerrainToolSettings settings;
        settings.Strength = 50.0f;
        settings.RadiusMin = 200.0f;
        settings.RadiusMax = 300.0f;
        FTerrainEditOptions options;
        options.SpeckleRadiusMin = 20;
        options.SpeckleRadiusMax = 150;
        options.OpacityMin = 30;
        options.OpacityMax = 60;
        FTerrainBrushRows rows(settings, options);
        // Starts on a preset so that a test can see a slider move reset the index to -1.
        rows.PresetIndex = 2;
        return rows;
    }
}

TEST(TerrainBrushRows, SlidersKeepTheSpeckleRangeInsideTheBrushAndEachMinimumBelowItsMaximum)
{
    struct FCase
    {
        const char* Name;
        int Row;
        std::int32_t Value;
        // The High fields follow the coupling: speckle max is limited by the radius, speckle min
        // by speckle max, and opacity min by opacity max.
        std::int32_t SpeckleMin, SpeckleMax, OpacityMin, SpeckleMinHigh, SpeckleMaxHigh, OpacityMinHigh;
    };
    const FCase cases[] = {
        {"radius below the speckle max pulls it down", R::Radius, 100, 20, 100, 30, 100, 100, 60},
        {"radius below the speckle min pulls both", R::Radius, 10, 10, 10, 30, 10, 10, 60},
        {"speckle max below its min pulls the min", R::SpeckleRadiusMax, 5, 5, 5, 30, 5, 200, 60},
        {"opacity max below its min pulls the min", R::OpacityMax, 25, 20, 150, 25, 150, 200, 25},
    };
    for (const FCase& test : cases)
    {
        FTerrainBrushRows rows = Rows();
        // For example, radius 10 caps speckle max at 10, and that in turn caps speckle min at 10.
        rows.MoveSlider(test.Row, test.Value);
        EXPECT_EQ(rows.Value[R::SpeckleRadiusMin], test.SpeckleMin) << test.Name;
        EXPECT_EQ(rows.Value[R::SpeckleRadiusMax], test.SpeckleMax) << test.Name;
        EXPECT_EQ(rows.Value[R::OpacityMin], test.OpacityMin) << test.Name;
        EXPECT_EQ(rows.High[R::SpeckleRadiusMin], test.SpeckleMinHigh) << test.Name;
        EXPECT_EQ(rows.High[R::SpeckleRadiusMax], test.SpeckleMaxHigh) << test.Name;
        EXPECT_EQ(rows.High[R::OpacityMin], test.OpacityMinHigh) << test.Name;
        EXPECT_EQ(rows.PresetIndex, -1) << test.Name;
    }
    // Once capped, Opacity Min's slider cannot pass Opacity Max.
    FTerrainBrushRows rows = Rows();
    rows.MoveSlider(R::OpacityMax, 40);
    rows.MoveSlider(R::OpacityMin, 90);
    EXPECT_EQ(rows.Value[R::OpacityMin], 40);
}

TEST(TerrainBrushRows, BoxesCoupleTheRadiiAndTheRowsGiveTheToolSettings)
{
    FTerrainBrushRows rows = Rows();
    // Both speckle radii drop to 12, but falloff stays 100, which gives the outer radius of 112
    // below.
    rows.EditBox(R::Radius, 12);
    EXPECT_EQ(rows.Value[R::SpeckleRadiusMax], 12);
    EXPECT_EQ(rows.Value[R::SpeckleRadiusMin], 12);
    // Leaves the minimum of 30 above the maximum of 10; the slider would have pulled it down.
    rows.EditBox(R::OpacityMax, 10);
    EXPECT_EQ(rows.Value[R::OpacityMin], 30) << "the opacity boxes are not coupled";

    FTerrainToolSettings settings;
    rows.ApplyTo(settings);
    EXPECT_EQ(settings.RadiusMin, 12.0f);
    EXPECT_EQ(settings.RadiusMax, 112.0f) << "falloff is added to the radius";
    EXPECT_EQ(settings.Strength, 50.0f);
    EXPECT_EQ(settings.SpeckleRadiusMax, 12);
    FTerrainEditOptions options;
    rows.StoreIn(options);
    EXPECT_EQ(options.OpacityMax, 10);
}

TEST(TerrainBrushRows, PresetsSetEveryRowWithinItsRangeAndKeepWhatWasSaved)
{
    FTerrainEditOptions options;
    options.OpacityMaxLimit = 90;
    // A preset past the ranges and against the coupling: strength past 100,
    // speckle radius above the brush, opacity min above its max.
    options.BrushPresets[1] = {250, 100, 40, 80, 300, 70, 95};
    FTerrainBrushRows rows = Rows();
    ASSERT_TRUE(rows.ApplyPreset(1, options));
    // Strength is cut to 100 and opacity max to the options' limit of 90; speckle max falls from
    // 300 to the preset's own radius of 100.
    const FTerrainEditOptions::FBrushPreset held{100, 100, 40, 80, 100, 70, 90};
    for (int row = 0; row < R::NumRows; ++row)
        EXPECT_EQ(rows.Value[row], held[static_cast<std::size_t>(row)]) << R::Label(row);
    EXPECT_EQ(rows.High[R::SpeckleRadiusMax], 100) << "capped at the preset's radius";
    EXPECT_EQ(rows.PresetIndex, 1);

    // A slider moved by hand leaves the preset; saving keeps the rows as they are.
    rows.MoveSlider(R::Radius, 60);
    EXPECT_EQ(rows.PresetIndex, -1);
    ASSERT_TRUE(rows.SavePreset(4, options));
    // Radius 60 pulled speckle min down from 80 and speckle max from 100; falloff 40 is kept, so
    // the outer radius below is 60 + 40 = 100.
    EXPECT_EQ(options.BrushPresets[4], (FTerrainEditOptions::FBrushPreset{100, 60, 40, 60, 60, 70, 90}));
    EXPECT_EQ(options.BrushPresetIndex, 4);
    FTerrainBrushRows other = Rows();
    ASSERT_TRUE(other.ApplyPreset(4, options));
    EXPECT_EQ(other.Value, rows.Value);
    FTerrainToolSettings settings;
    other.ApplyTo(settings);
    EXPECT_EQ(settings.RadiusMax, 100.0f);

    // The ranges a preset applies are the options' own, not those an earlier coupling capped.
    ASSERT_TRUE(other.ApplyPreset(0, options));
    // The previous preset capped speckle max at 60, so the limits must be reset before this
    // preset's values are clamped.
    EXPECT_EQ(other.Value[R::SpeckleRadiusMax], options.BrushPresets[0][R::SpeckleRadiusMax]);

    // The indices just outside either end are refused, and the rows stay on preset 0.
    for (int index : {-1, FTerrainEditOptions::NumBrushPresets})
    {
        EXPECT_FALSE(other.ApplyPreset(index, options)) << index;
        EXPECT_FALSE(other.SavePreset(index, options)) << index;
    }
    EXPECT_EQ(other.PresetIndex, 0);

    // The panel opens on the preset the options show chosen.
    options.BrushPresetIndex = 4;
    // The tool settings are defaults here, so the matching values can only come from saved preset
    // 4.
    const FTerrainBrushRows reopened(FTerrainToolSettings{}, options);
    EXPECT_EQ(reopened.Value, rows.Value);
    EXPECT_EQ(reopened.PresetIndex, 4);
}
