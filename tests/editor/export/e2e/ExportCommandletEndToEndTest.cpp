// ARVGame's "run=BWExportCommandlet" on a copy of the content: the exit
// value of each kind of token, and the space it writes.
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
    std::string readBytes(const fs::path& aFile)
    {
        std::ifstream stream(aFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), {});
    }
}

TEST(ExportCommandletEndToEnd, TheProgramsExitValueFollowsItsTokens)
{
    const fs::path run = fs::temp_directory_path() / ("arv_export_commandlet_" + std::to_string(::getpid()));
    fs::remove_all(run);
    const fs::path content = run / "content";
    fs::create_directories(content);
    fs::copy(ARV_CONTENT_DIR, content, fs::copy_options::recursive);
    const fs::path space = content / "Res" / "spaces" / "ChunkedSample";
    const struct
    {
        const char* mTokens;
        int mExit;
        bool mWritten;
    } cases[] = {
        {"", 1, false},
        {"ChunkedSample", 0, false},
        {"Meshes.Environment.Rock_A", 1, false},
        {"Maps/ChunkedSample/ChunkedSample.umap", 0, true},
    };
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
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), testCase.mExit);
        EXPECT_EQ(fs::exists(space / "00000000o.chunk"), testCase.mWritten);
    }
    const fs::path golden = fs::path(ARV_TEST_SOURCE_DIR) / "golden" / "ChunkedSample";
    for (const char* name : {"00000000o.cdata", "ffffffffo.cdata"})
        EXPECT_EQ(readBytes(space / name), readBytes(golden / name)) << name;
    if (!HasFailure())
        fs::remove_all(run);
}
