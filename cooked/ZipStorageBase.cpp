#include "cooked/ZipStorageBase.h"

#include "common/DRXFileSystem.h"
#include "common/DRXLog.h"
#include "common/DRXString.h"
#include "cooked/CookedSettings.h"
#include "cooked/ZipDeflatedEntries.h"

#include <zip.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <sstream>
#include <utility>
#include <system_error>

namespace fs = std::filesystem;

namespace Detail
{
    CookedSettings& CookedSettings::Get()
    {
        static CookedSettings settings;
        return settings;
    }

    // One libzip archive. Every change is committed with zip_close (libzip
    // writes a temporary file beside the archive and renames it over the old
    // one); the archive is opened again when next used, since opening reads
    // the whole directory (every entry's time converted: a time-zone check
    // each) and an exchange's commit is often the last use for a while.
    class ZipStorageBase::Archive
    {
    public:
        enum class Mode
        {
            Create,
            ReadWrite,
            ReadOnly
        };

        explicit Archive(std::string aPath) : mPath(std::move(aPath)) {}
        ~Archive() { discard(); }
        Archive(const Archive&) = delete;
        Archive& operator=(const Archive&) = delete;

        const std::string& path() const { return mPath; }
        bool isOpen() { return zip() != nullptr; }
        // Whether changes wait for the batch's commit.
        bool mStaged = false;
        // Open (again, after a commit), or null.
        zip_t* zip()
        {
            if (mReopen)
                reopen();
            return mZip;
        }

        // False with the library's description in aError.
        bool open(Mode aMode, std::string& aError)
        {
            discard();
            int flags = 0;
            if (aMode == Mode::Create)
                flags = ZIP_CREATE | ZIP_TRUNCATE;
            else if (aMode == Mode::ReadOnly)
                flags = ZIP_RDONLY;
            int code = 0;
            mZip = zip_open(mPath.c_str(), flags, &code);
            if (mZip == nullptr)
            {
                zip_error_t error;
                zip_error_init_with_code(&error, code);
                aError = zip_error_strerror(&error);
                zip_error_fini(&error);
                return false;
            }
            return true;
        }

        // Writes the pending changes; the archive opens again at its next
        // use (with its old content when the write failed).
        bool commit(std::string& aError)
        {
            mStaged = false;
            zip_t* const archive = zip();
            if (archive == nullptr)
                return false;
            // What no worker has deflated yet is deflated here, in order.
            mDeflated.finishAll();
            const bool written = zip_close(archive) == 0;
            if (!written)
            {
                aError = zip_error_strerror(zip_get_error(archive));
                zip_discard(archive);
            }
            mZip = nullptr;
            mReopen = true;
            mKept.clear();
            mDeflated.clear();
            return written;
        }

        // Holds aBytes until the next commit or discard: the bytes of a
        // source that does not own its data.
        const std::string& keep(std::string&& aBytes) { return mKept.emplace_back(std::move(aBytes)); }

        // A source of aBytes (not empty) deflated ahead of the commit on a
        // worker thread; kept until the next commit or discard. Null when
        // the archive is not open or libzip cannot make a source.
        zip_source_t* deflateAhead(std::string&& aBytes)
        {
            return zip() != nullptr ? mDeflated.add(mZip, std::move(aBytes)) : nullptr;
        }

        // Closes without writing anything.
        void discard()
        {
            mStaged = false;
            mReopen = false;
            if (mZip != nullptr)
                zip_discard(mZip);
            mZip = nullptr;
            mKept.clear();
            mDeflated.clear();
        }

        std::string errorText() { return zip() != nullptr ? zip_error_strerror(zip_get_error(mZip)) : "not open"; }

        // The index of the entry named aName (any folder part ignored), or -1.
        zip_int64_t locate(const std::string& aName)
        {
            return zip() == nullptr ? -1 : zip_name_locate(mZip, aName.c_str(), ZIP_FL_NODIR | ZIP_FL_ENC_GUESS);
        }

