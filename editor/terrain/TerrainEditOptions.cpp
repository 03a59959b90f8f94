/*
 * Copies the terrain editor's options between the struct and the editor ini's settings. A table of
 * keys and member pointers drives both directions for the plain integers, while brush presets
 * travel as comma-separated text. Load treats the stored values with caution: an absent or
 * malformed entry leaves the default, and the multiplier and the two indices are brought back into
 * range.
 */
#include "editor/terrain/TerrainEditOptions.h"

#include "editor/terrain/TerrainToolButtons.h"

#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLog.h"

#include <sstream>
#include <string>

namespace
{
    struct FOptionKey
    {
        const wchar_t* Key;
        std::int32_t FTerrainEditOptions::*Field;
    };
    // Load and Save both walk this table, so an integer option added here is read and written
    // without further code.
    constexpr FOptionKey OptionKeys[] = {
        {L"SpeckleSpeedMultiplier", &FTerrainEditOptions::SpeckleSpeedMultiplier},
        {L"SpeckleRadiusMin", &FTerrainEditOptions::SpeckleRadiusMin},
        {L"SpeckleRadiusMax", &FTerrainEditOptions::SpeckleRadiusMax},
        {L"OpacityMin", &FTerrainEditOptions::OpacityMin},
        {L"OpacityMax", &FTerrainEditOptions::OpacityMax},
        {L"SpeckleRadiusMinLimit", &FTerrainEditOptions::SpeckleRadiusMinLimit},
        {L"SpeckleRadiusMaxLimit", &FTerrainEditOptions::SpeckleRadiusMaxLimit},
        {L"OpacityMinLimit", &FTerrainEditOptions::OpacityMinLimit},
        {L"OpacityMaxLimit", &FTerrainEditOptions::OpacityMaxLimit},
        {L"BrushPresetIndex", &FTerrainEditOptions::BrushPresetIndex},
        {L"ToolIndex", &FTerrainEditOptions::ToolIndex},
    };

    FString PresetKey(int aIndex)
    {
        return L"BrushPreset" + std::to_wstring(aIndex);
    }

    // "a,b,c,..." with exactly one integer per brush row.
    bool ParsePreset(const FString& aText, FTerrainEditOptions::FBrushPreset& aPreset)
    {
        std::wistringstream in(aText);
        // Filled first and copied to aPreset only at the end, so text that breaks off halfway
        // leaves the preset's old values whole.
        FTerrainEditOptions::FBrushPreset preset{};
        for (std::size_t row = 0; row < preset.size(); ++row)
        {
            wchar_t comma = 0;
            // Each row after the first needs a comma before its number. Stream extraction skips
            // blanks, so "100, 64" reads like "100,64"; a text with too few numbers fails at the
            // first missing comma.
            if ((row > 0 && (!(in >> comma) || comma != L',')) || !(in >> preset[row]))
                return false;
        }
        wchar_t rest = 0;
        // Anything but blanks after the seventh number, such as an eighth value or a trailing
        // comma, rejects the text.
        if (in >> rest)
            return false;
        aPreset = preset;
        return true;
    }
}

void FTerrainEditOptions::Load()
{
    if (GConfig == nullptr)
        return;
    for (const FOptionKey& option : OptionKeys)
    {
        int value = 0;
        // The field is assigned only when the key was found, which is how an absent one keeps its
        // default.
        if (GConfig->GetInt(Section, option.Key, value, GEditorIni))
            this->*option.Field = value;
    }
    // A multiplier below one would speckle faster than the brush allows.
    if (SpeckleSpeedMultiplier < 1)
        SpeckleSpeedMultiplier = 1;
    for (int preset = 0; preset < NumBrushPresets; ++preset)
    {
        FString text;
        if (GConfig->GetString(Section, PresetKey(preset).c_str(), text, GEditorIni) &&
            !ParsePreset(text, BrushPresets[static_cast<std::size_t>(preset)]))
            debugf("Warning", "[%s] %s is not %d numbers: the preset keeps its default", appToUTF8(Section).c_str(),
                   appToUTF8(PresetKey(preset)).c_str(), NumBrushRows);
    }
    // -1 is allowed as "none"; with six presets the valid range is -1 to 5, and anything else
    // falls back to -1.
    if (BrushPresetIndex < -1 || BrushPresetIndex >= NumBrushPresets)
        BrushPresetIndex = -1;
    if (ToolIndex < -1 || ToolIndex >= NumTerrainToolButtons)
        ToolIndex = -1;
}

void FTerrainEditOptions::Save() const
{
    if (GConfig == nullptr)
        return;
    for (const FOptionKey& option : OptionKeys)
        GConfig->SetString(Section, option.Key, std::to_wstring(this->*option.Field), GEditorIni);
    for (int preset = 0; preset < NumBrushPresets; ++preset)
    {
        FString text;
        // The separator goes in front of every value but the first, giving "100,64,32,8,32,10,100"
        // for the first default preset, the form ParsePreset accepts.
        for (std::int32_t value : BrushPresets[static_cast<std::size_t>(preset)])
            text += (text.empty() ? L"" : L",") + std::to_wstring(value);
        GConfig->SetString(Section, PresetKey(preset).c_str(), text, GEditorIni);
    }
}
