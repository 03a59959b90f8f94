/*
 * Turns marked-up text into a list of words that know their place in the raw string, and answers
 * width and index questions from that list. nextToken finds the next delimiter or code, and
 * parseWords loops over it, calling itself for the visible text of a link. New words have no width
 * until measureWords has run, and getTextWidth relies on those stored widths. safeCutLength walks
 * the codes a second time without building words, so a change to the code syntax has to be made in
 * both walks.
 */
#include "widgets/RichTextUtils.h"

#include <CEGUI/Font.h>
#include <CEGUI/TextUtils.h>

#include <algorithm>

namespace RichTextUtils
{
    namespace
    {
        constexpr CEGUI::utf32 Caret = '^';
        // A colour code's value: eight hexadecimal digits after "^C".
        constexpr std::uint32_t ColourDigits = 8;

        // A word's text from aOffset, aCount characters; offsets past the end
        // of the text are clamped rather than thrown at.
        CEGUI::String wordPart(const Word& aWord, std::uint32_t aOffset, std::uint32_t aCount)
        {
            const std::uint32_t length = rawLength(aWord.text);
            aOffset = std::min(aOffset, length);
            return aWord.text.substr(aOffset, std::min(aCount, length - aOffset));
        }

        bool isAsciiSpace(CEGUI::utf32 aChar)
        {
            return aChar == ' ' || (aChar >= '\t' && aChar <= '\r');
        }

        // The result -1 marks any other character, which ends the number in readColour.
        int hexValue(CEGUI::utf32 aChar)
        {
            if (aChar >= '0' && aChar <= '9')
                return static_cast<int>(aChar - '0');
            if (aChar >= 'a' && aChar <= 'f')
                return static_cast<int>(aChar - 'a' + 10);
            if (aChar >= 'A' && aChar <= 'F')
                return static_cast<int>(aChar - 'A' + 10);
            return -1;
        }
    }

    const CEGUI::String Delimiters = CEGUI::TextUtils::DefaultWrapDelimiters + CEGUI::String(1, Caret);
    // Used to find the end of a link's target, which may therefore contain spaces and other wrap
    // delimiters.
    const CEGUI::String CaretDelimiter(1, Caret);

    // The element starts out equal to the text's own span; parseWords widens it for links and
    // escaped carets.
    Word::Word(const CEGUI::String& aText, const CEGUI::String& aLink, std::uint32_t aColour, bool aUnderline,
               std::uint32_t aStart, std::uint32_t aEnd)
        : link(aLink), text(aText), elementStart(aStart), elementEnd(aEnd), textStart(aStart), textEnd(aEnd),
          colour(aColour), width(0.0f), underline(aUnderline)
    {
    }

    // Without a match it gives the last character's index, so that index + 1 is the text's end,
    // just as it is the word's end after a delimiter. The text must not be empty, or length - 1
    // would wrap around.
    Token nextToken(const CEGUI::String& aText, std::uint32_t aFrom, const CEGUI::String& aDelimiters)
    {
        const std::uint32_t length = rawLength(aText);
        const CEGUI::String::size_type found = aText.find_first_of(aDelimiters, aFrom);
        if (found == CEGUI::String::npos)
            return {length - 1, TokenType::EndOfText};
        const auto index = static_cast<std::uint32_t>(found);
        if (aText[index] != Caret)
            return {index, TokenType::Delimiter};
        // A caret at the very end has no character after it to look at.
        if (index + 1 == length)
            return {index, TokenType::UnknownCode};
        switch (aText[index + 1])
        {
        case 'C':
            return {index, TokenType::Colour};
        case 'L':
            return {index, TokenType::Link};
        case 'P':
            return {index, TokenType::PopColour};
        case 'U':
            return {index, TokenType::Underline};
        case Caret:
            return {index, TokenType::EscapedCaret};
        default:
            return {index, TokenType::UnknownCode};
        }
    }

