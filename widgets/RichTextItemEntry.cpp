/*
 * Lays out, draws and hit-tests an item's marked-up text. A text change rebuilds and measures the
 * word list, a font change only measures it again, and sizing and drawing both wrap from those
 * stored widths. Drawing also records a rectangle for each link word, and the mouse handlers
 * search these to keep the hovered index and fire the link events. The rectangles hold pointers
 * into the word list, so they have to be cleared whenever the list is rebuilt.
 */
#include "widgets/RichTextItemEntry.h"

#include "widgets/RichTextImages.h"
#include "widgets/RichTextItemEntryRenderer.h"

#include <CEGUI/CoordConverter.h>
#include <CEGUI/Font.h>
#include <CEGUI/Image.h>
#include <CEGUI/PropertyHelper.h>
#include <CEGUI/widgets/ItemListBase.h>

#include <algorithm>
#include <cmath>

namespace CEGUI
{
    const String RichTextItemEntry::WidgetTypeName("ARVWidgets/RichTextItemEntry");
    const String RichTextItemEntry::EventNamespace("RichTextItemEntry");
    const String RichTextItemEntry::EventLinkClicked("LinkClicked");
    const String RichTextItemEntry::EventLinkMouseEnter("LinkMouseEnter");
    const String RichTextItemEntry::EventLinkMouseLeave("LinkMouseLeave");

    RichTextItemEntry::RichTextItemEntry(const String& aType, const String& aName) : ItemEntry(aType, aName)
    {
        // A quick second press then arrives as an ordinary button press instead of a double click,
        // so it passes through the handlers below like the first.
        setWantsMultiClickEvents(false);
        addItemEntryProperties();
    }

    RichTextItemEntry::~RichTextItemEntry() = default;

    void RichTextItemEntry::addItemEntryProperties()
    {
        // The item's properties come from its look'n'feel.
    }

    Rectf RichTextItemEntry::itemRenderArea() const
    {
        if (d_ownerList != nullptr)
            return d_ownerList->getItemRenderArea();
        return Rectf(Vector2f(0.0f, 0.0f), getPixelSize());
    }

    // Wraps by the same test as render: a word goes to a new line when it is wider than the space
    // left. In an area 100 wide, words of 60, 30 and 50 leave 40, then 10, so the third starts
    // line two and leaves 50. With a line spacing of 16 and an underline of 2 the height is 36.
    Sizef RichTextItemEntry::getFormattedPixelSize() const
    {
        const Font* font = getFont();
        if (font == nullptr)
            return Sizef(0.0f, 0.0f);

        const Image* underline = RichTextUtils::underlineImage(*this);
        const float underlineHeight = underline != nullptr ? underline->getRenderedSize().d_height : 0.0f;
        const float areaWidth = itemRenderArea().getWidth();
        float width = 0.0f;
        int lines = 1;
        float free = areaWidth;
        for (const RichTextUtils::Word& word : d_words)
        {
            if (free >= word.width)
            {
                free -= word.width;
                continue;
            }
            // The width is taken only where a line wraps; a word wider than
            // the area counts a line of its own.
            ++lines;
            width = std::round(std::max(width, areaWidth - free));
            width = std::round(std::max(width, word.width));
            free = areaWidth - word.width;
            if (free < 0.0f)
                ++lines;
        }
        const float height = std::round((font->getLineSpacing() + underlineHeight) * static_cast<float>(lines));
        return Sizef(width, height);
    }

    void RichTextItemEntry::render()
    {
        // The hovered index refers to the areas about to be dropped. Both are reset before the
        // font check, so an item without a font keeps no old links. A link under the mouse is
        // entered anew at the next mouse move.
        d_hoveredLink = NoLink;
        d_linkAreas.clear();
        const Font* font = getFont();
        if (font == nullptr)
            return;

        const Rectf area = itemRenderArea();
        const Image* underline = RichTextUtils::underlineImage(*this);
        const float underlineHeight = underline != nullptr ? underline->getRenderedSize().d_height : 0.0f;
        const float alpha = getEffectiveAlpha();
        const Colour base = RichTextUtils::withAlpha(PropertyHelper<Colour>::fromString(getProperty("TextColour")), alpha);

        const float lineSpacing = font->getLineSpacing();
        // Only the area's size is used, because drawing and link areas are in the item's own
        // pixels.
        Rectf line(0.0f, 0.0f, area.getWidth(), area.getHeight());
        // Centres the glyphs in the line: a spacing of 20 and a font height of 16 put the top at
        // 2.
        line.top((lineSpacing - font->getFontHeight()) * 0.5f);
        line.bottom(line.top() + lineSpacing);

        GeometryBuffer& buffer = getGeometryBuffer();
        float x = line.left();
        for (const RichTextUtils::Word& word : d_words)
        {
            // Colour 0 means the word has none of its own and takes the "TextColour" property;
            // rebuildWords starts every text with 0.
            const ColourRect colours(word.colour != 0 ? RichTextUtils::withAlpha(Colour(word.colour), alpha) : base);
            // A word that does not fit starts a new line and is never split.
            if (word.width > line.right() - x)
            {
                line.top(line.top() + lineSpacing);
                line.bottom(line.top() + lineSpacing + underlineHeight);
                x = 0.0f;
            }
            if (word.underline && underline != nullptr)
            {
                underline->render(buffer, Rectf(x, line.bottom(), x + word.width, line.bottom() + underlineHeight),
                                  nullptr, colours);
            }
            font->drawText(buffer, word.text, Vector2f(x, line.top()), nullptr, colours);
            // One area per word, so a link of three words has three indexes, and moving from one
            // of its words to the next fires a leave and an enter event.
            if (!word.link.empty())
                d_linkAreas.emplace_back(Rectf(x, line.top(), x + word.width, line.bottom()), &word.link);
            x += word.width;
        }
    }

