/*
 * Reads and writes the world info's settings as key and value text, with export producing the
 * lines that import takes back. Single settings overwrite a member, while each minimap line adds a
 * layer to a list. On export an installed hook may supply the layers from the Minimap object in
 * place of that list. Keys not known here go on to the base class.
 */
#include "platform/engine/UnWorldInfo.h"

#include "platform/engine/UnMapFile.h"

// While this is null, export writes MinimapLayers.
AWorldInfo::FMinimapExport AWorldInfo::GMinimapExport = nullptr;

namespace
{
    // "(R=0,G=0,B=0,A=255)", each channel a byte.
    bool ParseByteColor(const FString& aText, FColor& aOut)
    {
        std::vector<FString> fields;
        if (!MapValue::ParseFields(aText, {L"R", L"G", L"B", L"A"}, fields))
            return false;
        // The same order as the keys above, so field i belongs to channel i.
        std::uint8_t* channels[] = {&aOut.R, &aOut.G, &aOut.B, &aOut.A};
        for (std::size_t i = 0; i < fields.size(); ++i)
        {
            std::int32_t value = 0;
            // The range check comes before the narrowing cast, which would turn 256 into 0.
            // Channels ahead of a bad one have already been written, so the colour is of use only
            // when the result is true.
            if (!MapValue::ParseInt(fields[i], value) || value < 0 || value > 255)
                return false;
            *channels[i] = static_cast<std::uint8_t>(value);
        }
        return true;
    }

    FString ByteColor(const FColor& aColor)
    {
        // to_wstring takes the bytes as integers, so 65 is written as "65" and not as a letter.
        return L"(R=" + std::to_wstring(aColor.R) + L",G=" + std::to_wstring(aColor.G) + L",B=" +
               std::to_wstring(aColor.B) + L",A=" + std::to_wstring(aColor.A) + L")";
    }

    // The game's two fields, or the editor's five.
    bool ParseMinimapLayer(const FString& aValue, AWorldInfo::FMinimapLayerEntry& aEntry)
    {
        std::vector<FString> fields;
        // The short form is tried first, and once its fields match, the result is final.
        // bEditorFields then stays false, which makes export write the short form again.
        if (MapValue::ParseFields(aValue, {L"Texture", L"Height"}, fields))
        {
            aEntry.TexturePath = fields[0];
            return !fields[0].empty() && MapValue::ParseFloat(fields[1], aEntry.Height);
        }
        std::int32_t flags = 0;
        // The order of the conditions matters: the fields are read only after ParseFields has
        // succeeded. Flags are parsed as a signed number, so the largest accepted value is
        // 2147483647.
        if (!MapValue::ParseFields(aValue, {L"Texture", L"Height", L"CameraHeight", L"BackColor", L"Flags"},
                                   fields) ||
            fields[0].empty() || !MapValue::ParseFloat(fields[1], aEntry.Height) ||
            !MapValue::ParseFloat(fields[2], aEntry.CameraHeight) || !ParseByteColor(fields[3], aEntry.BackColor) ||
            !MapValue::ParseInt(fields[4], flags) || flags < 0)
            return false;
        aEntry.TexturePath = fields[0];
        aEntry.Flags = static_cast<std::uint32_t>(flags);
        aEntry.bEditorFields = true;
        return true;
    }
}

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
    else if (aKey == L"ChunkedWorld")
        parsed = MapValue::ParseBool(aValue, bChunkedWorld);
    else if (aKey == L"MinimapLayer")
    {
        // Parsed into a local, so a bad line adds no half-filled layer. The list is never emptied
        // here: importing the same lines twice into one object doubles the layers.
        FMinimapLayerEntry entry;
        parsed = ParseMinimapLayer(aValue, entry);
        if (parsed)
            MinimapLayers.push_back(std::move(entry));
    }
    else
        return Super::ImportProperty(aKey, aValue, aError);
    // Reached only for the keys above; for others the base class has already returned its own
    // result and error.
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
    std::vector<FMinimapLayerEntry> fromMinimap;
    // All three conditions must hold. If the hook returns false, whatever it put into fromMinimap
    // is ignored.
    const bool described = Minimap != nullptr && GMinimapExport != nullptr && GMinimapExport(*Minimap, fromMinimap);
    for (const FMinimapLayerEntry& layer : described ? fromMinimap : MinimapLayers)
    {
        FString line = L"(Texture=" + layer.TexturePath + L",Height=" + appFromUTF8(MapValue::FormatFloat(layer.Height));
        // The keys and their order match the five-field form that ParseMinimapLayer reads; change
        // both together.
        if (layer.bEditorFields)
            line += L",CameraHeight=" + appFromUTF8(MapValue::FormatFloat(layer.CameraHeight)) +
                    L",BackColor=" + ByteColor(layer.BackColor) + L",Flags=" + std::to_wstring(layer.Flags);
        // The closing bracket is added here for both forms.
        aProperties.emplace_back(L"MinimapLayer", line + L")");
    }
    if (bChunkedWorld)
        aProperties.emplace_back(L"ChunkedWorld", L"True");
}

void AWorldInfo::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    // The layers hold texture paths as text, so Minimap is the one object this class adds to the
    // base's references.
    AddReferencedObject(aObjects, Minimap);
}
