// The editor end to end, as the README's editor command runs it without a
// display: arv-autoedit's scripted designer edits a fresh copy of the
// chunked sample world through the window's input against arv-contentservice
// (a spawn point placed and saved, the thumbnails built, the world exported),
// then opens the saved world again; the test checks what the session wrote
// and that content/ stayed as committed.
#include "tests/tools/autoplay/ScreenshotComparison.h"
#include "tests/tools/contentservice/ContentServiceProcess.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    const char* const Chunks[] = {"ChunkedSample-00000000", "ChunkedSample-ffff0000", "ChunkedSample-0000ffff",
                                  "ChunkedSample-ffffffff"};

    std::string ReadFile(const fs::path& aFile)
    {
        std::ifstream in(aFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Every file below aRoot with its size and a hash of its bytes.
    std::map<std::string, std::pair<std::uintmax_t, std::size_t>> Listing(const fs::path& aRoot)
    {
        std::map<std::string, std::pair<std::uintmax_t, std::size_t>> listing;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(aRoot))
            if (entry.is_regular_file())
                listing[fs::relative(entry.path(), aRoot).string()] = {entry.file_size(),
                                                                        std::hash<std::string>()(ReadFile(entry.path()))};
        return listing;
    }

    std::map<std::string, std::string> ReadNotes(const fs::path& aFile)
    {
        std::map<std::string, std::string> notes;
        std::ifstream in(aFile);
        for (std::string line; std::getline(in, line);)
            if (const std::size_t at = line.find('='); at != std::string::npos)
                notes[line.substr(0, at)] = line.substr(at + 1);
        return notes;
    }

    // One arv-autoedit session; its exit value (-1 when it did not end normally).
    int RunSession(const fs::path& aContent, const fs::path& aUser, const std::string& aPhase)
    {
        const std::string command = std::string("LIBGL_ALWAYS_SOFTWARE=1 ") + ARV_AUTOEDIT_PROGRAM +
                                    " EDITOR Maps/ChunkedSample/ChunkedSample BASEDIR=" + aContent.string() +
                                    " USERDIR=" + aUser.string() +
                                    " ENGINEINI=EditorRunEngine.ini UNATTENDED nosound AUTOEDIT_PHASE=" + aPhase + " >" +
                                    (aUser / (aPhase + ".log")).string() + " 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
}

TEST(AutoeditEndToEnd, TheScriptedSessionEditsSavesExportsAndFindsItAllAgain)
{
    const auto contentBefore = Listing(ARV_CONTENT_DIR);
    const fs::path run = fs::temp_directory_path() / ("arv_autoedit_" + std::to_string(::getpid()));
    fs::remove_all(run);
    const fs::path content = run / "Content";
    const fs::path user = run / "user";
    fs::create_directories(user / "Config");
    fs::copy(ARV_CONTENT_DIR, content, fs::copy_options::recursive);

    ContentServiceProcess service;
    ASSERT_TRUE(service.start(ARV_CONTENTSERVICE_PROGRAM, std::string(ARV_CONTENT_DIR) + "/ContentService",
                              (run / "service").string()));
    std::ofstream(user / "Config" / "EditorRunEngine.ini")
        << "[ContentService]\nPort=" << service.port()
        << "\nConnectTimeoutSeconds=5\nSendTimeoutSeconds=10\nReceiveTimeoutSeconds=30\n";

    ASSERT_EQ(RunSession(content, user, "edit"), 0) << ReadFile(user / "edit.log");
    const std::string spawnPoint = ReadNotes(user / "Autoedit.txt")["spawn-point"];
    ASSERT_FALSE(spawnPoint.empty());
    // The new spawn point is the service's, under the id the editor showed.
    EXPECT_NE(ReadFile(run / "service" / "ChunkedSample.SpawnPoints.xml").find("id=\"" + spawnPoint + "\""),
              std::string::npos);
    const fs::path world = content / "Maps" / "ChunkedSample";
    for (const char* chunk : Chunks)
    {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(ReadFile(world / (std::string(chunk) + ".umap")).find("ARVSpec"), std::string::npos)
            << "a spec actor of the service in a saved map";
        EXPECT_TRUE(fs::exists(world / (std::string(chunk) + "_Layer0.png"))) << "the minimap picture";
        EXPECT_TRUE(fs::exists(world / (std::string(chunk) + "_th.bmp"))) << "the thumbnail";
    }
    // The export of the session's world: its terrain and navigation data as
    // the world export's golden files of the sample (the session changes no
    // terrain), a chunk file for each chunk.
    const fs::path space = content / "Res" / "spaces" / "ChunkedSample";
    for (const char* name : {"00000000o", "ffff0000o", "0000ffffo", "ffffffffo"})
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::exists(space / (std::string(name) + ".chunk")));
        EXPECT_EQ(ReadFile(space / (std::string(name) + ".cdata")),
                  ReadFile(fs::path(ARV_EXPORT_GOLDEN_DIR) / (std::string(name) + ".cdata")));
    }

    ASSERT_EQ(RunSession(content, user, "check"), 0) << ReadFile(user / "check.log");

    for (const char* shot :
         {"autoedit_edit_1_world_opened", "autoedit_edit_2_spawn_point_placed", "autoedit_edit_5_world_exported"})
    {
        SCOPED_TRACE(shot);
        const fs::path file = user / "Screenshots" / (std::string(shot) + ".png");
        const ScreenshotDifference difference =
            CompareScreenshot(file, fs::path(ARV_TEST_SOURCE_DIR) / "reference" / (std::string(shot) + ".png"));
        EXPECT_TRUE(difference.compared) << difference.why;
        EXPECT_LE(difference.differingShare, ScreenshotDifferingShare) << file.string();
    }
    EXPECT_EQ(Listing(ARV_CONTENT_DIR), contentBefore) << "content/ is as committed";
    if (!HasFailure())
        fs::remove_all(run);
}
