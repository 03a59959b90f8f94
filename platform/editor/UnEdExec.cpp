/*
 * Turns a typed line into words and runs the handler stored for the longest run of leading words.
 * Registration, lookup and execution share one tokenizer and one key builder, so a command is
 * found however its blanks and case differ from the registered text. Tokenizer errors reach the
 * output device only through Execute.
 */
#include "platform/editor/UnEdExec.h"

#include "platform/engine/UnLog.h"

#include <cwctype>

void FEditorLogDevice::Log(const FString& aText)
{
    // The text is an argument of a "%s" format, so a percent sign in a message prints as it
    // stands.
    debugf("Editor", "%s", appToUTF8(aText).c_str());
}

bool appTokenizeExec(const FString& aLine, std::vector<FString>& aWords, FString& aError)
{
    aWords.clear();
    if (aLine.size() > FExecLimits::MaxLineLength)
    {
        aError = L"the command is longer than " + std::to_wstring(FExecLimits::MaxLineLength) + L" characters";
        return false;
    }
    std::size_t at = 0;
    while (at < aLine.size())
    {
        if (aLine[at] == L' ' || aLine[at] == L'\t')
        {
            ++at;
            continue;
        }
        FString word;
        if (aLine[at] == L'"')
        {
            // The search starts one past the opening quote, so "" gives an empty word that still
            // counts as an argument.
            const std::size_t close = aLine.find(L'"', at + 1);
            if (close == FString::npos)
            {
                aWords.clear();
                aError = L"a quote opened at character " + std::to_wstring(at + 1) + L" is not closed";
                return false;
            }
            word = aLine.substr(at + 1, close - at - 1);
            at = close + 1;
        }
        else
        {
            // A quote also ends a bare word and is left for the next round: AB"C D" becomes the
            // two words AB and C D.
            const std::size_t end = aLine.find_first_of(L" \t\"", at);
            word = aLine.substr(at, end == FString::npos ? FString::npos : end - at);
            at = end == FString::npos ? aLine.size() : end;
        }
        // Tested before the push: word 256 is still taken, word 257 refuses the whole line.
        if (aWords.size() >= FExecLimits::MaxWords)
        {
            aWords.clear();
            aError = L"the command has more than " + std::to_wstring(FExecLimits::MaxWords) + L" words";
            return false;
        }
        aWords.push_back(std::move(word));
    }
    return true;
}

namespace
{
    FString Upper(FString aText)
    {
        for (wchar_t& c : aText)
            c = static_cast<wchar_t>(std::towupper(c));
        return aText;
    }

    FString Key(const std::vector<FString>& aWords, std::size_t aCount)
    {
        FString key;
        for (std::size_t index = 0; index < aCount; ++index)
            key += (index > 0 ? L" " : L"") + Upper(aWords[index]);
        return key;
    }
}

void FEditorExecRegistry::Register(const FString& aWords, FHandler aHandler)
{
    std::vector<FString> words;
    FString error;
    // Text that does not tokenize, or is blank, registers nothing, and the error text is dropped.
    if (!appTokenizeExec(aWords, words, error) || words.empty())
        return;
    mHandlers[Key(words, words.size())] = std::move(aHandler);
}

bool FEditorExecRegistry::IsRegistered(const FString& aWords) const
{
    std::vector<FString> words;
    FString error;
    return appTokenizeExec(aWords, words, error) && !words.empty() && mHandlers.count(Key(words, words.size())) > 0;
}

EExecResult FEditorExecRegistry::Execute(const FString& aLine, FOutputDevice& aOut) const
{
    std::vector<FString> words;
    FString error;
    if (!appTokenizeExec(aLine, words, error))
    {
        aOut.Log(L"Command refused: " + error);
        return EExecResult::Failed;
    }
    // For "map weld 0.5" the keys tried are "MAP WELD 0.5", then "MAP WELD"; the second hit leaves
    // 0.5 as the argument. A blank line skips the loop and returns Unknown.
    for (std::size_t count = words.size(); count > 0; --count)
    {
        const auto found = mHandlers.find(Key(words, count));
        if (found == mHandlers.end())
            continue;
        // Arguments keep the case they were typed in; only the key is upper-cased.
        const std::vector<FString> arguments(words.begin() + static_cast<std::ptrdiff_t>(count), words.end());
        return found->second(arguments, aOut) ? EExecResult::Done : EExecResult::Failed;
    }
    return EExecResult::Unknown;
}
