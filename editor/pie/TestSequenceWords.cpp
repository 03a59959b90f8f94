/*
 * Turns a line of words into an event kind by taking words off the front of a view with NextWord.
 * The first word picks the route: the two numbered families compute their kind from a second word,
 * everything else is looked up in the table built from PIEEventKinds.def. Words after those used
 * are ignored.
 */
#include "editor/pie/TestSequenceWords.h"

#include <algorithm>
#include <cwctype>
#include <limits>
#include <string>

namespace
{
    struct TestWord
    {
        std::wstring_view mWord;
        std::int32_t mKind;
    };

#define PIE_EVENT_KIND(Kind, ScriptName, TestWord) {L"" TestWord, Kind},
    constexpr TestWord Words[] = {
#include "editor/pie/PIEEventKinds.def"
    };

    // "Designer n" counts from 5999 up with no top but the kind's range;
    // "Arcway n" names the 14 travel-ring kinds 6100 to 6113.
    constexpr std::int32_t DesignerBase = 5999;
    constexpr std::int32_t ArcwayBase = 6099;
    constexpr std::int64_t ArcwayCount = 14;

    bool SameWord(std::wstring_view aLeft, std::wstring_view aRight)
    {
        const auto lower = [](wchar_t aChar) { return std::towlower(aChar); };
        return std::ranges::equal(aLeft, aRight, {}, lower, lower);
    }

    // Cuts the first word off aText: " Designer 3" returns "Designer" and leaves " 3"; the next
    // call returns "3" and leaves nothing.
    std::wstring_view NextWord(std::wstring_view& aText)
    {
        const std::size_t start = aText.find_first_not_of(L" \t");
        if (start == std::wstring_view::npos)
        {
            aText = {};
            return {};
        }
        const std::size_t end = aText.find_first_of(L" \t", start);
        const std::wstring_view word = aText.substr(start, end == std::wstring_view::npos ? end : end - start);
        aText = end == std::wstring_view::npos ? std::wstring_view() : aText.substr(end);
        return word;
    }

    // The decimal number at the start of aWord; 0 when there is none. Clamped
    // to the kinds' range, so that a long number stays out of range.
    std::int64_t Number(std::wstring_view aWord)
    {
        // wcstoll needs a terminated string, which a view does not promise. It stops at the first
        // character that is no digit, so "3x" reads as 3.
        const std::wstring text(aWord);
        const long long value = std::wcstoll(text.c_str(), nullptr, 10);
        constexpr long long top = std::numeric_limits<std::int32_t>::max();
        return value > top ? top : (value < -top ? -top : value);
    }
}

std::optional<std::int32_t> TestSequenceKind(std::wstring_view aWords)
{
    const std::wstring_view word = NextWord(aWords);
    if (word.empty())
        return std::nullopt;
    if (SameWord(word, L"Designer"))
    {
        const std::int64_t n = Number(NextWord(aWords));
        // The upper bound keeps the sum below within 32 bits. "Designer 3" gives 6002, and
        // "Designer 101" gives 6100, the same kind as "Arcway 1".
        if (n < 1 || n > std::numeric_limits<std::int32_t>::max() - DesignerBase)
            return std::nullopt;
        return static_cast<std::int32_t>(DesignerBase + n);
    }
    if (SameWord(word, L"Arcway"))
    {
        const std::int64_t n = Number(NextWord(aWords));
        if (n < 1 || n > ArcwayCount)
            return std::nullopt;
        return static_cast<std::int32_t>(ArcwayBase + n);
    }
    for (const TestWord& entry : Words)
        if (!entry.mWord.empty() && SameWord(entry.mWord, word))
            return entry.mKind;
    return std::nullopt;
}
