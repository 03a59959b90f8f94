// A single-line editable text box whose text carries the rich-text mark-up.
//
// The window's own text holds the raw mark-up; the box keeps the parsed
// words beside it and places the carat and the selection as positions in
// them. Every index it takes or gives counts code points of the raw text,
// mark-up included. Drawing and mapping a mouse point to a position are its
// window renderer's (RichTextEditboxRenderer). Created and destroyed by its
// window factory; owned by the GUI library. GUI (game) thread only; every
// event handler subscribed to the box runs before the setter that fired it
// returns.
#pragma once

#include "widgets/RichTextEditboxProperties.h"
#include "widgets/RichTextUtils.h"

#include <CEGUI/Window.h>

namespace CEGUI
{
    class ARVWIDGETS_API RichTextEditbox : public Window
    {
    public:
        static const String WidgetTypeName;
        static const String EventNamespace;
        static const String EventReadOnlyModeChanged;
        static const String EventMaximumTextLengthChanged;
        static const String EventCaratMoved;
        static const String EventTextSelectionChanged;
        static const String EventEditboxFull;
        static const String EventTextAccepted;

        RichTextEditbox(const String& aType, const String& aName);
        ~RichTextEditbox() override;
        // The GUI library's windows cannot be copied.
        RichTextEditbox(const RichTextEditbox&) = delete;
        RichTextEditbox& operator=(const RichTextEditbox&) = delete;

        bool isReadOnly() const { return d_readOnly; }
        const RichTextUtils::TextPosition& getCarat() const { return d_carat; }
        const RichTextUtils::TextPosition& getSelectionStart() const { return d_selectionStart; }
        const RichTextUtils::TextPosition& getSelectionEnd() const { return d_selectionEnd; }
        std::uint32_t getCaratIndex() const;
        std::uint32_t getSelectionStartIndex() const;
        std::uint32_t getSelectionEndIndex() const;
        std::uint32_t getSelectionLength() const;
        bool isTextSelected() const { return d_selectionStart != d_selectionEnd; }
        bool hasInputFocus() const { return isActive(); }
        std::uint32_t getMaxTextLength() const { return d_maxTextLen; }
        const RichTextUtils::WordList& getWords() const { return d_words; }

        void setReadOnly(bool aReadOnly);
        void setCaratIndex(std::uint32_t aIndex);
        void setCaratPosition(const RichTextUtils::TextPosition& aPosition);
        void setSelection(std::uint32_t aStart, std::uint32_t aEnd);
        void setSelection(const RichTextUtils::TextPosition& aStart, const RichTextUtils::TextPosition& aEnd);
        void setMaxTextLength(std::uint32_t aLength);
        void appendText(const String& aText);

        static RichTextEditboxProperties::ReadOnly mReadOnlyProperty;
        static RichTextEditboxProperties::CaratIndex mCaratIndexProperty;
        static RichTextEditboxProperties::SelectionStart mSelectionStartProperty;
        static RichTextEditboxProperties::SelectionLength mSelectionLengthProperty;
        static RichTextEditboxProperties::MaxTextLength mMaxTextLengthProperty;

    protected:
        void clearSelection();
        void eraseSelectedText();
        void handleBackspace();
        void handleDelete();
        void handleCharLeft(uint aSysKeys);
        void handleCharRight(uint aSysKeys);
        void handleWordLeft(uint aSysKeys);
        void handleWordRight(uint aSysKeys);
        void handleHome(uint aSysKeys);
        void handleEnd(uint aSysKeys);
        void handleEscape(uint aSysKeys);
        RichTextUtils::TextPosition getTextIndexFromPosition(const Vector2f& aPoint) const;

        void onTextChanged(WindowEventArgs& e) override;
        void onCaptureLost(WindowEventArgs& e) override;
        void onMouseMove(MouseEventArgs& e) override;
        void onMouseButtonDown(MouseEventArgs& e) override;
        void onMouseButtonUp(MouseEventArgs& e) override;
        void onMouseDoubleClicked(MouseEventArgs& e) override;
        void onMouseTripleClicked(MouseEventArgs& e) override;
        void onKeyDown(KeyEventArgs& e) override;
        void onCharacter(KeyEventArgs& e) override;
        bool validateWindowRenderer(const WindowRenderer* aRenderer) const override;

        virtual void onReadOnlyChanged(WindowEventArgs& e);
        virtual void onMaximumTextLengthChanged(WindowEventArgs& e);
        virtual void onCaratMoved(WindowEventArgs& e);
        virtual void onTextSelectionChanged(WindowEventArgs& e);
        virtual void onEditboxFullEvent(WindowEventArgs& e);
        virtual void onTextAcceptedEvent(WindowEventArgs& e);

        void addRichTextEditboxProperties();

    private:
        // Sets the carat, then selects to the anchor with Shift held or
        // clears the selection without it.
        void moveCarat(const RichTextUtils::TextPosition& aPosition, uint aSysKeys);
        void selectToAnchor();
        // Sets the window's text to itself, which rebuilds the words.
        void refreshText();

        RichTextUtils::WordList d_words;
        bool d_readOnly = false;
        std::uint32_t d_maxTextLen;
        RichTextUtils::TextPosition d_carat;
        RichTextUtils::TextPosition d_selectionStart;
        RichTextUtils::TextPosition d_selectionEnd;
        bool d_dragging = false;
        RichTextUtils::TextPosition d_dragAnchor;
    };
}
