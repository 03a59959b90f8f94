// Detail::ZipStorageBase: the archive store of one cooked-data category.
//
// Every category keeps its records from one run to the next in standard ZIP
// archives in the cache folder (LibCategoryRegistry::Initialize): one archive
// per server category, a list for the cover-node category, of which only the
// first receives entries. Entries are flat: "_<key>" holds one element's raw
// record, "MetaData" the category's data version (8 bytes: version, valid
// flag, both int32 little-endian).
//
// A change is committed through libzip, which writes the whole archive to a
// temporary file in the same folder and renames it over the old one: a crash
// during a write leaves the previous archive whole. Outside a batch every
// change is committed at once; inside one (BeginBatch .. CommitBatch, the
// server's exchange) changes are staged and written by one commit at its
// end, since each commit rewrites the whole archive; the entries a batch
// takes over are deflated on a worker thread meanwhile (ZipDeflatedEntries),
// so the commit only copies them. Failures are logged to "drx.arv.common" at
// error level and reported as false. Main thread only; each archive belongs
// to its category.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct zip_source;

namespace Detail
{
    class ZipStorageBase
    {
    public:
        // The entry that holds the version.
        static constexpr std::wstring_view MetaDataName = L"MetaData";
        // The largest entry read into memory: a record is a few kilobytes; a
        // bigger entry is a damaged or foreign archive.
        static constexpr std::uint64_t MaxEntryBytes = 16u << 20;

        explicit ZipStorageBase(const std::wstring& aArchiveName);
        explicit ZipStorageBase(const std::list<std::wstring>& aArchiveNames);
        ~ZipStorageBase();
        ZipStorageBase(const ZipStorageBase&) = delete;
        ZipStorageBase& operator=(const ZipStorageBase&) = delete;

        // Creates the cache folder and opens every archive not open yet (a
        // missing or empty file becomes a new archive; a file without write
        // permission opens read-only), then reads "MetaData". True when the
        // archives can be written.
        bool OpenArchive();
        // The entry from the first archive that has it; false when none has
        // it, or it is empty or cannot be read.
        bool ReadFileToStream(std::ostream& aOut, std::wstring_view aName);
        // Replaces the entry of aName in the writable archive by a copy of
        // aBytes and commits the archive (inside a batch: stages it).
        bool WriteStreamToFile(std::wstring_view aName, std::string_view aBytes);
        // The same with aBytes themselves, which the archive keeps until its
        // commit: no copy. Inside a batch they are deflated on a worker
        // thread meanwhile, and the commit copies them as they are.
        bool MoveStreamToFile(std::wstring_view aName, std::string&& aBytes);
        // From now on changes are staged, not committed one by one.
        void BeginBatch() { mBatchOpen = true; }
        bool isBatchOpen() const { return mBatchOpen; }
        // Ends the batch: one commit per archive with staged changes. False
        // when a commit failed (logged); that archive then holds its old
        // content and every change staged in it is lost.
        bool CommitBatch();
        // Removes the entry from every archive.
        void RemoveFile(std::wstring_view aName);
        // Removes every entry ("MetaData" too) from every archive; then
        // OpenArchive's result.
        bool RemoveAllFiles();
        // Every entry name but "MetaData", archive by archive.
        void GetElementNames(std::vector<std::wstring>& aNames) const;
        void ReadMetaData();
        bool WriteMetaData();
        void CloseArchives();

        std::int32_t getVersion() const { return mVersion; }
        bool isVersionValid() const { return mVersionValid == 1; }
        bool hasWritableArchive() const { return mWritableArchive != nullptr; }
        // The path of the archive of aIndex in list order; empty past the end.
        std::string getArchivePath(std::size_t aIndex) const;

    protected:
        class Archive;

        void RemoveFileFromArchive(Archive& aArchive, std::wstring_view aName);
        // Adds the entry of aName from aSource (taken in every case) to the
        // writable archive and commits or stages it; false logged.
        bool addEntry(std::wstring_view aName, zip_source* aSource);
        // Commits aArchive now, or marks it for the batch's commit.
        bool commitOrStage(Archive& aArchive, std::string& aError);

        std::list<std::wstring> mArchiveNames;
        std::list<std::unique_ptr<Archive>> mArchives;
        Archive* mWritableArchive = nullptr;
        std::int32_t mVersion = 0;
        std::int32_t mVersionValid = 0;

    private:
        // What "MetaData" holds in the writable archive, when known: an
        // unchanged version is not written again, so an archive whose content
        // did not change keeps its bytes across sessions.
        std::optional<std::pair<std::int32_t, std::int32_t>> mStoredMetaData;
        bool mBatchOpen = false;
        // A failure inside the batch lost changes it had staged.
        bool mBatchFailed = false;
    };
}
