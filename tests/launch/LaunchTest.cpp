/*
 * Checks the launch code in two ways: by calling the functions for the crash dump prefix and the
 * package lists directly, and by running the built programs as child processes. Each child gets
 * its own user folder under the temporary directory and is judged by its exit status and the
 * Launch.log it leaves there. The log therefore has to be read before the test removes the folder.
 * The commands rely on a POSIX shell and its wait status.
 */
#include "launch/ARVLaunch.h"

#include <gtest/gtest.h>

#include <regex>

#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <cctype>
#include <sstream>

namespace
{
    // A log that cannot be opened gives an empty string and no error, so a search for expected
    // text then fails in the calling test.
    std::string ReadLaunchLog(const std::filesystem::path& aUser)
    {
        std::ifstream log(aUser / "Logs" / "Launch.log");
        std::stringstream text;
        text << log.rdbuf();
        return text.str();
    }
}

TEST(Launch, CrashDumpPrefixNamesTimeMachineUserAndVersion)
{
    // Fills the global GCrashDumpPrefix, which is read on the next line.
    BuildCrashDumpPrefix();
    const std::string prefix = appToUTF8(GCrashDumpPrefix);
    const std::string version = appToUTF8(GVersionText);
    // With an empty version the suffix check below would look for nothing but a trailing
    // underscore.
    ASSERT_FALSE(version.empty());
    // The fixed start and the time stamp take 16 characters each; the machine, user and version
    // follow. Stopping here keeps the substr calls below within the string.
    ASSERT_GT(prefix.size(), 32u);
    EXPECT_EQ(prefix.substr(0, 16), "CrashDumps//ARV_");
    // dd.mm.yyyy_hh.mm
    const std::string stamp = prefix.substr(16, 16);
    // A '0' stands for any digit, and every other character has to match exactly.
    const std::string shape = "00.00.0000_00.00";
    ASSERT_EQ(stamp.size(), shape.size());
    for (std::size_t i = 0; i < shape.size(); ++i)
        EXPECT_TRUE(shape[i] == '0' ? std::isdigit(static_cast<unsigned char>(stamp[i])) != 0 : stamp[i] == shape[i])
            << stamp;
    // The extra one is for the underscore: a version of 3 characters is compared with the last 4
    // of the prefix.
    EXPECT_EQ(prefix.substr(prefix.size() - version.size() - 1), "_" + version);
    EXPECT_LT(prefix.size(), 256u);
}

TEST(Launch, PackageLists)
{
    std::vector<FString> native;
    ListGameNativePackages(native);
    EXPECT_EQ(native, (std::vector<FString>{L"ARVGame", L"GFxUI", L"GFxUIEditor"}));
    std::vector<FString> game;
    ListGameScriptPackages(game, false);
    EXPECT_EQ(game, (std::vector<FString>{L"ARVGame", L"GFxUI", L"GFxUIEditor"}));
    std::vector<FString> editor;
    // The editor flag puts ARVEditor straight after ARVGame and not at the end; the order is part
    // of the check.
    ListGameScriptPackages(editor, true);
    EXPECT_EQ(editor, (std::vector<FString>{L"ARVGame", L"ARVEditor", L"GFxUI", L"GFxUIEditor"}));
}

