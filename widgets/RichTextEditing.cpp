/*
 * Translates between positions, a word and an offset in its visible text, and indexes in the raw
 * string. The movement functions look at the word list alone; the editing ones turn a position
 * into raw indexes, change the string and work out the carat from the same, now outdated, list.
 * The old list still serves for that because raw indexes in front of an erased stretch do not
 * move. After an edit the list has to be rebuilt before it is used with that string again.
 */
#include "widgets/RichTextEditing.h"

#include <algorithm>
#include <utility>

namespace RichTextUtils
{
    namespace
    {
        std::uint32_t count(const WordList& aWords) { return static_cast<std::uint32_t>(aWords.size()); }
        std::uint32_t len(const WordList& aWords, std::uint32_t aWord) { return rawLength(aWords[aWord].text); }

        // Turns a position past the last word into the end position, the word count with offset 0.
        // An offset too large for its word is left as it is.
        TextPosition clampToList(const WordList& aWords, TextPosition aPosition)
        {
            if (aPosition.word >= count(aWords))
                return {count(aWords), 0};
            return aPosition;
        }

        // Erases [aFrom, aTo) of the raw text, clamped to its length.
        void eraseRaw(CEGUI::String& aText, std::uint32_t aFrom, std::uint32_t aTo)
        {
            const std::uint32_t length = rawLength(aText);
            aFrom = std::min(aFrom, length);
            aTo = std::min(aTo, length);
            if (aTo > aFrom)
                aText.erase(aFrom, aTo - aFrom);
        }

        // Erases a link's or an escaped caret's whole element; what is typed
        // goes where the element began.
        std::uint32_t eraseElement(CEGUI::String& aText, const Word& aWord)
        {
            eraseRaw(aText, aWord.elementStart, aWord.elementEnd);
            return aWord.elementStart;
        }
    }

    // With the words "ab " and "cd", {1, 0} first becomes {0, 3} and then {0, 2}, so one step
    // passes the space. At {0, 0} nothing changes.
    TextPosition charLeft(const WordList& aWords, TextPosition aPosition)
    {
        aPosition = clampToList(aWords, aPosition);
        // The end of the previous word is the same place as the start of
        // this one, so it is skipped.
        if (aPosition.word > 0 && aPosition.offset == 0)
            aPosition = {aPosition.word - 1, len(aWords, aPosition.word - 1)};
        if (aPosition.offset > 0)
            --aPosition.offset;
        return aPosition;
    }

    TextPosition charRight(const WordList& aWords, TextPosition aPosition)
    {
        if (aPosition.word >= count(aWords))
            return aPosition;
        if (++aPosition.offset > len(aWords, aPosition.word))
        {
            // Offset 1, not 0: the end of the old word already was the start of this one, so {0,
            // 3} in "ab ", "cd" moves to {1, 1}.
            aPosition = {aPosition.word + 1, 1};
            if (aPosition.word >= count(aWords))
                aPosition = {count(aWords), 0};
        }
        return aPosition;
    }

    TextPosition wordLeft(const WordList& aWords, TextPosition aPosition)
    {
        aPosition = clampToList(aWords, aPosition);
        if (aPosition.offset > 0)
            return {aPosition.word, 0};
        if (aPosition.word > 0)
            return {aPosition.word - 1, 0};
        return aPosition;
    }

    // Stops at word ends, where wordLeft stops at word starts. From the end of the last word it
    // goes to the end position.
    TextPosition wordRight(const WordList& aWords, TextPosition aPosition)
    {
        if (aPosition.word >= count(aWords))
            return aPosition;
        if (aPosition.offset < len(aWords, aPosition.word))
            return {aPosition.word, len(aWords, aPosition.word)};
        if (aPosition.word + 1 < count(aWords))
            return {aPosition.word + 1, len(aWords, aPosition.word + 1)};
        return {count(aWords), 0};
    }

    void getWordBounds(TextPosition& aStart, TextPosition& aEnd, const WordList& aWords,
                       const TextPosition& aPosition)
    {
        aStart = {aPosition.word, 0};
        // Past the list there is no word to measure, so the end is the position as given.
        aEnd = aPosition.word < count(aWords) ? TextPosition{aPosition.word, len(aWords, aPosition.word)} : aPosition;
    }

