// The client's whole log-on against arv-localserver: the web login over
// HTTPS (the service's own authority as CACertPath), the world list, the
// selection, the game server's log-on with the key and ticket the web login
// handed out, the account entity, and the log-off; and a wrong password.
#include "LocalServerEndToEndFixture.h"
#include "tests/net/login/WebLoginTestSupport.h"
#include "tests/net/login/WebLoginWorlds.h"

#include "net/events/NetworkEvents.h"
#include "net/login/LoginDigests.h"
#include "net/login/WebLoginStarter.h"
#include "platform/server/DebugFilter.h"

#include <optional>

using namespace EndToEnd;

namespace
{
    // The password whose digest content/LocalServer/accounts.xml keeps for "tester".
    const char* const TesterPassword = "arv-tester";

    class WebLoginEndToEnd : public LocalServerEndToEnd
    {
    protected:
        static void SetUpTestSuite()
        {
            LocalServerEndToEnd::SetUpTestSuite();
            // The login results are created by name, as at start-up: once.
            static const bool registered = [] {
                RegisterNetworkEventTypes();
                return true;
            }();
            static_cast<void>(registered);
        }

        void SetUp() override
        {
            LocalServerEndToEnd::SetUp();
            ServerConnection::setLogOnStarter(&mWebLogin);
            // The platform's messages stop at the first callback that takes
            // them: the recorder is the only one while the test runs.
            DebugFilter::instance().clearMessageCallbacks();
            mLog.emplace();
        }
        void TearDown() override
        {
            LocalServerEndToEnd::TearDown();
            // The recorder's end clears the platform's message callbacks; the
            // suite's own comes back.
            mLog.reset();
            UnrealMessageCallback::Install();
        }

        // Starts the server without a key of its own (only the web login's
        // work) and points the client's CACertPath at its authority.
        void startServer()
        {
            mServer.emplace(std::vector<std::string>{});
            ASSERT_TRUE(mServer->started());
            mConfig.SetString(L"Engine.Engine", L"CACertPath", DRX::widen(mServer->caCertPath()), GEngineIni);
        }

        WebLoginStarter mWebLogin;
        WebLoginTest::LoginEvents mEvents;
        std::optional<WebLoginTest::LogRecorder> mLog;
        // Last: stopped before the fixture's world goes.
        std::optional<LocalServerProcess> mServer;
    };
}

TEST_F(WebLoginEndToEnd, SignsInSelectsTheWorldLogsOnToTheGameServerAndLogsOff)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    UBWNetDriver::Connect(DRX::widen(mServer->webLoginUrl()), L"tester", DRX::widen(std::string(TesterPassword)));

    ASSERT_TRUE(runUntil([&] { return mEvents.mAccountLogins > 0 || !mEvents.mFailures.empty(); }));
    ASSERT_TRUE(mEvents.mFailures.empty()) << mEvents.mFailures[0].number << " " << mEvents.mFailures[0].text;
    EXPECT_EQ(mEvents.mExpireDate, 1893456000);
    EXPECT_EQ(WebLoginTest::worldsOf(mEvents.mShards), (WebLoginTest::Worlds{{"Local", 1, 1}}));
    EXPECT_TRUE(driver()->IsLogOnPending()) << "the log-on waits for a world";
    EXPECT_TRUE(mWorld->mTexts.empty());

    UBWNetDriver::SelectServer(L"Local");
    ASSERT_TRUE(runUntil([&] {
        return !mEvents.mFailures.empty() || (heard("basePlayer 1000 0") && heard("method 1000"));
    })) << ::testing::PrintToString(mManager.mCalls);
    ASSERT_TRUE(mEvents.mFailures.empty()) << mEvents.mFailures[0].number << " " << mEvents.mFailures[0].text;
    EXPECT_EQ(mEvents.mSelections, 1);
    EXPECT_EQ(mWorld->mTexts, std::vector<FString>{L"BWWELCOME"});
    EXPECT_TRUE(connection().online());
    // The account entity, then its character list; its "accountName" property: "tester" as a STRING.
    EXPECT_TRUE(heard("property 1000 0 [06 74 65 73 74 65 72]"));
    const std::string ticket = connection().ticket();
    EXPECT_EQ(ticket.size(), 32u) << "the web login's ticket, not one of the test's";
    // Each selection's fresh session key seals the channel.
    const std::string sessionKey = connection().sessionKey();
    EXPECT_EQ(sessionKey.size(), 32u);
    EXPECT_TRUE(connection().encrypted());

    callBase("logOff", {});
    ASSERT_TRUE(runUntil([&] { return !mDisconnected.empty(); }));
    runUntil([] { return false; }, 0.3);
    EXPECT_EQ(mDisconnected, std::vector<bool>{false});
    EXPECT_TRUE(mEvents.mFailures.empty());
    EXPECT_EQ(mServer->stop(), 0);

    const std::string logged = mLog->text();
    EXPECT_NE(logged.find("ServerConnection::logOnBegin"), std::string::npos) << "the recorder saw the log-on";
    for (const std::string& secret : {std::string(TesterPassword), LoginPasswordDigest(TesterPassword), ticket, sessionKey})
        EXPECT_EQ(logged.find(secret), std::string::npos) << "a secret in the client's log";
}

TEST_F(WebLoginEndToEnd, AWrongPasswordGivesTheLoginFailureWithItsNumber)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    UBWNetDriver::Connect(DRX::widen(mServer->webLoginUrl()), L"tester", L"not-the-password");
    ASSERT_TRUE(runUntil([&] { return !mEvents.mFailures.empty() && !mDisconnected.empty(); }));
    runUntil([] { return false; }, 0.3);
    ASSERT_EQ(mEvents.mFailures.size(), 1u);
    EXPECT_EQ(mEvents.mFailures[0].number, 1);
    EXPECT_EQ(mEvents.mFailures[0].text, "Unknown account or wrong password.");
    EXPECT_EQ(mEvents.mAccountLogins, 0);
    EXPECT_EQ(mWorld->mTexts,
              std::vector<FString>{L"BWFAILURE REASON=\"" + UBWNetDriver::LogOnFailureText(LogOnStatus::LOG_ON_FAILED) + L"\""});
    EXPECT_EQ(mDisconnected, std::vector<bool>{false});
    EXPECT_FALSE(driver()->IsLogOnPending());
    EXPECT_TRUE(mManager.mCalls.size() == 2 && mManager.mCalls.back() == "disconnected")
        << ::testing::PrintToString(mManager.mCalls);
    EXPECT_EQ(mServer->stop(), 0);
}
