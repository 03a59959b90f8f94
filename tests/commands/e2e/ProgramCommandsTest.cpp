// The program with its command files: a missing "SlashCommands.xml" is
// logged, a broken one named with its line, and the program goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

TEST(ProgramCommands, AMissingSlashCommandsFileIsLoggedAndTheProgramGoesOn)
{
    namespace fs = std::filesystem;
    // The process id keeps the directories of parallel runs apart.
    const fs::path root = fs::temp_directory_path() / ("arv_commands_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    // The test works on a copy, since it deletes one command file and overwrites another.
    fs::copy(ARV_CONTENT_DIR, root / "content", fs::copy_options::recursive);
    fs::remove(root / "content" / "XML" / "SlashCommands.xml");
    std::ofstream(root / "content" / "XML" / "InternalSlashCommands.xml") << "<CommandList><Command/>";
    const fs::path user = root / "user";
    const std::string command = std::string(ARV_GAME_BINARY) + " BASEDIR=" + (root / "content").string() +
                                " USERDIR=" + user.string() + " SECONDS=0.3 >/dev/null 2>&1";
    // Exit status 0 shows that neither file stopped the program.
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::ifstream log(user / "Logs" / "Launch.log");
    ASSERT_TRUE(log);
    std::stringstream text;
    text << log.rdbuf();
    const std::string contents = text.str();
    EXPECT_NE(contents.find("SlashCommands.xml not found"), std::string::npos) << contents;
    EXPECT_NE(contents.find("InternalSlashCommands.xml:1: XML error"), std::string::npos)
        << "a broken file is named with its line";
    EXPECT_NE(contents.find("Exit complete"), std::string::npos);
    fs::remove_all(root);
}

