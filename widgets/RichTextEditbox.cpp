/*
 * Implements a single-line edit box over text with mark-up. The text is also kept as a list of
 * words, and the carat, the selection ends and the drag anchor are positions in that list, given
 * as word and offset. Edits change d_textLogical in place and then go through refreshText, whose
 * setText leads to onTextChanged; there the words are rebuilt and measured, the selection is
 * dropped and the carat is clamped. Between the edit and that point the words still describe the
 * old text. Keyboard and mouse selection both span from d_dragAnchor to the carat.
 */
#include "widgets/RichTextEditbox.h"

#include "widgets/RichTextEditing.h"
#include "widgets/RichTextEditboxRenderer.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/Font.h>
#include <CEGUI/InputEvent.h>

#include <algorithm>
#include <limits>

namespace CEGUI
{
    using RichTextUtils::TextPosition;

    const String RichTextEditbox::WidgetTypeName("ARVWidgets/RichTextEditbox");
    const String RichTextEditbox::EventNamespace("RichTextEditbox");
    const String RichTextEditbox::EventReadOnlyModeChanged("ReadOnlyChanged");
    const String RichTextEditbox::EventMaximumTextLengthChanged("MaxTextLenChanged");
    const String RichTextEditbox::EventCaratMoved("TextCaratMoved");
    const String RichTextEditbox::EventTextSelectionChanged("TextSelectChanged");
    const String RichTextEditbox::EventEditboxFull("EditboxFull");
    const String RichTextEditbox::EventTextAccepted("TextAccepted");

    // One set of property objects serves all boxes, and each box registers pointers to them, so
    // they must not hold the state of a single box.
    RichTextEditboxProperties::ReadOnly RichTextEditbox::mReadOnlyProperty;
    RichTextEditboxProperties::CaratIndex RichTextEditbox::mCaratIndexProperty;
    RichTextEditboxProperties::SelectionStart RichTextEditbox::mSelectionStartProperty;
    RichTextEditboxProperties::SelectionLength RichTextEditbox::mSelectionLengthProperty;
    RichTextEditboxProperties::MaxTextLength RichTextEditbox::mMaxTextLengthProperty;

    namespace
    {
        // The largest length a GUI string can hold, as the 32-bit count the
        // box keeps (clamped, not truncated).
        std::uint32_t largestTextLength()
        {
            return static_cast<std::uint32_t>(
                std::min<String::size_type>(String().max_size(), std::numeric_limits<std::uint32_t>::max()));
        }

        // Where erasing from aFrom begins in the raw text: the front of the
        // first word's span.
        std::uint32_t eraseFront(const String& aText, const RichTextUtils::WordList& aWords, const TextPosition& aFrom)
        {
            // A position past the last word means the end of the text.
            if (aFrom.word >= aWords.size())
                return RichTextUtils::rawLength(aText);
            const RichTextUtils::Word& word = aWords[aFrom.word];
            // Such a word is erased together with its mark-up, so the erased span begins where the
            // element does.
            if (!word.isElementText())
                return word.elementStart;
            // The offset is limited to the word: with textStart 10 and a text of 4, offset 2 gives
            // 12 and offset 9 gives 14.
            return word.textStart + std::min(aFrom.offset, RichTextUtils::rawLength(word.text));
        }
    }

    RichTextEditbox::RichTextEditbox(const String& aType, const String& aName)
        : Window(aType, aName), d_maxTextLen(largestTextLength())
    {
        addRichTextEditboxProperties();
    }

    RichTextEditbox::~RichTextEditbox() = default;

    void RichTextEditbox::addRichTextEditboxProperties()
    {
        addProperty(&mReadOnlyProperty);
        addProperty(&mCaratIndexProperty);
        addProperty(&mSelectionStartProperty);
        addProperty(&mSelectionLengthProperty);
        addProperty(&mMaxTextLengthProperty);
    }

    // The result is an index into getText(), so mark-up codes count as characters.
    std::uint32_t RichTextEditbox::getCaratIndex() const
    {
        return RichTextUtils::positionToIndex(getText(), d_words, d_carat);
    }

