// The game program against the local server, each in its own process, the
// way the README's run command starts them: the scripted player signs in
// through the web login, selects the world, creates and plays a character,
// travels to its map, sees the beings there, targets and cycles, logs off and
// disconnects; and in a second run the server dies in the middle of the
// session.
#include "AutoplayProcess.h"
#include "tests/tools/localserver/LocalServerProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <signal.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    // content/LocalServer/accounts.xml keeps this password's digest for "tester".
    const char* const TesterPassword = "arv-tester";

    class AutoplayEndToEnd : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            mUserDir = std::filesystem::temp_directory_path() /
                       ("arv-autoplay-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
            std::filesystem::remove_all(mUserDir);
            if (!worldWith().empty())
            {
                // The sample world with the test's additions to its character screens.
                std::ifstream in(std::string(ARV_CONTENT_DIR) + "/LocalServer/world.xml");
                std::ostringstream text;
                text << in.rdbuf();
                std::string world = text.str();
                const std::size_t end = world.find("</Characters>");
                ASSERT_NE(end, std::string::npos);
                world.insert(end, worldWith());
                std::filesystem::create_directories(mUserDir);
                std::ofstream(mUserDir / "world.xml") << world;
                mServer.emplace(std::vector<std::string>{"--world", (mUserDir / "world.xml").string()});
            }
            else
                mServer.emplace(std::vector<std::string>{});
            ASSERT_TRUE(mServer->started());
        }
        // XML added to the sample world's Characters; empty: the sample world.
        virtual std::string worldWith() const { return {}; }
        void TearDown() override
        {
            mClient.reset();
            mServer.reset();
            std::filesystem::remove_all(mUserDir);
        }

        void startClient()
        {
            mClient.emplace(
                std::vector<std::string>{"BASEDIR=" + std::string(ARV_CONTENT_DIR), "USERDIR=" + mUserDir.string(),
                                         "AUTOPLAY_LOGIN=" + mServer->webLoginUrl(), "AUTOPLAY_ACCOUNT=tester",
                                         "AUTOPLAY_WORLD=Local", "AUTOPLAY_CREATE=Nova", "SECONDS=120"},
                std::vector<std::string>{std::string("ARV_AUTOPLAY_PASSWORD=") + TesterPassword,
                                         "ARV_AUTOPLAY_CACERT=" + mServer->caCertPath()});
            ASSERT_TRUE(mClient->started());
        }

        // Every line of aSteps appears in the client's output, in this order.
        void expectInOrder(const std::vector<std::string>& aSteps) const
        {
            const std::string& output = mClient->output();
            std::size_t at = 0;
            for (const std::string& step : aSteps)
            {
                const std::size_t found = output.find(step, at);
                ASSERT_NE(found, std::string::npos) << "missing, or out of order: \"" << step << "\"\n" << output;
                at = found + step.size();
            }
        }

        // The files the client saved in its user folder, with their contents;
        // the logs, which grow while it runs, are left out.
        std::map<std::string, std::string> savedFiles() const
        {
            std::map<std::string, std::string> files;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(mUserDir))
            {
                const std::string relative = std::filesystem::relative(entry.path(), mUserDir).string();
                if (!entry.is_regular_file() || relative.rfind("Logs", 0) == 0)
                    continue;
                std::ifstream in(entry.path(), std::ios::binary);
                std::ostringstream text;
                text << in.rdbuf();
                files[relative] = text.str();
            }
            return files;
        }

        std::filesystem::path mUserDir;
        std::optional<LocalServerProcess> mServer;
        std::optional<AutoplayProcess> mClient;
    };
}

