/*
 * Masks listed words in a single pass over the text: filterText cuts it at blanks, Matches tries
 * each word against the entries until one fits, and a matching word is written as symbols instead
 * of letters. Each word and each blank yields as many characters as it had, so the output is as
 * long as the input. The two Communicator methods at the end apply this with the communicator's
 * own list, and return the text unchanged when it has none.
 */
#include "gameplay/ChatTextFilter.h"

#include "gameplay/Communicator.h"

#include <cstdlib>

namespace
{
    // The POSIX locale's blanks; nothing else separates words.
    bool IsBlank(wchar_t aChar)
    {
        // Spelled out instead of asking the C library, so the result does not change with the
        // process's locale. A no-break space, for one, stays part of its word.
        return aChar == L' ' || aChar == L'\t' || aChar == L'\n' || aChar == L'\v' || aChar == L'\f' ||
               aChar == L'\r';
    }

    // Only A to Z are folded; an accented capital matches only itself.
    wchar_t Fold(wchar_t aChar) { return aChar >= L'A' && aChar <= L'Z' ? aChar - L'A' + L'a' : aChar; }
}

namespace ChatTextFilter
{
    bool matchSpecialWord(std::wstring_view aSpecial, std::wstring_view aWord, bool aSubstring, bool aCaseInsensitive)
    {
        std::size_t i = 0;
        std::size_t j = 0;
        while (i < aWord.size() && j < aSpecial.size())
        {
            const wchar_t w = aCaseInsensitive ? Fold(aWord[i]) : aWord[i];
            const wchar_t s = aCaseInsensitive ? Fold(aSpecial[j]) : aSpecial[j];
            if (w == s)
            {
                ++i;
                ++j;
            }
            else if (aSubstring)
            {
                // The mismatching character is skipped, not retried as a new start. For "aab" in
                // "aaab", the third a fails against b, the scan resumes at the final b, and that
                // fails against the first a.
                j = 0;
                ++i;
            }
            else
                return false;
        }
        // The word ran out first: "ba" against the entry "bad" stops with j at 2 of 3.
        if (j < aSpecial.size())
            return false;
        // A whole-word match must also use up the word: "badly" against "bad" stops with i at 3 of
        // 5. An empty aSpecial matches any word in substring mode, but otherwise just the empty
        // word.
        return aSubstring || i == aWord.size();
    }

    void appendMask(std::wstring& aOut, std::size_t aLength)
    {
        // The array has a ninth element, the terminator, which the remainder by 8 never reaches.
        // Adding a symbol means changing the 8 as well.
        static constexpr wchar_t Symbols[] = L"!@#$%^&*";
        for (std::size_t i = 0; i < aLength; ++i)
            aOut += Symbols[static_cast<unsigned>(std::rand()) % 8];
    }

    std::wstring maskWord(std::size_t aLength)
    {
        std::wstring mask;
        mask.reserve(aLength);
        appendMask(mask, aLength);
        return mask;
    }

    namespace
    {
        bool Matches(const CookedSpecialWordsType& aList, std::wstring_view aWord)
        {
            // Bit 0 of an entry's mFlags turns on case folding.
            for (const auto& entry : aList.mWords)
                if (matchSpecialWord(entry.mWord, aWord, entry.mSubstring != 0, (entry.mFlags & 1) != 0))
                    return true;
            return false;
        }

        void AppendFiltered(std::wstring& aOut, const CookedSpecialWordsType& aList, std::wstring_view aWord)
        {
            if (Matches(aList, aWord))
                appendMask(aOut, aWord.size());
            else
                aOut.append(aWord);
        }
    }

    std::wstring filterWord(const CookedSpecialWordsType& aList, const std::wstring& aWord)
    {
        return Matches(aList, aWord) ? maskWord(aWord.size()) : aWord;
    }

    std::wstring filterText(const CookedSpecialWordsType& aList, const std::wstring& aText)
    {
        // Words are views into the text: the output is the one allocation.
        std::wstring out;
        // Enough for the whole result, because masking never changes a word's length.
        out.reserve(aText.size());
        const std::wstring_view text(aText);
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            if (!IsBlank(text[i]))
                continue;
            // Two blanks in a row give an empty word, which adds nothing, so "a", two tabs and "b"
            // become "a", two spaces and "b".
            AppendFiltered(out, aList, text.substr(start, i - start));
            out += L' ';
            start = i + 1;
        }
        // The last word has no blank after it to trigger the append. After a trailing blank, start
        // equals the size, which substr accepts and answers with an empty view.
        AppendFiltered(out, aList, text.substr(start));
        return out;
    }
}

std::wstring Communicator::filterText(const std::wstring& aText) const
{
    // The test must come first, as mSpecialWords is dereferenced only when there is a list.
    return hasSpecialWords() ? ChatTextFilter::filterText(*mSpecialWords, aText) : aText;
}

std::wstring Communicator::filterWord(const std::wstring& aWord) const
{
    return hasSpecialWords() ? ChatTextFilter::filterWord(*mSpecialWords, aWord) : aWord;
}