    private:
        void reopen()
        {
            mReopen = false;
            // libzip writes no file for an archive without entries.
            const bool exists = fs::exists(fs::u8path(mPath));
            std::string description;
            if (!open(exists ? Mode::ReadWrite : Mode::Create, description))
                DRX_LOG_ERROR(DRX::Log::arvCommon(),
                              "Error opening static cache archive " << mPath << " : " << description << ".");
        }

        std::string mPath;
        zip_t* mZip = nullptr;
        // Closed by a commit, to open at the next use.
        bool mReopen = false;
        // A deque: its strings stay where they are as it grows.
        std::deque<std::string> mKept;
        ZipDeflatedEntries mDeflated;
    };

    namespace
    {
        std::string entryName(std::wstring_view aName)
        {
            return DRX::narrow(std::wstring(aName));
        }
    }

    ZipStorageBase::ZipStorageBase(const std::wstring& aArchiveName) : ZipStorageBase(std::list<std::wstring>{aArchiveName})
    {
    }

    ZipStorageBase::ZipStorageBase(const std::list<std::wstring>& aArchiveNames) : mArchiveNames(aArchiveNames)
    {
        const std::string folder = DRX::narrow(DRX::fromConfiguredPath(CookedSettings::Get().mCacheFolder));
        for (const std::wstring& name : mArchiveNames)
            mArchives.push_back(std::make_unique<Archive>(DRX::joinPath(folder, DRX::narrow(name))));
        OpenArchive();
    }

    ZipStorageBase::~ZipStorageBase()
    {
        CloseArchives();
    }

    std::string ZipStorageBase::getArchivePath(std::size_t aIndex) const
    {
        for (const auto& archive : mArchives)
        {
            if (aIndex-- == 0)
                return archive->path();
        }
        return {};
    }

    bool ZipStorageBase::OpenArchive()
    {
        if ((mWritableArchive != nullptr && mWritableArchive->isOpen()) || mArchives.empty())
            return true;
        const std::wstring& folder = CookedSettings::Get().mCacheFolder;
        std::error_code error;
        const fs::path folderPath = fs::u8path(DRX::narrow(DRX::fromConfiguredPath(folder)));
        fs::create_directories(folderPath, error);
        if (error || !fs::is_directory(folderPath, error))
        {
            DRX_LOG_ERROR(DRX::Log::arvCommon(), "Error creating cache archive directory: " << DRX::narrow(folder));
            return false;
        }
        bool lastOpened = true;
        bool first = true;
        for (auto& archive : mArchives)
        {
            const bool isFirst = std::exchange(first, false);
            if (archive->isOpen())
                continue;
            const fs::path path = fs::u8path(archive->path());
            Archive::Mode mode = Archive::Mode::Create;
            std::error_code statError;
            const fs::file_status status = fs::status(path, statError);
            if (!statError && fs::is_regular_file(status))
            {
                const std::uintmax_t size = fs::file_size(path, statError);
                if (!statError && size != 0 && size <= 0xFFFFFFFFu)
                {
                    const bool readOnly = (status.permissions() & fs::perms::owner_write) == fs::perms::none;
                    mode = readOnly ? Archive::Mode::ReadOnly : Archive::Mode::ReadWrite;
                }
            }
            std::string description;
            if (!archive->open(mode, description))
                DRX_LOG_ERROR(DRX::Log::arvCommon(),
                              "Error opening static cache archive " << archive->path() << " : " << description << ".");
            lastOpened = archive->isOpen();
            if (lastOpened && isFirst)
                mWritableArchive = archive.get();
        }
        ReadMetaData();
        return lastOpened && mWritableArchive != nullptr;
    }