TEST_F(AutoplayEndToEnd, PlaysTheSampleSessionAndExitsCleanly)
{
    ASSERT_NO_FATAL_FAILURE(startClient());
    EXPECT_EQ(mClient->waitForExit(150), 0) << mClient->output();
    expectInOrder({"Autoplay: Signing in to https://127.0.0.1:", "Autoplay: Signed in; 1 world(s)",
                   "Autoplay: World \"Local\", fullness 1", "Autoplay: Selecting world Local",
                   "Autoplay: World selected: Local", "Autoplay: Account entity 1000 bound",
                   "Autoplay: Character 7: Ava, level 5", "Autoplay: Creating Nova",
                   "Autoplay: Character 8: Nova, level 1", "Autoplay: Playing Nova",
                   "Autoplay: Entered the world as entity 1001", "Log: Loading map Maps/Sample",
                   "Autoplay: Sees 3 beings (3 entities with pawns, the player's too); targeting entity 2001",
                   "Autoplay: Target: entity 2001 Training Drone", "Autoplay: Cycling to the next target",
                   "Autoplay: Target: entity 2003 Drone Overseer", "Autoplay: Logging off",
                   "Log: Loading map Maps/Entry", "Autoplay: Account entity 1000 bound",
                   "Autoplay: Character 8: Nova, level 1", "Autoplay: Back at the character screens; disconnecting",
                   "Autoplay: Disconnected from the server",
                   "Autoplay: Session over: logged off and disconnected (exit code 0)", "Exit: Exit complete"});
    EXPECT_EQ(mClient->output().find(TesterPassword), std::string::npos) << "the password in the client's log";
    EXPECT_EQ(mServer->stop(), 0);
}

namespace
{
    class AutoplayFailedLoad : public AutoplayEndToEnd
    {
    protected:
        std::string worldWith() const override { return "<PlayFailsAlways/>"; }
    };
}

// Regression: a failed character load left the program at the character
// screens with nothing done, since only the scripted player's host existed.
TEST_F(AutoplayFailedLoad, AFailedCharacterLoadReturnsToTheSignInAndSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(startClient());
    EXPECT_EQ(mClient->waitForExit(90), 3) << mClient->output();
    expectInOrder({"Autoplay: Playing Nova", "the server could not load the character; leaving the account for the sign-in",
                   "DevKismet: Console event \"gotoLogin\" requested", "Autoplay: Disconnected from the server",
                   "Autoplay: Session over: the connection was lost; back at the start-up screens (exit code 3)",
                   "DevUI: User interface state 1 requested", "Exit: Exit complete"});
    EXPECT_EQ(mClient->output().find("Entered the world"), std::string::npos);
    EXPECT_EQ(mServer->stop(), 0);
}

TEST_F(AutoplayEndToEnd, AServerThatDiesMidSessionLeavesTheClientAtTheStartWithItsFilesIntact)
{
    // The user's own engine settings: a silent server counts as gone after
    // 5 s instead of 30. The file must come through the session unchanged.
    std::filesystem::create_directories(mUserDir / "Config");
    std::ofstream(mUserDir / "Config" / "ARVEngine.ini") << "[Engine.Engine]\nNetInactivityTimeout=5\n";
    ASSERT_NO_FATAL_FAILURE(startClient());
    ASSERT_TRUE(mClient->waitFor("Autoplay: Entered the world as entity", 60)) << mClient->output();
    const std::map<std::string, std::string> before = savedFiles();
    ASSERT_TRUE(before.count("Config/ARVEngine.ini"));
    ASSERT_EQ(::kill(mServer->pid(), SIGKILL), 0);

    EXPECT_EQ(mClient->waitForExit(90), 3) << mClient->output();
    expectInOrder({"Autoplay: Entered the world as entity", "REASON_INACTIVITY",
                   "Autoplay: Disconnected from the server (the client closed the connection)",
                   "Autoplay: Session over: the connection was lost; back at the start-up screens (exit code 3)",
                   "DevUI: User interface state 1 requested", "Log: Loading map Maps/Entry", "Exit: Exit complete"});
    const std::map<std::string, std::string> after = savedFiles();
    for (const auto& [name, contents] : before)
    {
        const auto found = after.find(name);
        ASSERT_NE(found, after.end()) << name << " was lost";
        EXPECT_EQ(found->second, contents) << name << " changed";
    }
}