    std::uint32_t insertChar(CEGUI::String& aText, const WordList& aWords, const TextPosition& aPosition,
                             CEGUI::utf32 aChar)
    {
        // Right for a place inside a plain word; the cases below replace it where it would fall
        // inside an element.
        std::uint32_t index = positionToIndex(aText, aWords, aPosition);
        if (aPosition.word < count(aWords))
        {
            const Word& word = aWords[aPosition.word];
            if (word.textStart + aPosition.offset >= word.textEnd)
            {
                // At the end: after a link's closing code or an escaped
                // caret's second caret, unless still inside the link.
                if (aPosition.word + 1 < count(aWords) && aWords[aPosition.word + 1].sharesElement(word))
                    index = eraseElement(aText, word);
                else
                    index = word.elementEnd;
            }
            else if (aPosition.offset == 0 && aPosition.word > 0)
            {
                const Word& previous = aWords[aPosition.word - 1];
                // Two words of one link meet here, so the place lies inside the link and the whole
                // link gives way to the typed character.
                if (previous.sharesElement(word))
                    index = eraseElement(aText, word);
                else if (!word.link.empty())
                    index = previous.elementEnd;  // before the link and any codes in front of it
            }
            else if (aPosition.offset > 0 && !word.isElementText())
                index = eraseElement(aText, word);
        }
        index = std::min(index, rawLength(aText));
        // A caret goes in twice, since a single one would be read as the start of a code.
        aText.insert(index, aChar == '^' ? 2 : 1, aChar);
        return index + 1;
    }

    TextPosition eraseChar(CEGUI::String& aText, const WordList& aWords, const TextPosition& aPosition)
    {
        if (aPosition.word >= count(aWords))
            return aPosition;
        const Word& word = aWords[aPosition.word];
        if (!word.isElementText())
        {
            eraseElement(aText, word);
            // For a link that starts at raw index 3 behind "ab ", this gives {0, 3}, the end of
            // the word before it.
            return indexToPosition(aWords, word.elementStart);
        }
        // parseWords makes no empty words, so the call below goes at most one level deeper. Behind
        // the last word it erases nothing and returns the end position.
        if (aPosition.offset >= len(aWords, aPosition.word))
        {
            // The next word's first visible character; codes in between stay.
            return eraseChar(aText, aWords, {aPosition.word + 1, 0});
        }
        const std::uint32_t index = word.elementStart + aPosition.offset;
        eraseRaw(aText, index, index + 1);
        return indexToPosition(aWords, word.textStart + aPosition.offset);
    }

    // Collects a raw span for each word in the range, then erases them. In "ab^Ucd", {0, 1} to {1,
    // 1} gives [1, 2) and [4, 5), which leaves "a^Ud" with the carat at {0, 1}.
    TextPosition eraseRange(CEGUI::String& aText, const WordList& aWords, const TextPosition& aFrom,
                            const TextPosition& aTo)
    {
        using Span = std::pair<std::uint32_t, std::uint32_t>;
        std::vector<Span> spans;
        for (std::uint32_t i = aFrom.word; i <= aTo.word && i < count(aWords); ++i)
        {
            const Word& word = aWords[i];
            // Taken whole, whatever the offsets; each word of a link adds the same span again.
            if (!word.isElementText())
            {
                spans.emplace_back(word.elementStart, word.elementEnd);
                continue;
            }
            const std::uint32_t first = word.textStart + (i == aFrom.word ? std::min(aFrom.offset, len(aWords, i)) : 0);
            const std::uint32_t last = i == aTo.word ? word.textStart + std::min(aTo.offset, len(aWords, i)) : word.textEnd;
            // The maximum keeps the span from running backwards when aTo lies before aFrom in the
            // same word; it is then empty.
            spans.emplace_back(first, std::max(first, last));
        }

        // From the back of the text to the front, so that earlier raw indexes
        // stay valid; codes between the words lie in no span and survive.
        TextPosition result = aFrom;
        while (!spans.empty())
        {
            auto largest = std::max_element(spans.begin(), spans.end(),
                                            [](const Span& a, const Span& b) { return a.second < b.second; });
            auto [first, last] = *largest;
            spans.erase(largest);
            // Merges spans that touch or overlap. Without this a link of two words, listed twice,
            // would be erased twice and take text behind it along. Counting down keeps j valid
            // after an erase.
            for (std::size_t j = spans.size(); j-- > 0;)
            {
                if (spans[j].second >= first)
                {
                    first = std::min(first, spans[j].first);
                    spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(j));
                }
            }
            // A span that covers no character erases nothing.
            eraseRaw(aText, first, last);
            // The frontmost span is handled last, so its start decides the carat; with no spans at
            // all aFrom is returned.
            result = indexToPosition(aWords, first);
        }
        return result;
    }
}
