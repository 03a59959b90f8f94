#include "platform/engine/UnWorldInfo.h"

#include "platform/engine/UnMapFile.h"

bool AWorldInfo::ImportProperty(const FString& aKey, const FString& aValue, FString& aError)
{
    bool parsed = false;
    if (aKey == L"GravityZ")
        parsed = MapValue::ParseFloat(aValue, DefaultGravityZ);
    else if (aKey == L"KillZ")
        parsed = MapValue::ParseFloat(aValue, KillZ);
    else if (aKey == L"SunRotation")
        parsed = MapValue::ParseRotator(aValue, SunRotation);
    else if (aKey == L"SunColor")
        parsed = MapValue::ParseColor(aValue, SunColor);
    else if (aKey == L"AmbientColor")
        parsed = MapValue::ParseColor(aValue, AmbientColor);
    else if (aKey == L"SkyColor")
        parsed = MapValue::ParseColor(aValue, SkyColor);
    else if (aKey == L"MinimapLayer")
    {
        std::vector<FString> fields;
        FMinimapLayerEntry entry;
        parsed = MapValue::ParseFields(aValue, {L"Texture", L"Height"}, fields) && !fields[0].empty() &&
                 MapValue::ParseFloat(fields[1], entry.Height);
        if (parsed)
        {
            entry.TexturePath = fields[0];
            MinimapLayers.push_back(std::move(entry));
        }
    }
    else
        return Super::ImportProperty(aKey, aValue, aError);
    if (!parsed)
        aError = L"bad value '" + aValue + L"' of property '" + aKey + L"'";
    return parsed;
}

void AWorldInfo::ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const
{
    Super::ExportProperties(aProperties);
    aProperties.emplace_back(L"GravityZ", appFromUTF8(MapValue::FormatFloat(DefaultGravityZ)));
    aProperties.emplace_back(L"KillZ", appFromUTF8(MapValue::FormatFloat(KillZ)));
    aProperties.emplace_back(L"SunRotation", MapValue::Rotator(SunRotation));
    aProperties.emplace_back(L"SunColor", MapValue::Color(SunColor));
    aProperties.emplace_back(L"AmbientColor", MapValue::Color(AmbientColor));
    aProperties.emplace_back(L"SkyColor", MapValue::Color(SkyColor));
    for (const FMinimapLayerEntry& layer : MinimapLayers)
        aProperties.emplace_back(L"MinimapLayer", L"(Texture=" + layer.TexturePath + L",Height=" +
                                                      appFromUTF8(MapValue::FormatFloat(layer.Height)) + L")");
}

void AWorldInfo::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Minimap);
}
