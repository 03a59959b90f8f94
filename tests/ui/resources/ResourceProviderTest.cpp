/*
 * Checks how ARVResourceProvider indexes folders of interface files and serves them by base name
 * and resource group. Each test writes a small tree under a temporary root of its own, then
 * constructs the provider, which scans at that moment, and then asks for paths, collisions, name
 * lists or file contents. The tree must therefore be complete before the provider is made; the one
 * test that alters it afterwards does so to show that loading goes back to the disk.
 */
#include "ui/resources/ARVResourceProvider.h"

#include <CEGUI/DataContainer.h>
#include <CEGUI/Exceptions.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace CEGUI;
namespace fs = std::filesystem;

namespace
{
    class ResourceProviderTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The process id keeps parallel runs apart; the removal below clears what an earlier
            // run with the same id may have left.
            mRoot = fs::temp_directory_path() / ("arv_provider_" + std::to_string(::getpid()));
            fs::remove_all(mRoot);
        }
        void TearDown() override { fs::remove_all(mRoot); }

        void Write(const std::string& aPath, const std::string& aText = "x")
        {
            // Makes the parents of nested paths such as "A/B/Deep.layout"; mRoot itself first
            // appears with the first file written.
            fs::create_directories((mRoot / aPath).parent_path());
            std::ofstream(mRoot / aPath) << aText;
        }
        std::wstring Path(const std::string& aPath) const { return (mRoot / aPath).wstring(); }

        // The message of what aCall throws.
        template <class Call>
        static std::string Message(Call aCall)
        {
            // Only CEGUI exceptions are turned into text. Another type passes through and fails
            // the test, and a call that throws nothing gives a text that no expectation here
            // equals.
            try
            {
                aCall();
            }
            catch (const Exception& error)
            {
                return error.getMessage().c_str();
            }
            return "(nothing thrown)";
        }

        fs::path mRoot;
    };
}

// Fault pinned down: a duplicate base name ended the whole interface's start-up.
TEST_F(ResourceProviderTest, ADuplicateIsReportedWithBothPathsAndTheFirstServes)
{
    Write("A/Frame.layout", "first");
    Write("B/Frame.layout", "second");
    Write("Fonts/Arial.font");
    Write("Fonts/Arial.ttf");
    ARVResourceProvider provider(mRoot.wstring());
    // One collision for the two Frame.layout files, one for Arial.font against Arial.ttf. They are
    // listed in the order of the walk, so B/Frame comes before Fonts.
    ASSERT_EQ(provider.getCollisions().size(), 2u);
    EXPECT_EQ(provider.getCollisions()[0], "Interface: File " + (mRoot / "B/Frame.layout").string() +
                                               " will not be used, because " + (mRoot / "A/Frame.layout").string() +
                                               " exists.");
    EXPECT_NE(provider.getCollisions()[1].find("Arial.ttf will not be used, because "), std::string::npos)
        << "font and ttf are one group";
    EXPECT_EQ(provider.getFilePath("Frame.layout", "layout"), Path("A/Frame.layout"));
    RawDataContainer data;
    // A successful load is paired with an unload through the same provider.
    provider.loadRawDataContainer("Frame.layout", data, "layout");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.getDataPtr()), data.getSize()), "first");
    provider.unloadRawDataContainer(data);
}

TEST_F(ResourceProviderTest, GroupsFollowExtensionsAndLookupsUseBareBaseNames)
{
    Write("Frame.layout");
    Write("Skins/Frame.imageset");
    Write("Skins/frame.imageset");
    Write("Cursors/Arrow.ani");
    Write("Fonts/Sans.ttf");
    Write("README");
    Write("Notes.txt");
    Write("Upper.Layout");
    ARVResourceProvider provider(mRoot.wstring());
    EXPECT_TRUE(provider.getCollisions().empty()) << "layout and imageset coexist; frame and Frame are two keys";
    // Only the base name "Frame" is looked up, within the group asked for, so the made-up
    // extension still finds the layout and not the imageset.
    EXPECT_EQ(provider.getFilePath("Frame.xyz", "layout"), Path("Frame.layout")) << "the extension asked for is not used";
    EXPECT_EQ(provider.getFilePath("frame", "imageset"), Path("Skins/frame.imageset"));
    EXPECT_EQ(provider.getFilePath("Arrow.cur", "ani"), Path("Cursors/Arrow.ani")) << "ani is group 8";
    EXPECT_EQ(provider.getFilePath("Sans", "ttf"), Path("Fonts/Sans.ttf")) << "ttf is group 0";
    EXPECT_EQ(provider.getGroupFiles("layout").size(), 1u) << "README, Notes.txt and .Layout are skipped";

    struct Case
    {
        const char* file;
        const char* group;
        std::string message;
    };
    // A folder in the asked name stays part of the key, so "Skins/Frame" is not "Frame" although
    // Frame.layout exists. Group names are exact: empty, "fonts" and the capitalised "Layout" are
    // each unknown.
    const std::vector<Case> cases = {
        {"Skins/Frame.layout", "layout", "ARVResourceProvider: 'Skins/Frame.layout' does not exist in group layout"},
        {"Frame.layout", "", "ARVResourceProvider: Unknown resource group '' specified"},
        {"Frame.layout", "fonts", "ARVResourceProvider: Unknown resource group 'fonts' specified"},
        {"Upper.Layout", "Layout", "ARVResourceProvider: Unknown resource group 'Layout' specified"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + " in '" + c.group + "'");
        EXPECT_EQ(Message([&] { provider.getFilePath(c.file, c.group); }), c.message);
        RawDataContainer data;
        // Loading refuses the same requests as the path lookup, with the same exception type.
        EXPECT_THROW(provider.loadRawDataContainer(c.file, data, c.group), InvalidRequestException);
    }
    EXPECT_THROW(provider.getGroupFiles("png"), InvalidRequestException);
}

