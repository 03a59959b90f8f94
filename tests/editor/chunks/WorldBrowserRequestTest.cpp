/*
 * Checks how a line of text becomes an FWorldBrowserRequest and how the request file is read from
 * disk. Fields are separated by bars; edit, create and buildship lines start with a marker and a
 * mode word, while a range line starts directly with its fields. One test feeds a table of lines
 * to the parser and looks at acceptance or the reason given, the next looks at the parsed values,
 * and the last goes through the outcomes of reading the file.
 */
#include "editor/chunks/WorldBrowserRequest.h"

#include "tests/TestTempPath.h"

#include "platform/engine/UnFileRead.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace
{
    using EMode = EWorldBrowserMode;

    struct FCase
    {
        const char* Name;
        EMode Mode;
        // A std::string, as some lines are put together with Repeat and CreatePairs.
        std::string Line;
        const char* Error; // part of the refusal; null when it parses
    };

    std::string Repeat(char aChar, std::size_t aCount)
    {
        // The parentheses matter: with braces the two values would be taken as a list of
        // characters.
        return std::string(aCount, aChar);
    }

    // "|x|y" for aCount cells of one row.
    std::string CreatePairs(std::size_t aCount)
    {
        // A count of 2 gives "|0|0|1|0". The leading bar lets the result follow the prefix field
        // directly.
        std::string pairs;
        for (std::size_t i = 0; i < aCount; ++i)
            pairs += "|" + std::to_string(i) + "|0";
        return pairs;
    }
}

