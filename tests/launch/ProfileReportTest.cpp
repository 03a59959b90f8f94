/*
 * Runs the game binary as a child process, with and without the DRXPROFILE switch, and checks the
 * text it leaves in Logs/perf.txt. Both tests get that text from one helper, which builds the
 * command line, waits for the program to end and reads the file back. They then search it for
 * report headers and scope lines.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
    // Runs the program in a fresh user folder and returns its profile report.
    std::string runAndReadReport(const std::string& aSwitches, const std::string& aName)
    {
        // The process id and the caller's name keep the runs, and test processes running at the
        // same time, out of each other's folders.
        const fs::path user = fs::temp_directory_path() / ("arv_profile_" + aName + "_" + std::to_string(::getpid()));
        fs::remove_all(user);
        const std::string command = std::string(ARV_GAME_BINARY) + " BASEDIR=" ARV_CONTENT_DIR " USERDIR=" +
                                    user.string() + " " + aSwitches + " 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
        // A file that cannot be opened gives an empty text, so it is the callers' searches that
        // notice a missing report.
        std::ifstream file(user / "Logs" / "perf.txt");
        std::stringstream text;
        text << file.rdbuf();
        fs::remove_all(user);
        return text.str();
    }

    std::size_t count(const std::string& aText, const std::string& aPart)
    {
        std::size_t found = 0;
        // The search resumes one character behind the last match, so overlapping matches count as
        // well: "aa" is found twice in "aaa".
        for (std::size_t at = aText.find(aPart); at != std::string::npos; at = aText.find(aPart, at + 1))
            ++found;
        return found;
    }
}

TEST(ProfileReport, WithDrxProfileTheFrameScopesAreReportedEveryThousandFrames)
{
    // Benchmark frames are 1/30 s of game time and run unthrottled: 40
    // seconds are some 1200 frames, so reports at frames 0 and 1000.
    const std::string report = runAndReadReport("DRXPROFILE BENCHMARK ONETHREAD SECONDS=40", "on");
    EXPECT_EQ(report.rfind("\r\n---------------BEGIN OS INFO", 0), 0u) << "the system report comes first";
    EXPECT_NE(report.find("Has CPUID? YES"), std::string::npos);
    EXPECT_EQ(count(report, "\n\nBEGIN "), 2u) << report;
    // Only the last report has 1000 frames behind it; the one at frame 0 comes too early for the
    // count below.
    const std::string second = report.substr(report.rfind("\n\nBEGIN "));
    EXPECT_TRUE(std::regex_search(second, std::regex(R"(\n100\.00   100\.00       1000 +[0-9.]+      1 +[0-9.]+    FEngineLoop::Tick\(\)\n)")))
        << second;
    for (const char* scope : {"      ARVEventManager::GetInstance().BroadCastEvents()\n",
                              "      appUpdateTimaAndHandleMaxTickRate()\n", "      GEngine->Tick( GDeltaTime )\n",
                              "      PendingFrameFence.Wait\n", "      Messages\n"})
        EXPECT_NE(second.find(scope), std::string::npos) << scope << second;
}

TEST(ProfileReport, WithoutDrxProfileReportsCarryOnlyTheirHeaders)
{
    const std::string report = runAndReadReport("ONETHREAD SECONDS=0.2", "off");
    EXPECT_EQ(count(report, "\n\nBEGIN "), 1u) << report;
    EXPECT_NE(report.find("total_time= 0\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("FEngineLoop::Tick()"), std::string::npos) << report;
}
