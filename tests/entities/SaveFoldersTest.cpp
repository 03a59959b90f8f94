/*
 * Checks how the account, server and character names given to CharacterSaveFolders become nested
 * folders on disk, and which names it turns down. The user directory, GGameName and the recorded
 * names are shared by the whole process, so the fixture points them at a temporary root for each
 * test and puts the first two back afterwards. Names go in from the outside in: the account makes
 * its folder at once, the server is only noted, and the character name then makes the folder that
 * joins both. The last test reads the captured log instead of the disk.
 */
#include "entities/CharacterSaveFolders.h"

#include "common/DRXLog.h"
#include "common/DRXString.h"
#include "tests/common/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
    namespace fs = std::filesystem;

    class SaveFoldersTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Read before appInitPaths replaces both directories; TearDown has no other source for
            // the old values.
            mPreviousUserDir = appUserDir();
            mPreviousBaseDir = appBaseDir();
            mPreviousGameName = GGameName;
            // The running test's name is part of the path, so two tests of this fixture do not
            // share a root.
            mRoot = fs::temp_directory_path() /
                    ("arv-savefolders-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
            // Folders left by a run that was cut short would otherwise be counted by the test that
            // walks the root.
            fs::remove_all(mRoot);
            appInitPaths(mPreviousBaseDir, mRoot.string());
            GGameName = L"ARV";
            CharacterSaveFolders::Reset();
        }
        void TearDown() override
        {
            CharacterSaveFolders::Reset();
            GGameName = mPreviousGameName;
            appInitPaths(mPreviousBaseDir, mPreviousUserDir);
            fs::remove_all(mRoot);
        }

        // Spells out the expected path as text: with GGameName "ARV" it is the absolute root
        // followed by "/ARVGame/". The slash at the end lets the tests append an account name
        // directly.
        FString userFolder() const { return DRX::widen((fs::absolute(mRoot) / "ARVGame").generic_string() + "/"); }

        fs::path mRoot;
        std::string mPreviousUserDir;
        std::string mPreviousBaseDir;
        FString mPreviousGameName;
    };
}

TEST_F(SaveFoldersTest, LogOnWorldAndCharacterMakeNestedFolders)
{
    EXPECT_EQ(CharacterSaveFolders::GetUserSaveDir(), userFolder());
    EXPECT_EQ(GetCharacterSaveDir(), UnknownCharacterSaveDir);

    EXPECT_TRUE(CharacterSaveFolders::SetAccountName(L"A1"));
    EXPECT_EQ(GetUserAccountDir(), userFolder() + L"A1");
    EXPECT_TRUE(fs::is_directory(DRX::narrow(GetUserAccountDir())));

    CharacterSaveFolders::SetServerName(L"W1");
    EXPECT_EQ(GetCharacterSaveDir(), UnknownCharacterSaveDir) << "a new world waits for the next character";
    EXPECT_TRUE(CharacterSaveFolders::SetCharacterName(L"C1"));
    const FString first = userFolder() + L"A1/W1-C1";
    EXPECT_EQ(GetCharacterSaveDir(), first);
    EXPECT_TRUE(fs::is_directory(DRX::narrow(first)));

    CharacterSaveFolders::SetServerName(L"W2");
    // A server change alone leaves the current folder as it was. W2 takes effect at the next
    // SetCharacterName, even though that name is C1 again.
    EXPECT_EQ(GetCharacterSaveDir(), first);
    EXPECT_TRUE(CharacterSaveFolders::SetCharacterName(L"C1"));
    EXPECT_EQ(GetCharacterSaveDir(), userFolder() + L"A1/W2-C1");
    EXPECT_TRUE(fs::is_directory(DRX::narrow(first))) << "the first character folder stays beside the second";
    EXPECT_TRUE(fs::is_directory(DRX::narrow(GetCharacterSaveDir())));
    EXPECT_EQ(GetAccountName(), L"A1");
    EXPECT_EQ(GetCharacterName(), L"C1");
}

TEST_F(SaveFoldersTest, NamesThatWouldLeaveTheirFolderMakeNone)
{
    struct Case
    {
        const wchar_t* account;
        const wchar_t* server;
        const wchar_t* character;
        // The expected result of SetAccountName. The character name must be refused in every case,
        // whichever of the three names is the bad one.
        bool accountUsable;
    };
    const Case cases[] = {
        {L"..", L"W1", L"C1", false},       {L"a/b", L"W1", L"C1", false}, {L"", L"W1", L"C1", false},
        {L"A1", L"W1", L"..", true},        {L"A1", L"W1", L"../x", true}, {L"A1", L"W1", L"a/b", true},
        {L"A1", L"W1", L"a\\b", true},      {L"A1", L"W1", L"", true},     {L"A1", L"..", L"C1", true},
        {L"A1", L"", L"C1", true},          {L"A1", L"W1", L"C\n1", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(DRX::narrow(std::wstring(c.account) + L"|" + c.server + L"|" + c.character));
        // Each case starts without names, so an account accepted in one case cannot serve the
        // next.
        CharacterSaveFolders::Reset();
        EXPECT_EQ(CharacterSaveFolders::SetAccountName(c.account), c.accountUsable);
        CharacterSaveFolders::SetServerName(c.server);
        EXPECT_FALSE(CharacterSaveFolders::SetCharacterName(c.character));
        EXPECT_EQ(GetCharacterSaveDir(), UnknownCharacterSaveDir);
        EXPECT_EQ(GetCharacterName(), c.character) << "the name is still recorded for the crash report";
    }
    // Nothing was made outside the account folder.
    std::size_t entries = 0;
    // The accepted account A1 makes two entries, ARVGame and ARVGame/A1. A folder made for any
    // refused character or server name below the root would be a third.
    for (const auto& entry : fs::recursive_directory_iterator(mRoot))
    {
        ++entries;
        EXPECT_TRUE(entry.is_directory()) << entry.path();
    }
    EXPECT_LE(entries, 2u) << "only <user folder> and <user folder>/A1";
}

// Regression: a refused name reached the log raw, so a name with a line end
// could forge a log line of its own.
TEST_F(SaveFoldersTest, ARefusedNameIsLoggedEscaped)
{
    ScopedLogCapture capture(DRX::Log::common(), log4cxx::Level::getWarn());
    CharacterSaveFolders::Reset();
    EXPECT_FALSE(CharacterSaveFolders::SetAccountName(L"a/b\nWarning: forged"));
    bool found = false;
    for (const CapturedLogEvent& event : capture.appender().events())
    {
        EXPECT_EQ(event.message.find('\n'), std::string::npos) << event.message;
        // The line end must appear as the four characters \x0A. The flag gathers over all events,
        // since the refusal need not be the only message captured.
        found = found || event.message.find("a/b\\x0AWarning: forged") != std::string::npos;
    }
    EXPECT_TRUE(found);
}