    // Appends words from aStart on and returns the raw index where it stopped: behind the closing
    // code when aLink is given and one is found, otherwise the text's length. In "Hi ^Lurl^Lgo^L!"
    // the words are "Hi " [0, 3), "go" [10, 12) with link "url" and element [3, 14), and "!" [14,
    // 15).
    std::uint32_t parseWords(WordList& aWords, const CEGUI::String& aText, std::uint32_t aStart,
                             std::uint32_t aBaseColour, const CEGUI::String* aLink)
    {
        const std::uint32_t length = rawLength(aText);
        if (length == 0)
            return 0;

        static const CEGUI::String NoLink;
        const CEGUI::String& link = aLink != nullptr ? *aLink : NoLink;
        // Colours and underline belong to this call: a link's text starts with the surrounding
        // colour and no underline, and changes made inside it end with it.
        std::vector<std::uint32_t> colours{aBaseColour};
        bool underline = false;
        std::uint32_t pos = aStart;
        do
        {
            const Token token = nextToken(aText, pos, Delimiters);
            // The delimiter (or an unknown code's caret) stays in the word; a
            // code ends the word before it.
            const std::uint32_t end = token.isCode() ? token.index : token.index + 1;
            // Adjacent codes have nothing between them, and this keeps empty words out of the
            // list.
            if (end > pos)
                aWords.emplace_back(aText.substr(pos, end - pos), link, colours.back(), underline, pos, end);
            pos = token.isCode() ? token.index + 2 : token.index + 1;

            switch (token.type)
            {
            case TokenType::EscapedCaret:
                aWords.emplace_back(CaretDelimiter, link, colours.back(), underline, token.index, token.index + 1);
                // The word shows one caret but its element covers both, so editing treats the pair
                // as one.
                aWords.back().elementEnd = token.index + 2;
                break;
            case TokenType::Colour:
                // With fewer than eight characters left the code is dropped
                // and what follows it is text.
                if (pos + ColourDigits <= length)
                {
                    std::uint32_t colour = 0;
                    // An unreadable value adds no colour, yet its eight characters are still
                    // skipped and never shown.
                    if (readColour(aText, pos, colour))
                        colours.push_back(colour);
                    pos += ColourDigits;
                }
                break;
            case TokenType::PopColour:
                // The base colour at the bottom stays, so colours.back() is valid however many pop
                // codes the text has.
                if (colours.size() > 1)
                    colours.pop_back();
                break;
            case TokenType::Underline:
                underline = !underline;
                break;
            case TokenType::Link:
                if (aLink != nullptr)
                    return pos;  // the closing code; links do not nest
                {
                    const Token targetEnd = nextToken(aText, pos, CaretDelimiter);
                    // If the next caret does not start another link code, the opening code is
                    // dropped and what follows is parsed as ordinary text.
                    if (targetEnd.type == TokenType::Link)
                    {
                        const CEGUI::String target = aText.substr(pos, targetEnd.index - pos);
                        const std::size_t first = aWords.size();
                        pos = parseWords(aWords, aText, targetEnd.index + 2, colours.back(), &target);
                        // The end is known only after the nested call, so the words it added get
                        // their element now: from the opening code to behind the closing one, or
                        // to the text's end when the link is not closed.
                        for (std::size_t i = first; i < aWords.size(); ++i)
                        {
                            aWords[i].elementStart = token.index;
                            aWords[i].elementEnd = pos;
                        }
                    }
                }
                break;
            case TokenType::UnknownCode:
            case TokenType::Delimiter:
            case TokenType::EndOfText:
                break;
            }
        } while (pos < length);
        return length;
    }

    // Starts with colour 0, for no colour of its own, and leaves every width at zero, so
    // measureWords has to follow.
    void rebuildWords(WordList& aWords, const CEGUI::String& aText)
    {
        aWords.clear();
        parseWords(aWords, aText, 0, 0, nullptr);
    }

    // Without a font the widths stay as they were.
    void measureWords(WordList& aWords, const CEGUI::Font* aFont)
    {
        if (aFont == nullptr)
            return;
        for (Word& word : aWords)
            word.width = aFont->getTextExtent(word.text);
    }

    // Reads an optional sign, an optional "0x" and hexadecimal digits, up to the first other
    // character. On failure aResult is left untouched. "0xFF00FF" fills the field of eight with
    // its prefix and six digits.
    bool readColour(const CEGUI::String& aText, std::uint32_t aIndex, std::uint32_t& aResult)
    {
        const std::uint32_t length = rawLength(aText);
        std::uint32_t i = aIndex;
        while (i < length && isAsciiSpace(aText[i]))
            ++i;
        // The field width counts the sign and the prefix, not the skipped
        // white space.
        const std::uint32_t fieldEnd = std::min(length, i + ColourDigits);
        bool negative = false;
        if (i < fieldEnd && (aText[i] == '+' || aText[i] == '-'))
            negative = aText[i++] == '-';
        bool digits = false;
        if (i + 1 < fieldEnd && aText[i] == '0' && (aText[i + 1] == 'x' || aText[i + 1] == 'X'))
        {
            // "0x" counts as a read zero even when no digit follows it.
            digits = true;
            i += 2;
        }
        std::uint32_t value = 0;
        for (; i < fieldEnd; ++i)
        {
            const int digit = hexValue(aText[i]);
            if (digit < 0)
                break;
            // The field holds at most eight digits, so the value fits in 32 bits.
            value = value * 16 + static_cast<std::uint32_t>(digit);
            digits = true;
        }
        if (!digits)
            return false;
        // Negation wraps around in unsigned arithmetic: "-1" gives 0xFFFFFFFF.
        aResult = negative ? 0u - value : value;
        return true;
    }

