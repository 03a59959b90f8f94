#include "platform/engine/UnFileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    std::string TooLarge(std::size_t aLimit)
    {
        return "larger than " + std::to_string(aLimit) + " bytes";
    }

    EFileRead ReadOpen(int aFd, std::size_t aLimit,
                       const std::function<char*(std::size_t, std::size_t)>& aBuffer, std::size_t& aSize,
                       std::string& aReason)
    {
        struct stat status{};
        if (::fstat(aFd, &status) != 0)
        {
            aReason = std::strerror(errno);
            return EFileRead::Refused;
        }
        if (!S_ISREG(status.st_mode))
        {
            aReason = "not a regular file";
            return EFileRead::Refused;
        }
        const auto statSize = static_cast<std::uint64_t>(status.st_size);
        if (statSize > aLimit)
        {
            aReason = TooLarge(aLimit);
            return EFileRead::Refused;
        }
        // One byte past the size, so that a file that grew is noticed; a file
        // that reports no size (as in /proc) grows the buffer as it is read.
        std::size_t capacity = std::min<std::size_t>(static_cast<std::size_t>(statSize) + 1, aLimit + 1);
        char* buffer = aBuffer(capacity, 0);
        for (;;)
        {
            const ssize_t got = ::read(aFd, buffer + aSize, capacity - aSize);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
            {
                aReason = std::strerror(errno);
                return EFileRead::Refused;
            }
            aSize += static_cast<std::size_t>(got);
            if (aSize > aLimit)
            {
                aReason = TooLarge(aLimit);
                return EFileRead::Refused;
            }
            // A regular file ends where a read comes back short of what was
            // asked; at its checked size it ends at once.
            if (got == 0 || (statSize > 0 && aSize < capacity && aSize >= statSize))
                return EFileRead::Read;
            if (aSize == capacity)
            {
                capacity = std::min(aLimit + 1, capacity * 2 + 4096);
                buffer = aBuffer(capacity, aSize);
            }
        }
    }
}

EFileRead appReadBoundedFile(const std::string& aPath, std::size_t aLimit,
                             const std::function<char*(std::size_t aCapacity, std::size_t aKept)>& aBuffer,
                             std::size_t& aSize, std::string& aReason)
{
    aSize = 0;
    aReason.clear();
    // Non-blocking, so that opening a FIFO returns at once instead of
    // waiting for a writer; the type is then checked on what was opened.
    const int fd = ::open(aPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ENOENT || errno == ENOTDIR)
            return EFileRead::Missing;
        aReason = std::strerror(errno);
        return EFileRead::Refused;
    }
    const EFileRead result = ReadOpen(fd, aLimit, aBuffer, aSize, aReason);
    ::close(fd);
    if (result != EFileRead::Read)
        aSize = 0;
    return result;
}

EFileRead appReadBoundedFile(const std::string& aPath, std::size_t aLimit, std::string& aText, std::string& aReason)
{
    aText.clear();
    std::size_t size = 0;
    const EFileRead result = appReadBoundedFile(
        aPath, aLimit,
        [&](std::size_t aCapacity, std::size_t) {
            aText.resize(aCapacity);
            return aText.data();
        },
        size, aReason);
    aText.resize(size);
    return result;
}

bool appReadFileBytes(const std::string& aFile, std::size_t aMaxBytes, std::string& aOut, std::string& aError)
{
    // Through the bounded reader: a FIFO or a device in place of an asset
    // is refused at once instead of blocking the thread that loads it.
    std::string reason;
    switch (appReadBoundedFile(aFile, aMaxBytes, aOut, reason))
    {
    case EFileRead::Read: return true;
    case EFileRead::Missing: aError = aFile + ": no such file"; return false;
    case EFileRead::Refused: aError = aFile + ": " + reason; return false;
    }
    return false;
}

bool appPathIsWithin(const std::filesystem::path& aPath, const std::filesystem::path& aRoot)
{
    auto pathPart = aPath.begin();
    for (auto rootPart = aRoot.begin(); rootPart != aRoot.end(); ++rootPart, ++pathPart)
    {
        if (rootPart->empty())
            continue; // the trailing separator of a folder
        if (pathPart == aPath.end() || *pathPart != *rootPart)
            return false;
    }
    return true;
}

std::string appLinkProblem(const std::filesystem::path& aFile, const std::filesystem::path& aRoot)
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
