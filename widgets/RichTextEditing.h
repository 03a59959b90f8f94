// Editing of rich text through its word list: carat movement by character
// and by word, the word under a position, typing, and erasing a character or
// a range. The raw string keeps its mark-up intact: a typed caret is stored
// escaped, codes between words survive deletions, and a link or an escaped
// caret is inserted around and erased as one element.
//
// Every function reads the word list as it was when called; those that
// change the raw string do not rebuild the list. The caller sets the changed
// string on its widget, which rebuilds and measures the words. Positions
// beyond the list are answered with the end of the text or left unchanged;
// nothing throws.
#pragma once

#include "widgets/RichTextUtils.h"

namespace RichTextUtils
{
    ARVWIDGETS_API TextPosition charLeft(const WordList& aWords, TextPosition aPosition);
    ARVWIDGETS_API TextPosition charRight(const WordList& aWords, TextPosition aPosition);
    ARVWIDGETS_API TextPosition wordLeft(const WordList& aWords, TextPosition aPosition);
    ARVWIDGETS_API TextPosition wordRight(const WordList& aWords, TextPosition aPosition);
    ARVWIDGETS_API void getWordBounds(TextPosition& aStart, TextPosition& aEnd, const WordList& aWords,
                                      const TextPosition& aPosition);

    // Returns the raw index just after the inserted character (between the
    // two carets of a typed caret).
    ARVWIDGETS_API std::uint32_t insertChar(CEGUI::String& aText, const WordList& aWords,
                                            const TextPosition& aPosition, CEGUI::utf32 aChar);
    // Both return where the carat goes, as a position in the list they read.
    ARVWIDGETS_API TextPosition eraseChar(CEGUI::String& aText, const WordList& aWords,
                                          const TextPosition& aPosition);
    ARVWIDGETS_API TextPosition eraseRange(CEGUI::String& aText, const WordList& aWords, const TextPosition& aFrom,
                                           const TextPosition& aTo);
}
