// The terrain editor panel's seven brush rows (Strength, Radius, Falloff
// and the speckle tool's four ranges) without their controls: each row's
// value and slider range, the rules that keep the speckle radius within
// the brush and each minimum at or below its maximum, and what the rows
// give the tool settings and the remembered options; the brush presets
// that set all seven rows at once. Main thread only.
#pragma once

#include "editor/terrain/TerrainEditOptions.h"
#include "editor/terrain/TerrainToolSettings.h"

#include <array>
#include <cstdint>

struct FTerrainBrushRows
{
    enum ERow : std::uint8_t
    {
        Strength,
        Radius,
        Falloff,
        SpeckleRadiusMin,
        SpeckleRadiusMax,
        OpacityMin,
        OpacityMax,
        NumRows
    };
    // Row i's controls: label, slider and box ids.
    static constexpr std::int32_t FirstId = 32980;
    static constexpr std::int32_t LabelId(int aRow) { return FirstId + 3 * aRow; }
    static constexpr std::int32_t SliderId(int aRow) { return FirstId + 3 * aRow + 1; }
    static constexpr std::int32_t BoxId(int aRow) { return FirstId + 3 * aRow + 2; }
    static const wchar_t* Label(int aRow);
    static_assert(NumRows == FTerrainEditOptions::NumBrushRows, "a preset holds one value per row");
    // Preset button i's id, after the rows' ids.
    static constexpr std::int32_t FirstPresetId = FirstId + 3 * NumRows;
    static constexpr std::int32_t PresetId(int aPreset) { return FirstPresetId + aPreset; }

    std::array<std::int32_t, NumRows> Value{};
    std::array<std::int32_t, NumRows> Low{};
    std::array<std::int32_t, NumRows> High{};
    // The brush preset shown chosen; -1: none (a row was moved by hand).
    std::int32_t PresetIndex = -1;

    // The rows as aSettings and aOptions hold them, or as the preset the
    // options show chosen gives them.
    FTerrainBrushRows(const FTerrainToolSettings& aSettings, const FTerrainEditOptions& aOptions);

    // A slider moved to aValue (held to its range).
    void MoveSlider(int aRow, std::int32_t aValue);
    // A box's text changed to the number aValue.
    void EditBox(int aRow, std::int32_t aValue);

    // The rows take preset aIndex of aOptions (each held to its range and
    // coupled as the sliders are) and show it chosen; false (nothing
    // changed) for an index that is no preset.
    bool ApplyPreset(int aIndex, const FTerrainEditOptions& aOptions);
    // Preset aIndex of aOptions takes the rows, and shows chosen.
    bool SavePreset(int aIndex, FTerrainEditOptions& aOptions);

    void ApplyTo(FTerrainToolSettings& aSettings) const;
    // The speckle rows and the chosen preset.
    void StoreIn(FTerrainEditOptions& aOptions) const;

private:
    // The speckle radius inside the brush, each minimum at or below its
    // maximum, the dependent sliders capped.
    void Couple();
    // The ranges as the options give them, before any coupling.
    void SetRanges(const FTerrainEditOptions& aOptions);
};
