/*
 * Checks version records from both ends: the builder is evaluated at compile time, and the reader
 * gets the finished record back out of program files, or reports that there is none.
 */
#include "common/DRXFileVersion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// The third word packs the first two parts, 16 bits each with the first on top: 1 and 2 give
// 0x00010002. Parts absent from the text count as zero, hence the fourth word of 0 below.
static_assert(DRX::makeFileVersionResource("1.2", "", "", "").fixedInfo[2] == 0x00010002);
static_assert(DRX::makeFileVersionResource("1.2", "", "", "").fixedInfo[3] == 0);
// 70000 is above 65535, so the upper half becomes 0xFFFF, while the 6 in the lower half is not
// disturbed.
static_assert(DRX::makeFileVersionResource("3.4.70000.6", "", "", "").fixedInfo[3] == 0xFFFF0006,
              "a part too large for its 16 bits saturates");

TEST(FileVersion, TheProgramCarriesTheBuildsVersionRecord)
{
    // On Linux the second path leads to the running executable, so the test program has to carry
    // the record as well.
    for (const char* program : {ARV_GAME_BINARY, "/proc/self/exe"})
    {
        SCOPED_TRACE(program);
        FileVersionInfo record;
        ASSERT_TRUE(FileVersionInfo::Read(program, record));
        EXPECT_EQ(record.fileVersion(), "0.1.0.0");
        EXPECT_EQ(record.productVersion(), "0.1.0.0");
        EXPECT_EQ(record.productName(), L"ARV");
        EXPECT_EQ(record.originalFilename(), L"ARVGame");
        EXPECT_EQ(record.fileDescription(), L"ARV game client");
        EXPECT_TRUE(record.comments().empty());
        EXPECT_EQ(record.fixedInfo()[0], DRX::FileVersionResource::FixedSignature);
    }
    EXPECT_EQ(FileVersionInfo::GetInstance().first.fileVersion(), "0.1.0.0");
    EXPECT_TRUE(FileVersionInfo::GetInstance().second.fileVersion().empty()) << "the module's placeholder";
}

TEST(FileVersion, FilesWithoutARecordReadAsEmpty)
{
    const fs::path text = fs::temp_directory_path() / ("arv_version_" + std::to_string(::getpid()));
    std::ofstream(text) << "no version here";
    // Three ways to have no record: a file that is no program, a path that does not exist, and a
    // program built elsewhere.
    for (const std::string& file : {text.string(), std::string("/no/such/file"), std::string("/bin/sh")})
    {
        SCOPED_TRACE(file);
        FileVersionInfo record;
        EXPECT_FALSE(FileVersionInfo::Read(file, record));
        EXPECT_TRUE(record.fileVersion().empty());
        EXPECT_TRUE(record.productName().empty());
    }
    fs::remove(text);
}
