/*
 * Builds the crash archive from memory: writePackage gathers dump, report text, manifest and logs,
 * hands each to PackageWriter, and closing the archive writes the file. The report text must be
 * produced before the manifest, because writing it feeds the MD5 hash that the manifest carries.
 * Until the last step an exception undoes the work: the open archive is discarded, then the file
 * at the package path is deleted.
 */
#include "common/DRXCrashPackage.h"

#include "common/DRXCrashManifest.h"
#include "common/DRXCrashReportText.h"
#include "common/DRXException.h"
#include "common/DRXFileSystem.h"
#include "common/DRXScopeGuard.h"
#include "common/DRXString.h"

#include <filesystem>
#include <fstream>
#include <list>
#include <sstream>
#include <vector>

#include <zip.h>

namespace DRX
{
    namespace
    {
        // aRead depends on the file being opened: a missing file leaves the stream failed without
        // end-of-file and gives false, while an empty file gives true and an empty string.
        std::string readWholeFile(const std::string& aPath, bool& aRead)
        {
            std::ifstream file(aPath, std::ios::binary);
            std::ostringstream bytes;
            bytes << file.rdbuf();
            aRead = static_cast<bool>(file) || file.eof();
            return bytes.str();
        }

        [[noreturn]] void throwZipError(const char* aDescription)
        {
            Exception error("CrashReport: Error with zip archive: %zipError%");
            error.setArgument("zipError", aDescription != nullptr ? aDescription : "unknown error");
            throw error;
        }

        // Adds entries from memory. libzip reads its sources when the archive
        // is closed, so every entry's bytes are kept here until then.
        class PackageWriter
        {
        public:
            explicit PackageWriter(const std::string& aPath)
            {
                int error = 0;
                mArchive = zip_open(aPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
                if (mArchive == nullptr)
                {
                    zip_error_t details;
                    zip_error_init_with_code(&details, error);
                    // Copied before zip_error_fini, which frees the text that zip_error_strerror
                    // returned.
                    const std::string text = zip_error_strerror(&details);
                    zip_error_fini(&details);
                    throwZipError(text.c_str());
                }
            }
            ~PackageWriter()
            {
                if (mArchive != nullptr)
                    zip_discard(mArchive);
            }
            PackageWriter(const PackageWriter&) = delete;
            PackageWriter& operator=(const PackageWriter&) = delete;

            void add(const std::string& aName, std::string aBytes)
            {
                const std::string& bytes = mContents.emplace_back(std::move(aBytes));
                // The last argument, 0, leaves ownership of the bytes with mContents, so libzip
                // does not free them.
                zip_source_t* source = zip_source_buffer(mArchive, bytes.data(), bytes.size(), 0);
                if (source == nullptr)
                    throwZipError(zip_strerror(mArchive));
                if (zip_file_add(mArchive, aName.c_str(), source, ZIP_FL_ENC_UTF_8) < 0)
                {
                    // libzip takes over the source only when zip_file_add succeeds; after a
                    // failure it must be freed here.
                    zip_source_free(source);
                    throwZipError(zip_strerror(mArchive));
                }
            }

            void close()
            {
                if (zip_close(mArchive) != 0)
                    throwZipError(zip_strerror(mArchive));
                // The handle is invalid once closed, and null keeps the destructor from discarding
                // it. When zip_close fails the handle stays set, so the destructor still releases
                // it.
                mArchive = nullptr;
            }

        private:
            zip_t* mArchive = nullptr;
            // A list, because its elements never move: a growing vector would relocate short
            // strings stored inside their objects and leave libzip with stale pointers.
            std::list<std::string> mContents;
        };
    }

    bool writeMinidump(const CrashConfig& aConfig, const std::string& aPath)
    {
        const OS::MinidumpType type = aConfig.dumpType();
        if (aConfig.exceptionPointers == nullptr)
            return false;
        return OS::WriteMinidump(*aConfig.exceptionPointers, aPath, type);
    }

    std::wstring writePackage(const CrashConfig& aConfig)
    {
        const std::wstring packagePath = aConfig.makePackagePath(L"crash.zip");
        // Declared before package so that it is destroyed after it: the archive is discarded
        // first, then the file is deleted.
        FileDeleteGuard deleteOnFailure(packagePath);
        PackageWriter package(narrow(packagePath));

        {
            const std::wstring dumpPath = makeTempFile();
            // Removes the temporary file when this block ends, also when add throws; the archive
            // needs only the bytes in memory.
            auto removeDump = makeFunctionCallGuard(&deleteFile, dumpPath);
            bool read = false;
            std::string dump;
            if (!dumpPath.empty() && writeMinidump(aConfig, narrow(dumpPath)))
                dump = readWholeFile(narrow(dumpPath), read);
            if (read && !dump.empty())
                package.add("minidump.dmp", std::move(dump));
        }

        MD5Context md5;
        MD5Init(md5);
        std::wostringstream report;
        writeReportText(aConfig, report, md5);
        package.add("report.txt", narrow(report.str()));

        MD5Digest digest;
        MD5Final(md5, digest);
        std::wostringstream hash;
        appendHexDigest(digest, hash);
        package.add(".manifest.xml", writeCrashManifest(aConfig, hash.str()));
        package.add(".upload.sentinel", std::string());

        for (const auto& [entry, path] : aConfig.logFiles)
        {
            std::error_code error;
            // With an error code, a missing log gives false instead of an exception and is
            // skipped.
            if (!std::filesystem::is_regular_file(std::filesystem::path(narrow(path)), error))
                continue;
            bool read = false;
            std::string contents = readWholeFile(narrow(path), read);
            if (read)
                package.add(narrow(entry), std::move(contents));
        }

        package.close();
        // The dump holds the game's memory (what the player typed among it):
        // the package is for its owner only.
        std::error_code error;
        // zip_close is what writes the file, so its permissions can be set only afterwards.
        std::filesystem::permissions(std::filesystem::path(narrow(packagePath)),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, error);
        deleteOnFailure.disarm();
        return packagePath;
    }
}
