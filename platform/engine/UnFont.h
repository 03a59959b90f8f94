// Engine fonts: glyph records on page textures, and the engine's text
// drawing, which asks the font for each character's glyph (RemapChar) and
// draws it as a tile of its page.
//
// Main thread only.
#pragma once

#include "platform/engine/UnCanvas.h"
#include "platform/engine/UnTexture.h"

#include <cstdint>
#include <map>
#include <vector>

struct FFontCharacter
{
    std::int32_t StartU = 0; // pixels in the page
    std::int32_t StartV = 0;
    std::int32_t USize = 0;
    std::int32_t VSize = 0;
    std::uint8_t TextureIndex = 0;
    // Spacing in pixels: before the glyph, the glyph, after it.
    std::int32_t A = 0;
    std::int32_t B = 0;
    std::int32_t C = 0;
    wchar_t Character = 0;
};

class UFont : public UObject
{
    DECLARE_CLASS(UFont, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    static constexpr std::int32_t NoGlyph = -1;

    std::vector<FFontCharacter> Characters;
    std::vector<UTexture2D*> Textures;
    std::map<wchar_t, std::int32_t> CharRemap;
    // Pixels drawn per glyph pixel.
    float ScalingFactor = 1.0f;
    // Glyph records per resolution page: a font made for several screen
    // heights keeps one set of records for each, NumCharacters apart (0:
    // one set).
    std::int32_t NumCharacters = 0;

    // The glyph record of aCharacter, or NoGlyph.
    virtual std::int32_t RemapChar(wchar_t aCharacter);
    // The set of records that text drawn on a target aHeightTest pixels high
    // uses, and the scale it is drawn at. An engine font has one set.
    virtual std::int32_t GetResolutionPageIndex(float aHeightTest) const;
    virtual float GetScalingFactor(float aHeightTest) const;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

// Draws aText at (aX, aY) (the top of the line) and returns the advance in
// pixels. The font's resolution page and scale for the canvas's target
// height choose the records and the size. Characters without a glyph are
// skipped.
float appDrawString(FCanvas& aCanvas, UFont& aFont, float aX, float aY, const FString& aText,
                    const FLinearColor& aColor);
