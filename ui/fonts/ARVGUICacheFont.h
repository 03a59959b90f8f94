// A cached TrueType font as a font of the GUI library: the library asks for
// each code point's glyph, which the cached font renders on a miss; the
// glyph's image is the inked region of its cell in the font's page, shown
// through a GUI texture of the renderer. Advances and line metrics are
// FreeType's at the font's height.
//
// The library keeps drawn text as geometry: when the cached font reuses a
// place or resets, the glyph images of the characters that lost their place
// are dropped, and the next notifyFrame tells the windows using the font to
// draw their text again (the library's render-size-changed event). Game
// thread only.
#pragma once

#include <CEGUI/Font.h>

#include <memory>
#include <vector>

class UARVCacheFont;

namespace CEGUI
{
    class BasicImage;
    class UE3Renderer;
    class UE3Texture;

    class ARVGUICacheFont final : public Font
    {
    public:
        static const String TypeName; // "ARVCachedTrueType"

        ARVGUICacheFont(const String& aName, UARVCacheFont& aFont, UE3Renderer& aRenderer);
        ~ARVGUICacheFont() override;

        // Once a frame before the GUI draws: tells the windows to redraw
        // their text when glyphs lost their place since the last call. A
        // reset of the cache (a flush after an edit among them) drops every
        // glyph image and reads the line metrics again: an edit may have
        // changed the height.
        void notifyFrame();

    protected:
        const FontGlyph* findFontGlyph(const utf32 aCodepoint) const override;
        void rasterise(utf32, utf32) const override {}
        void updateFont() override {}
        void writeXMLToStream_impl(XMLSerializer&) const override {}

    private:
        UE3Texture& pageTexture(std::size_t aPage) const;
        void readMetrics();
        // Drops every glyph image once the cache was reset since the last look.
        void catchUpWithResets() const;

        UARVCacheFont& d_font;
        UE3Renderer& d_renderer;
        mutable std::vector<UE3Texture*> d_pages;
        mutable std::vector<std::unique_ptr<BasicImage>> d_images; // per glyph record
        mutable std::vector<utf32> d_codepointOfRecord;
        mutable std::uint64_t d_resets = 0;
        float d_cellAscender = 0.0f; // the baseline's row in a glyph's cell
        mutable bool d_changed = false;
        mutable bool d_metricsStale = false;
    };
}