    bool ZipStorageBase::ReadFileToStream(std::ostream& aOut, std::wstring_view aName)
    {
        const std::string name = entryName(aName);
        for (const auto& archive : mArchives)
        {
            const zip_int64_t index = archive->locate(name);
            if (index < 0)
                continue;
            zip_stat_t stat;
            zip_stat_init(&stat);
            if (zip_stat_index(archive->zip(), static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
                (stat.valid & ZIP_STAT_SIZE) == 0 || stat.size == 0 || stat.size > MaxEntryBytes)
                return false;
            zip_file_t* file = zip_fopen_index(archive->zip(), static_cast<zip_uint64_t>(index), 0);
            if (file == nullptr)
                return false;
            std::string bytes(static_cast<std::size_t>(stat.size), '\0');
            const zip_int64_t read = zip_fread(file, bytes.data(), bytes.size());
            // A damaged entry fails its checksum at the end of the read; the
            // file is closed in every case.
            const bool closed = zip_fclose(file) == 0;
            if (read != static_cast<zip_int64_t>(bytes.size()) || !closed)
                return false;
            aOut.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            return true;
        }
        return false;
    }

    bool ZipStorageBase::WriteStreamToFile(std::wstring_view aName, std::string_view aBytes)
    {
        if (mWritableArchive == nullptr || !OpenArchive())
            return false;
        // The source owns a copy (libzip frees it): a staged entry outlives
        // the caller's bytes. An empty entry needs no buffer.
        void* copy = aBytes.empty() ? nullptr : std::malloc(aBytes.size());
        if (copy != nullptr)
            std::memcpy(copy, aBytes.data(), aBytes.size());
        zip_source_t* source = copy != nullptr || aBytes.empty()
                                   ? zip_source_buffer(mWritableArchive->zip(), copy, aBytes.size(), copy != nullptr ? 1 : 0)
                                   : nullptr;
        if (source == nullptr)
            std::free(copy);
        return addEntry(aName, source);
    }

    bool ZipStorageBase::MoveStreamToFile(std::wstring_view aName, std::string&& aBytes)
    {
        if (mWritableArchive == nullptr || !OpenArchive())
            return false;
        // A batch's entries are deflated while it goes on; a change committed
        // at once gains nothing from that.
        if (mBatchOpen && !aBytes.empty())
            return addEntry(aName, mWritableArchive->deflateAhead(std::move(aBytes)));
        const std::string& bytes = mWritableArchive->keep(std::move(aBytes));
        return addEntry(aName, zip_source_buffer(mWritableArchive->zip(), bytes.data(), bytes.size(), 0));
    }

    bool ZipStorageBase::addEntry(std::wstring_view aName, zip_source_t* aSource)
    {
        Archive& archive = *mWritableArchive;
        if (aSource == nullptr ||
            zip_file_add(archive.zip(), entryName(aName).c_str(), aSource, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0)
        {
            if (aSource != nullptr)
                zip_source_free(aSource);
            DRX_LOG_ERROR(DRX::Log::arvCommon(),
                          "Error creating new element file in archive " << archive.path() << ": " << archive.errorText());
            return false;
        }
        std::string description;
        if (!commitOrStage(archive, description))
        {
            DRX_LOG_ERROR(DRX::Log::arvCommon(),
                          "Error writing new element file in archive " << archive.path() << ": " << description);
            return false;
        }
        return true;
    }

    bool ZipStorageBase::commitOrStage(Archive& aArchive, std::string& aError)
    {
        if (!mBatchOpen)
            return aArchive.commit(aError);
        aArchive.mStaged = true;
        return true;
    }

    bool ZipStorageBase::CommitBatch()
    {
        mBatchOpen = false;
        bool written = !std::exchange(mBatchFailed, false);
        for (auto& archive : mArchives)
        {
            if (!archive->mStaged)
                continue;
            std::string description;
            if (archive->commit(description))
                continue;
            DRX_LOG_ERROR(DRX::Log::arvCommon(), "Error writing the staged element files of archive " << archive->path()
                                                                                                  << ": " << description);
            // What MetaData holds is no longer known.
            mStoredMetaData.reset();
            written = false;
        }
        return written;
    }

    void ZipStorageBase::RemoveFileFromArchive(Archive& aArchive, std::wstring_view aName)
    {
        const zip_int64_t index = aArchive.locate(entryName(aName));
        if (index < 0)
            return;
        std::string description;
        if (zip_delete(aArchive.zip(), static_cast<zip_uint64_t>(index)) != 0)
            description = aArchive.errorText();
        else if (commitOrStage(aArchive, description))
            return;
        DRX_LOG_ERROR(DRX::Log::arvCommon(), "Error removing archive element file [" << entryName(aName) << "] in archive "
                                                                                     << aArchive.path() << ": " << description);
        // Nothing half-done stays pending for the next commit (a batch keeps
        // what it staged: a failed delete changed nothing).
        if (mBatchOpen)
            return;
        std::string ignored;
        aArchive.open(Archive::Mode::ReadWrite, ignored);
    }

    void ZipStorageBase::RemoveFile(std::wstring_view aName)
    {
        if (aName == MetaDataName)
            mStoredMetaData.reset();
        for (auto& archive : mArchives)
            RemoveFileFromArchive(*archive, aName);
    }

    bool ZipStorageBase::RemoveAllFiles()
    {
        mStoredMetaData.reset();
        for (auto& archive : mArchives)
        {
            if (!archive->isOpen())
                continue;
            const zip_int64_t count = zip_get_num_entries(archive->zip(), 0);
            if (count <= 0)
                continue;
            std::string description;
            bool removed = true;
            for (zip_int64_t index = 0; index < count && removed; ++index)
                removed = zip_delete(archive->zip(), static_cast<zip_uint64_t>(index)) == 0;
            if (!removed)
                description = archive->errorText();
            if (!removed || !commitOrStage(*archive, description))
            {
                DRX_LOG_ERROR(DRX::Log::arvCommon(), "Error removing archive element file [*] in archive "
                                                         << archive->path() << ": " << description);
                // The reopening drops what a batch staged in it too.
                mBatchFailed = mBatchFailed || mBatchOpen;
                std::string ignored;
                archive->open(Archive::Mode::ReadWrite, ignored);
            }
        }
        return OpenArchive();
    }

    void ZipStorageBase::GetElementNames(std::vector<std::wstring>& aNames) const
    {
        const std::string metaData = entryName(MetaDataName);
        for (const auto& archive : mArchives)
        {
            if (!archive->isOpen())
                continue;
            const zip_int64_t count = zip_get_num_entries(archive->zip(), 0);
            for (zip_int64_t index = 0; index < count; ++index)
            {
                const char* name = zip_get_name(archive->zip(), static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
                if (name != nullptr && metaData != name)
                    aNames.push_back(DRX::widen(std::string(name)));
            }
        }
    }

    void ZipStorageBase::ReadMetaData()
    {
        mStoredMetaData.reset();
        std::ostringstream bytes;
        if (!ReadFileToStream(bytes, MetaDataName))
            return;
        const std::string data = bytes.str();
        if (data.size() < 8)
            return;
        const auto le32 = [&](std::size_t aAt) {
            std::uint32_t value = 0;
            for (std::size_t i = 0; i < 4; ++i)
                value |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[aAt + i])) << (8 * i);
            return static_cast<std::int32_t>(value);
        };
        mVersion = le32(0);
        mVersionValid = le32(4);
        mStoredMetaData.emplace(mVersion, mVersionValid);
    }

    bool ZipStorageBase::WriteMetaData()
    {
        if (mStoredMetaData == std::make_pair(mVersion, mVersionValid) && mWritableArchive != nullptr)
            return true;
        std::array<char, 8> bytes{};
        const auto put = [&](std::size_t aAt, std::int32_t aValue) {
            const auto value = static_cast<std::uint32_t>(aValue);
            for (std::size_t i = 0; i < 4; ++i)
                bytes[aAt + i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
        };
        put(0, mVersion);
        put(4, mVersionValid);
        if (!WriteStreamToFile(MetaDataName, std::string_view(bytes.data(), bytes.size())))
            return false;
        mStoredMetaData.emplace(mVersion, mVersionValid);
        return true;
    }

    void ZipStorageBase::CloseArchives()
    {
        // Outside a batch every change is committed when made; what a batch
        // staged is written now.
        if (mBatchOpen)
            CommitBatch();
        for (auto& archive : mArchives)
            archive->discard();
        mWritableArchive = nullptr;
    }
}
