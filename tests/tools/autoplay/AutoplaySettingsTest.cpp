// The scripted player's settings: the command line gives the places and
// names, the environment the password (never the command line).
#include "tools/autoplay/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(AutoplaySettings, PlacesFromTheCommandLineAndThePasswordFromTheEnvironment)
{
    ::setenv("ARV_AUTOPLAY_PASSWORD", "secret", 1);
    ::unsetenv("ARV_AUTOPLAY_CACERT");
    ScriptedPlayer::Settings settings;
    std::string error;
    ASSERT_TRUE(ScriptedPlayer::ReadSettings(
        L"AUTOPLAY_LOGIN=https://127.0.0.1:1 AUTOPLAY_ACCOUNT=tester AUTOPLAY_WORLD=Local PASSWORD=not-this", settings,
        error))
        << error;
    EXPECT_EQ(settings.loginUrl, L"https://127.0.0.1:1");
    EXPECT_EQ(settings.account, L"tester");
    EXPECT_EQ(settings.world, L"Local");
    EXPECT_EQ(settings.password, L"secret");
    EXPECT_TRUE(settings.createName.empty());
    EXPECT_TRUE(settings.caCertPath.empty());

    ScriptedPlayer::Settings missing;
    EXPECT_FALSE(ScriptedPlayer::ReadSettings(L"AUTOPLAY_LOGIN=https://127.0.0.1:1", missing, error));
    EXPECT_NE(error.find("AUTOPLAY_ACCOUNT"), std::string::npos) << error;
    ::unsetenv("ARV_AUTOPLAY_PASSWORD");
}
