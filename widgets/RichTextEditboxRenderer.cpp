/*
 * Draws the box from its words, carat and selection, and maps a screen point back to a word and an
 * offset in it. A render draws the frame, settles the horizontal scroll from the carat and the
 * previous offset, then draws the words, the selection highlight and the carat. The stored offset
 * links the two jobs: mapping a point subtracts the one that the last render left, so a click
 * matches what is on screen. Both walk the words from the left adding up their widths, and must go
 * on doing so alike.
 */
#include "widgets/RichTextEditboxRenderer.h"

#include "widgets/RichTextEditbox.h"
#include "widgets/RichTextImages.h"

#include <CEGUI/CoordConverter.h>
#include <CEGUI/Font.h>
#include <CEGUI/Image.h>
#include <CEGUI/PropertyHelper.h>
#include <CEGUI/falagard/WidgetLookFeel.h>

namespace CEGUI
{
    using RichTextUtils::TextPosition;

    // A pointer to a literal is set before any code runs, unlike the String constants below, which
    // are constructed during start-up. The constructor reads WindowClass, so no renderer may be
    // created before that has happened.
    const char* const RichTextEditboxRenderer::TypeName = "ARVWidgets/RichTextEditbox";
    const String RichTextEditboxRenderer::UnselectedTextColourPropertyName("NormalTextColour");
    const String RichTextEditboxRenderer::SelectedTextColourPropertyName("SelectedTextColour");
    const String RichTextEditboxRenderer::WindowClass("RichTextEditbox");

    RichTextEditboxRenderer::RichTextEditboxRenderer(const String& aType) : WindowRenderer(aType, WindowClass) {}

    RichTextEditboxRenderer::~RichTextEditboxRenderer() = default;

    Colour RichTextEditboxRenderer::getOptionalPropertyColour(const String& aName) const
    {
        // The library throws when an unknown property is read, so its presence is tested first.
        if (d_window->isPropertyPresent(aName))
            return PropertyHelper<Colour>::fromString(d_window->getProperty(aName));
        return Colour(0.0f, 0.0f, 0.0f, 1.0f);
    }

    Colour RichTextEditboxRenderer::getUnselectedTextColour() const
    {
        return getOptionalPropertyColour(UnselectedTextColourPropertyName);
    }

    Colour RichTextEditboxRenderer::getSelectedTextColour() const
    {
        return getOptionalPropertyColour(SelectedTextColourPropertyName);
    }

