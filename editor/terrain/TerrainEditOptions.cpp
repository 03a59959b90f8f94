#include "editor/terrain/TerrainEditOptions.h"

#include "platform/engine/UnConfig.h"

#include <string>

namespace
{
    struct FOptionKey
    {
        const wchar_t* Key;
        std::int32_t FTerrainEditOptions::*Field;
    };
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
    };
}

void FTerrainEditOptions::Load()
{
    if (GConfig == nullptr)
        return;
    for (const FOptionKey& option : OptionKeys)
    {
        int value = 0;
        if (GConfig->GetInt(Section, option.Key, value, GEditorIni))
            this->*option.Field = value;
    }
    // A multiplier below one would speckle faster than the brush allows.
    if (SpeckleSpeedMultiplier < 1)
        SpeckleSpeedMultiplier = 1;
}

void FTerrainEditOptions::Save() const
{
    if (GConfig == nullptr)
        return;
    for (const FOptionKey& option : OptionKeys)
        GConfig->SetString(Section, option.Key, std::to_wstring(this->*option.Field), GEditorIni);
}
