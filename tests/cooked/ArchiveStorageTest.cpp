// The archive store of a category on a temporary cache folder: opening,
// entries, "MetaData", failures and their log lines, and a write that a
// crash interrupts.
#include "tests/common/LogCapture.h"
#include "tests/cooked/CookedTestSupport.h"

#include "common/DRXLog.h"
#include "common/DRXString.h"
#include "cooked/ZipStorageBase.h"

#include <zip.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <functional>
#include <iterator>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace CookedTest;
namespace fs = std::filesystem;

namespace
{
    // Opens up the inherited version fields so that a test can pick a version itself. setVersion
    // changes memory only; WriteMetaData has to follow for the archive to hold it.
    struct Store : Detail::ZipStorageBase
    {
        using Detail::ZipStorageBase::ZipStorageBase;
        void setVersion(std::int32_t aVersion, std::int32_t aValid)
        {
            mVersion = aVersion;
            mVersionValid = aValid;
        }
    };

    // Turns a refused read into the text (none), so one comparison covers both content and
    // absence. An entry of zero length is refused as well and also gives (none).
    std::string read(Store& aStore, const std::wstring& aName)
    {
        std::ostringstream out;
        return aStore.ReadFileToStream(out, aName) ? out.str() : "(none)";
    }

    std::vector<std::wstring> names(const Store& aStore)
    {
        std::vector<std::wstring> result;
        aStore.GetElementNames(result);
        return result;
    }

    class ArchiveStorage : public CookedFixture
    {
    };
}

TEST_F(ArchiveStorage, AMissingCacheFolderIsCreatedAndTheVersionStartsAtZero)
{
    Store store(L"TextStrings.pak");
    EXPECT_TRUE(fs::is_directory(mFolder));
    EXPECT_TRUE(store.hasWritableArchive());
    EXPECT_EQ(store.getVersion(), 0);
    EXPECT_FALSE(store.isVersionValid());
    EXPECT_EQ(store.getArchivePath(0), (mFolder / "TextStrings.pak").string());
}

TEST_F(ArchiveStorage, EntriesAreReplacedNotDoubledAndMetaDataIsNoElement)
{
    {
        // The block ends this store before the next one opens the same path, so the checks below
        // read the file and not this object's memory.
        Store store(L"TextStrings.pak");
        ASSERT_TRUE(store.WriteStreamToFile(L"_1", "first"));
        ASSERT_TRUE(store.WriteStreamToFile(L"_1", "second"));
        ASSERT_TRUE(store.WriteStreamToFile(L"_2", "two"));
        store.setVersion(7, 1);
        ASSERT_TRUE(store.WriteMetaData());
        EXPECT_EQ(names(store), (std::vector<std::wstring>{L"_1", L"_2"}));
    }
    // A new run reads what the last one wrote.
    Store store(L"TextStrings.pak");
    EXPECT_EQ(read(store, L"_1"), "second");
    EXPECT_EQ(store.getVersion(), 7);
    EXPECT_TRUE(store.isVersionValid());
    std::ostringstream meta;
    ASSERT_TRUE(store.ReadFileToStream(meta, L"MetaData"));
    // Eight bytes: the version and its valid flag as 32-bit little-endian numbers, 7 then 1. The
    // length is given because the zeros would otherwise end the text after its first byte.
    EXPECT_EQ(meta.str(), std::string("\x07\0\0\0\x01\0\0\0", 8));

    EXPECT_TRUE(store.RemoveAllFiles());
    EXPECT_EQ(read(store, L"MetaData"), "(none)");
    EXPECT_TRUE(names(store).empty());
    store.RemoveFile(L"_9"); // absent: nothing happens
}