    void RichTextEditboxRenderer::render()
    {
        auto& box = static_cast<RichTextEditbox&>(*d_window);
        const WidgetLookFeel& look = getLookNFeel();
        // Disabled wins over read-only when both apply.
        const char* state = box.isEffectiveDisabled() ? "Disabled" : box.isReadOnly() ? "ReadOnly" : "Enabled";
        look.getStateImagery(state).render(box);

        const Font* font = box.getFont();
        // Without a font the frame is already drawn, and the stored scroll offset stays as it was.
        if (font == nullptr)
            return;

        // One line, centred vertically in the text area.
        const Rectf area = look.getNamedArea("TextArea").getArea().getPixelRect(box);
        const float lineSpacing = font->getLineSpacing();
        Rectf line = area;
        // Half the spare height goes above the line: an area 30 high with a spacing of 20 starts
        // it 5 below the top. A line taller than the area sticks out equally at both ends and is
        // clipped.
        line.top(area.top() + (area.getHeight() - lineSpacing) * 0.5f);
        line.bottom(line.top() + lineSpacing);

        const Image* underline = RichTextUtils::underlineImage(box);
        const float underlineHeight = underline != nullptr ? underline->getRenderedSize().d_height : 0.0f;

        const ImagerySection& carat = look.getImagerySection("Carat");
        const float caratWidth = carat.getBoundingRect(box, area).getWidth();
        const RichTextUtils::WordList& words = box.getWords();
        // The carat's distance from the start of the text, before any scrolling.
        const float caratX = RichTextUtils::getTextWidth(words, font, TextPosition{}, box.getCarat());

        // Scroll only as far as keeps the carat inside the area.
        float offset = d_lastTextOffset;
        if (box.hasInputFocus())
        {
            // Example: in an area 100 wide with a carat 2 wide and offset 0, a carat at 130 gives
            // offset -32 and shows at 98, flush right. The next render finds 98 again and keeps
            // -32. Moving the carat to 20 would show it at -12, so the offset becomes -20 and it
            // sits at the left edge. Without focus the old offset is kept unless the text is
            // empty.
            const float shown = d_lastTextOffset + caratX;
            if (shown < 0.0f)
                offset = -caratX;
            else if (shown >= area.getWidth() - caratWidth)
                offset = area.getWidth() - caratX - caratWidth;
        }
        else if (box.getText().empty())
            offset = 0.0f;
        line.left(line.left() + offset);

        const float alpha = box.getEffectiveAlpha();
        const Colour normal = RichTextUtils::withAlpha(getUnselectedTextColour(), alpha);
        const Colour selected = RichTextUtils::withAlpha(getSelectedTextColour(), alpha);
        const TextPosition& selectionStart = box.getSelectionStart();
        const TextPosition& selectionEnd = box.getSelectionEnd();
        GeometryBuffer& buffer = box.getGeometryBuffer();

        float x = line.left();
        for (std::uint32_t i = 0; i < words.size(); ++i)
        {
            const RichTextUtils::Word& word = words[i];
            // A coloured word keeps its colour when selected.
            ColourRect normalColours(normal);
            ColourRect selectedColours(selected);
            // A colour of 0 means that the word has none of its own and takes the box's colours.
            if (word.colour != 0)
            {
                normalColours = ColourRect(RichTextUtils::withAlpha(Colour(word.colour), alpha));
                selectedColours = normalColours;
            }

            if (word.underline && underline != nullptr)
            {
                // The underline hangs below the text line, so it is visible only where the area
                // has room there. It spans the whole word in the normal colour, even if part of
                // the word is selected.
                underline->render(buffer, Rectf(x, line.bottom(), x + word.width, line.bottom() + underlineHeight),
                                  &area, normalColours);
            }

            // The word in pieces: before, inside and after the selection.
            float pieceX = x;
            // Draws the code points from aFrom up to but not including aTo, and moves pieceX on
            // for the next piece, so the calls must go from left to right. Both bounds are clamped
            // to the word, and an empty range draws nothing.
            auto piece = [&](std::uint32_t aFrom, std::uint32_t aTo, const ColourRect& aColours) {
                const std::uint32_t length = RichTextUtils::rawLength(word.text);
                aFrom = std::min(aFrom, length);
                aTo = std::min(std::max(aTo, aFrom), length);
                const String text = word.text.substr(aFrom, aTo - aFrom);
                if (text.empty())
                    return;
                font->drawText(buffer, text, Vector2f(pieceX, line.top()), &area, aColours);
                pieceX += font->getTextExtent(text);
            };
            const std::uint32_t length = RichTextUtils::rawLength(word.text);
            if (selectionStart.word == i && selectionStart.offset != 0)
            {
                // The selection starts inside this word. In a word of 8 with 3 to 5 selected, the
                // pieces are 0 to 3, 3 to 5 and 5 to 8; if the selection runs on into a later
                // word, end is 8 and the last piece is empty.
                const std::uint32_t end = selectionEnd.word == i ? selectionEnd.offset : length;
                piece(0, selectionStart.offset, normalColours);
                piece(selectionStart.offset, end, selectedColours);
                piece(end, length, normalColours);
            }
            else if (selectionEnd.word == i && selectionEnd.offset < length)
            {
                // The selection ends inside this word, having started at its first code point or
                // in an earlier word. An end offset of 0 leaves the whole word normal.
                piece(0, selectionEnd.offset, selectedColours);
                piece(selectionEnd.offset, length, normalColours);
            }
            else
            {
                // The word is wholly inside or wholly outside. One whose end is exactly the
                // selection's end comes here too and counts as inside.
                const bool inside = selectionStart.word <= i && i <= selectionEnd.word;
                piece(0, length, inside ? selectedColours : normalColours);
            }
            x += word.width;
        }
        // Kept for the next render's scrolling and for mapping mouse points.
        d_lastTextOffset = offset;

        const bool editing = !box.isReadOnly() && box.hasInputFocus();
        if (box.isTextSelected())
        {
            Rectf highlight = area;
            // Measured from the start of the text and shifted by the same offset as the words, so
            // the highlight lines up with them; the parts scrolled out of view are clipped to the
            // area.
            highlight.left(area.left() + offset + RichTextUtils::getTextWidth(words, font, TextPosition{}, selectionStart));
            highlight.right(highlight.left() + RichTextUtils::getTextWidth(words, font, selectionStart, selectionEnd));
            look.getStateImagery(editing ? "ActiveSelection" : "InactiveSelection").render(box, highlight, nullptr, &area);
        }

        // A read-only box scrolls to its carat when focused but does not show it.
        if (editing)
        {
            Rectf caratArea = area;
            caratArea.left(area.left() + offset + caratX);
            carat.render(box, caratArea, nullptr, &area);
        }
    }

    TextPosition RichTextEditboxRenderer::getTextIndexFromPosition(const Vector2f& aPoint) const
    {
        const auto& box = static_cast<const RichTextEditbox&>(*d_window);
        const RichTextUtils::WordList& words = box.getWords();
        const TextPosition end{static_cast<std::uint32_t>(words.size()), 0};
        const Font* font = box.getFont();
        if (font == nullptr)
            return end;

        const Rectf area = getLookNFeel().getNamedArea("TextArea").getArea().getPixelRect(box);
        // From screen to window, then to the text area, then to the unscrolled text, where 0 is
        // the start of the first word.
        const float x = CoordConverter::screenToWindowX(box, aPoint.d_x) - area.left() - d_lastTextOffset;
        float before = 0.0f;
        for (std::uint32_t i = 0; i < words.size(); ++i)
        {
            // A point exactly on a boundary belongs to the word on its left. With widths 30 and
            // 20, x = 35 passes the first word and is looked up 5 pixels into the second; x = 55
            // lies beyond both and gives the end, {2, 0}.
            if (x <= before + words[i].width)
            {
                const auto offset = static_cast<std::uint32_t>(font->getCharAtPixel(words[i].text, x - before));
                return {i, offset};
            }
            before += words[i].width;
        }
        return end;
    }
}
