/*
 * Runs the Games Explorer check with fakes in place of the system: one records registration calls,
 * the other writes shell links as text files under a temporary folder. A command line goes in, and
 * the tests look at the returned code, the recorded calls, the files and the messages that an
 * observer catches. The code 1 lets the start go on and 0 ends the process. The switches of the
 * fakes decide which step fails, so each outcome can be matched with its message.
 */
#include "launch/ARVGameExplorer.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnMsgBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    std::vector<std::string> GMessages;
    // Installed as the message box observer, which is a plain function pointer, so the texts have
    // to go into a global list.
    void RecordMessage(const std::string& aText) { GMessages.push_back(aText); }

    struct FakeExplorer : IGameExplorer
    {
        // The return value says that the question could be answered, and the answer itself comes
        // back in aHasAccess. A denied user is therefore a successful call with false in it.
        bool VerifyAccess(const FString&, bool& aHasAccess) override
        {
            aHasAccess = mAccess;
            return true;
        }
        bool AddGame(const FString& aPath, const FString& aFolder, int aScope, const FString& aGuid) override
        {
            // The arguments are joined into one string, so a single comparison covers the number
            // of calls, their order and what was passed.
            mCalls.push_back("add " + appToUTF8(aPath) + " " + appToUTF8(aFolder) + " " + std::to_string(aScope) +
                             " " + appToUTF8(aGuid));
            return mSucceed;
        }
        bool RemoveGame(const FString& aGuid) override
        {
            mCalls.push_back("remove " + appToUTF8(aGuid));
            return mSucceed;
        }
        bool mAccess = true;
        bool mSucceed = true;
        std::vector<std::string> mCalls;
    };

    // Writes each link as a text file, so that the folders can be inspected.
    struct FakeShell : IGameExplorerShell
    {
        std::string LocalAppDataFolder() override { return mFolder; }
        // The file is written even when mLinks is false; just the result reports a failure. As
        // ofstream makes no folders, the caller must have created the folder before it saves the
        // link.
        bool SaveShellLink(const std::string& aFile, const FString& aTarget, const FString& aArguments,
                           const FString& aDescription) override
        {
            std::ofstream(aFile, std::ios::trunc) << appToUTF8(aTarget) << "|" << appToUTF8(aArguments) << "|"
                                                  << appToUTF8(aDescription);
            return mLinks;
        }
        std::string mFolder;
        bool mLinks = true;
    };

    std::string ReadFile(const fs::path& aPath)
    {
        std::ifstream in(aPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    const FString GGuid = L"0a1b2c3d-0000-4000-8000-00000000abcd";
    // The same id as GGuid but in braces, the form expected in the registration and as folder
    // name. The two constants have to be changed together.
    const std::string GBracedGuid = "{0a1b2c3d-0000-4000-8000-00000000abcd}";

    class GameExplorerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            mRoot = fs::temp_directory_path() / ("arv_ge_" + std::to_string(::getpid()));
            mShell.mFolder = (mRoot / "appdata").string();
            GMessages.clear();
            GMessageBoxObserver = &RecordMessage;
            // The denied-user text comes from the sample content's localisation.
            appInitPaths(ARV_CONTENT_DIR, (mRoot / "user").string());
            appInitConfig(L"");
        }
        void TearDown() override
        {
            GMessageBoxObserver = nullptr;
            fs::remove_all(mRoot);
        }
        // Without the explorer a null pointer is passed, which the check takes as a system that
        // has none. Program path, id and support address are the same for each run.
        int Run(const FString& aCommandLine, bool aWithExplorer = true)
        {
            return RunGameExplorerCheck(aCommandLine, L"/opt/arv/ARVGame", aWithExplorer ? &mExplorer : nullptr,
                                        mShell, {GGuid, L"https://example.com/arv"});
        }
        // Where the tasks are expected, spelled out here independently of the tested code.
        fs::path Tasks() const { return mRoot / "appdata/Microsoft/Windows/GameExplorer" / GBracedGuid; }

        fs::path mRoot;
        FakeExplorer mExplorer;
        FakeShell mShell;
    };
}