// The program itself: start-up hooks in order, a bounded run, a clean exit.
TEST(Launch, ProgramRunsHeadlessForAFixedTimeAndExitsCleanly)
{
    namespace fs = std::filesystem;
    const fs::path user = fs::temp_directory_path() / ("arv_launch_" + std::to_string(::getpid()));
    // SECONDS bounds the run, so the child ends by itself without any input.
    const std::string command = std::string(ARV_GAME_BINARY) + " BASEDIR=" ARV_CONTENT_DIR " USERDIR=" +
                                user.string() + " SECONDS=0.3 2>/dev/null";
    // Zero means both that the child ended normally and that its exit code was 0.
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::ifstream log(user / "Logs" / "Launch.log");
    ASSERT_TRUE(log) << "no Launch.log";
    std::stringstream text;
    text << log.rdbuf();
    const std::string contents = text.str();
    // Each search starts where the previous step was found, so the names have to appear in this
    // order, though other lines may lie between them.
    std::size_t at = 0;
    for (const char* step : {"ARVPreInit", "ARVPreEngineInit", "ARVPostEngineInit", "ARVEngineExit", "Exit complete"})
    {
        SCOPED_TRACE(step);
        const std::size_t found = contents.find(step, at);
        ASSERT_NE(found, std::string::npos) << contents;
        at = found;
    }
    // Every start-up step has its part: none says it waits for one, and the
    // appearance log is made before the engine's initialisation.
    EXPECT_EQ(contents.find(": waits for the "), std::string::npos) << contents;
    const std::size_t appearanceLog = contents.find("Appearance log " + (user / "Logs" / "Appearance.log").string());
    ASSERT_NE(appearanceLog, std::string::npos) << contents;
    EXPECT_LT(appearanceLog, contents.find("ARVPostEngineInit"));
    EXPECT_TRUE(fs::exists(user / "Logs" / "Appearance.log"));
    // Regression: the log's lines said nothing of when they were written.
    std::istringstream lines(contents);
    // The expression has to match the whole line: date, time to the millisecond, a word of
    // letters, a colon and a space. An empty line, or the second line of a message with a break in
    // it, would fail.
    const std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} [A-Za-z]+: .*)");
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(std::regex_match(line, stamped)) << line;
    fs::remove_all(user);
}

// The game's entry linked without the editor (ARVGameWithoutEditor).
TEST(Launch, ToolkitModeWithoutTheEditorFailsClearly)
{
    namespace fs = std::filesystem;
    const fs::path user = fs::temp_directory_path() / ("arv_toolkit_" + std::to_string(::getpid()));
    const std::string command = std::string(ARV_GAME_WITHOUT_EDITOR_BINARY) + " BASEDIR=" ARV_CONTENT_DIR " USERDIR=" +
                                user.string() + " WXWINDOWS 2>/dev/null";
    // This is a wait status and not the exit code, hence the macros below. They tell a deliberate
    // exit with 1 from a crash.
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(ReadLaunchLog(user).find("The editor is not part of this build; toolkit mode cannot start"),
              std::string::npos);
    fs::remove_all(user);
}

// Commandlets run by name on the editor's engine, without a window; the
// program's exit code is theirs.
TEST(Launch, CommandletsRunByNameAndSayWhenTheyHaveNoWork)
{
    namespace fs = std::filesystem;
    struct Case
    {
        const char* name;
        const char* logged;
    };
    for (const Case& c : {Case{"NoSuchTool", "No commandlet named NoSuchTool"}})
    {
        SCOPED_TRACE(c.name);
        // The name is the same in every round and again after the loop, so the folder has to be
        // removed each time or an old log could be read.
        const fs::path user = fs::temp_directory_path() / ("arv_commandlet_" + std::to_string(::getpid()));
        const std::string command = std::string(ARV_GAME_BINARY) + " run=" + c.name + " BASEDIR=" ARV_CONTENT_DIR
                                    " USERDIR=" + user.string() + " nosound 2>/dev/null";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string log = ReadLaunchLog(user);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // Even a commandlet that is not found goes through the ordinary shutdown to its end.
        EXPECT_NE(log.find("Exit complete"), std::string::npos);
        fs::remove_all(user);
    }
    // The world export has its work in this program: without a token it
    // still ends with 1, but not for want of work.
    const fs::path user = fs::temp_directory_path() / ("arv_commandlet_" + std::to_string(::getpid()));
    // Here run= comes last, while the loop passes it first; both positions have to work.
    const std::string command = std::string(ARV_GAME_BINARY) + " BASEDIR=" ARV_CONTENT_DIR " USERDIR=" +
                                user.string() + " nosound run=BWExport 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadLaunchLog(user).find("has no work in this program"), std::string::npos);
    fs::remove_all(user);
}
