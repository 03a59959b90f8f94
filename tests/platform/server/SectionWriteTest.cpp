/*
 * Checks that XML sections and binary block sections survive being written and read back, and that
 * resource paths stay under their root folder. The format tests build a section in memory, turn it
 * into text or bytes, parse the result and compare it with what went in. Refused input must give a
 * false or empty result, and often the tests also search the error string for the reason. Binary
 * sections are stored as zip archives, so the helpers use libzip to build containers that the
 * section class would not write itself.
 */
#include "platform/server/BWResource.h"
#include "platform/server/BinSection.h"
#include "platform/server/XMLSection.h"

#include "tests/TestTempPath.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <fstream>
#include <locale>

namespace
{
    // A numeric punctuation of the kind a German desktop would install.
    struct CommaDecimal : std::numpunct<char>
    {
        // With this facet in the global locale, a stream that takes its locale from there prints
        // 1.5 as "1,5".
        char do_decimal_point() const override { return ','; }
    };

    // Builds an archive in memory and returns its bytes, with the entries in the order given.
    std::string zipOf(const std::vector<std::pair<std::string, std::string>>& aEntries)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
        zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
        // zip_close gives up the archive's reference to its source. The extra reference taken here
        // keeps the buffer alive so that it can be read afterwards, and zip_source_free drops it
        // at the end.
        zip_source_keep(target);
        // The last argument of zip_source_buffer is 0, so the bytes still belong to aEntries.
        // libzip reads them when the archive is closed, so they must live until then.
        for (const auto& [name, bytes] : aEntries)
            zip_file_add(archive, name.c_str(), zip_source_buffer(archive, bytes.data(), bytes.size(), 0), 0);
        zip_close(archive);
        zip_stat_t stat;
        zip_source_stat(target, &stat);
        zip_source_open(target);
        std::string out(stat.size, '\0');
        zip_source_read(target, out.data(), out.size());
        zip_source_close(target);
        zip_source_free(target);
        return out;
    }

    // libzip adds no second entry of one name: the name is changed in the
    // archive's bytes afterwards (its checksums cover the data only).
    std::string zipWithRepeatedName()
    {
        std::string bytes = zipOf({{"navmesh", "x"}, {"navmesq", "y"}});
        // The name stands in the entry's own header and again in the central directory, so both
        // must change. Each pass removes one match, which ends the loop, and the equal length
        // leaves every offset in the archive valid.
        for (std::size_t at = bytes.find("navmesq"); at != std::string::npos; at = bytes.find("navmesq"))
            bytes[at + 6] = 'h';
        return bytes;
    }
}

TEST(XMLSection, WrittenTreeReadsBackInOrderWithEscapedTextAndCLocaleNumbers)
{
    // The locale takes ownership of the facet. The previous global locale is kept because the
    // setting belongs to the whole process and would reach the tests that follow.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    XMLSection root("root");
    root.newSection("boundary").writeVector3("normal", -1.0f, 0.0f, 0.0f);
    root.newSection("boundary").writeFloat("d", -100.0f);
    root.writeString("terrain/resource", "a<b>&\"c\"");
    root.writeInt("id", -7);
    // The path exists already, so this replaces its text and adds no section.
    root.openOrCreate("terrain/resource").setString("0000ffffo.cdata/terrain");
    std::locale::global(previous);

    std::string error;
    const DataSectionPtr read = DataSection::parseXml(root.toXml(), "test", error);
    ASSERT_TRUE(read) << error;
    // Two boundaries, terrain and id.
    ASSERT_EQ(read->countChildren(), 4);
    EXPECT_EQ(read->openChild(0)->readString("normal"), "-1.000000 0.000000 0.000000");
    EXPECT_EQ(read->openChild(1)->readString("d"), "-100.000000");
    EXPECT_EQ(read->readString("terrain/resource"), "0000ffffo.cdata/terrain");
    EXPECT_EQ(read->readInt("id"), -7);

    // The earlier text with markup characters was overwritten before the tree was read, so this
    // value is the one that checks the escaping.
    root.writeString("note", "a<b>&\"c\"");
    EXPECT_EQ(DataSection::parseXml(root.toXml(), "test", error)->readString("note"), "a<b>&\"c\"");

    // A copy of what was read keeps every value; deleting by name removes
    // both boundaries and nothing else.
    std::unique_ptr<XMLSection> copy = XMLSection::copyOf(*read);
    copy->delChild("boundary");
    // Four children less the two boundaries leave terrain and id, still in their order.
    ASSERT_EQ(copy->countChildren(), 2u);
    EXPECT_EQ(copy->child(0).sectionName(), "terrain");
    EXPECT_EQ(copy->openSection("terrain/resource")->asString(), "0000ffffo.cdata/terrain");
}

