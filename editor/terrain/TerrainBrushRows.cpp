/*
 * Holds the brush rows as plain numbers and moves them between the tool settings, the remembered
 * options and the presets. Construction loads the rows, sets their ranges and then lets a valid
 * chosen preset replace them. Slider moves and presets clamp to the ranges and couple dependent
 * rows, while box edits store the number directly. Changing a row by hand clears the chosen
 * preset, and the results leave through ApplyTo and StoreIn.
 */
#include "editor/terrain/TerrainBrushRows.h"

#include <algorithm>

namespace
{
    // The stock brush: strength in percent; radius and falloff in world
    // units up to a 2048-unit brush, twenty cells of the largest sample
    // terrain, past which a stroke step rewrites too much to stay smooth.
    constexpr std::int32_t MaxStrength = 100;
    constexpr std::int32_t MaxBrushRadius = 2048;

    // Indexed by ERow, so the order must follow the enum.
    constexpr const wchar_t* Labels[] = {L"Strength",           L"Radius",      L"Falloff",    L"Speckle Radius Min",
                                         L"Speckle Radius Max", L"Opacity Min", L"Opacity Max"};
}

const wchar_t* FTerrainBrushRows::Label(int aRow)
{
    return aRow >= 0 && aRow < NumRows ? Labels[aRow] : L"";
}

FTerrainBrushRows::FTerrainBrushRows(const FTerrainToolSettings& aSettings, const FTerrainEditOptions& aOptions)
{
    // Falloff is kept as the width of the ring outside the radius: settings of 512 and 768 give
    // Radius 512 and Falloff 256.
    Value = {static_cast<std::int32_t>(aSettings.Strength),
             static_cast<std::int32_t>(aSettings.RadiusMin),
             static_cast<std::int32_t>(aSettings.RadiusMax - aSettings.RadiusMin),
             aOptions.SpeckleRadiusMin,
             aOptions.SpeckleRadiusMax,
             aOptions.OpacityMin,
             aOptions.OpacityMax};
    SetRanges(aOptions);
    // A limit from the options may lie below the row's low end; taking the larger of the two keeps
    // the clamp's bounds in order.
    for (int row = 0; row < NumRows; ++row)
        Value[row] = std::clamp(Value[row], Low[row], std::max(Low[row], High[row]));
    // The preset shown chosen is the brush (a fresh editor's settings are the defaults).
    if (!ApplyPreset(aOptions.BrushPresetIndex, aOptions))
        PresetIndex = -1;
}

void FTerrainBrushRows::SetRanges(const FTerrainEditOptions& aOptions)
{
    Low = {1, 1, 0, 1, 1, 0, 0};
    High = {MaxStrength,
            MaxBrushRadius,
            MaxBrushRadius,
            aOptions.SpeckleRadiusMinLimit,
            aOptions.SpeckleRadiusMaxLimit,
            aOptions.OpacityMinLimit,
            aOptions.OpacityMaxLimit};
}

// Works down the chain from Radius to the speckle maximum to the speckle minimum, so each step
// sees the value already lowered. Radius 100 with speckle 120 to 150 ends as 100 to 100. Values
// are only lowered here, while the caps follow their master row up as well as down.
void FTerrainBrushRows::Couple()
{
    if (Value[Radius] < Value[SpeckleRadiusMax])
        Value[SpeckleRadiusMax] = Value[Radius];
    High[SpeckleRadiusMax] = Value[Radius];
    if (Value[SpeckleRadiusMax] < Value[SpeckleRadiusMin])
        Value[SpeckleRadiusMin] = Value[SpeckleRadiusMax];
    High[SpeckleRadiusMin] = Value[SpeckleRadiusMax];
    if (Value[OpacityMax] < Value[OpacityMin])
        Value[OpacityMin] = Value[OpacityMax];
    High[OpacityMin] = Value[OpacityMax];
}

bool FTerrainBrushRows::ApplyPreset(int aIndex, const FTerrainEditOptions& aOptions)
{
    if (aIndex < 0 || aIndex >= FTerrainEditOptions::NumBrushPresets)
        return false;
    // Earlier coupling may have narrowed the caps, so they are reset first; otherwise a preset
    // with a wider speckle radius would be cut to the old brush.
    SetRanges(aOptions);
    const FTerrainEditOptions::FBrushPreset& preset = aOptions.BrushPresets[static_cast<std::size_t>(aIndex)];
    for (int row = 0; row < NumRows; ++row)
        Value[row] = std::clamp(preset[static_cast<std::size_t>(row)], Low[row], std::max(Low[row], High[row]));
    // Coupling waits until all rows are loaded, since it compares them with each other.
    Couple();
    PresetIndex = aIndex;
    return true;
}

bool FTerrainBrushRows::SavePreset(int aIndex, FTerrainEditOptions& aOptions)
{
    if (aIndex < 0 || aIndex >= FTerrainEditOptions::NumBrushPresets)
        return false;
    for (int row = 0; row < NumRows; ++row)
        aOptions.BrushPresets[static_cast<std::size_t>(aIndex)][static_cast<std::size_t>(row)] = Value[row];
    PresetIndex = aIndex;
    aOptions.BrushPresetIndex = aIndex;
    return true;
}

void FTerrainBrushRows::MoveSlider(int aRow, std::int32_t aValue)
{
    if (aRow < 0 || aRow >= NumRows)
        return;
    Value[aRow] = std::clamp(aValue, Low[aRow], std::max(Low[aRow], High[aRow]));
    // These are the rows that cap others; moving any other row can't break the order, because its
    // own range already holds it.
    if (aRow == Radius || aRow == SpeckleRadiusMax || aRow == OpacityMax)
        Couple();
    PresetIndex = -1;
}

void FTerrainBrushRows::EditBox(int aRow, std::int32_t aValue)
{
    if (aRow < 0 || aRow >= NumRows)
        return;
    // Unlike a slider move, the number isn't held to Low and High, and the slider caps stay as
    // they were.
    Value[aRow] = aValue;
    PresetIndex = -1;
    if (aRow == Radius || aRow == SpeckleRadiusMax)
    {
        if (Value[Radius] < Value[SpeckleRadiusMax])
            Value[SpeckleRadiusMax] = Value[Radius];
        if (Value[SpeckleRadiusMax] < Value[SpeckleRadiusMin])
            Value[SpeckleRadiusMin] = Value[SpeckleRadiusMax];
    }
}

void FTerrainBrushRows::ApplyTo(FTerrainToolSettings& aSettings) const
{
    aSettings.Strength = static_cast<float>(Value[Strength]);
    aSettings.RadiusMin = static_cast<float>(Value[Radius]);
    // Turns the ring width back into an outer radius, the reverse of the constructor's
    // subtraction.
    aSettings.RadiusMax = static_cast<float>(Value[Falloff] + Value[Radius]);
    aSettings.SpeckleRadiusMin = Value[SpeckleRadiusMin];
    aSettings.SpeckleRadiusMax = Value[SpeckleRadiusMax];
    aSettings.OpacityMin = Value[OpacityMin];
    aSettings.OpacityMax = Value[OpacityMax];
}

void FTerrainBrushRows::StoreIn(FTerrainEditOptions& aOptions) const
{
    aOptions.SpeckleRadiusMin = Value[SpeckleRadiusMin];
    aOptions.SpeckleRadiusMax = Value[SpeckleRadiusMax];
    aOptions.OpacityMin = Value[OpacityMin];
    aOptions.OpacityMax = Value[OpacityMax];
    // Storing -1 matters as well: the next construction then keeps the values it was given and
    // loads no preset over them.
    aOptions.BrushPresetIndex = PresetIndex;
}
