// A map open in one editor is locked against a second: a lock file beside
// the map ("<map file>.lock") holds the process id of the editor that has
// it open. A lock whose process is gone is stale and is taken over. The
// stamp of a map file (its write time and size) tells a save whether the
// file changed on disk since it was read. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The write time and size of a file; Exists false when there is none.
struct FMapFileStamp
{
    bool Exists = false;
    std::filesystem::file_time_type WriteTime{};
    std::uintmax_t Size = 0;

    static FMapFileStamp Of(const std::filesystem::path& aFile);
    bool operator==(const FMapFileStamp& aOther) const = default;
};

class FMapLock
{
public:
    enum class EResult
    {
        Acquired,
        // Another live process holds it (OwnerPid says which).
        HeldByOther,
        // The lock file could not be made (a read-only folder, ...).
        Failed,
    };

    FMapLock() = default;
    ~FMapLock() { Release(); }
    FMapLock(const FMapLock&) = delete;
    FMapLock& operator=(const FMapLock&) = delete;

    static std::filesystem::path LockFileOf(const std::filesystem::path& aMapFile);
    // The live process other than this one that holds aMapFile's lock; 0
    // when none does (no lock, a stale one, or this process's own).
    static std::int64_t OwnerOf(const std::filesystem::path& aMapFile);

    // Releases the lock held, then locks aMapFile for this process.
    EResult Acquire(const std::filesystem::path& aMapFile, std::string& aError);
    // Removes the lock file when this process still owns it.
    void Release();
    const std::filesystem::path& GetMapFile() const { return mMapFile; }
    bool IsHeld() const { return !mMapFile.empty(); }
    std::int64_t GetOwnerPid() const { return mOwnerPid; }

private:
    std::filesystem::path mMapFile;
    std::int64_t mOwnerPid = 0;
};
