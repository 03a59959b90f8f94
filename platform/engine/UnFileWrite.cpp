/*
 * Writes a file by building its new contents under a temporary name and renaming that over the
 * target. appReplaceFileContents does the work in a fixed order: create, write, flush, set the
 * mode, close, rename. On an error after the create it removes the temporary. appSaveFileReplacing
 * only adds the path to the reason, and appReplaceWithTemporary is the rename step alone.
 */
#include "platform/engine/UnFileWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

bool appSaveFileReplacing(const std::string& aPath, std::string_view aBytes, std::string& aError)
{
    std::string reason;
    if (appReplaceFileContents(aPath, aBytes, reason))
        return true;
    aError = aPath + ": " + reason;
    return false;
}

bool appReplaceFileContents(const std::string& aPath, std::string_view aBytes, std::string& aReason)
{
    namespace fs = std::filesystem;
    const fs::path target(aPath);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Placed in the target's own folder, because a rename cannot cross file systems. mkstemp
    // replaces the six X in this string, which then holds the real name.
    std::string pattern = (folder / (target.filename().string() + ".tmp-XXXXXX")).string();
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0)
    {
        aReason = "no temporary file in " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    auto fail = [&](const char* aWhat) {
        // The message is built first, since close and unlink may change errno.
        aReason = std::string(aWhat) + ": " + std::strerror(errno);
        ::close(descriptor);
        ::unlink(pattern.c_str());
        return false;
    };
    // A write may take fewer bytes than asked: after 4 of 10, the next asks for 6.
    for (std::size_t written = 0; written < aBytes.size();)
    {
        const ssize_t count = ::write(descriptor, aBytes.data() + written, aBytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return fail("write failed");
        written += static_cast<std::size_t>(count);
    }
    // The new bytes must reach the disk before they replace the old ones.
    if (::fsync(descriptor) != 0)
        return fail("flush failed");
    // mkstemp makes the file readable by the user only.
    ::fchmod(descriptor, 0644);
    // The descriptor is gone even when close fails, so fail, which closes again, is not used from
    // here on.
    if (::close(descriptor) != 0)
    {
        aReason = std::string("close failed: ") + std::strerror(errno);
        ::unlink(pattern.c_str());
        return false;
    }
    if (::rename(pattern.c_str(), aPath.c_str()) != 0)
    {
        aReason = std::string("rename failed: ") + std::strerror(errno);
        ::unlink(pattern.c_str());
        return false;
    }
    return true;
}

bool appReplaceWithTemporary(const std::string& aTemporary, const std::string& aPath, std::string& aError)
{
    std::error_code error;
    std::filesystem::rename(aTemporary, aPath, error);
    if (error)
    {
        aError = aPath + ": " + error.message();
        std::remove(aTemporary.c_str());
        return false;
    }
    return true;
}