    // Without a selection the start and end both fall back to the carat, which makes the length 0.
    std::uint32_t RichTextEditbox::getSelectionStartIndex() const
    {
        return isTextSelected() ? RichTextUtils::positionToIndex(getText(), d_words, d_selectionStart) : getCaratIndex();
    }

    std::uint32_t RichTextEditbox::getSelectionEndIndex() const
    {
        return isTextSelected() ? RichTextUtils::positionToIndex(getText(), d_words, d_selectionEnd) : getCaratIndex();
    }

    std::uint32_t RichTextEditbox::getSelectionLength() const
    {
        // setSelection keeps the stored ends in order, so the unsigned difference does not wrap.
        return getSelectionEndIndex() - getSelectionStartIndex();
    }

    void RichTextEditbox::setReadOnly(bool aReadOnly)
    {
        if (d_readOnly == aReadOnly)
            return;
        d_readOnly = aReadOnly;
        WindowEventArgs args(this);
        onReadOnlyChanged(args);
    }

    // The event needs a changed limit, but the length check runs on every call: setting the same
    // limit again still cuts text that has outgrown it. The cut may leave fewer than aLength
    // characters.
    void RichTextEditbox::setMaxTextLength(std::uint32_t aLength)
    {
        if (d_maxTextLen != aLength)
        {
            d_maxTextLen = aLength;
            WindowEventArgs args(this);
            onMaximumTextLengthChanged(args);
        }
        if (RichTextUtils::rawLength(getText()) > aLength)
        {
            // Never through a mark-up code: a half code would show as text.
            setText(getText().substr(0, RichTextUtils::safeCutLength(getText(), aLength)));
        }
    }

    // An unchanged position fires no event and causes no redraw.
    void RichTextEditbox::setCaratPosition(const TextPosition& aPosition)
    {
        if (d_carat == aPosition)
            return;
        d_carat = aPosition;
        WindowEventArgs args(this);
        onCaratMoved(args);
    }

    // An index at or past the end becomes the end position, which is the word count with offset 0;
    // with three words that is {3, 0}.
    void RichTextEditbox::setCaratIndex(std::uint32_t aIndex)
    {
        if (aIndex < RichTextUtils::rawLength(getText()))
            setCaratPosition(RichTextUtils::indexToPosition(d_words, aIndex));
        else
            setCaratPosition({static_cast<std::uint32_t>(d_words.size()), 0});
    }

    void RichTextEditbox::setSelection(const TextPosition& aStart, const TextPosition& aEnd)
    {
        // Compared as given, before ordering.
        if (aStart == d_selectionStart && aEnd == d_selectionEnd)
            return;
        d_selectionStart = aStart;
        d_selectionEnd = aEnd;
        // Callers may pass the ends in either order, as when dragging to the left. From here on
        // the start is never after the end.
        if (d_selectionEnd < d_selectionStart)
            std::swap(d_selectionStart, d_selectionEnd);
        WindowEventArgs args(this);
        onTextSelectionChanged(args);
    }

    // The indexes are converted with the current words, so call this after a text change has been
    // taken in, not between an edit and refreshText.
    void RichTextEditbox::setSelection(std::uint32_t aStart, std::uint32_t aEnd)
    {
        setSelection(RichTextUtils::indexToPosition(d_words, aStart), RichTextUtils::indexToPosition(d_words, aEnd));
    }

    void RichTextEditbox::clearSelection()
    {
        setSelection(TextPosition{}, TextPosition{});
    }

    // The limit is not applied here. The word count is read after setText, which has rebuilt the
    // words by then.
    void RichTextEditbox::appendText(const String& aText)
    {
        setText(getText() + aText);
        setCaratPosition({static_cast<std::uint32_t>(d_words.size()), 0});
    }

    void RichTextEditbox::eraseSelectedText()
    {
        // Changes the text in place; the caller sets it.
        setCaratPosition(RichTextUtils::eraseRange(d_textLogical, d_words, d_selectionStart, d_selectionEnd));
        clearSelection();
    }

