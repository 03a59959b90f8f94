/*
 * Drives the log-on logic through its public calls and through network events, and checks what it
 * asks of its host, which events it sends and what global state it leaves behind. The fixture
 * joins a recording host, the object under test and four event recorders. Replies are queued on
 * the global event manager and take effect when a broadcast round runs. The bound entity, an
 * account, another entity or none, decides what leaving means. The account name, save folders and
 * crash names are shared by the process and not owned by the fixture.
 */
#include "EventRecorder.h"

#include "entities/BaseAppearanceJob.h"
#include "entities/CharacterSaveFolders.h"
#include "entities/GameAccount.h"
#include "entities/localplayer/PlayerLogin.h"
#include "entities/localplayer/PlayerLoginHost.h"

#include "common/DRXCrashNames.h"
#include "common/DRXPropertyList.h"
#include "common/DRXString.h"
#include "events/ARVEventManager.h"
#include "events/ConnectionEvents.h"
#include "events/UILoginEvents.h"
#include "net/events/NetworkEvents.h"
#include "tests/TestTempPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
    using EntityTest::EventRecorder;

    // A player entity, as far as the log-on cares: anything but an account.
    class OtherEntity final : public GameEntityBase
    {
    public:
        bool isReadyForAppearance() const override { return false; }
        DRX::RefCountedObj<BaseAppearanceJob> createAppearanceJob(AppearanceBackend&) override { return {}; }
    };

    // Writes the actions asked of it into one journal, in call order, so that a test can compare
    // order and arguments together. A test sets mBound to choose what the log-on logic sees as
    // bound.
    class RecordingHost final : public PlayerLoginHost
    {
    public:
        GameEntityBase* getBoundEntity() const override { return mBound; }
        void startLogOn(const FString& aUrl, const FString& aAccount, const FString& aPassword) override
        {
            mJournal.push_back("logon " + DRX::narrow(aUrl + L" " + aAccount + L" " + aPassword));
        }
        void selectServer(const FString& aServerName) override { mJournal.push_back("select " + DRX::narrow(aServerName)); }
        void changeUIState(UIState aState) override
        {
            mJournal.push_back("ui " + std::to_string(static_cast<int>(aState)));
        }
        void fireConsoleEvent(std::string_view aName) override { mJournal.push_back("console " + std::string(aName)); }
        void returnToEntryMap() override { mJournal.push_back("entry map"); }
        void returnToCharacterScreens() override { mJournal.push_back("character screens"); }

        GameEntityBase* mBound = nullptr;
        std::vector<std::string> mJournal;
    };

    char DisconnectFlagOf(const Event_NetOut_LogOff& aEvent)
    {
        // The value -1 survives when the event has no such property, so a missing flag cannot pass
        // for 0 or 1.
        char flag = -1;
        aEvent.getProperty("Disconnect", flag);
        return flag;
    }

    class PlayerLoginTest : public ::testing::Test
    {
    protected:
        // The event queue and the save folders outlive a test. The queue is drained while the
        // recorders and the login object still exist, and the server name is reset so that the
        // next test starts without one.
        void TearDown() override
        {
            Deliver();
            CharacterSaveFolders::Reset();
        }

        static void Deliver() { ARVEventManager::GetInstance().BroadCastEvents(); }

        // Two rounds are needed because an event that a handler queues during a broadcast waits
        // for the next one. With a single round the UI recorders would miss the outcome.
        template <class E>
        static void Send(E* aEvent)
        {
            aEvent->emit(ARVEventManager::GetInstance(), true);
            Deliver(); // the handlers
            Deliver(); // what they queued
        }

        // An empty argument still yields a reply with an empty ShardList, which differs from a
        // bare reply that lacks the property. The caller gets a new event and passes it to Send.
        static Event_NetIn_AccountLoginSuccess* LoginReply(const std::vector<std::string>& aWorlds)
        {
            DRX::TypedPropertyList shards;
            for (const std::string& name : aWorlds)
            {
                DRX::TypedPropertyTree world;
                world.setProperty("Name", DRX::String(name.c_str()));
                world.setProperty("Fullness", std::int32_t(3));
                shards.addProperty(world);
            }
            auto* reply = new Event_NetIn_AccountLoginSuccess;
            reply->setProperty("ShardList", shards);
            return reply;
        }

        // Gives "" for a world without a name, which is how a test recognises the result of an
        // index out of range.
        static std::string NameOf(const DRX::TypedPropertyTree& aWorld)
        {
            DRX::String name;
            aWorld.getProperty("Name", name);
            return std::string(name.c_str());
        }

        RecordingHost mHost;
        // The login object works on mHost by reference, so the host has to be declared first: it
        // is then built earlier and destroyed later.
        PlayerLogin mLogin{mHost};
        EventRecorder<Event_UI_LoginSuccess, int> mSuccesses{[](const auto&) { return 0; }};
        // Text and number are joined as "text#number", so a failure that carries neither property
        // shows up as "#0".
        EventRecorder<Event_UI_LoginFailed, std::string> mFailures{
            [](const Event_UI_LoginFailed& aEvent) { return aEvent.mErrorText + "#" + std::to_string(aEvent.mErrorNumber); }};
        EventRecorder<Event_NetOut_LogOff, char> mLogOffs{DisconnectFlagOf};
        EventRecorder<Event_NetOut_Disconnect, int> mAccountLogOffs{[](const auto&) { return 0; }};
    };
}

