// The terrain editor's remembered settings (the editor ini's
// [UnrealEd.TerrainEditOptions]): the speckle tool's pace and the panel's
// speckle rows, their last values and their slider limits, and the brush
// presets. Main thread only.
#pragma once

#include <array>
#include <cstdint>

struct FTerrainEditOptions
{
    static constexpr const wchar_t* Section = L"UnrealEd.TerrainEditOptions";

    // Seconds between dabs are this over the brush's Strength.
    std::int32_t SpeckleSpeedMultiplier = 1;
    std::int32_t SpeckleRadiusMin = 16;
    std::int32_t SpeckleRadiusMax = 64;
    std::int32_t OpacityMin = 10;
    std::int32_t OpacityMax = 100;
    // Upper slider limits: a dab wider than a 1024-unit brush is the whole
    // brush, and opacity is in strength units, whose stock slider ends at 100.
    std::int32_t SpeckleRadiusMinLimit = 1024;
    std::int32_t SpeckleRadiusMaxLimit = 1024;
    std::int32_t OpacityMinLimit = 100;
    std::int32_t OpacityMaxLimit = 100;

    // A preset holds one value per brush row, in the panel's row order
    // (Strength, Radius, Falloff, Speckle Radius Min and Max, Opacity Min
    // and Max); "BrushPreset<i>=" lists them with commas. Six fit one row of
    // the panel's buttons.
    static constexpr int NumBrushRows = 7;
    static constexpr int NumBrushPresets = 6;
    using FBrushPreset = std::array<std::int32_t, NumBrushRows>;
    // A ladder of brush sizes, so that a fresh editor's presets differ.
    std::array<FBrushPreset, NumBrushPresets> BrushPresets{{{100, 64, 32, 8, 32, 10, 100},
                                                            {100, 128, 64, 16, 64, 10, 100},
                                                            {100, 256, 256, 16, 64, 10, 100},
                                                            {50, 512, 256, 32, 128, 10, 100},
                                                            {25, 1024, 512, 64, 256, 10, 100},
                                                            {10, 2048, 0, 128, 512, 10, 100}}};
    // The preset shown chosen; -1: none.
    std::int32_t BrushPresetIndex = -1;
    // The tool button last pressed (TerrainToolButtons.h), whose tool the
    // mode takes when it starts; -1: none (the mode's first tool).
    std::int32_t ToolIndex = -1;

    // From GEditorIni; absent keys keep their defaults.
    void Load();
    // Into GEditorIni's settings of the run (the config cache writes no files).
    void Save() const;
};