TEST_F(ResourceProviderTest, AFileGoneAfterTheScanIsAReadError)
{
    Write("Gone.xml");
    ARVResourceProvider provider(mRoot.wstring());
    // The index was filled by the constructor, so the name is still known and the failure comes
    // only when the file is read.
    fs::remove(mRoot / "Gone.xml");
    RawDataContainer data;
    EXPECT_EQ(Message([&] { provider.loadRawDataContainer("Gone.xml", data, "xml"); }),
              "ARVResourceProvider::load() - Problem reading '" + (mRoot / "Gone.xml").string() + "': it is gone");
}

TEST_F(ResourceProviderTest, TheInterfaceFolderComesBeforeTheSkinsAndPatternsListAGroup)
{
    Write("ui/Sample.scheme", "ours");
    Write("skin/Sample.scheme", "skin's");
    Write("skin/Other.scheme");
    Write("skin/Other.looknfeel");
    // The order of the folders decides which duplicate serves: "ui" is given first, so its
    // Sample.scheme wins over the skin's.
    ARVResourceProvider provider(std::vector<std::wstring>{Path("ui"), Path("skin")});
    EXPECT_EQ(provider.getFilePath("Sample.scheme", "scheme"), Path("ui/Sample.scheme"));
    // Only Sample collides; Other.scheme and Other.looknfeel share a base name but belong to
    // different groups.
    ASSERT_EQ(provider.getCollisions().size(), 1u);
    std::vector<String> names;
    EXPECT_EQ(provider.getResourceGroupFileNames(names, "*.scheme", "scheme"), 2u);
    // The shadowed Sample.scheme is listed once, and the names come sorted, without folders.
    EXPECT_EQ(names, (std::vector<String>{"Other.scheme", "Sample.scheme"}));
}

// Fault pinned down: two links back to a parent kept the scan (and its
// duplicate warnings) going for ever.
TEST_F(ResourceProviderTest, LinksBackToAParentAreWalkedOnce)
{
    Write("A/Frame.layout", "first");
    Write("A/B/Deep.layout", "deep");
    // The links make two cycles, A/up to the root and A/B/again to A, and a second way into A/B
    // through "sideways". A file reached twice would show up as a collision with itself.
    fs::create_directory_symlink(mRoot, mRoot / "A" / "up");
    fs::create_directory_symlink(mRoot / "A", mRoot / "A" / "B" / "again");
    fs::create_directory_symlink(mRoot / "A" / "B", mRoot / "sideways");
    ARVResourceProvider provider(mRoot.wstring());
    EXPECT_EQ(provider.getFilePath("Frame", "layout"), Path("A/Frame.layout"));
    EXPECT_EQ(provider.getFilePath("Deep", "layout"), Path("A/B/Deep.layout"));
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(provider.getCollisions().empty()) << provider.getCollisions().front();
}

// Fault pinned down: a FIFO in place of an interface file blocked the
// program, and one linked to /dev/zero filled its memory.
TEST_F(ResourceProviderTest, AFileThatIsNoRegularFileIsRefusedByName)
{
    Write("Real.lua", std::string(200000, 'x'));
    fs::create_directories(mRoot);
    // Opening a FIFO for reading blocks until a writer comes, and none does here, so the refusal
    // has to come before an ordinary open.
    ASSERT_EQ(::mkfifo((mRoot / "Pipe.layout").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", mRoot / "Zero.xml");
    // Both odd files are still indexed by the scan; it is the load that refuses them, after
    // resolving the link in the case of Zero.xml.
    ARVResourceProvider provider(mRoot.wstring());
    for (const auto& [file, group] : {std::pair{"Pipe.layout", "layout"}, std::pair{"Zero.xml", "xml"}})
    {
        SCOPED_TRACE(file);
        RawDataContainer data;
        EXPECT_EQ(Message([&] { provider.loadRawDataContainer(file, data, group); }),
                  "ARVResourceProvider::load() - Problem reading '" + (mRoot / file).string() +
                      "': not a regular file");
        // A refused load leaves the container empty, so there is nothing to unload.
        EXPECT_EQ(data.getDataPtr(), nullptr);
    }
    RawDataContainer data;
    provider.loadRawDataContainer("Real.lua", data, "lua");
    ASSERT_EQ(data.getSize(), 200000u);
    // Built from the pointer alone, this string stops at the first zero byte. It equals the 200000
    // letters only if a terminator follows them, which getSize does not count.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.getDataPtr())), std::string(200000, 'x'))
        << "whole, and ended by a zero";
    provider.unloadRawDataContainer(data);
}
