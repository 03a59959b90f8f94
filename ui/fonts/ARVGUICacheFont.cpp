#include "ui/fonts/ARVGUICacheFont.h"

#include "ui/fonts/ARVCacheFont.h"
#include "ui/render/UE3Renderer.h"
#include "ui/render/UE3Texture.h"

#include <CEGUI/BasicImage.h>
#include <CEGUI/FontGlyph.h>
#include <CEGUI/InputEvent.h>
#include <CEGUI/PropertyHelper.h>

namespace CEGUI
{
    const String ARVGUICacheFont::TypeName("ARVCachedTrueType");

    namespace
    {
        // Every code point may be asked for; none is rendered before use.
        constexpr utf32 MaxCodepoint = 0x10FFFF;

        // The columns of a glyph's cell that hold any pixel (alpha above 0):
        // [aFirst, aEnd) from the cell's left; aFirst == aEnd when the cell
        // is blank (a space), which then is drawn as no quad at all.
        void InkColumns(const UTexture2D& aPage, const FFontCharacter& aGlyph, std::int32_t& aFirst,
                        std::int32_t& aEnd)
        {
            const std::vector<std::uint8_t>& pixels = aPage.GetPixels();
            aFirst = aGlyph.USize;
            aEnd = 0;
            for (std::int32_t y = aGlyph.StartV; y < aGlyph.StartV + aGlyph.VSize && y < aPage.GetSizeY(); ++y)
                for (std::int32_t x = 0; x < aGlyph.USize && aGlyph.StartU + x < aPage.GetSizeX(); ++x)
                    if (pixels[(static_cast<std::size_t>(y) * aPage.GetSizeX() + aGlyph.StartU + x) * 4 + 3] != 0)
                    {
                        aFirst = std::min(aFirst, x);
                        aEnd = std::max(aEnd, x + 1);
                    }
            if (aEnd <= aFirst)
                aFirst = aEnd = 0;
        }
    }

    ARVGUICacheFont::ARVGUICacheFont(const String& aName, UARVCacheFont& aFont, UE3Renderer& aRenderer)
        : Font(aName, TypeName, "", "", ASM_Disabled, Sizef(1280.0f, 720.0f)), d_font(aFont), d_renderer(aRenderer),
          d_resets(aFont.GetResetCount())
    {
        d_maxCodepoint = MaxCodepoint;
        readMetrics();
    }

    void ARVGUICacheFont::readMetrics()
    {
        const UARVCacheFont::FLineMetrics line = d_font.GetLineMetrics();
        d_ascender = line.Ascender;
        d_descender = line.Descender;
        d_height = line.Height;
        d_cellAscender = static_cast<float>(d_font.GetAscender());
        d_metricsStale = false;
    }

    void ARVGUICacheFont::catchUpWithResets() const
    {
        if (d_font.GetResetCount() == d_resets)
            return;
        // Every record changed: no image of before is valid.
        d_resets = d_font.GetResetCount();
        d_cp_map.clear();
        d_codepointOfRecord.clear();
        d_changed = true;
        d_metricsStale = true;
    }

    ARVGUICacheFont::~ARVGUICacheFont()
    {
        d_cp_map.clear();
        d_images.clear();
        for (UE3Texture* page : d_pages)
            if (page != nullptr)
                d_renderer.destroyTexture(*page);
    }

    UE3Texture& ARVGUICacheFont::pageTexture(std::size_t aPage) const
    {
        if (d_pages.size() <= aPage)
            d_pages.resize(aPage + 1, nullptr);
        if (d_pages[aPage] == nullptr)
        {
            auto& texture = static_cast<UE3Texture&>(
                d_renderer.createTexture(d_name + "_Page" + PropertyHelper<uint>::toString(static_cast<uint>(aPage))));
            texture.setEngineTexture(d_font.Textures[aPage]);
            d_pages[aPage] = &texture;
        }
        return *d_pages[aPage];
    }

    const FontGlyph* ARVGUICacheFont::findFontGlyph(const utf32 aCodepoint) const
    {
        const std::int32_t index = d_font.RemapChar(static_cast<wchar_t>(aCodepoint));
        catchUpWithResets();
        if (index < 0 || static_cast<std::size_t>(index) >= d_font.Characters.size())
            return nullptr;
        const auto record = static_cast<std::size_t>(index);
        if (d_codepointOfRecord.size() <= record)
            d_codepointOfRecord.resize(record + 1, 0);
        if (d_images.size() <= record)
            d_images.resize(record + 1);
        const utf32 previous = d_codepointOfRecord[record];
        const auto found = d_cp_map.find(aCodepoint);
        if (previous == aCodepoint && found != d_cp_map.end())
            return &found->second;
        if (previous != 0 && previous != aCodepoint)
        {
            // The record's place now holds this character.
            d_cp_map.erase(previous);
            d_changed = true;
        }
        const FFontCharacter& glyph = d_font.Characters[record];
        if (glyph.TextureIndex >= d_font.Textures.size() || d_font.Textures[glyph.TextureIndex] == nullptr)
            return nullptr;
        UE3Texture& texture = pageTexture(glyph.TextureIndex);
        // The image is the inked part of the cell, as the library's own
        // FreeType fonts cut theirs: the text's extent ends where the last
        // glyph's pixels end, not at the cell's padding.
        std::int32_t first = 0, end = 0;
        InkColumns(*d_font.Textures[glyph.TextureIndex], glyph, first, end);
        const float height = end > first ? static_cast<float>(glyph.VSize) : 0.0f;
        const Rectf area(static_cast<float>(glyph.StartU + first), static_cast<float>(glyph.StartV),
                         static_cast<float>(glyph.StartU + end), static_cast<float>(glyph.StartV) + height);
        // The glyph's cell begins above the baseline by the cell's ascender;
        // the library draws images from the baseline.
        const Vector2f offset(static_cast<float>(first), -d_cellAscender);
        if (d_images[record] == nullptr)
            d_images[record] = std::make_unique<BasicImage>(
                d_name + "/" + PropertyHelper<uint>::toString(static_cast<uint>(record)), &texture, area, offset,
                ASM_Disabled, d_nativeResolution);
        else
        {
            d_images[record]->setTexture(&texture);
            d_images[record]->setArea(area);
            d_images[record]->setOffset(offset);
        }
        d_codepointOfRecord[record] = aCodepoint;
        const float advance = static_cast<float>(glyph.A + glyph.B + glyph.C);
        return &(d_cp_map[aCodepoint] = FontGlyph(advance, d_images[record].get(), true));
    }

    void ARVGUICacheFont::notifyFrame()
    {
        catchUpWithResets();
        if (d_metricsStale)
            readMetrics();
        if (!d_changed)
            return;
        d_changed = false;
        FontEventArgs args(this);
        onRenderSizeChanged(args);
    }
}