    void RichTextEditbox::refreshText()
    {
        // setText takes a reference and writes to d_textLogical, so it gets a copy and not the
        // member itself.
        const String text(d_textLogical);
        setText(text);
    }

    // Both branches edit the text in place and share the one refreshText at the end, so one key
    // press gives one text change.
    void RichTextEditbox::handleBackspace()
    {
        if (isTextSelected())
            eraseSelectedText();
        else
        {
            // At the very start there is nothing before the carat to erase.
            const TextPosition left = RichTextUtils::charLeft(d_words, d_carat);
            if (left == d_carat)
                return;
            setCaratPosition(RichTextUtils::eraseChar(d_textLogical, d_words, left));
        }
        refreshText();
    }

    // Erases at the carat itself, where backspace first steps one character to the left.
    void RichTextEditbox::handleDelete()
    {
        if (isTextSelected())
            eraseSelectedText();
        else
            setCaratPosition(RichTextUtils::eraseChar(d_textLogical, d_words, d_carat));
        refreshText();
    }

    void RichTextEditbox::selectToAnchor()
    {
        setSelection(d_carat, d_dragAnchor);
    }

    // The carat moves first because selectToAnchor reads it. With the anchor at offset 2, Shift
    // and a step right to offset 3 select 2 to 3; without Shift the selection is dropped.
    void RichTextEditbox::moveCarat(const TextPosition& aPosition, uint aSysKeys)
    {
        setCaratPosition(aPosition);
        if ((aSysKeys & Shift) != 0)
            selectToAnchor();
        else
            clearSelection();
    }

    void RichTextEditbox::handleCharLeft(uint aSysKeys)
    {
        moveCarat(RichTextUtils::charLeft(d_words, d_carat), aSysKeys);
    }

    void RichTextEditbox::handleCharRight(uint aSysKeys)
    {
        moveCarat(RichTextUtils::charRight(d_words, d_carat), aSysKeys);
    }

    void RichTextEditbox::handleWordLeft(uint aSysKeys)
    {
        moveCarat(RichTextUtils::wordLeft(d_words, d_carat), aSysKeys);
    }

    void RichTextEditbox::handleWordRight(uint aSysKeys)
    {
        moveCarat(RichTextUtils::wordRight(d_words, d_carat), aSysKeys);
    }

    void RichTextEditbox::handleHome(uint aSysKeys)
    {
        moveCarat(TextPosition{}, aSysKeys);
    }

    void RichTextEditbox::handleEnd(uint aSysKeys)
    {
        // The end position is one past the last word, with offset 0.
        moveCarat({static_cast<std::uint32_t>(d_words.size()), 0}, aSysKeys);
    }

    void RichTextEditbox::handleEscape(uint)
    {
        setText("");
        deactivate();
    }

    // Only the renderer can map a point to a position. The cast gives null both for no renderer
    // and for one of another kind, and either case throws.
    TextPosition RichTextEditbox::getTextIndexFromPosition(const Vector2f& aPoint) const
    {
        const auto* renderer = dynamic_cast<const RichTextEditboxRenderer*>(d_windowRenderer);
        if (renderer == nullptr)
        {
            CEGUI_THROW(InvalidRequestException(
                "RichTextEditbox::getTextIndexFromPosition - This function must be implemented by the window renderer"));
        }
        return renderer->getTextIndexFromPosition(aPoint);
    }

    void RichTextEditbox::onTextChanged(WindowEventArgs& e)
    {
        Window::onTextChanged(e);
        RichTextUtils::rebuildWords(d_words, getText());
        // Measuring comes after the rebuild because it works on the new words. Both must be done
        // before the carat is checked against them below.
        RichTextUtils::measureWords(d_words, getFont());
        // The old selection ends refer to words that no longer exist.
        clearSelection();
        const auto count = static_cast<std::uint32_t>(d_words.size());
        // With three words left, a carat at {5, 2} moves to {3, 0}. Testing the word first also
        // protects the lookup in the next branch, including when the text is empty.
        if (d_carat.word >= count)
            setCaratPosition({count, 0});
        else if (d_carat.offset > RichTextUtils::rawLength(d_words[d_carat.word].text))
        {
            // A shorter text must not leave the carat past its word.
            setCaratPosition({d_carat.word, RichTextUtils::rawLength(d_words[d_carat.word].text)});
        }
        ++e.handled;
    }

