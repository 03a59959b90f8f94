#include "gameplay/ChatTextFilter.h"

#include "gameplay/Communicator.h"

#include <cstdlib>

namespace
{
    // The POSIX locale's blanks; nothing else separates words.
    bool IsBlank(wchar_t aChar)
    {
        return aChar == L' ' || aChar == L'\t' || aChar == L'\n' || aChar == L'\v' || aChar == L'\f' ||
               aChar == L'\r';
    }

    wchar_t Fold(wchar_t aChar) { return aChar >= L'A' && aChar <= L'Z' ? aChar - L'A' + L'a' : aChar; }
}

namespace ChatTextFilter
{
    bool matchSpecialWord(const std::wstring& aSpecial, const std::wstring& aWord, bool aSubstring,
                          bool aCaseInsensitive)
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
                j = 0;
                ++i;
            }
            else
                return false;
        }
        if (j < aSpecial.size())
            return false;
        return aSubstring || i == aWord.size();
    }

    std::wstring maskWord(std::size_t aLength)
    {
        static constexpr wchar_t Symbols[] = L"!@#$%^&*";
        std::wstring mask(aLength, L'*');
        for (wchar_t& symbol : mask)
            symbol = Symbols[static_cast<unsigned>(std::rand()) % 8];
        return mask;
    }

    std::wstring filterWord(const CookedSpecialWordsType& aList, const std::wstring& aWord)
    {
        for (const auto& entry : aList.mWords)
            if (matchSpecialWord(entry.mWord, aWord, entry.mSubstring != 0, (entry.mFlags & 1) != 0))
                return maskWord(aWord.size());
        return aWord;
    }

    std::wstring filterText(const CookedSpecialWordsType& aList, const std::wstring& aText)
    {
        std::wstring out;
        out.reserve(aText.size());
        std::wstring word;
        for (const wchar_t c : aText)
        {
            if (!IsBlank(c))
            {
                word += c;
                continue;
            }
            out += filterWord(aList, word);
            out += L' ';
            word.clear();
        }
        out += filterWord(aList, word);
        return out;
    }
}

std::wstring Communicator::filterText(const std::wstring& aText) const
{
    return hasSpecialWords() ? ChatTextFilter::filterText(*mSpecialWords, aText) : aText;
}

std::wstring Communicator::filterWord(const std::wstring& aWord) const
{
    return hasSpecialWords() ? ChatTextFilter::filterWord(*mSpecialWords, aWord) : aWord;
}
