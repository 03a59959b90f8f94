// A list item whose text carries the rich-text mark-up. It wraps its words
// over as many lines as the owner list's item render area is wide, draws
// them in their colours with underlines, and makes the words of links hot:
// the mouse entering, leaving and clicking a link fire events carrying the
// link's target text (RichTextEventArgs).
//
// The link areas exist only between a render and the next text change: after
// the text changes no link can be hit until the item is drawn again. The
// item's window needs the properties "UnderlineImage" (empty: none) and
// "TextColour", normally from its look'n'feel. Created and destroyed by its
// window factory; GUI (game) thread only.
#pragma once

#include "widgets/RichTextEventArgs.h"
#include "widgets/RichTextUtils.h"

#include <CEGUI/widgets/ItemEntry.h>

#include <utility>
#include <vector>

namespace CEGUI
{
    class ARVWIDGETS_API RichTextItemEntry : public ItemEntry
    {
    public:
        static const String WidgetTypeName;
        static const String EventNamespace;
        static const String EventLinkClicked;
        static const String EventLinkMouseEnter;
        static const String EventLinkMouseLeave;
        // No link under the mouse.
        static constexpr std::uint32_t NoLink = 0xFFFFFFFFu;

        RichTextItemEntry(const String& aType, const String& aName);
        ~RichTextItemEntry() override;
        // The GUI library's windows cannot be copied.
        RichTextItemEntry(const RichTextItemEntry&) = delete;
        RichTextItemEntry& operator=(const RichTextItemEntry&) = delete;

        Sizef getFormattedPixelSize() const;
        // Queues the item's drawing and rebuilds the link areas.
        void render();

    protected:
        std::uint32_t getLinkUnderPos(const Vector2f& aPoint) const;
        bool onLinkEnter(std::uint32_t aIndex);
        bool onLinkLeft();
        void addItemEntryProperties();

        void onTextChanged(WindowEventArgs& e) override;
        void onFontChanged(WindowEventArgs& e) override;
        void onMouseEnters(MouseEventArgs& e) override;
        void onMouseLeaves(MouseEventArgs& e) override;
        void onMouseMove(MouseEventArgs& e) override;
        void onMouseButtonDown(MouseEventArgs& e) override;
        void onMouseButtonUp(MouseEventArgs& e) override;
        void onMouseClicked(MouseEventArgs& e) override;
        bool validateWindowRenderer(const WindowRenderer* aRenderer) const override;

    private:
        // The wrapping area: the owner list's item render area, or the item's
        // own size while it is in no list.
        Rectf itemRenderArea() const;
        void fireLinkEvent(const String& aEvent, std::uint32_t aIndex);

        RichTextUtils::WordList d_words;
        // Each drawn link word: its rectangle in the item's pixels and the
        // link of that word in d_words.
        std::vector<std::pair<Rectf, const String*>> d_linkAreas;
        std::uint32_t d_hoveredLink = NoLink;
    };
}
