// The scripted player's settings: the command line gives the names to type
// and choose, the environment the password (never the command line).
#include "tools/autoplay/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The command line's PASSWORD=not-this must not reach settings.password, which has to be "secret"
// from the environment. The later readings cover AUTOPLAY_MISSION as 0 and as 1, then a password
// that collides with the default wrong one, then no password at all.
TEST(AutoplaySettings, NamesFromTheCommandLineAndThePasswordFromTheEnvironment)
{
    ::setenv("ARV_AUTOPLAY_PASSWORD", "secret", 1);
    ScriptedPlayer::Settings settings;
    std::string error;
    ASSERT_TRUE(ScriptedPlayer::ReadSettings(
        L"AUTOPLAY_SERVER=https://127.0.0.1:1 AUTOPLAY_ACCOUNT=tester AUTOPLAY_WORLD=Local AUTOPLAY_CHARACTER=Nova "
        L"PASSWORD=not-this", settings, error))
        << error;
    EXPECT_EQ(settings.server, "https://127.0.0.1:1");
    EXPECT_EQ(settings.account, "tester");
    EXPECT_EQ(settings.world, "Local");
    EXPECT_EQ(settings.character, "Nova");
    EXPECT_EQ(settings.password, "secret");
    // A first attempt that is meant to fail needs a password unlike the real one.
    EXPECT_NE(settings.wrongPassword, settings.password);
    EXPECT_TRUE(settings.mission) << "the mission's steps play unless left out";
    ScriptedPlayer::Settings withoutMission;
    ASSERT_TRUE(ScriptedPlayer::ReadSettings(L"AUTOPLAY_SERVER=s AUTOPLAY_ACCOUNT=a AUTOPLAY_WORLD=b AUTOPLAY_CHARACTER=c "
                                             L"AUTOPLAY_MISSION=0", withoutMission, error));
    EXPECT_FALSE(withoutMission.mission);
    ScriptedPlayer::Settings withMission;
    ASSERT_TRUE(ScriptedPlayer::ReadSettings(L"AUTOPLAY_SERVER=s AUTOPLAY_ACCOUNT=a AUTOPLAY_WORLD=b AUTOPLAY_CHARACTER=c "
                                             L"AUTOPLAY_MISSION=1", withMission, error));
    EXPECT_TRUE(withMission.mission);

    // The wrong password of the first attempt never equals the right one.
    ::setenv("ARV_AUTOPLAY_PASSWORD", ScriptedPlayer::Settings().wrongPassword.c_str(), 1);
    // With the default wrong password set as the real one, ReadSettings has to pick another;
    // keeping the default would let the first attempt succeed.
    ScriptedPlayer::Settings same;
    ASSERT_TRUE(ScriptedPlayer::ReadSettings(L"AUTOPLAY_SERVER=s AUTOPLAY_ACCOUNT=a AUTOPLAY_WORLD=b AUTOPLAY_CHARACTER=c", same, error));
    EXPECT_NE(same.wrongPassword, same.password);

    ::unsetenv("ARV_AUTOPLAY_PASSWORD");
    ScriptedPlayer::Settings missing;
    EXPECT_FALSE(ScriptedPlayer::ReadSettings(L"AUTOPLAY_SERVER=s AUTOPLAY_ACCOUNT=tester AUTOPLAY_WORLD=Local AUTOPLAY_CHARACTER=Nova",
                                              missing, error));
    // The error has to name the variable, so that whoever starts the player knows what to set.
    EXPECT_NE(error.find("ARV_AUTOPLAY_PASSWORD"), std::string::npos) << error;
}

// AUTOPLAY_LINGER is held between 0 and five less than stepTimeout: 30 stays 30, -4 and text that
// is no number become 0, and 1e9 becomes the upper bound.
TEST(AutoplaySettings, TheLingerInTheWorldStaysInsideTheStepTimeOut)
{
    ::setenv("ARV_AUTOPLAY_PASSWORD", "secret", 1);
    // The upper bound is worked out from the default settings, so the expected value follows when
    // the default step time-out changes.
    const ScriptedPlayer::Settings defaults;
    const struct
    {
        const wchar_t* value;
        double linger;
    } cases[] = {{L"30", 30.0}, {L"0", 0.0}, {L"-4", 0.0}, {L"nonsense", 0.0}, {L"1e9", defaults.stepTimeout - 5.0}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(std::wstring(test.value));
        ScriptedPlayer::Settings settings;
        std::string error;
        ASSERT_TRUE(ScriptedPlayer::ReadSettings(
            std::wstring(L"AUTOPLAY_SERVER=s AUTOPLAY_ACCOUNT=a AUTOPLAY_WORLD=b AUTOPLAY_CHARACTER=c AUTOPLAY_LINGER=") +
                test.value,
            settings, error));
        EXPECT_DOUBLE_EQ(settings.linger, test.linger);
    }
    ::unsetenv("ARV_AUTOPLAY_PASSWORD");
}

// AUTOPLAY_COLLECTIONS is 2 when left out and is held between 0 and 10, so -3 gives 0 and 99999
// gives 10. AUTOPLAY_CHECK_REFERENCES turns the check on with 1, while yes leaves it off.
TEST(AutoplaySettings, TheStayForCollectionsIsBoundedAndTheReferenceCheckIsAsked)
{
    ::setenv("ARV_AUTOPLAY_PASSWORD", "secret", 1);
    const struct
    {
        // Appended straight after the character's name, so a text that is not empty starts with a
        // space; without it the option would run into the name.
        const wchar_t* arguments;
        int collections;
        bool check;
    } cases[] = {{L"", 2, false},
                 {L" AUTOPLAY_COLLECTIONS=0 AUTOPLAY_CHECK_REFERENCES=1", 0, true},
                 {L" AUTOPLAY_COLLECTIONS=-3 AUTOPLAY_CHECK_REFERENCES=yes", 0, false},
                 {L" AUTOPLAY_COLLECTIONS=99999", 10, false}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(std::wstring(test.arguments));
        ScriptedPlayer::Settings settings;
        std::string error;
        ASSERT_TRUE(ScriptedPlayer::ReadSettings(
            std::wstring(L"AUTOPLAY_SERVER=s AUTOPLAY_ACCOUNT=a AUTOPLAY_WORLD=b AUTOPLAY_CHARACTER=c") + test.arguments,
            settings, error));
        EXPECT_EQ(settings.collections, test.collections);
        EXPECT_EQ(settings.checkReferences, test.check);
    }
    ::unsetenv("ARV_AUTOPLAY_PASSWORD");
}
