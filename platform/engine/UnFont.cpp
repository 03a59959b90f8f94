#include "platform/engine/UnFont.h"

std::int32_t UFont::RemapChar(wchar_t aCharacter)
{
    const auto found = CharRemap.find(aCharacter);
    return found != CharRemap.end() ? found->second : NoGlyph;
}

void UFont::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    for (UTexture2D* texture : Textures)
        AddReferencedObject(aObjects, texture);
}

float appDrawString(FCanvas& aCanvas, UFont& aFont, float aX, float aY, const FString& aText,
                    const FLinearColor& aColor)
{
    float x = aX;
    for (const wchar_t character : aText)
    {
        const std::int32_t index = aFont.RemapChar(character);
        if (index < 0 || static_cast<std::size_t>(index) >= aFont.Characters.size())
            continue;
        const FFontCharacter& glyph = aFont.Characters[index];
        if (glyph.TextureIndex >= aFont.Textures.size() || aFont.Textures[glyph.TextureIndex] == nullptr)
            continue;
        UTexture2D* page = aFont.Textures[glyph.TextureIndex];
        const float pageX = static_cast<float>(page->GetSizeX());
        const float pageY = static_cast<float>(page->GetSizeY());
        if (glyph.USize > 0 && glyph.VSize > 0 && pageX > 0 && pageY > 0)
            aCanvas.DrawTile(x, aY, static_cast<float>(glyph.USize), static_cast<float>(glyph.VSize),
                             static_cast<float>(glyph.StartU) / pageX, static_cast<float>(glyph.StartV) / pageY,
                             static_cast<float>(glyph.USize) / pageX, static_cast<float>(glyph.VSize) / pageY, aColor,
                             page->GetResource(), SE_BLEND_Translucent);
        x += static_cast<float>(glyph.A + glyph.B + glyph.C);
    }
    return x - aX;
}