TEST_F(GameExplorerTest, OrdinaryStartGoesOnUnlessTheUserIsDenied)
{
    EXPECT_EQ(Run(L"ARVGame"), 1);
    EXPECT_EQ(Run(L"ARVGame", false), 1) << "no Games Explorer: everyone may play";
    EXPECT_TRUE(GMessages.empty());

    mExplorer.mAccess = false;
    EXPECT_EQ(Run(L"ARVGame"), 0);
    ASSERT_EQ(GMessages.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the text.
    EXPECT_EQ(GMessages[0].rfind("Parental controls", 0), 0u) << GMessages[0];
    // Neither an ordinary start nor a refused one registers or removes anything.
    EXPECT_TRUE(mExplorer.mCalls.empty());
}

TEST_F(GameExplorerTest, InstallationRegistersAndWritesTheTasks)
{
    // A task folder from an earlier installation is reused and overwritten.
    fs::create_directories(Tasks() / "PlayTasks/0");
    std::ofstream(Tasks() / "PlayTasks/0/Play.lnk") << "stale";

    // Both switches: installation wins and ends the process.
    EXPECT_EQ(Run(L"ARVGame -installge uninstallge"), 0);
    // The one recorded call shows that the uninstall switch was ignored. The second argument is
    // the folder of the program, derived from its path.
    EXPECT_EQ(mExplorer.mCalls, (std::vector<std::string>{"add /opt/arv/ARVGame /opt/arv 2 " + GBracedGuid}));
    EXPECT_EQ(GMessages, (std::vector<std::string>{"GameExplorer installation was successful, quitting now."}));
    // The empty middle field means that Play starts the program without arguments. The Uninstall
    // link starts the same program and passes it the uninstall switch.
    EXPECT_EQ(ReadFile(Tasks() / "PlayTasks/0/Play.lnk"), "/opt/arv/ARVGame||Play");
    EXPECT_EQ(ReadFile(Tasks() / "PlayTasks/1/Uninstall.lnk"), "/opt/arv/ARVGame|-uninstallge|Uninstall from Game Explorer");
    // The fake shell saves nothing but links, so the check writes this shortcut itself, with a
    // carriage return in each line end.
    EXPECT_EQ(ReadFile(Tasks() / "SupportTasks/0/ARV.url"), "[InternetShortcut]\r\nURL=https://example.com/arv\r\n");
}

TEST_F(GameExplorerTest, SwitchOutcomesAndTheirMessages)
{
    // Expected both when access is denied and when there is no explorer at all; an uninstallation
    // without explorer has a text of its own.
    const std::string noAccess = "GameExplorer installation failed because you don't have access (check parental "
                                 "control levels and that you are running XP). You should not need Admin access";
    // Each row turns off one condition, apart from the successful uninstallation. With a missing
    // shell link the registration itself succeeds and the whole must still be reported as a
    // failure.
    struct Case
    {
        const char* what;
        const wchar_t* commandLine;
        bool withExplorer, access, succeed, links;
        std::string message;
    } cases[] = {
        {"registration refused", L"installge", true, true, false, true, "GameExplorer installation was a failure, quitting now."},
        {"no shell link", L"installge", true, true, true, false, "GameExplorer installation was a failure, quitting now."},
        {"no access", L"installge", true, false, true, true, noAccess},
        {"no explorer", L"installge", false, true, true, true, noAccess},
        {"uninstalled", L"uninstallge", true, true, true, true, "GameExplorer uninstallation was successful, quitting now."},
        {"uninstall refused", L"uninstallge", true, true, false, true, "GameExplorer uninstallation was a failure, quitting now."},
        {"uninstall without explorer", L"uninstallge", false, true, true, true,
         "GameExplorer uninstallation failed because you are probably not running Vista."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GMessages.clear();
        // A fresh fake drops the calls and answers of the row before.
        mExplorer = FakeExplorer{};
        mExplorer.mAccess = c.access;
        mExplorer.mSucceed = c.succeed;
        mShell.mLinks = c.links;
        // A switch ends the process whatever came of it, so the code is 0 for success and failure
        // alike, and the message alone tells them apart.
        EXPECT_EQ(Run(c.commandLine, c.withExplorer), 0);
        EXPECT_EQ(GMessages, std::vector<std::string>{c.message});
    }
}

// Regression: the configured instance id became a folder name unchecked.
TEST_F(GameExplorerTest, AnInstanceIdThatIsNoGuidRegistersNothing)
{
    // Used as a folder name, this id would lead out of the Games Explorer folder.
    EXPECT_EQ(RunGameExplorerCheck(L"installge", L"/opt/arv/ARVGame", &mExplorer, mShell, {L"../../etc", L""}), 0);
    EXPECT_TRUE(mExplorer.mCalls.empty());
    EXPECT_EQ(GMessages, (std::vector<std::string>{"GameExplorer installation was a failure, quitting now."}));
    // SetUp names this folder without creating it, so its absence shows that the id is refused
    // before anything is written.
    EXPECT_FALSE(fs::exists(mRoot / "appdata"));
}
