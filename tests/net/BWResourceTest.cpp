/*
 * Checks how BWResource keeps resource paths inside one root folder, which errors it gives for
 * files it refuses, and how the process-wide instance is set up. The first three tests each build
 * a folder and a BWResource of their own, so they share nothing. The last one works on the static
 * instance, which stays set once init has succeeded, so its failing calls have to come before the
 * good one.
 */
#include "ResourceTestFolder.h"

#include "platform/server/BWResource.h"
#include "net/EntityDescriptionMap.h"
#include "tests/HostileFile.h"

#include <gtest/gtest.h>

TEST(BWResourceTest, PathsMustStayUnderTheRoot)
{
    ResourceTestFolder folder;
    folder.write("entities/defs/A.def", "<root/>");
    // The file really exists, so the refusal of "escape/secret.xml" below cannot be put down to a
    // missing file.
    std::ofstream(folder.outside() / "secret.xml") << "<secret/>";
    std::filesystem::create_directory_symlink(folder.outside(), folder.resourceRoot() / "escape");
    const BWResource resource(folder.resourceRoot());
    ASSERT_TRUE(resource.valid());

    // Backslashes count as separators and ".." is allowed while the result stays under the root.
    // NotThere.def shows that resolve does not ask whether the file exists.
    for (const char* accepted : {"entities/defs/A.def", "entities\\defs\\A.def", "entities/../entities/defs/A.def",
                                 "./entities/defs/A.def", "entities/defs/NotThere.def"})
    {
        SCOPED_TRACE(accepted);
        EXPECT_TRUE(resource.resolve(accepted));
    }
    // "entities/../../secret.xml" goes down one folder and up two, so it ends above the root.
    // "escape/secret.xml" has no ".." at all: only following the link shows that it leaves.
    // Control characters are refused wherever the path leads.
    for (const char* refused : {"", "/etc/passwd", "../secret.xml", "entities/../../secret.xml",
                                "..\\secret.xml", "escape/secret.xml", "entities/\x01.def", "entities/\x7f"})
    {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(resource.resolve(refused));
        EXPECT_FALSE(resource.openSection(refused));
    }
    EXPECT_TRUE(resource.openSection("entities/defs/A.def"));
}

TEST(BWResourceTest, UnreadableFilesSayWhy)
{
    ResourceTestFolder folder;
    folder.write("broken.xml", "<root>");
    folder.write("big.xml", "");
    // One byte over the limit, 16777217 bytes, so a check that is off by one shows here.
    std::filesystem::resize_file(folder.resourceRoot() / "big.xml", BWResource::MaxFileSize + 1);
    std::filesystem::create_directories(folder.resourceRoot() / "folder.xml");
    // A FIFO is refused unread (a link to /dev/zero leads outside the
    // folder and is refused as a path first).
    ASSERT_TRUE(ArvTest::MakeHostileFile(folder.resourceRoot() / "pipe.xml", ArvTest::EHostileFile::Fifo));
    const BWResource resource(folder.resourceRoot());

    struct Refusal
    {
        const char* path;
        const char* error;
    };
    // These messages are compared whole, so a change of wording in BWResource has to be made here
    // too.
    for (const Refusal& refusal : {Refusal{"missing.xml", "missing.xml: no such file"},
                                   Refusal{"folder.xml", "folder.xml: refused (not a regular file)"},
                                   Refusal{"pipe.xml", "pipe.xml: refused (not a regular file)"},
                                   Refusal{"big.xml", "big.xml: refused (larger than 16777216 bytes)"},
                                   Refusal{"../x.xml", "the resource path '../x.xml' is refused: it must be relative "
                                                       "and stay under the resource folder"}})
    {
        SCOPED_TRACE(refusal.path);
        std::string error;
        EXPECT_FALSE(resource.openSection(refusal.path, error));
        EXPECT_EQ(refusal.error, error);
    }
    std::string error;
    EXPECT_FALSE(resource.openSection("broken.xml", error));
    // Position 0 means the message starts with this text; whatever follows it is left open.
    EXPECT_EQ(0u, error.find("broken.xml: not a readable XML document")) << error;
}

TEST(BWResourceTest, ARootThatIsNoFolderServesNothing)
{
    ResourceTestFolder folder;
    const BWResource resource(folder.outside() / "nowhere");
    EXPECT_FALSE(resource.valid());
    EXPECT_FALSE(resource.resolve("a.xml"));
}

// The one test that sets up the process-wide manager: it can happen once.
TEST(BWResourceTest, InitTakesTheResFolderOnce)
{
    const char* noSwitch[] = {"ARVGame", "Res"};
    EXPECT_FALSE(BWResource::init(2, noSwitch));
    const char* noFolder[] = {"--res", "/nonexistent/arv/res"};
    EXPECT_FALSE(BWResource::init(2, noFolder));
    // A failed init leaves no instance behind, which is what lets the good call below still
    // succeed.
    EXPECT_EQ(nullptr, BWResource::instance());

    const std::string content = std::string(ARV_CONTENT_DIR) + "/Res";
    const char* good[] = {"ARVGame", "--res", content.c_str()};
    ASSERT_TRUE(BWResource::init(3, good));
    ASSERT_NE(nullptr, BWResource::instance());
    EXPECT_EQ(std::filesystem::canonical(content), BWResource::instance()->root());

    // The second call fails although its switch is well formed, and the first root stays in place.
    const char* again[] = {"--res", "/tmp"};
    EXPECT_FALSE(BWResource::init(2, again));
    EXPECT_EQ(std::filesystem::canonical(content), BWResource::instance()->root());

    // The definitions load through the process-wide manager.
    EntityDescriptionMap map;
    EXPECT_TRUE(map.parse(BWResource::instance()->openSection(EntityDescriptionMap::EntitiesFile)));
    EXPECT_EQ(8, map.size());
}
