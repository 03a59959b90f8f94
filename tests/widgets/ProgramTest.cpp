// The game program binds the widget library when it starts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

TEST(Program, BindsTheWidgetLibraryAtStartUp)
{
    namespace fs = std::filesystem;
    // The process id gives each running test process a user folder of its own.
    const fs::path user = fs::temp_directory_path() / ("arv_widgets_" + std::to_string(::getpid()));
    const std::string command = std::string(ARV_GAME_BINARY) + " BASEDIR=" ARV_CONTENT_DIR " USERDIR=" +
                                user.string() + " SECONDS=0.2 2>/dev/null";
    // Anything but a zero exit status, a crash included, ends the test here, before the log is
    // looked for.
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::ifstream log(user / "Logs" / "Launch.log");
    ASSERT_TRUE(log) << "no Launch.log";
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("Widget library: ARVWidgets/RichTextEditbox and ARVWidgets/RichTextItemEntry"),
              std::string::npos)
        << text.str();
    // Still reached when the EXPECT above fails, since only a failed ASSERT returns early.
    fs::remove_all(user);
}