    // Adds stored widths for whole words and asks the font only for cut ones: from {0, 1} to {2,
    // 1} that is the rest of word 0, all of word 1 and the first character of word 2. aFrom must
    // not lie in a later word than aTo, and the words must have been measured with the same font.
    float getTextWidth(const WordList& aWords, const CEGUI::Font* aFont, const TextPosition& aFrom,
                       const TextPosition& aTo)
    {
        if (aFont == nullptr)
            return 0.0f;
        const auto count = static_cast<std::uint32_t>(aWords.size());
        if (aFrom.word == aTo.word)
        {
            if (aFrom.word >= count || aTo.offset <= aFrom.offset)
                return 0.0f;
            return aFont->getTextExtent(wordPart(aWords[aFrom.word], aFrom.offset, aTo.offset - aFrom.offset));
        }

        float width = 0.0f;
        for (std::uint32_t i = aFrom.word + 1; i < aTo.word && i < count; ++i)
            width += aWords[i].width;
        if (aFrom.word < count)
        {
            const Word& word = aWords[aFrom.word];
            if (aFrom.offset == 0)
                width += word.width;
            else if (aFrom.offset < rawLength(word.text))
                width += aFont->getTextExtent(wordPart(word, aFrom.offset, rawLength(word.text)));
        }
        if (aTo.word >= count || aTo.offset == 0)
            return width;
        const Word& word = aWords[aTo.word];
        if (aTo.offset >= rawLength(word.text))
            return width + word.width;
        return width + aFont->getTextExtent(wordPart(word, 0, aTo.offset));
    }

    // The offset is not checked against the word. A text of codes alone has no words and gives 0,
    // in front of the codes.
    std::uint32_t positionToIndex(const CEGUI::String& aText, const WordList& aWords, const TextPosition& aPosition)
    {
        if (aPosition.word >= aWords.size())
            return aWords.empty() ? 0 : rawLength(aText);
        return aWords[aPosition.word].textStart + aPosition.offset;
    }

    // A place shared by two words counts as the end of the earlier one: in "ab cd" index 3 gives
    // {0, 3}, not {1, 0}. An index within codes goes to the start of the next word, so in "ab^Ucd"
    // index 3 gives {1, 0}.
    TextPosition indexToPosition(const WordList& aWords, std::uint32_t aIndex)
    {
        for (std::uint32_t i = 0; i < aWords.size(); ++i)
        {
            const Word& word = aWords[i];
            if (word.textEnd >= aIndex)
                return {i, aIndex >= word.textStart ? aIndex - word.textStart : 0};
        }
        return {static_cast<std::uint32_t>(aWords.size()), 0};
    }

    // Shortens a wanted length so that no code is split: "ab^Ucd" cut at 3 gives 2, while 4 stays
    // 4. A cut in a link's visible text is kept.
    std::uint32_t safeCutLength(const CEGUI::String& aText, std::uint32_t aLength)
    {
        // Walks the codes as parseWords reads them; only their spans matter.
        const std::uint32_t length = rawLength(aText);
        bool inLink = false;
        std::uint32_t pos = 0;
        while (pos < length && pos < aLength)
        {
            const Token token = nextToken(aText, pos, Delimiters);
            if (!token.isCode())
            {
                pos = token.index + 1;
                continue;
            }
            std::uint32_t codeEnd = token.index + 2;
            // The same length test as in parseWords; a colour code with too few characters behind
            // it spans just its two.
            if (token.type == TokenType::Colour && codeEnd + ColourDigits <= length)
                codeEnd += ColourDigits;
            else if (token.type == TokenType::Link)
            {
                if (inLink)
                    inLink = false;
                else
                {
                    // An opening code and its hidden target are one piece.
                    const Token targetEnd = nextToken(aText, codeEnd, CaretDelimiter);
                    if (targetEnd.type == TokenType::Link)
                    {
                        codeEnd = targetEnd.index + 2;
                        inLink = true;
                    }
                }
            }
            // A cut exactly at the code's start or end splits nothing and is let through.
            if (aLength > token.index && aLength < codeEnd)
                return token.index;
            pos = codeEnd;
        }
        return std::min(aLength, length);
    }
}