TEST(WorldBrowserRequestTest, TheHandOffLinesParseAndBadOnesAreRefusedWithAReason)
{
    // Fields are counted from 1, marker included, so the folder is field 3 and the map name field
    // 5. An edit record is a chunk file and four edge fields, and may stop early. "-wwwwwww" has 8
    // characters, one past that field's limit. A prefix of 56 grows to 65 once "-" and eight hex
    // digits follow it. A minimum over the maximum still parses, which leaves the empty range to
    // the runs, but 40000 does not fit the signed 16-bit grid, whose largest index is 32767.
    const FCase cases[] = {
        {"edit", EMode::Edit, "WB-UNREAL|EDIT|W|x|world|world-00010002.umap|-W|x|-e|x|", nullptr},
        {"edit, marker and folder in other forms", EMode::Edit, "wb-unreal|edit|Maps\\W|x|world|world-ffff0000.umap|a|-N|b|-S",
         nullptr},
        {"edit, record cut short", EMode::Edit, "WB-UNREAL|edit|W|x|world|world-00000000.umap|-w|-n", nullptr},
        {"missing marker", EMode::Edit, "WB-UNRAEL|edit|W|x|world", "not a WB-UNREAL edit request"},
        {"other mode", EMode::Edit, "WB-UNREAL|create|W|P|0|0", "not a WB-UNREAL edit request"},
        {"field past its limit", EMode::Edit, "WB-UNREAL|edit|W|x|" + Repeat('m', 260), "field 5 is longer than 259"},
        {"edge field past its limit", EMode::Edit, "WB-UNREAL|edit|W|x|world|world-00000000.umap|-wwwwwww|x|x|x",
         "field 7 is longer than 7"},
        // Within the field's limit, past a name's.
        {"folder of 519", EMode::Edit, "WB-UNREAL|edit|" + Repeat('f', 519) + "|x|world", "folder 'fff"},
        {"folder of 520", EMode::Edit, "WB-UNREAL|edit|" + Repeat('f', 520) + "|x|world", "field 3 is longer than 519"},
        {"folder out of the map folder", EMode::Edit, "WB-UNREAL|edit|W/../../etc|x|world", "folder 'W/../../etc'"},
        {"absolute folder", EMode::Edit, "WB-UNREAL|edit|/tmp/W|x|world", "folder '/tmp/W'"},
        {"chunk file with a quote", EMode::Edit, "WB-UNREAL|edit|W|x|world|w\"-00000000.umap|x|x|x|x", "chunk map"},
        {"chunk file without indices", EMode::Edit, "WB-UNREAL|edit|W|x|world|world.umap|x|x|x|x", "its chunk's indices"},
        {"buildship", EMode::BuildShip, "WB-UNREAL|BuildShip|W|world.umap", nullptr},
        {"create", EMode::Create, "WB-UNREAL|create|W|world|0|0|-1|2|5", nullptr},
        {"create, prefix too long for its chunks", EMode::Create, "WB-UNREAL|create|W|" + Repeat('p', 56) + "|0|0",
         "gives chunk maps no acceptable name"},
        {"create of 1024 cells", EMode::Create, "WB-UNREAL|create|W|world" + CreatePairs(1024), nullptr},
        // 25,000 cells wrote 25,000 chunk maps without a word.
        {"create of 1025 cells", EMode::Create, "WB-UNREAL|create|W|world" + CreatePairs(1025),
         "more than 1024 cells"},
        {"range", EMode::Range, "W|world|world| -2x|+5|abc|1", nullptr},
        {"range, min over max", EMode::Range, "W|world|world|3|1|0|0", nullptr},
        {"range, index off the grid", EMode::Range, "W|world|world|0|40000|0|0", "outside the chunk grid"},
        {"range, too few fields", EMode::Range, "W|world|world|0|1", "seven fields"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Declared inside the loop, so a reason left by one case cannot satisfy the next.
        FWorldBrowserRequest request;
        std::string error;
        const bool parsed = ParseWorldBrowserRequest(c.Line, c.Mode, request, error);
        if (c.Error == nullptr)
            EXPECT_TRUE(parsed) << error;
        else
        {
            EXPECT_FALSE(parsed);
            // Compares a part of the text, so a refusal may quote the offending value around it.
            EXPECT_NE(error.find(c.Error), std::string::npos) << error;
        }
    }
}

TEST(WorldBrowserRequestTest, FieldsBecomeFolderNamesFlagsAndIndices)
{
    FWorldBrowserRequest request;
    std::string error;
    // The flags are read in either case, and an "x" leaves its edge unset. The text after the line
    // break must add nothing, or the count of two chunks below would fail.
    ASSERT_TRUE(ParseWorldBrowserRequest("WB-UNREAL|EDIT|W|x|world|world-00010002.umap|-W|x|-e|x|"
                                         "world-ffff0000.umap|x|-n|x|-S|\r\nsecond line|ignored",
                                         EMode::Edit, request, error))
        << error;
    EXPECT_EQ(request.Folder, L"Maps/W");
    EXPECT_EQ(request.MapName, L"world");
    ASSERT_EQ(request.Chunks.size(), 2u);
    EXPECT_EQ(request.Chunks[0].PackageName, L"Maps/W/world-00010002");
    // 0001 and 0002 are hex indices. They are 16-bit two's complement, so the ffff of the second
    // chunk reads as -1.
    EXPECT_EQ(request.Chunks[0].X, 1);
    EXPECT_EQ(request.Chunks[0].Y, 2);
    EXPECT_TRUE(request.Chunks[0].bWest && request.Chunks[0].bEast);
    EXPECT_FALSE(request.Chunks[0].bNorth || request.Chunks[0].bSouth);
    EXPECT_EQ(request.Chunks[1].X, -1);
    EXPECT_EQ(request.Chunks[1].Y, 0);
    EXPECT_TRUE(request.Chunks[1].bNorth && request.Chunks[1].bSouth) << "the line's CR is no part of its last field";

    // The same request object is parsed into again, so the exact list of cells also shows that
    // nothing else ends up in it.
    ASSERT_TRUE(ParseWorldBrowserRequest("WB-UNREAL|create|Maps/W|world|0|0|-1|2|5", EMode::Create, request, error));
    EXPECT_EQ(request.Cells, (std::vector<std::pair<std::int16_t, std::int16_t>>{{0, 0}, {-1, 2}})) << "5 alone is cut short";

    // The order is minimum X, maximum X, minimum Y, maximum Y. A leading blank or plus sign is
    // accepted and reading stops at the first character that is no digit, so " -2x" gives -2.
    ASSERT_TRUE(ParseWorldBrowserRequest("W|world|world| -2x|+5|abc|1", EMode::Range, request, error));
    EXPECT_EQ(request.MinX, -2);
    EXPECT_EQ(request.MaxX, 5);
    EXPECT_EQ(request.MinY, 0) << "no digits read as 0";
    EXPECT_EQ(request.MaxY, 1);

    ASSERT_TRUE(ParseWorldBrowserRequest("WB-UNREAL|buildship|W|world.umap", EMode::BuildShip, request, error));
    // The extension is dropped from the map field.
    EXPECT_EQ(request.MapName, L"world");
}

TEST(WorldBrowserRequestTest, TheRequestLivesInTheUsersOwnTempFolderAndAFifoIsRefusedWithoutBlocking)
{
    const std::filesystem::path user = ArvTest::TempPath("arv-worldbrowser-user");
    // Starts from nothing, so leftovers of an aborted run cannot count. The test makes no folder
    // itself, so the Temp folder checked below must come from the path calls.
    std::filesystem::remove_all(user);
    appInitPaths(appBaseDir(), user.string());
    const std::filesystem::path file = appWorldBrowserRequestFile();
    EXPECT_EQ(file, user / "Temp" / "worldbrowser.txt");
    // The mask keeps the nine permission bits, so a special bit such as setgid, which some file
    // systems pass on to new folders, does not matter. Group and others must have no access.
    EXPECT_EQ(std::filesystem::status(file.parent_path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    FWorldBrowserRequest request;
    EXPECT_EQ(ReadWorldBrowserRequest(EMode::Range, request), EWorldBrowserRead::Missing);
    // A blocking open of a FIFO for reading waits for a writer. There is none here, so a reader
    // that simply opened the file would hang the test.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_EQ(ReadWorldBrowserRequest(EMode::Range, request), EWorldBrowserRead::Refused);
    // The FIFO has to go first, as opening it for writing would wait for a reader.
    std::filesystem::remove(file);
    // One byte past the limit. The temporary stream closes at the end of the statement, so the
    // bytes are on file before the read.
    std::ofstream(file) << Repeat('x', FWorldBrowserLimits::MaxFileBytes + 1);
    EXPECT_EQ(ReadWorldBrowserRequest(EMode::Range, request), EWorldBrowserRead::Refused) << "past the size limit";
    std::ofstream(file, std::ios::trunc) << "W|world|world|0|0|0|0\n";
    EXPECT_EQ(ReadWorldBrowserRequest(EMode::Range, request), EWorldBrowserRead::Read);
    std::filesystem::remove_all(user);
}
