/*
 * Converts between dotted object paths and files under one content root. Going forward, the path
 * is split, each element is checked before it is appended, and the finished file is then checked
 * for links. The reverse direction compares path text only and checks no element. The root is the
 * only shared state, and it is read and replaced under a lock.
 */
#include "platform/engine/UnObjectPath.h"

#include "platform/engine/UnFileRead.h"

#include <mutex>

namespace
{
    // Guards GContentRoot, where an empty path stands for appBaseDir().
    std::mutex GRootMutex;
    std::filesystem::path GContentRoot;
}

const char* FObjectPath::ElementProblem(const FString& aElement)
{
    if (aElement.empty())
        return "an element is empty";
    if (aElement.size() > MaxElementLength)
        return "an element is longer than 64 characters";
    for (const wchar_t c : aElement)
    {
        // ASCII ranges keep the result independent of the locale. As a dot is refused too, ".."
        // cannot pass even when the separator is '/'.
        const bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
        const bool digit = c >= L'0' && c <= L'9';
        if (!letter && !digit && c != L'_' && c != L'-')
            return "an element holds a character other than a letter, a digit, '_' or '-'";
    }
    return nullptr;
}

bool FObjectPath::ResolveSplit(const FString& aPath, wchar_t aSeparator, const char* aExtension,
                               std::filesystem::path& aOutFile, std::string& aError)
{
    std::filesystem::path file = GetContentRoot();
    std::size_t start = 0;
    std::size_t elements = 0;
    while (true)
    {
        const std::size_t end = aPath.find(aSeparator, start);
        const FString element = aPath.substr(start, end == FString::npos ? FString::npos : end - start);
        const char* problem = ElementProblem(element);
        if (problem == nullptr && ++elements > MaxElements)
            problem = "it has more than 8 elements";
        if (problem != nullptr)
        {
            // The path may still be of any length here, so the message quotes at most 200
            // characters. Later messages quote it whole: 8 elements of 64 plus 7 separators make
            // at most 519.
            aError = "bad object path '" + appToUTF8(aPath.substr(0, 200)) + "': " + problem;
            return false;
        }
        if (end == FString::npos)
        {
            file /= appToUTF8(element) + aExtension;
            break;
        }
        file /= appToUTF8(element);
        // After a trailing separator start equals the path's size, so the next substr is empty and
        // "A." is refused as an empty element.
        start = end + 1;
    }
    if (elements < 2)
    {
        aError = "bad object path '" + appToUTF8(aPath) + "': it names no package";
        return false;
    }
    if (const std::string problem = appLinkProblem(file, GetContentRoot()); !problem.empty())
    {
        aError = "refused object path '" + appToUTF8(aPath) + "': " + problem;
        return false;
    }
    // Written only on success; a failed call leaves aOutFile untouched.
    aOutFile = std::move(file);
    return true;
}

bool FObjectPath::Resolve(const FString& aPath, const char* aExtension, std::filesystem::path& aOutFile,
                          std::string& aError)
{
    return ResolveSplit(aPath, L'.', aExtension, aOutFile, aError);
}

std::filesystem::path FObjectPath::GetContentRoot()
{
    std::lock_guard lock(GRootMutex);
    return GContentRoot.empty() ? std::filesystem::path(appBaseDir()) : GContentRoot;
}

void FObjectPath::SetContentRoot(const std::filesystem::path& aRoot)
{
    std::lock_guard lock(GRootMutex);
    GContentRoot = aRoot;
}

FString FObjectPath::FromFile(const std::filesystem::path& aFile)
{
    const std::filesystem::path relative = aFile.lexically_relative(GetContentRoot());
    // The empty test must come first, because an empty path has no first element to read.
    if (relative.empty() || relative.begin()->string() == "..")
        return {};
    FString result;
    for (auto it = relative.begin(); it != relative.end(); ++it)
    {
        std::filesystem::path element = *it;
        if (std::next(it) == relative.end())
            element = element.stem();
        if (!result.empty())
            result += L'.';
        result += appFromUTF8(element.string());
    }
    return result;
}
