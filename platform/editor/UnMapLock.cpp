/*
 * Holds a map for one process through a file created exclusively beside it, with the owner's
 * process id as text. Acquire lets go of the lock it had, then tries to create the file; if one
 * exists, the id inside tells whether it is this process's, a live one's or stale. Takeover and
 * Release read the id again before they remove the file, to spare one that has come to name
 * another process. A non-empty mMapFile is what marks the lock as held.
 */
#include "platform/editor/UnMapLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <unistd.h>

namespace
{
    // A lock file holds one decimal process id; more is not ours.
    constexpr std::size_t MaxLockFileBytes = 32;
    constexpr std::int64_t MaxPid = 0x7fffffff;

    std::int64_t ReadPid(const std::filesystem::path& aLockFile)
    {
        // A file that cannot be opened reads as zero bytes, so it gives 0 like an empty one or one
        // that does not start with a digit. The text "4711" with its newline gives 4711, as the
        // first other character ends the number.
        std::ifstream in(aLockFile);
        std::string text(MaxLockFileBytes, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(in.gcount()));
        std::int64_t pid = 0;
        for (char c : text)
        {
            if (c < '0' || c > '9')
                break;
            // The limit is tested after each digit, so pid stays far below what 64 bits hold.
            pid = pid * 10 + (c - '0');
            // No process id is this large: the file is not a lock of ours.
            if (pid > MaxPid)
                return 0;
        }
        return pid;
    }

    bool IsAlive(std::int64_t aPid)
    {
        // Zero and negative ids must not reach kill, which takes them for process groups: an
        // unreadable lock would then look alive. Signal 0 sends nothing and only asks whether the
        // process exists.
        if (aPid <= 0 || aPid > MaxPid)
            return false;
        // EPERM: it lives under another user.
        return ::kill(static_cast<pid_t>(aPid), 0) == 0 || errno == EPERM;
    }

    // Made with O_EXCL: of two editors racing for one map only one wins.
    bool CreateExclusive(const std::filesystem::path& aLockFile, int& aErrno)
    {
        const int fd = ::open(aLockFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
        {
            aErrno = errno;
            return false;
        }
        const std::string text = std::to_string(::getpid()) + "\n";
        const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        // Taken before close and remove, which may overwrite errno.
        aErrno = errno;
        ::close(fd);
        // A file with an incomplete id must not stay, since later readers would find no owner in
        // it or a wrong one.
        if (!written)
            std::filesystem::remove(aLockFile);
        return written;
    }
}

FMapFileStamp FMapFileStamp::Of(const std::filesystem::path& aFile)
{
    FMapFileStamp stamp;
    std::error_code error;
    stamp.WriteTime = std::filesystem::last_write_time(aFile, error);
    if (error)
        return {};
    stamp.Size = std::filesystem::file_size(aFile, error);
    stamp.Exists = !error;
    // If either query fails the result is the default stamp, not a half-filled one, so two stamps
    // of a missing file compare equal.
    return stamp.Exists ? stamp : FMapFileStamp{};
}

std::filesystem::path FMapLock::LockFileOf(const std::filesystem::path& aMapFile)
{
    // Appends to the whole name and keeps the extension: "Sample.umap" becomes "Sample.umap.lock".
    std::filesystem::path lock = aMapFile;
    lock += ".lock";
    return lock;
}

std::int64_t FMapLock::OwnerOf(const std::filesystem::path& aMapFile)
{
    const std::int64_t pid = ReadPid(LockFileOf(aMapFile));
    return pid != ::getpid() && IsAlive(pid) ? pid : 0;
}

FMapLock::EResult FMapLock::Acquire(const std::filesystem::path& aMapFile, std::string& aError)
{
    Release();
    mOwnerPid = 0;
    const std::filesystem::path lockFile = LockFileOf(aMapFile);
    // The first round may clear a stale lock, the second then creates the new one. If another
    // editor gets in between, the second round finds its id and reports HeldByOther.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        int error = 0;
        if (CreateExclusive(lockFile, error))
        {
            mMapFile = aMapFile;
            return EResult::Acquired;
        }
        if (error != EEXIST)
        {
            aError = lockFile.string() + ": " + std::strerror(error);
            return EResult::Failed;
        }
        const std::int64_t pid = ReadPid(lockFile);
        // A file that already names this process counts as acquired, whether another FMapLock here
        // made it or a former process had the same id.
        if (pid == ::getpid())
        {
            mMapFile = aMapFile;
            return EResult::Acquired;
        }
        if (IsAlive(pid))
        {
            mOwnerPid = pid;
            aError = "it is open in another editor (process " + std::to_string(pid) + ")";
            return EResult::HeldByOther;
        }
        // Stale: its editor is gone; the next attempt takes it over (unless
        // another editor took it over first).
        std::error_code removeError;
        if (ReadPid(lockFile) == pid)
            std::filesystem::remove(lockFile, removeError);
    }
    aError = lockFile.string() + ": could not be taken over";
    return EResult::Failed;
}

void FMapLock::Release()
{
    if (mMapFile.empty())
        return;
    const std::filesystem::path lockFile = LockFileOf(mMapFile);
    if (ReadPid(lockFile) == ::getpid())
    {
        std::error_code error;
        std::filesystem::remove(lockFile, error);
    }
    mMapFile.clear();
}
