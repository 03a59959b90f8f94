/*
 * Starts the game binary for one second, once with sound and once with nosound, and judges each
 * run by its launch log and by the wave file of the audio output. The run with sound must report
 * its sound project and leave enough loud windows in the wave; the silent run must leave no wave
 * file.
 */
#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{

std::string ReadLog(const std::filesystem::path& aUser)
{
    std::ifstream log(aUser / "Logs" / "Launch.log");
    std::stringstream text;
    text << log.rdbuf();
    return text.str();
}

} // namespace

// The program plays the sign-in music through the sound device from start-up on.
TEST(SoundLaunch, TheProgramPlaysTheSignInMusicAndIsSilentWithNosound)
{
    AudioTest::TempFolder folder;
    const auto wave = AudioTest::UseWaveWriter();
    for (const bool nosound : {false, true})
    {
        SCOPED_TRACE(nosound);
        // Both runs share this path, so a wave left over from the first would fail the check that
        // the silent run writes none.
        std::filesystem::remove(wave);
        const auto user = folder.path() / (nosound ? "user-nosound" : "user");
        const std::string command = std::string(ARV_GAME_BINARY) + " NOWINDOW BASEDIR=" ARV_CONTENT_DIR " USERDIR=" +
                                    user.string() + " SECONDS=1" + (nosound ? " nosound" : "") + " 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string log = ReadLog(user);
        if (nosound)
        {
            EXPECT_NE(log.find("Sound is off"), std::string::npos) << log;
            EXPECT_FALSE(std::filesystem::exists(wave));
            continue;
        }
        EXPECT_NE(log.find("Sound projects: 1 of 1"), std::string::npos) << log;
        const std::vector<bool> windows = AudioTest::LoudWindows(wave, 50);
        int loud = 0;
        for (const bool window : windows)
            loud += window ? 1 : 0;
        EXPECT_GE(loud, 5) << "of " << windows.size() << " windows";
    }
}
