// ARVGame on a copy of the content: "run=BWExportCommandlet" with each kind
// of token (its exit value, the space it writes), and "EDITOR -BWEXPORT"
// with a world browser's range request (the chunks of the range written,
// the request gone, the editor closed by itself).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
    // A file that cannot be opened reads as an empty string, so an unwritten chunk shows up as a
    // mismatch against a golden file that has content.
    std::string readBytes(const fs::path& aFile)
    {
        std::ifstream stream(aFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), {});
    }

    fs::path copyContent(const fs::path& aRun)
    {
        // A failed run keeps its folder, and a later process may get the same pid; fs::copy
        // without an overwrite option fails on files that already exist.
        fs::remove_all(aRun);
        const fs::path content = aRun / "content";
        fs::create_directories(content);
        fs::copy(ARV_CONTENT_DIR, content, fs::copy_options::recursive);
        return content;
    }

    const fs::path Golden = fs::path(ARV_TEST_SOURCE_DIR) / "golden" / "ChunkedSample";
}

TEST(ExportCommandletEndToEnd, TheProgramsExitValueFollowsItsTokens)
{
    const fs::path run = fs::temp_directory_path() / ("arv_export_commandlet_" + std::to_string(::getpid()));
    const fs::path content = copyContent(run);
    const fs::path space = content / "Res" / "spaces" / "ChunkedSample";
    const struct
    {
        const char* mTokens;
        int mExit;
        // Exit value 0 does not imply a written space: the bare ChunkedSample and Rock_A both exit
        // with 0 and leave no chunk.
        bool mWritten;
    } cases[] = {
        {"", 1, false},
        {"ChunkedSample", 0, false},
        {"Meshes.Environment.Missing", 1, false},
        {"Meshes.Environment.Rock_A", 0, false},
        {"Maps/ChunkedSample/ChunkedSample.umap", 0, true},
    };
    // The map case must stay last: each pass clears the spaces first, and the checks after the
    // loop read the chunks it wrote.
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.mTokens);
        fs::remove_all(content / "Res" / "spaces");
        // The program's own switches come before run=: what follows it is
        // the commandlet's.
        const std::string command = std::string(ARV_GAME_BINARY) + " BASEDIR=" + content.string() +
                                    " USERDIR=" + (run / "user").string() + " nosound run=BWExportCommandlet " +
                                    testCase.mTokens + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // WEXITSTATUS means something only after a normal exit, hence ASSERT; it leaves the test
        // at once and the run folder stays.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), testCase.mExit);
        EXPECT_EQ(fs::exists(space / "00000000o.chunk"), testCase.mWritten);
    }
    // Res/models lies outside the folder cleared for each case, so the model outlasts the later
    // passes.
    EXPECT_TRUE(fs::exists(content / "Res" / "models" / "meshes" / "environment" / "rock_a.model"));
    for (const char* name : {"00000000o.cdata", "ffffffffo.cdata"})
        EXPECT_EQ(readBytes(space / name), readBytes(Golden / name)) << name;
    if (!HasFailure())
        fs::remove_all(run);
}

TEST(ExportCommandletEndToEnd, TheEditorsExportRunWritesItsRangeAndEnds)
{
    const fs::path run = fs::temp_directory_path() / ("arv_export_editor_" + std::to_string(::getpid()));
    const fs::path content = copyContent(run);
    const fs::path user = run / "user";
    // The stream below creates no folders. As a temporary it is closed at its semicolon, so the
    // request is on disk before the program starts.
    fs::create_directories(user / "Temp");
    // The browser's x runs along engine X: chunk maps (-1, y) are the
    // server's chunks z = -1.
    std::ofstream(user / "Temp" / "worldbrowser.txt") << "ChunkedSample|ChunkedSample|ChunkedSample|-1|-1|-1|0\n";
    const std::string command = std::string(ARV_GAME_BINARY) + " EDITOR -BWEXPORT BASEDIR=" + content.string() +
                                " USERDIR=" + user.string() + " UNATTENDED nosound >/dev/null 2>&1";
    // This waits for the editor to end, so an editor that stayed open would hang the test here.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(user / "Temp" / "worldbrowser.txt")) << "the run deleted its request";
    const fs::path space = content / "Res" / "spaces" / "ChunkedSample";
    // Names hold x then z as 16-bit hex, ffff being -1. Browser x stays -1 and y runs from -1 to
    // 0, which gives z = -1 with x = 0 and x = -1.
    for (const char* name : {"0000ffffo.cdata", "ffffffffo.cdata"})
        EXPECT_EQ(readBytes(space / name), readBytes(Golden / name)) << name;
    // The z = 0 neighbours lie outside the requested range, so they must not be written.
    EXPECT_FALSE(fs::exists(space / "00000000o.chunk"));
    EXPECT_FALSE(fs::exists(space / "ffff0000o.chunk"));
    if (!HasFailure())
        fs::remove_all(run);
}
