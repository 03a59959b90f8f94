/*
 * Reads the editor's words and switches from a command line. Comparisons are made on upper-cased
 * copies, while the map word keeps its original case.
 */
#include "platform/editor/UnEdCommandLine.h"

#include <cwctype>

namespace
{
    // Returns the next word from aAt and moves aAt just past it, so repeated calls walk the line.
    // At the end it returns an empty word.
    FString Word(const FString& aLine, std::size_t& aAt)
    {
        const std::size_t start = aLine.find_first_not_of(L" \t", aAt);
        if (start == FString::npos)
        {
            aAt = aLine.size();
            return {};
        }
        const std::size_t end = aLine.find_first_of(L" \t", start);
        aAt = end == FString::npos ? aLine.size() : end;
        return aLine.substr(start, aAt - start);
    }

    FString Upper(FString aText)
    {
        for (wchar_t& c : aText)
            c = static_cast<wchar_t>(std::towupper(c));
        return aText;
    }
}

bool appIsEditorCommandLine(const FString& aCommandLine)
{
    std::size_t at = 0;
    return Upper(Word(aCommandLine, at)) == L"EDITOR";
}

FString appEditorMapWord(const FString& aCommandLine)
{
    std::size_t at = 0;
    if (Upper(Word(aCommandLine, at)) != L"EDITOR")
        return {};
    return Word(aCommandLine, at);
}

bool appHasEditorSwitch(const FString& aCommandLine, const FString& aSwitch)
{
    // An empty word would be found at every position, so a line ending in a lone "-" would match.
    if (aSwitch.empty())
        return false;
    const FString line = Upper(aCommandLine);
    const FString word = Upper(aSwitch);
    // Goes on after a rejected hit: in "SORTLAYERS -SORTLAYERS" the hit at 0 has no sign, and the
    // one at 12 matches.
    for (std::size_t at = line.find(word); at != FString::npos; at = line.find(word, at + 1))
    {
        const std::size_t after = at + word.size();
        const bool signedBefore = at > 0 && (line[at - 1] == L'-' || line[at - 1] == L'/');
        const bool endsAfter = after == line.size() || line[after] == L' ' || line[after] == L'\t';
        if (signedBefore && endsAfter)
            return true;
    }
    return false;
}
