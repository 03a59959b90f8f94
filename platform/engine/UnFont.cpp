/*
 * Finds glyph records and lays out a line of text as one textured tile per visible glyph.
 * appDrawString asks the font once for the page and scale that suit the target's height, then goes
 * from character to record to page texture, moving x along. UFont itself answers with page 0 and
 * its fixed ScalingFactor.
 */
#include "platform/engine/UnFont.h"

#include <algorithm>

std::int32_t UFont::RemapChar(wchar_t aCharacter)
{
    const auto found = CharRemap.find(aCharacter);
    return found != CharRemap.end() ? found->second : NoGlyph;
}

std::int32_t UFont::GetResolutionPageIndex(float) const
{
    return 0;
}

float UFont::GetScalingFactor(float) const
{
    return ScalingFactor;
}

void UFont::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    // Reported to the garbage collector so that the pages live as long as the font.
    for (UTexture2D* texture : Textures)
        AddReferencedObject(aObjects, texture);
}

float appDrawString(FCanvas& aCanvas, UFont& aFont, float aX, float aY, const FString& aText,
                    const FLinearColor& aColor)
{
    const FRenderTarget* target = aCanvas.GetRenderTarget();
    const float height = target != nullptr ? static_cast<float>(target->SizeY) : 0.0f;
    const std::int32_t resolutionPage = std::max(0, aFont.GetResolutionPageIndex(height));
    const float scale = aFont.GetScalingFactor(height);
    float x = aX;
    for (const wchar_t character : aText)
    {
        std::int32_t index = aFont.RemapChar(character);
        // Moves to the records of the chosen page: glyph 5 on page 2 with 100 records per page is
        // record 205. NoGlyph stays negative.
        if (index >= 0)
            index += resolutionPage * aFont.NumCharacters;
        if (index < 0 || static_cast<std::size_t>(index) >= aFont.Characters.size())
            continue;
        const FFontCharacter& glyph = aFont.Characters[index];
        if (glyph.TextureIndex >= aFont.Textures.size() || aFont.Textures[glyph.TextureIndex] == nullptr)
            continue;
        UTexture2D* page = aFont.Textures[glyph.TextureIndex];
        const float pageX = static_cast<float>(page->GetSizeX());
        const float pageY = static_cast<float>(page->GetSizeY());
        // A glyph without a size, such as a space, draws nothing but still advances x below.
        if (glyph.USize > 0 && glyph.VSize > 0 && pageX > 0 && pageY > 0)
            aCanvas.DrawTile(x, aY, static_cast<float>(glyph.USize) * scale, static_cast<float>(glyph.VSize) * scale,
                             static_cast<float>(glyph.StartU) / pageX, static_cast<float>(glyph.StartV) / pageY,
                             static_cast<float>(glyph.USize) / pageX, static_cast<float>(glyph.VSize) / pageY, aColor,
                             page->GetResource(), SE_BLEND_Translucent);
        x += static_cast<float>(glyph.A + glyph.B + glyph.C) * scale;
    }
    return x - aX;
}
