/*
 * Wraps POSIX and std::filesystem calls for callers that hold wide paths: text is narrowed before
 * the system sees it, and resulting paths are widened on the way back. Operating-system failures
 * come back as values, such as an ErrorType, false or an empty string. Joining and slash
 * conversion only rework text and never look at the disk.
 */
#include "common/DRXFileSystem.h"

#include "common/DRXString.h"
#include "platform/os/OSPathName.h"
#include "platform/os/OSSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <type_traits>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace DRX
{
    namespace
    {
        template <class Char>
        std::basic_string<Char> join(std::basic_string_view<Char> aBase, std::basic_string_view<Char> aName)
        {
            constexpr Char slash = '/';
            // A base of just "/" is kept because it is the root: "/" and "etc" give "/etc", while
            // "a//" and "/b" give "a/b".
            while (aBase.size() > 1 && aBase.back() == slash)
                aBase.remove_suffix(1);
            // Leading slashes go even when aBase is empty, so "" and "/b" give the relative path
            // "b".
            while (!aName.empty() && aName.front() == slash)
                aName.remove_prefix(1);
            std::basic_string<Char> result(aBase);
            if (!aBase.empty() && !aName.empty() && aBase.back() != slash)
                result += slash;
            result += aName;
            return result;
        }

        template <class Char>
        std::basic_string<Char> forwardSlashes(std::basic_string_view<Char> aPath)
        {
            std::basic_string<Char> result(aPath);
            std::replace(result.begin(), result.end(), Char('\\'), Char('/'));
            return result;
        }

        std::filesystem::path toPath(const std::wstring& aPath)
        {
            return std::filesystem::path(narrow(aPath));
        }
    }

    std::string joinPath(std::string_view aBase, std::string_view aName)
    {
        return join(aBase, aName);
    }

    std::wstring joinPath(std::wstring_view aBase, std::wstring_view aName)
    {
        return join(aBase, aName);
    }

    std::string fromConfiguredPath(std::string_view aPath)
    {
        return forwardSlashes(aPath);
    }

    std::wstring fromConfiguredPath(std::wstring_view aPath)
    {
        return forwardSlashes(aPath);
    }

    const char* pathComponentProblem(std::string_view aName)
    {
        return OS::PathComponentProblem(aName);
    }

    const char* pathComponentProblem(std::wstring_view aName)
    {
        return OS::PathComponentProblem(aName);
    }

    void removeInvalidFileNameChars(std::wstring& aName)
    {
        // "a:b?" becomes "ab"; a name made up of nothing but such characters ends up empty.
        std::erase_if(aName, [](wchar_t c) { return invalidFileNameChars.find(c) != invalidFileNameChars.npos; });
    }

    bool getFullPathLong(const wchar_t* aPath, std::wstring& aOut)
    {
        if (aPath == nullptr || *aPath == L'\0')
            return false;
        std::error_code error;
        const auto full = std::filesystem::absolute(toPath(fromConfiguredPath(std::wstring_view(aPath))), error);
        if (error)
            return false;
        // lexically_normal works on the text alone: "/a/b/../c" becomes "/a/c" even if b is a
        // symbolic link, and the path need not exist.
        aOut = widen(full.lexically_normal().string());
        return true;
    }

    std::wstring getTempFolder()
    {
        std::error_code error;
        const auto folder = std::filesystem::temp_directory_path(error);
        return error ? std::wstring(L"/tmp") : widen(folder.string());
    }

    std::wstring makeTempFileIn(const std::wstring& aFolder)
    {
        std::string pattern = joinPath(narrow(aFolder), "ITXXXXXX");
        // mkostemp overwrites the six X's in place, so it needs a writable, NUL-terminated buffer,
        // from which the finished name is read back.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int file = mkostemp(name.data(), O_CLOEXEC);
        if (file < 0)
            return {};
        ::close(file);
        // The empty file stays on disk to hold its name; removing it is left to the caller.
        return widen(std::string(name.data()));
    }

    std::wstring makeTempFile()
    {
        return makeTempFileIn(getTempFolder());
    }

    ErrorType deleteFile(const std::wstring& aPath)
    {
        if (::unlink(narrow(aPath).c_str()) != 0)
            return ErrorType::fromErrno();
        return {};
    }

    std::size_t findLastSeparator(std::wstring_view aText)
    {
        return aText.find_last_of(L"/\\");
    }

    std::wstring getProgramFileName()
    {
        return widen(OS::ExecutablePath());
    }

    ErrorType getFileAttributes(const std::wstring& aPath, std::filesystem::file_status& aStatus)
    {
        std::error_code error;
        // status follows symbolic links, so a link reports its target. aStatus is overwritten even
        // when an error is returned.
        aStatus = std::filesystem::status(toPath(aPath), error);
        if (error)
            return ErrorType::fromSystemError(error.value());
        return {};
    }

    int openFileForSequentialRead(const std::string& aPath)
    {
        // The advice that follows is just a read-ahead hint, so its result is ignored and the
        // descriptor is returned either way.
        const int file = ::open(aPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (file >= 0)
            ::posix_fadvise(file, 0, 0, POSIX_FADV_SEQUENTIAL);
        return file;
    }

    FileDeleteGuard::~FileDeleteGuard()
    {
        // Unless disarm was called, leaving the scope early, by an exception for example, deletes
        // the file too.
        if (!mArmed || mPath.empty())
            return;
        deleteFile(mPath);
        mPath.clear();
    }
}