// Regression: every version exchange rewrote "MetaData" even when the version
// was the same, so an unchanged cache got new bytes at every start.
TEST_F(ArchiveStorage, AnUnchangedVersionLeavesTheArchiveUntouched)
{
    {
        Store store(L"TextStrings.pak");
        ASSERT_TRUE(store.WriteStreamToFile(L"_1", "one"));
        store.setVersion(3, 1);
        ASSERT_TRUE(store.WriteMetaData());
    }
    const auto readBytes = [&] {
        std::ifstream in(archivePath("TextStrings.pak"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = readBytes();
    // The time is compared as well as the bytes, since a rewrite could yield identical bytes and
    // still have touched the file.
    const auto stamp = fs::last_write_time(archivePath("TextStrings.pak"));
    {
        // This store has written nothing itself, so it has to learn the old version from the
        // archive; with 3 and 1 already there, WriteMetaData succeeds without writing.
        Store store(L"TextStrings.pak");
        store.setVersion(3, 1);
        ASSERT_TRUE(store.WriteMetaData());
    }
    EXPECT_EQ(readBytes(), before);
    EXPECT_EQ(fs::last_write_time(archivePath("TextStrings.pak")), stamp);

    // A new version is written, and so is the same version after a wipe.
    Store store(L"TextStrings.pak");
    store.setVersion(4, 1);
    ASSERT_TRUE(store.WriteMetaData());
    EXPECT_EQ(read(store, L"MetaData"), std::string("\x04\0\0\0\x01\0\0\0", 8));
    // After the wipe the version is still 4 but the entry is gone. Comparing with the last version
    // written, without regard to the wipe, would skip the write and leave the archive with no
    // MetaData.
    ASSERT_TRUE(store.RemoveAllFiles());
    store.setVersion(4, 1);
    ASSERT_TRUE(store.WriteMetaData());
    EXPECT_EQ(read(store, L"MetaData"), std::string("\x04\0\0\0\x01\0\0\0", 8));
}

TEST_F(ArchiveStorage, AnEmptyEntryReadsAsMissingAndAnEmptyFileBecomesANewArchive)
{
    fs::create_directories(mFolder);
    // Zero bytes are not a zip archive, yet the store accepts such a file and starts afresh,
    // unlike a damaged file with content.
    std::ofstream(archivePath("TextStrings.pak")).close();
    Store store(L"TextStrings.pak");
    ASSERT_TRUE(store.hasWritableArchive());
    ASSERT_TRUE(store.WriteStreamToFile(L"_3", ""));
    EXPECT_EQ(read(store, L"_3"), "(none)");
    EXPECT_EQ(names(store), (std::vector<std::wstring>{L"_3"}));
}

// A commit closes the archive and it opens again at its next use, whatever
// that use is; a failure to open it then is logged and refuses the use.
TEST_F(ArchiveStorage, ACommittedArchiveOpensAgainAtItsNextUse)
{
    {
        Store store(L"TextStrings.pak");
        store.BeginBatch();
        ASSERT_TRUE(store.WriteStreamToFile(L"_1", "one"));
        ASSERT_TRUE(store.WriteStreamToFile(L"_2", "two"));
        ASSERT_TRUE(store.CommitBatch());
        EXPECT_EQ(names(store), (std::vector<std::wstring>{L"_1", L"_2"}));
        ASSERT_TRUE(store.CommitBatch()); // nothing staged: nothing written, still usable
        EXPECT_EQ(read(store, L"_2"), "two");
        ASSERT_TRUE(store.WriteStreamToFile(L"_3", "three"));
        store.RemoveFile(L"_1");
        EXPECT_EQ(read(store, L"_1"), "(none)");
        EXPECT_EQ(read(store, L"_3"), "three");
    }
    Store store(L"TextStrings.pak");
    EXPECT_EQ(names(store), (std::vector<std::wstring>{L"_2", L"_3"}));

    // This write stands outside a batch and must leave the archive closed. A folder then takes the
    // file's place, so the next read and write both have to open it and fail.
    ASSERT_TRUE(store.WriteStreamToFile(L"_4", "four"));
    fs::remove(archivePath("TextStrings.pak"));
    fs::create_directories(archivePath("TextStrings.pak"));
    ScopedLogCapture capture(DRX::Log::arvCommon(), log4cxx::Level::getError());
    EXPECT_EQ(read(store, L"_4"), "(none)");
    EXPECT_FALSE(store.WriteStreamToFile(L"_5", "five"));
    EXPECT_TRUE(Logged(capture, "Error opening static cache archive " + archivePath("TextStrings.pak").string() + " : "));
    fs::remove(archivePath("TextStrings.pak"));
}

// Bytes handed over are kept until the commit: a batch of short (held in the
// string itself) and long entries, one replaced, reads back whole.
TEST_F(ArchiveStorage, HandedOverBytesOutliveTheirStagingUntilTheCommit)
{
    Store store(L"TextStrings.pak");
    store.BeginBatch();
    // Lengths vary with the key: 5 gives five letters f, 13 gives nothing, 14 gives 300 letters o.
    // The short ones lie inside the string object, so a pointer to them goes stale when the string
    // is moved; the long ones sit on the heap.
    const auto bytesOf = [](int aKey) { return std::string(static_cast<std::size_t>(aKey % 7 == 0 ? 300 : aKey % 13), 'a' + aKey % 26); };
    for (int key = 1; key <= 200; ++key)
        ASSERT_TRUE(store.MoveStreamToFile(L"_" + std::to_wstring(key), bytesOf(key)));
    // Key 7 is already staged with 300 bytes; the later bytes win.
    ASSERT_TRUE(store.MoveStreamToFile(L"_7", std::string("replaced")));
    ASSERT_TRUE(store.CommitBatch());
    Store again(L"TextStrings.pak");
    for (int key = 1; key <= 200; ++key)
    {
        const std::string expected = key == 7 ? "replaced" : bytesOf(key).empty() ? "(none)" : bytesOf(key);
        ASSERT_EQ(read(again, L"_" + std::to_wstring(key)), expected) << key;
    }
}

TEST_F(ArchiveStorage, AReadOnlyArchiveIsReadButRefusesWritesWithALogLine)
{
    {
        Store store(L"TextStrings.pak");
        ASSERT_TRUE(store.WriteStreamToFile(L"_1", "kept"));
    }
    // Replaces the permissions, leaving no write bit. The store must still open the file for
    // reading and refuse when an entry is written.
    fs::permissions(archivePath("TextStrings.pak"), fs::perms::owner_read | fs::perms::group_read);
    ScopedLogCapture capture(DRX::Log::arvCommon(), log4cxx::Level::getError());
    Store store(L"TextStrings.pak");
    EXPECT_EQ(read(store, L"_1"), "kept");
    EXPECT_FALSE(store.WriteStreamToFile(L"_2", "refused"));
    EXPECT_TRUE(Logged(capture, "Error creating new element file in archive " + archivePath("TextStrings.pak").string() + ": "));
    EXPECT_EQ(read(store, L"_2"), "(none)");
}

TEST_F(ArchiveStorage, FailuresToOpenAreLoggedAndLeaveNoWritableArchive)
{
    struct Case
    {
        const char* name;
        std::function<void(const fs::path&)> prepare;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"a folder where the archive belongs", [](const fs::path& aFolder) { fs::create_directories(aFolder / "TextStrings.pak"); },
         "Error opening static cache archive "},
        {"a damaged archive",
         [](const fs::path& aFolder) {
             fs::create_directories(aFolder);
             // Begins with the signature of a zip entry but has no directory. As it is not empty,
             // it must be refused rather than replaced by a new archive.
             std::ofstream(aFolder / "TextStrings.pak") << "PK\x03\x04 not really a zip file";
         },
         "Error opening static cache archive "},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.name);
        // The cases put a folder or a file at the same path, so each starts from nothing.
        fs::remove_all(mFolder);
        each.prepare(mFolder);
        ScopedLogCapture capture(DRX::Log::arvCommon(), log4cxx::Level::getError());
        Store store(L"TextStrings.pak");
        EXPECT_FALSE(store.hasWritableArchive());
        EXPECT_FALSE(store.WriteStreamToFile(L"_1", "x"));
        EXPECT_EQ(read(store, L"_1"), "(none)");
        EXPECT_TRUE(Logged(capture, each.logged + archivePath("TextStrings.pak").string() + " : "));
    }

    // A file where the cache folder belongs.
    fs::remove_all(mFolder);
    std::ofstream(mFolder.string()).close();
    ScopedLogCapture capture(DRX::Log::arvCommon(), log4cxx::Level::getError());
    Store store(L"TextStrings.pak");
    EXPECT_FALSE(store.hasWritableArchive());
    EXPECT_TRUE(Logged(capture, "Error creating cache archive directory: " + mFolder.string()));
    fs::remove(mFolder);
}

TEST_F(ArchiveStorage, OnlyTheFirstOfSeveralArchivesReceivesEntriesAndReadsSearchInOrder)
{
    {
        // Filled through a store of its own, because in the pair below cover_b.pak comes second
        // and receives nothing.
        Store other(L"cover_b.pak");
        ASSERT_TRUE(other.WriteStreamToFile(L"_map", "from b"));
        ASSERT_TRUE(other.WriteStreamToFile(L"_onlyb", "only b"));
    }
    Store store(std::list<std::wstring>{L"covernodes_local.pak", L"cover_b.pak"});
    ASSERT_TRUE(store.WriteStreamToFile(L"_map", "mine"));
    EXPECT_EQ(read(store, L"_map"), "mine");
    EXPECT_EQ(read(store, L"_onlyb"), "only b");
    // _map is in both archives and is listed once for each: names are gathered archive by archive
    // without removing doubles.
    EXPECT_EQ(names(store), (std::vector<std::wstring>{L"_map", L"_map", L"_onlyb"}));
}

// A process killed while it writes an archive must leave the old archive whole.
TEST_F(ArchiveStorage, AProcessKilledDuringAWriteLeavesAReadableArchive)
{
    {
        // This store is gone before the fork, so parent and child share no open archive.
        Store store(L"TextStrings.pak");
        ASSERT_TRUE(store.WriteStreamToFile(L"_0", "before the crash"));
    }
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0)
    {
        // The child loops until it is killed, so it cannot return into the test runner and run the
        // remaining tests a second time.
        Store store(L"TextStrings.pak");
        // A quarter of a megabyte an entry keeps the child busy writing, so the kill is likely to
        // land within a write. The pattern varies: byte 1 is 7919 >> 3 = 989, cut to 0xDD.
        std::string payload(256 * 1024, '\0');
        for (std::size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<char>((i * 7919u) >> 3);
        for (int key = 1;; ++key)
            store.WriteStreamToFile(L"_" + std::to_wstring(key), payload);
    }
    ::usleep(300 * 1000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    int error = 0;
    // Opened with libzip directly and with its consistency checks on, before a store touches the
    // file. zip_discard then closes it without writing.
    zip_t* archive = zip_open(archivePath("TextStrings.pak").c_str(), ZIP_CHECKCONS | ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr) << "error " << error;
    zip_discard(archive);
    Store store(L"TextStrings.pak");
    EXPECT_EQ(read(store, L"_0"), "before the crash");
    // How many entries were finished depends on timing, so the test asks just that those listed
    // can be read.
    for (const std::wstring& name : names(store))
    {
        std::ostringstream out;
        EXPECT_TRUE(store.ReadFileToStream(out, name)) << DRX::narrow(name);
    }
}

// A damaged entry left its libzip file open (leaked) when the read came up short.
TEST_F(ArchiveStorage, ADamagedEntryIsRefusedAndItsFileClosed)
{
    fs::create_directories(mFolder);
    fs::copy_file(fs::path(ARV_TEST_SOURCE_DIR) / "fixtures" / "damaged-entry.pak", archivePath("CookedDataItems.pak"));
    Store store(L"CookedDataItems.pak");
    EXPECT_EQ(read(store, L"_1001"), "(none)");
    // The directory can still be read, so the name is listed although its data is refused.
    EXPECT_EQ(names(store), std::vector<std::wstring>{L"_1001"});
}

namespace
{
    std::string fileBytes(const fs::path& aPath)
    {
        std::ifstream in(aPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Reads aSize bytes, at most four, as a little-endian number, starting from the highest: 50 4B
    // 03 04 gives 0x04034B50. at() throws past the end, so a truncated file fails the test instead
    // of being read beyond its end.
    std::uint32_t le(const std::string& aBytes, std::size_t aAt, int aSize)
    {
        std::uint32_t value = 0;
        for (int i = aSize - 1; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(aBytes.at(aAt + static_cast<std::size_t>(i)));
        return value;
    }

    // The archive's bytes with every entry's time and date zeroed in its
    // local and central headers: two writes a second apart compare equal.
    std::string withoutTimes(std::string aBytes)
    {
        std::size_t at = 0;
        // Local headers have 30 fixed bytes and start with this signature; the loop ends at the
        // first thing that is not one.
        while (at + 30 <= aBytes.size() && le(aBytes, at, 4) == 0x04034b50u)
        {
            // With this bit set the sizes would follow the data and the header's size field could
            // be zero, so the step below would miss the next header.
            EXPECT_EQ(le(aBytes, at + 6, 2) & 0x0008u, 0u) << "no data descriptors";
            std::fill_n(aBytes.begin() + static_cast<std::ptrdiff_t>(at + 10), 4, '\0');
            // Skips the header, name, extra field and compressed data: a two-byte name, no extra
            // field and 100 bytes of data make 30 + 2 + 0 + 100 = 132.
            at += 30 + le(aBytes, at + 26, 2) + le(aBytes, at + 28, 2) + le(aBytes, at + 18, 4);
        }
        // Central headers have 46 fixed bytes, with time and date at offset 12, then a name, an
        // extra field and a comment, and no data after them.
        while (at + 46 <= aBytes.size() && le(aBytes, at, 4) == 0x02014b50u)
        {
            std::fill_n(aBytes.begin() + static_cast<std::ptrdiff_t>(at + 12), 4, '\0');
            at += 46 + le(aBytes, at + 28, 2) + le(aBytes, at + 30, 2) + le(aBytes, at + 32, 2);
        }
        // Fails if either walk stopped early, so times left in place do not go unnoticed.
        EXPECT_EQ(le(aBytes, at, 4), 0x06054b50u) << "the directory's end follows the entries";
        return aBytes;
    }
}

// A batch's entries are deflated ahead of the commit and handed to libzip
// compressed: the archive must still be the one libzip writes itself, with
// its default compression, and read back whole.
TEST_F(ArchiveStorage, ABatchWritesTheArchiveLibzipWouldWriteAndItReadsBackWhole)
{
    std::vector<std::pair<std::wstring, std::string>> entries;
    entries.emplace_back(L"_1", "a");
    entries.emplace_back(L"_2", TextRecord(L"A text of the game, as long as a tooltip line."));
    entries.emplace_back(L"_3", std::string(300, 'x'));
    // Bytes that deflate to more than they are: libzip stores the short
    // one, and deflates the long one all the same.
    std::uint32_t seed = 12345;
    // The seed is captured by reference and starts at a fixed value: runs repeat the same bytes,
    // but the two calls here give different ones. The top byte is used because the low bits of
    // such a generator repeat quickly.
    const auto noise = [&seed](std::size_t aSize) {
        std::string bytes(aSize, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
        return bytes;
    };
    entries.emplace_back(L"_4", noise(5000));
    std::string book; // past any one buffer of libzip's and of the deflate's window
    for (int line = 0; book.size() < 300000; ++line)
        book += "Line " + std::to_string(line) + " of the book, " + std::to_string(line * 7919 % 1000) + " words.\n";
    entries.emplace_back(L"_5", book);
    entries.emplace_back(L"_6", noise(20000));
    // Comes last but carries the second name, so both archives must put it in that entry's place.
    entries.emplace_back(L"_2", TextRecord(L"replaced in the batch"));

    {
        Store store(L"TextStrings.pak");
        store.BeginBatch();
        // MoveStreamToFile takes the bytes over, so it is given a copy; entries is needed again
        // for the reference and for reading back.
        for (const auto& [name, bytes] : entries)
            ASSERT_TRUE(store.MoveStreamToFile(name, std::string(bytes)));
        ASSERT_TRUE(store.CommitBatch());
    }
    const fs::path reference = mFolder / "reference.zip";
    {
        int code = 0;
        // The same entries go straight to libzip. zip_source_buffer with a last argument of 0
        // neither copies nor frees the bytes, so entries must live until zip_close, which
        // compresses and writes them.
        zip_t* archive = zip_open(reference.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        ASSERT_NE(archive, nullptr);
        for (const auto& [name, bytes] : entries)
            ASSERT_GE(zip_file_add(archive, DRX::narrow(name).c_str(), zip_source_buffer(archive, bytes.data(), bytes.size(), 0),
                                   ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8),
                      0);
        ASSERT_EQ(zip_close(archive), 0);
    }
    EXPECT_TRUE(withoutTimes(fileBytes(archivePath("TextStrings.pak"))) == withoutTimes(fileBytes(reference)))
        << "the same entries, methods, sizes, CRCs, flags and compressed bytes";

    Store again(L"TextStrings.pak");
    EXPECT_EQ(names(again), (std::vector<std::wstring>{L"_1", L"_2", L"_3", L"_4", L"_5", L"_6"}));
    // Stops before the last element, which is the replacement for _2; that name is compared with
    // entries.back() instead of its first text.
    for (std::size_t index = 0; index + 1 < entries.size(); ++index)
    {
        const auto& [name, bytes] = entries[index];
        EXPECT_TRUE(read(again, name) == (name == L"_2" ? entries.back().second : bytes)) << DRX::narrow(name);
    }
}

// A batch whose commit fails drops its deflated entries with the archive's
// old content, and the next batch is written whole.
TEST_F(ArchiveStorage, AFailedCommitDropsTheBatchAndTheNextOneIsWrittenWhole)
{
    Store store(L"TextStrings.pak");
    ASSERT_TRUE(store.WriteStreamToFile(L"_0", "kept"));
    const auto bytesOf = [](int aKey) { return TextRecord(L"Text " + std::to_wstring(aKey), aKey); };
    store.BeginBatch();
    for (int key = 1; key <= 100; ++key)
        ASSERT_TRUE(store.MoveStreamToFile(L"_" + std::to_wstring(key), bytesOf(key)));
    const fs::path archive = archivePath("TextStrings.pak");
    fs::rename(archive, mFolder / "moved.pak");
    // A folder in the archive's place makes the commit fail, while the real file waits under
    // another name.
    fs::create_directories(archive);
    {
        ScopedLogCapture capture(DRX::Log::arvCommon(), log4cxx::Level::getError());
        EXPECT_FALSE(store.CommitBatch());
        EXPECT_TRUE(Logged(capture, "Error writing the staged element files of archive " + archive.string() + ": "));
    }
    fs::remove(archive);
    fs::rename(mFolder / "moved.pak", archive);
    // With the file back, the store is usable without being rebuilt, and none of the 100 staged
    // entries has survived.
    EXPECT_EQ(names(store), std::vector<std::wstring>{L"_0"});

    store.BeginBatch();
    // These keys do not overlap the failed batch, so a leftover from it would show; reading _1
    // below checks for that.
    for (int key = 101; key <= 200; ++key)
        ASSERT_TRUE(store.MoveStreamToFile(L"_" + std::to_wstring(key), bytesOf(key)));
    ASSERT_TRUE(store.CommitBatch());
    Store again(L"TextStrings.pak");
    EXPECT_EQ(read(again, L"_0"), "kept");
    EXPECT_EQ(read(again, L"_1"), "(none)");
    for (int key = 101; key <= 200; ++key)
        ASSERT_EQ(read(again, L"_" + std::to_wstring(key)), bytesOf(key)) << key;
}