    void RichTextEditbox::onKeyDown(KeyEventArgs& e)
    {
        Window::onKeyDown(e);
        // Read-only blocks this whole switch, so the carat keys and Escape do nothing either.
        if (!hasInputFocus() || d_readOnly)
            return;

        switch (e.scancode)
        {
        case Key::Escape:
            handleEscape(e.sysKeys);
            break;
        case Key::Backspace:
            handleBackspace();
            break;
        case Key::Return:
        case Key::NumpadEnter:
        {
            WindowEventArgs args(this);
            onTextAcceptedEvent(args);
            break;
        }
        case Key::LeftShift:
        case Key::RightShift:
            // An existing selection keeps its anchor, so pressing Shift again extends it instead
            // of starting a new one.
            if (!isTextSelected())
                d_dragAnchor = d_carat;
            break;
        case Key::Home:
            handleHome(e.sysKeys);
            break;
        case Key::ArrowLeft:
            if ((e.sysKeys & Control) != 0)
                handleWordLeft(e.sysKeys);
            else
                handleCharLeft(e.sysKeys);
            break;
        case Key::ArrowRight:
            if ((e.sysKeys & Control) != 0)
                handleWordRight(e.sysKeys);
            else
                handleCharRight(e.sysKeys);
            break;
        case Key::End:
            handleEnd(e.sysKeys);
            break;
        case Key::Delete:
            handleDelete();
            break;
        default:
            // Leaving here skips the count below, so keys the box does not use stay unhandled.
            return;
        }
        ++e.handled;
    }

    void RichTextEditbox::onCharacter(KeyEventArgs& e)
    {
        Window::onCharacter(e);
        const Font* font = getFont();
        // A code point that the font cannot show is ignored and left unhandled.
        if (!hasInputFocus() || font == nullptr || !font->isCodepointAvailable(e.codepoint) || d_readOnly)
            return;

        const bool erased = isTextSelected();
        if (erased)
        {
            // Must be worked out before the erase, while text and words still match. The text in
            // front of this index is untouched by the erase, so the index stays valid afterwards.
            const std::uint32_t front = eraseFront(getText(), d_words, d_selectionStart);
            eraseSelectedText();
            // Insert into the words of the text as it is now, not of the text
            // before the erase: their raw indexes no longer hold.
            RichTextUtils::rebuildWords(d_words, getText());
            // Set directly, without a carat event; setCaratIndex reports the final place once the
            // character is in.
            d_carat = RichTextUtils::indexToPosition(d_words, front);
        }

        // A typed caret is stored as two and must fit as a whole.
        const std::uint64_t needed = e.codepoint == '^' ? 2 : 1;
        // The sum is 64 bits wide, so it cannot wrap at the largest limit. With a limit of 10 and
        // 9 characters present, a letter fits, but a caret would need 11.
        if (RichTextUtils::rawLength(getText()) + needed <= d_maxTextLen)
        {
            const std::uint32_t index = RichTextUtils::insertChar(d_textLogical, d_words, d_carat, e.codepoint);
            refreshText();
            // Has to follow refreshText, since the index is looked up in the rebuilt words.
            setCaratIndex(index);
            ++e.handled;
            return;
        }
        // The selection has so far been erased in place only; this makes it a proper text change
        // even though nothing was inserted.
        if (erased)
            refreshText();
        WindowEventArgs args(this);
        onEditboxFullEvent(args);
    }

