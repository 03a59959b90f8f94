#include "platform/engine/UnCommandLine.h"

#include <cwchar>
#include <cwctype>

namespace
{
    FString& CommandLine()
    {
        static FString line;
        return line;
    }

    bool EqualsNoCase(const wchar_t* aLeft, const wchar_t* aRight, std::size_t aCount)
    {
        for (std::size_t i = 0; i < aCount; ++i)
        {
            if (std::towupper(aLeft[i]) != std::towupper(aRight[i]))
                return false;
        }
        return true;
    }

    // Position just after aMatch where it starts a word, or npos.
    std::size_t FindWord(const FString& aLine, const wchar_t* aMatch, bool aWholeWord)
    {
        const std::size_t length = std::wcslen(aMatch);
        if (length == 0 || aLine.size() < length)
            return FString::npos;
        for (std::size_t at = 0; at + length <= aLine.size(); ++at)
        {
            const bool wordStart = at == 0 || std::iswspace(aLine[at - 1]) || aLine[at - 1] == L'-' || aLine[at - 1] == L'/';
            if (!wordStart || !EqualsNoCase(aLine.data() + at, aMatch, length))
                continue;
            const std::size_t end = at + length;
            if (aWholeWord && end < aLine.size() && !std::iswspace(aLine[end]))
                continue;
            return end;
        }
        return FString::npos;
    }
}

const FString& appCmdLine()
{
    return CommandLine();
}

void appSetCmdLine(const FString& aCommandLine)
{
    CommandLine() = aCommandLine;
}

FString appBuildCmdLine(int aArgc, const char* const* aArgv)
{
    FString line;
    for (int i = 1; i < aArgc; ++i)
    {
        if (!line.empty())
            line += L' ';
        // Arguments are UTF-8; the engine keeps wide text.
        const FString wide = appFromUTF8(aArgv[i]);
        const bool quote = wide.find(L' ') != FString::npos && wide.find(L'=') != FString::npos;
        if (quote)
        {
            const std::size_t eq = wide.find(L'=');
            line += wide.substr(0, eq + 1) + L'"' + wide.substr(eq + 1) + L'"';
        }
        else
        {
            line += wide;
        }
    }
    return line;
}

bool ParseParam(const FString& aCommandLine, const wchar_t* aParam)
{
    return FindWord(aCommandLine, aParam, true) != FString::npos;
}

bool Parse(const FString& aCommandLine, const wchar_t* aMatch, FString& aValue)
{
    std::size_t at = FindWord(aCommandLine, aMatch, false);
    if (at == FString::npos)
        return false;
    aValue.clear();
    if (at < aCommandLine.size() && aCommandLine[at] == L'"')
    {
        const std::size_t close = aCommandLine.find(L'"', at + 1);
        aValue = aCommandLine.substr(at + 1, close == FString::npos ? FString::npos : close - at - 1);
        return true;
    }
    while (at < aCommandLine.size() && !std::iswspace(aCommandLine[at]))
        aValue += aCommandLine[at++];
    return true;
}

bool Parse(const FString& aCommandLine, const wchar_t* aMatch, double& aValue)
{
    FString text;
    if (!Parse(aCommandLine, aMatch, text) || text.empty())
        return false;
    wchar_t* end = nullptr;
    const double value = std::wcstod(text.c_str(), &end);
    if (end == text.c_str())
        return false;
    aValue = value;
    return true;
}

bool Parse(const FString& aCommandLine, const wchar_t* aMatch, int& aValue)
{
    double value = 0;
    if (!Parse(aCommandLine, aMatch, value))
        return false;
    aValue = static_cast<int>(value);
    return true;
}
