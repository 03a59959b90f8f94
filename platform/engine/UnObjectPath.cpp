#include "platform/engine/UnObjectPath.h"

#include "platform/engine/UnFileRead.h"

#include <mutex>

namespace
{
    std::mutex GRootMutex;
    std::filesystem::path GContentRoot;

    // Why aFile (under aRoot by its name) is not read, or empty: its real
    // path after every symbolic link must still lie in the content folder's
    // real path, so a link in place of an asset (or of a folder above it)
    // cannot carry a read outside. The link that leads out is named. A file
    // that does not exist passes: its reader reports it missing.
    std::string LinkProblem(const std::filesystem::path& aFile, const std::filesystem::path& aRoot)
    {
        std::error_code error;
        const std::filesystem::path root = std::filesystem::weakly_canonical(aRoot, error);
        if (error)
            return {};
        const std::filesystem::path real = std::filesystem::weakly_canonical(aFile, error);
        if (error)
            return "its real path cannot be found (" + error.message() + ")";
        if (appPathIsWithin(real, root))
            return {};
        std::filesystem::path at = aRoot;
        for (const std::filesystem::path& element : aFile.lexically_relative(aRoot))
        {
            at /= element;
            if (!std::filesystem::is_symlink(at, error))
                continue;
            const std::filesystem::path target = std::filesystem::weakly_canonical(at, error);
            if (!error && !appPathIsWithin(target, root))
                return "'" + at.lexically_relative(aRoot).generic_string() + "' is a link out of the content folder";
        }
        return "its real path '" + real.string() + "' lies outside the content folder";
    }
}

const char* FObjectPath::ElementProblem(const FString& aElement)
{
    if (aElement.empty())
        return "an element is empty";
    if (aElement.size() > MaxElementLength)
        return "an element is longer than 64 characters";
    for (const wchar_t c : aElement)
    {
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
            aError = "bad object path '" + appToUTF8(aPath.substr(0, 200)) + "': " + problem;
            return false;
        }
        if (end == FString::npos)
        {
            file /= appToUTF8(element) + aExtension;
            break;
        }
        file /= appToUTF8(element);
        start = end + 1;
    }
    if (elements < 2)
    {
        aError = "bad object path '" + appToUTF8(aPath) + "': it names no package";
        return false;
    }
    if (const std::string problem = LinkProblem(file, GetContentRoot()); !problem.empty())
    {
        aError = "refused object path '" + appToUTF8(aPath) + "': " + problem;
        return false;
    }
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
