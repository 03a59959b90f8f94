// The rich-text word model shared by both widgets of the library.
//
// A widget keeps its text as the window's ordinary CEGUI string (UTF-32 code
// points) with inline mark-up, and never draws that raw string: on every
// text change it parses it into a WordList, measures each word once with its
// font, and then draws, hit-tests, moves the carat and edits through the
// words. Every index and length here counts code points of the raw text,
// mark-up included.
//
// Mark-up (upper-case code letters only; a code needs no space around it):
//   ^CAARRGGBB  push a colour (hexadecimal ARGB) on the colour stack
//   ^P          pop the colour stack (the base colour is never popped)
//   ^U          underline on / off
//   ^Ltarget^Lshown words^L   a link; the target is not shown
//   ^^          one visible caret
//   ^ followed by anything else, or last: shown as written
//
// GUI (game) thread only; nothing here throws and nothing fails: bad mark-up
// degrades to text.
#pragma once

#include "widgets/ARVWidgetsExport.h"

#include <CEGUI/String.h>

#include <compare>
#include <cstdint>
#include <vector>

namespace CEGUI
{
    class Font;
}

namespace RichTextUtils
{
    // One parsed word. Its editing element is what the editing primitives
    // insert around and erase as one piece: the visible text of an ordinary
    // word; both carets of an escaped caret; the whole link construct, shared
    // by every word of one link.
    struct ARVWIDGETS_API Word
    {
        Word(const CEGUI::String& aText, const CEGUI::String& aLink, std::uint32_t aColour, bool aUnderline,
             std::uint32_t aStart, std::uint32_t aEnd);

        CEGUI::String link;          // the link's target; empty outside links
        CEGUI::String text;          // visible text, with the white space that ended it
        std::uint32_t elementStart;
        std::uint32_t elementEnd;    // just after the element
        std::uint32_t textStart;     // first visible character
        std::uint32_t textEnd;       // just after the last visible character
        std::uint32_t colour;        // ARGB; 0: the widget's normal colours
        float width;                 // pixels at scale 1; 0 until measured
        bool underline;

        bool isElementText() const { return elementStart == textStart && elementEnd == textEnd; }
        bool sharesElement(const Word& aOther) const
        {
            return elementStart == aOther.elementStart && elementEnd == aOther.elementEnd;
        }
    };

    using WordList = std::vector<Word>;

    // (word index, offset in that word's text). (number of words, 0) is the
    // end of the text. Ordered by word, then offset.
    struct ARVWIDGETS_API TextPosition
    {
        std::uint32_t word = 0;
        std::uint32_t offset = 0;

        friend auto operator<=>(const TextPosition&, const TextPosition&) = default;
    };

    enum class TokenType
    {
        UnknownCode = 0,   // caret + no code letter, or a final caret: text
        Delimiter = 1,     // white space of the delimiter set: text
        EndOfText = 2,     // no delimiter up to the end: text
        EscapedCaret = 3,  // the two-character codes from here on are no text
        Underline = 4,
        Colour = 5,
        PopColour = 6,
        Link = 7,
    };

    struct Token
    {
        std::uint32_t index;
        TokenType type;

        bool isCode() const { return type >= TokenType::EscapedCaret; }
    };

    // The wrap delimiters of the GUI library followed by "^", and "^" alone;
    // built when the library is loaded.
    ARVWIDGETS_API extern const CEGUI::String Delimiters;
    ARVWIDGETS_API extern const CEGUI::String CaretDelimiter;

    ARVWIDGETS_API Token nextToken(const CEGUI::String& aText, std::uint32_t aFrom, const CEGUI::String& aDelimiters);

    // Appends the words of aText from aStart; returns the raw index where it
    // stopped (just after a link's closing code inside a link, else the text
    // length). aLink is null at the top level.
    ARVWIDGETS_API std::uint32_t parseWords(WordList& aWords, const CEGUI::String& aText, std::uint32_t aStart,
                                            std::uint32_t aBaseColour, const CEGUI::String* aLink);
    ARVWIDGETS_API void rebuildWords(WordList& aWords, const CEGUI::String& aText);
    ARVWIDGETS_API void measureWords(WordList& aWords, const CEGUI::Font* aFont);

    // Reads a "^C" code's digits as "%8X" would: leading white space skipped,
    // then at most eight characters with an optional sign and "0x" prefix;
    // true when at least one digit was read (a partial number counts).
    ARVWIDGETS_API bool readColour(const CEGUI::String& aText, std::uint32_t aIndex, std::uint32_t& aResult);

    ARVWIDGETS_API float getTextWidth(const WordList& aWords, const CEGUI::Font* aFont, const TextPosition& aFrom,
                                      const TextPosition& aTo);
    ARVWIDGETS_API std::uint32_t positionToIndex(const CEGUI::String& aText, const WordList& aWords,
                                                 const TextPosition& aPosition);
    ARVWIDGETS_API TextPosition indexToPosition(const WordList& aWords, std::uint32_t aIndex);

    // The largest cut point not above aLength that leaves every mark-up code
    // whole: a cut inside a code, a colour's digits or a link's target moves
    // back to where that code begins.
    ARVWIDGETS_API std::uint32_t safeCutLength(const CEGUI::String& aText, std::uint32_t aLength);

    // The length of a raw text as the widgets count it.
    inline std::uint32_t rawLength(const CEGUI::String& aText) { return static_cast<std::uint32_t>(aText.length()); }
}