TEST(XMLSection, ASectionThatCannotBeWrittenBackIsRefusedAndTheOldFileStays)
{
    // Regression: a broken old model, read leniently, was written as a file that no longer read (found by the fuzzer).
    std::string error;
    // The hex escape takes both letters a and stops at the r, so the name holds the single byte
    // 0xAA. The lenient reader accepts the opening tag although its closing tag differs.
    const DataSectionPtr read = DataSection::parseXml(
        "<root><metaData><created_by6a\xaartist</created_by></metaData></root>", "old.model", error);
    ASSERT_TRUE(read) << error;
    const std::unique_ptr<XMLSection> copy = XMLSection::copyOf(*read);
    const std::filesystem::path file = ArvTest::TempPath("xmlsection-refused") / "a.model";
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so "old" is on disk before save
    // is tried.
    std::ofstream(file) << "old";
    EXPECT_FALSE(copy->save(file.string(), error));
    EXPECT_NE(error.find("is not an XML name"), std::string::npos) << error;
    std::ifstream stream(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stream), {}), "old");

    // Names may hold letters beyond ASCII but may not start with a digit, contain a space or be
    // empty. Values may hold tabs and line breaks but no other control character such as 0x07, and
    // must be valid UTF-8: 0xFF cannot occur there, and 0xC3 alone lacks its second byte.
    const struct
    {
        const char* mName;
        const char* mValue;
        bool mWritable;
    } cases[] = {
        {"nodelessVisual", "models/a/b", true},
        {"x.y-z_1", "tab\tand\nline", true},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9", true},
        {"1st", "v", false},
        {"a b", "v", false},
        {"", "v", false},
        {"name", "bell\x07", false},
        {"name", "\xff", false},
        {"name", "\xc3", false},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mName);
        XMLSection section("root");
        section.newSection(testCase.mName).setString(testCase.mValue);
        EXPECT_EQ(section.canWrite(error), testCase.mWritable) << error;
    }
}

TEST(BinSection, BlocksRoundTripInOrderAndTheSameBlocksGiveTheSameBytes)
{
    BinSection section;
    // The length is given because the block starts with a zero byte, which would otherwise end the
    // string at once.
    section.setBlock("navmesh", std::string("\0\x01\x02", 3));
    section.setBlock("terrain", std::string(127467, '\x7f'));
    // Setting a name again replaces its block and keeps its place: two blocks remain, with navmesh
    // still first.
    section.setBlock("navmesh", "again");
    std::string error;
    const std::optional<std::string> bytes = section.toBytes(error);
    ASSERT_TRUE(bytes) << error;
    EXPECT_EQ(section.toBytes(error), bytes);

    const std::optional<BinSection> read = BinSection::fromBytes(*bytes, error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->blocks().size(), 2u);
    EXPECT_EQ(read->blocks()[0].first, "navmesh");
    EXPECT_EQ(*read->block("navmesh"), "again");
    EXPECT_EQ(read->block("terrain")->size(), 127467u);
    EXPECT_EQ(read->block("bsp2"), nullptr);

    const std::filesystem::path file = ArvTest::TempPath("binsection") / "a.cdata";
    std::filesystem::create_directories(file.parent_path());
    // Saves the section that was read, not the one built above, so the blocks pass through the
    // format twice.
    ASSERT_TRUE(read->save(file.string(), error)) << error;
    const std::optional<BinSection> loaded = BinSection::load(file.string(), error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(*loaded->block("navmesh"), "again");
}

TEST(BinSection, ASectionWithoutBlocksIsWrittenAndReadBack)
{
    // Regression: a section without blocks could not be written (found by the fuzzer).
    std::string error;
    const std::optional<std::string> bytes = BinSection().toBytes(error);
    ASSERT_TRUE(bytes) << error;
    const std::optional<BinSection> read = BinSection::fromBytes(*bytes, error);
    ASSERT_TRUE(read) << error;
    EXPECT_TRUE(read->blocks().empty());
}

TEST(BinSection, ContainersThatBreakABoundAreRefusedWithAReason)
{
    std::vector<std::pair<std::string, std::string>> many;
    // The bound is included, which makes one block more than MaxBlocks: b0 to b1024 for the limit
    // of 1024 named in the expected reason.
    for (std::size_t i = 0; i <= BinSection::MaxBlocks; ++i)
        many.emplace_back("b" + std::to_string(i), "x");
    // The repeated name is expected to fail as an unreadable archive, with the same reason as
    // plain garbage, and not with the reason for a bad name.
    const struct
    {
        const char* mName;
        std::string mBytes;
        const char* mReason;
    } cases[] = {
        {"not an archive", "navmesh", "not a binary section"},
        {"empty input", "", "not a binary section"},
        {"a path as a name", zipOf({{"../navmesh", "x"}}), "bad or repeated name"},
        {"a repeated name", zipWithRepeatedName(), "not a binary section"},
        {"too many blocks", zipOf(many), "more than 1024 blocks"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mName);
        std::string error;
        EXPECT_FALSE(BinSection::fromBytes(testCase.mBytes, error));
        EXPECT_NE(error.find(testCase.mReason), std::string::npos) << error;
    }
}

TEST(BWResource, FoldersAreMadeUnderTheRootAndPathsConvertBothWays)
{
    const std::filesystem::path root = ArvTest::TempPath("bwres-folders");
    std::filesystem::create_directories(root);
    const BWResource resources(root);
    std::string error;
    ASSERT_TRUE(resources.makeFolders("spaces/World/001xffex/sep", error)) << error;
    EXPECT_TRUE(std::filesystem::is_directory(resources.root() / "spaces/World/001xffex/sep"));
    // Both a path that climbs out of the root and an absolute one are refused.
    EXPECT_FALSE(resources.makeFolders("../outside", error));
    EXPECT_FALSE(resources.makeFolders("/tmp/outside", error));

    EXPECT_EQ(resources.dissolve(resources.root() / "spaces" / "World" / "a.chunk"), "spaces/World/a.chunk");
    // Backslashes count as separators on the way in, and the path comes back with forward slashes.
    EXPECT_EQ(resources.dissolve(*resources.resolve("spaces\\World")), "spaces/World");
    EXPECT_FALSE(resources.dissolve(root.parent_path() / "elsewhere"));
}