    std::uint32_t RichTextItemEntry::getLinkUnderPos(const Vector2f& aPoint) const
    {
        // The areas are in item pixels while mouse events carry screen pixels.
        const Vector2f local = CoordConverter::screenToWindow(*this, aPoint);
        for (std::uint32_t i = 0; i < d_linkAreas.size(); ++i)
        {
            if (d_linkAreas[i].first.isPointInRect(local))
                return i;
        }
        return NoLink;
    }

    // aIndex must be a valid index into the link areas; the callers see to that. The arguments
    // hold their own copy of the text, so a handler may change the item's text.
    void RichTextItemEntry::fireLinkEvent(const String& aEvent, std::uint32_t aIndex)
    {
        RichTextEventArgs args(this, *d_linkAreas[aIndex].second);
        fireEvent(aEvent, args, EventNamespace);
    }

    bool RichTextItemEntry::onLinkEnter(std::uint32_t aIndex)
    {
        // Also turns away NoLink, which is larger than any index, and an index whose areas a leave
        // handler has just cleared by changing the text.
        if (aIndex >= d_linkAreas.size())
            return false;
        // Set before the event, so that a reset made by a handler is not overwritten afterwards.
        d_hoveredLink = aIndex;
        fireLinkEvent(EventLinkMouseEnter, aIndex);
        return true;
    }

    bool RichTextItemEntry::onLinkLeft()
    {
        if (d_hoveredLink >= d_linkAreas.size())
        {
            d_hoveredLink = NoLink;
            return false;
        }
        // The index is kept aside and the hover cleared first, for the same reason as in
        // onLinkEnter.
        const std::uint32_t hovered = d_hoveredLink;
        d_hoveredLink = NoLink;
        fireLinkEvent(EventLinkMouseLeave, hovered);
        return true;
    }

    void RichTextItemEntry::onMouseEnters(MouseEventArgs& e)
    {
        ItemEntry::onMouseEnters(e);
        if (onLinkEnter(getLinkUnderPos(e.position)))
            ++e.handled;
    }

    void RichTextItemEntry::onMouseMove(MouseEventArgs& e)
    {
        ItemEntry::onMouseMove(e);
        const std::uint32_t link = getLinkUnderPos(e.position);
        if (link == d_hoveredLink)
            return;
        // The old link is left before the new one is entered. Both results are stored first,
        // because joining the calls with || would skip the enter event after a successful leave.
        const bool left = onLinkLeft();
        const bool entered = onLinkEnter(link);
        if (left || entered)
            ++e.handled;
    }

    void RichTextItemEntry::onMouseLeaves(MouseEventArgs& e)
    {
        ItemEntry::onMouseLeaves(e);
        if (onLinkLeft())
            ++e.handled;
    }

    void RichTextItemEntry::onMouseButtonDown(MouseEventArgs& e)
    {
        ItemEntry::onMouseButtonDown(e);
        if (e.button != LeftButton)
            return;
        // With the input captured, the release reaches this item even when the mouse has moved off
        // it.
        captureInput();
        ++e.handled;
    }

    void RichTextItemEntry::onMouseButtonUp(MouseEventArgs& e)
    {
        ItemEntry::onMouseButtonUp(e);
        if (e.button != LeftButton)
            return;
        releaseInput();
        ++e.handled;
    }

    void RichTextItemEntry::onMouseClicked(MouseEventArgs& e)
    {
        ItemEntry::onMouseClicked(e);
        if (e.button != LeftButton)
            return;
        // Looked up afresh, since a redraw after the last mouse move has reset the hovered index.
        d_hoveredLink = getLinkUnderPos(e.position);
        if (d_hoveredLink == NoLink)
            return;
        fireLinkEvent(EventLinkClicked, d_hoveredLink);
        ++e.handled;
    }

    void RichTextItemEntry::onTextChanged(WindowEventArgs& e)
    {
        ItemEntry::onTextChanged(e);
        // The link areas point into the words about to be rebuilt.
        d_hoveredLink = NoLink;
        d_linkAreas.clear();
        RichTextUtils::rebuildWords(d_words, getText());
        // Rebuilt words have a width of zero, and wrapping would put them all on one line without
        // this.
        RichTextUtils::measureWords(d_words, getFont());
    }

    void RichTextItemEntry::onFontChanged(WindowEventArgs& e)
    {
        ItemEntry::onFontChanged(e);
        RichTextUtils::measureWords(d_words, getFont());
    }

    // Accepts only the renderer made for this item, which in turn casts its window to this class.
    bool RichTextItemEntry::validateWindowRenderer(const WindowRenderer* aRenderer) const
    {
        return dynamic_cast<const RichTextItemEntryRenderer*>(aRenderer) != nullptr;
    }
}
