// The chat text filter: hides special words (chiefly profanity) in the chat
// other players send, on the client's display only. Each word (a run between
// POSIX blanks) that matches an entry of the special-words list is replaced
// by as many symbols of "!@#$%^&*" as it has characters; the first entry
// that matches decides. Blanks become single spaces, so the words keep their
// places. Linear in the text for each entry: the substring scan never goes
// back.
#pragma once

#include "cooked/CookedTexts.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ChatTextFilter
{
    // Whether aWord matches aSpecial: containing it (aSubstring) or equal to
    // it, letters A-Z folded when aCaseInsensitive. The substring scan starts
    // again after a mismatch without going back, so "aab" is not found in
    // "aaab".
    bool matchSpecialWord(std::wstring_view aSpecial, std::wstring_view aWord, bool aSubstring, bool aCaseInsensitive);
    // aLength symbols of "!@#$%^&*", drawn from the process's rand().
    std::wstring maskWord(std::size_t aLength);
    std::wstring filterWord(const CookedSpecialWordsType& aList, const std::wstring& aWord);
    std::wstring filterText(const CookedSpecialWordsType& aList, const std::wstring& aText);
}
