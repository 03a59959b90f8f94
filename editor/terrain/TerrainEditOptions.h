// The terrain editor's remembered settings (the editor ini's
// [UnrealEd.TerrainEditOptions]): the speckle tool's pace and the panel's
// speckle rows, their last values and their slider limits. Main thread only.
#pragma once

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

    // From GEditorIni; absent keys keep their defaults.
    void Load();
    // Into GEditorIni's settings of the run (the config cache writes no files).
    void Save() const;
};