TEST_F(PlayerLoginTest, LogOnWorldListAndSelectionReachTheSaveFolders)
{
    // The log-on creates a folder for the account, so the user directory points to a temporary
    // path during the test. The previous path is copied first and put back before the folder is
    // removed.
    const auto root = ArvTest::TempPath("arv-playerlogin");
    const std::string previousUserDir = appUserDir();
    appInitPaths(appBaseDir(), root.string());

    mLogin.accountLogin(L"https://login", L"A1", L"secret");
    EXPECT_EQ(mHost.mJournal, std::vector<std::string>{"logon https://login A1 secret"});
    Send(LoginReply({"W1", "W2"}));
    EXPECT_EQ(mSuccesses.mRecords.size(), 1u);
    ASSERT_EQ(mLogin.getWorldCount(), 2u);
    EXPECT_EQ(NameOf(mLogin.getWorldInfo(1)), "W2");
    // The reply carries worlds but no account, so the name must come from the earlier accountLogin
    // call.
    EXPECT_EQ(GetAccountName(), L"A1");
    EXPECT_TRUE(std::filesystem::is_directory(DRX::narrow(GetUserAccountDir())));

    // Past the end, and a negative script index passed as unsigned.
    for (std::uint32_t index : {2u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(NameOf(mLogin.getWorldInfo(index)), "");
    }

    EventRecorder<Event_UI_ServerSelectionMade, std::wstring> selections{
        [](const Event_UI_ServerSelectionMade& aEvent) { return aEvent.mServerText; }};
    // The request goes straight to the host, while the name is only remembered. The success event
    // sent below carries no name, so W2 in the selection event and in the save folders is the
    // remembered one.
    mLogin.selectServer(L"W2");
    EXPECT_EQ(mHost.mJournal.back(), "select W2");
    EXPECT_EQ(CharacterSaveFolders::GetServerName(), L"") << "the world counts once the server accepted it";
    Send(new Event_NetIn_ServerSelectSuccess);
    EXPECT_EQ(selections.mRecords, std::vector<std::wstring>{L"W2"});
    EXPECT_EQ(CharacterSaveFolders::GetServerName(), L"W2");

    appInitPaths(appBaseDir(), previousUserDir);
    std::filesystem::remove_all(root);
}

TEST_F(PlayerLoginTest, ReplyWithoutWorldsAndFailuresEmptyTheList)
{
    Send(LoginReply({"W1"}));
    // A reply without any ShardList still counts as a successful log-on, but it must not leave W1
    // from the previous reply in the list.
    Send(new Event_NetIn_AccountLoginSuccess);
    EXPECT_EQ(mLogin.getWorldCount(), 0u);
    EXPECT_EQ(mSuccesses.mRecords.size(), 2u);

    // Fills the list again, so that the failure has something to clear.
    Send(LoginReply({"W1"}));
    auto* failure = new Event_NetIn_LoginFailure;
    failure->setProperty("ErrorStr", DRX::String("LoginMessage_BadPassword"));
    failure->setProperty("ErrorNum", std::int32_t(3));
    Send(failure);
    Send(new Event_NetIn_LoginFailure);
    EXPECT_EQ(mLogin.getWorldCount(), 0u);
    EXPECT_EQ(mFailures.mRecords, (std::vector<std::string>{"LoginMessage_BadPassword#3", "#0"}));
}

TEST_F(PlayerLoginTest, LeavingDependsOnWhatIsBound)
{
    GameAccount account;
    OtherEntity player;

    // Account screens: the account logs off and the log-on screen returns;
    // logOff does nothing at all.
    mHost.mBound = &account;
    mLogin.logOff();
    mLogin.disconnect();
    // One round is enough, because these calls queue their events directly and not from inside a
    // handler.
    Deliver();
    EXPECT_EQ(mAccountLogOffs.mRecords.size(), 1u);
    EXPECT_TRUE(mLogOffs.mRecords.empty());
    EXPECT_EQ(mHost.mJournal, std::vector<std::string>{"console gotoLogin"});

    // In game: logOff goes back to the character screens, disconnect leaves.
    mHost.mJournal.clear();
    mHost.mBound = &player;
    mLogin.logOff();
    mLogin.disconnect();
    // Nothing bound: still a character log-off, which finds no one to address.
    mHost.mBound = nullptr;
    mLogin.disconnect();
    Deliver();
    // The flags are 0 for logOff and 1 for each of the two disconnect calls. The account log-off
    // count stays at 1, left from the first part, since no account is bound any more.
    EXPECT_EQ(mLogOffs.mRecords, (std::vector<char>{0, 1, 1}));
    EXPECT_EQ(mAccountLogOffs.mRecords.size(), 1u);
    EXPECT_EQ(mHost.mJournal, (std::vector<std::string>{"ui 1", "character screens", "entry map", "entry map"}));
}

// Regression: a crash report named nobody, since log-on and play never
// told the crash state who was playing.
TEST_F(PlayerLoginTest, TheCrashNamesFollowTheLogOnAndGoAtLogOffAndDisconnect)
{
    GameAccount account;
    OtherEntity player;
    mLogin.accountLogin(L"https://login", L"A1", L"secret");
    EXPECT_EQ(CurrentAccountName(), L"A1");
    SetCurrentCharacterName(L"Ann"); // as playing a character does
    mHost.mBound = &player;
    mLogin.logOff();
    // Leaving the game clears the character name alone. The account name goes when disconnect is
    // called with the account bound, so the two calls below have to run in this order.
    EXPECT_EQ(CurrentCharacterName(), L"<unknown>");
    EXPECT_EQ(CurrentAccountName(), L"A1") << "back at the character screens, still signed in";
    mHost.mBound = &account;
    mLogin.disconnect();
    EXPECT_EQ(CurrentAccountName(), L"<unknown>");
    Deliver();
}

TEST_F(PlayerLoginTest, LostConnectionReturnsToTheStartupState)
{
    EventRecorder<Event_UI_NetDisconnect, int> disconnects{[](const auto&) { return 0; }};
    struct Case
    {
        bool clientInitiated;
        std::vector<std::string> journal;
        std::size_t shown;
    };
    // In both cases the UI state changes. Only a disconnect begun by the client also loads the
    // entry map and raises the UI disconnect event.
    const Case cases[] = {
        {false, {"ui 1"}, 0},
        {true, {"ui 1", "entry map"}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.clientInitiated);
        // Both cases share one fixture, so what the first recorded has to go before the second
        // runs.
        mHost.mJournal.clear();
        disconnects.mRecords.clear();
        ARVEventManager::GetInstance().Emit(new Event_Net_Disconnected{c.clientInitiated});
        Deliver();
        Deliver();
        EXPECT_EQ(mHost.mJournal, c.journal);
        EXPECT_EQ(disconnects.mRecords.size(), c.shown);
    }
}
