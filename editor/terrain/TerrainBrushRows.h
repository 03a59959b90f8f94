// The terrain editor panel's seven brush rows (Strength, Radius, Falloff
// and the speckle tool's four ranges) without their controls: each row's
// value and slider range, the rules that keep the speckle radius within
// the brush and each minimum at or below its maximum, and what the rows
// give the tool settings and the remembered options. Main thread only.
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

    std::array<std::int32_t, NumRows> Value{};
    std::array<std::int32_t, NumRows> Low{};
    std::array<std::int32_t, NumRows> High{};
    // The brush preset shown chosen; -1: none (a row was moved by hand).
    std::int32_t PresetIndex = -1;

    // The rows as aSettings and aOptions hold them.
    FTerrainBrushRows(const FTerrainToolSettings& aSettings, const FTerrainEditOptions& aOptions);

    // A slider moved to aValue (held to its range).
    void MoveSlider(int aRow, std::int32_t aValue);
    // A box's text changed to the number aValue.
    void EditBox(int aRow, std::int32_t aValue);

    void ApplyTo(FTerrainToolSettings& aSettings) const;
    void StoreIn(FTerrainEditOptions& aOptions) const;
};