    void RichTextEditbox::onMouseButtonDown(MouseEventArgs& e)
    {
        Window::onMouseButtonDown(e);
        if (e.button != LeftButton)
            return;
        // Capture keeps moves and the button release coming to this box when the pointer leaves
        // it. Without capture no drag begins, but the click still counts as handled.
        if (captureInput())
        {
            clearSelection();
            d_dragging = true;
            d_dragAnchor = getTextIndexFromPosition(e.position);
            setCaratPosition(d_dragAnchor);
        }
        ++e.handled;
    }

    void RichTextEditbox::onMouseButtonUp(MouseEventArgs& e)
    {
        Window::onMouseButtonUp(e);
        if (e.button != LeftButton)
            return;
        // Giving up the capture leads to onCaptureLost, which ends the drag.
        releaseInput();
        ++e.handled;
    }

    void RichTextEditbox::onMouseMove(MouseEventArgs& e)
    {
        Window::onMouseMove(e);
        if (d_dragging)
        {
            // The carat follows the pointer while the anchor stays where the button went down, so
            // the selection can grow either way.
            setCaratPosition(getTextIndexFromPosition(e.position));
            selectToAnchor();
        }
        ++e.handled;
    }

    void RichTextEditbox::onCaptureLost(WindowEventArgs& e)
    {
        // Cleared here and not on button up, so a drag also ends when another window takes the
        // capture.
        d_dragging = false;
        Window::onCaptureLost(e);
        ++e.handled;
    }

    void RichTextEditbox::onMouseDoubleClicked(MouseEventArgs& e)
    {
        Window::onMouseDoubleClicked(e);
        if (e.button != LeftButton)
            return;
        d_dragAnchor = getTextIndexFromPosition(e.position);
        TextPosition start;
        TextPosition end;
        RichTextUtils::getWordBounds(start, end, d_words, d_dragAnchor);
        // The anchor goes to the front of the word and the carat to its end, so a later Shift
        // movement extends from the front.
        d_dragAnchor = start;
        setCaratPosition(end);
        selectToAnchor();
        ++e.handled;
    }

    void RichTextEditbox::onMouseTripleClicked(MouseEventArgs& e)
    {
        Window::onMouseTripleClicked(e);
        if (e.button != LeftButton)
            return;
        // Anchoring at the start and moving the carat past the last word selects the whole text.
        d_dragAnchor = TextPosition{};
        setCaratPosition({static_cast<std::uint32_t>(d_words.size()), 0});
        selectToAnchor();
        ++e.handled;
    }

    // Compares the renderer's class name, so a renderer meant for another widget, or a null one,
    // is refused.
    bool RichTextEditbox::validateWindowRenderer(const WindowRenderer* aRenderer) const
    {
        return aRenderer != nullptr && aRenderer->getClass() == RichTextEditboxRenderer::WindowClass;
    }

    void RichTextEditbox::onReadOnlyChanged(WindowEventArgs& e)
    {
        invalidate();
        fireEvent(EventReadOnlyModeChanged, e, EventNamespace);
    }

    // Unlike the read-only, carat and selection changes, a new limit asks for no redraw, as it
    // does not alter what is shown.
    void RichTextEditbox::onMaximumTextLengthChanged(WindowEventArgs& e)
    {
        fireEvent(EventMaximumTextLengthChanged, e, EventNamespace);
    }

    void RichTextEditbox::onCaratMoved(WindowEventArgs& e)
    {
        invalidate();
        fireEvent(EventCaratMoved, e, EventNamespace);
    }

    void RichTextEditbox::onTextSelectionChanged(WindowEventArgs& e)
    {
        invalidate();
        fireEvent(EventTextSelectionChanged, e, EventNamespace);
    }

    // Raised when a typed character does not fit; the text is then left without it.
    void RichTextEditbox::onEditboxFullEvent(WindowEventArgs& e)
    {
        fireEvent(EventEditboxFull, e, EventNamespace);
    }

    void RichTextEditbox::onTextAcceptedEvent(WindowEventArgs& e)
    {
        fireEvent(EventTextAccepted, e, EventNamespace);
    }
}
