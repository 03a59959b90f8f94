// ARVGame in toolkit mode under Xvfb: "WXWINDOWS" runs the launch
// application alone, whose loop ticks the game until it asks to end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

TEST(Launch, WxWindowsRunsTheGameInTheToolkitLoop)
{
    namespace fs = std::filesystem;
    // The process id in the folder name keeps runs that overlap apart, so the Launch.log read
    // below was written for this run.
    const fs::path user = fs::temp_directory_path() / ("arv_wxwindows_" + std::to_string(::getpid()));
    const std::string command = std::string(ARV_GAME_BINARY) + " BASEDIR=" ARV_CONTENT_DIR " USERDIR=" +
                                user.string() + " WXWINDOWS NOWINDOW nosound SECONDS=1 2>/dev/null";
    const int status = std::system(command.c_str());
    // std::system gives a wait status, not an exit code; WEXITSTATUS means something only when
    // WIFEXITED holds.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream log(user / "Logs" / "Launch.log");
    std::stringstream text;
    text << log.rdbuf();
    const std::string contents = text.str();
    std::size_t at = 0;
    // Each search starts where the last step was found, so the log has to hold these lines in this
    // order, not merely somewhere.
    for (const char* step : {"Toolkit loop: the launch application", "ARVPostEngineInit", "Engine initialized",
                             "ARVEngineExit", "Exit complete"})
    {
        SCOPED_TRACE(step);
        const std::size_t found = contents.find(step, at);
        // This has to stop the test: npos would become the start of the next search.
        ASSERT_NE(found, std::string::npos) << contents;
        at = found;
    }
    EXPECT_EQ(contents.find("Opened"), std::string::npos) << "no editor and no map of its own";
    fs::remove_all(user);
}
