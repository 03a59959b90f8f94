// The net driver on a test world: configuration, the log-on results and
// their reports, the loss of connection, the server clock, the engine
// connection object and the platform message bridge.
#include "NetDriverTestSupport.h"

#include "events/ARVEventManager.h"
#include "events/ConnectionEvents.h"
#include "common/DRXString.h"
#include "events/EventFamily.h"
#include "events/EventTypeRegistry.h"
#include "net/ARVMessageQueue.h"
#include "net/UBWConnection.h"
#include "net/UBWNetDriver.h"
#include "net/UnrealMessageCallback.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnWorld.h"
#include "platform/server/LogOnStarter.h"
#include "platform/server/MemoryOStream.h"
#include "platform/server/ServerConnection.h"
#include "tests/TestTempPath.h"
#include "tests/UdpSockets.h"

#include <gtest/gtest.h>
#include <log4cxx/appenderskeleton.h>

#include <filesystem>
#include <string>
#include <vector>

using NetDriverTest::CheckRecorder;
using NetDriverTest::RecordingEntityManager;

// A world that keeps the texts the driver reports instead of acting on them. The two lists match
// index for index, but only as long as a test clears both or neither.
class UTestWorld : public UWorld
{
    DECLARE_CLASS(UTestWorld, UWorld, CLASS_Transient, Test)
    void NotifyReceivedText(UNetConnectionBase* aConnection, const FString& aText) override
    {
        mTexts.push_back(aText);
        mConnections.push_back(aConnection);
    }
    std::vector<FString> mTexts;
    std::vector<UNetConnectionBase*> mConnections;
};

namespace
{
    // The first stage as the tests script it: done at once with a status,
    // or accepted by a peer that never answers anything.
    class ScriptedStarter : public LogOnStarter
    {
    public:
        // Stores the request and decides the outcome before it returns. LOGGED_ON opens a channel
        // to mPeer and then reports success on the handler, whatever mPending holds. Any other
        // status fails at once with the text "scripted", unless mPending is set, in which case the
        // handler is returned with no result.
        LoginHandlerPtr begin(ServerConnection& aConnection, const LogOnRequest& aRequest) override
        {
            ++mBegun;
            mRequest = aRequest;
            if (mStatus == LogOnStatus::LOGGED_ON)
                aConnection.openChannel(mPeer.address());
            LoginHandlerPtr login(new LoginHandler(aConnection));
            if (mStatus == LogOnStatus::LOGGED_ON)
                login->onBaseAppLoggedOn();
            else if (!mPending)
                login->fail(mStatus, "scripted");
            return login;
        }

        // With these defaults a log-on succeeds at once, so a test sets only what should differ.
        LogOnStatusValue mStatus = LogOnStatus::LOGGED_ON;
        bool mPending = false;
        int mBegun = 0;
        LogOnRequest mRequest;
        Mercury::Nub mPeer;
    };

    // Points the engine's globals at members of the fixture: configuration, world and log-on
    // starter. TearDown has to take them back before the members are destroyed.
    class NetDriverTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            appInitPaths(ARV_CONTENT_DIR, ArvTest::TempPath("arv-netdriver-test").string());
            mPreviousConfig = GConfig;
            GConfig = &mConfig;
            GEngineIni = L"TestEngine.ini";
            GARVLocalIni = L"TestARVLocal.ini";
            mWorld = ConstructObject<UTestWorld>();
            // Rooted so that the collection one of the tests runs can't take the world away while
            // mWorld and GWorld point at it.
            mWorld->AddToRoot();
            GWorld = mWorld;
            ServerConnection::setLogOnStarter(&mStarter);
            ARVEventManager::GetInstance().Connect(this, &NetDriverTest::OnDigest);
            ARVEventManager::GetInstance().Connect(this, &NetDriverTest::OnConnected);
            ARVEventManager::GetInstance().Connect(this, &NetDriverTest::OnDisconnected);
        }
        void TearDown() override
        {
            // Events still waiting are delivered while this fixture's handlers are connected, so
            // they can't leak into the next test. Only then are the handlers removed, since they
            // refer to this object.
            ARVEventManager::GetInstance().BroadCastEvents();
            ARVEventManager::GetInstance().Disconnect(this, &NetDriverTest::OnDigest);
            ARVEventManager::GetInstance().Disconnect(this, &NetDriverTest::OnConnected);
            ARVEventManager::GetInstance().Disconnect(this, &NetDriverTest::OnDisconnected);
            ServerConnection::setLogOnStarter(nullptr);
            // Cleared before StaticExit, so that nothing finds the world through the global while
            // objects are being shut down. GConfig follows last, because mConfig dies with the
            // fixture.
            GWorld = nullptr;
            UObject::StaticExit();
            GConfig = mPreviousConfig;
        }

        // Answers the driver's request for the protocol digest during the broadcast itself. The
        // digest is DE AD followed by fourteen zero bytes, which is the "DEAD0000..." text the
        // starter later sees in its request. With mAnswerDigest false the event stays unhandled.
        void OnDigest(const Event_Net_GetProtocolDigest* aEvent, void*)
        {
            if (!mAnswerDigest)
                return;
            // The event is the driver's, built on its stack for the answer.
            auto* event = const_cast<Event_Net_GetProtocolDigest*>(aEvent);
            event->mConnection->digest(MD5::Digest{0xDE, 0xAD});
            event->mIsHandled = true;
        }
        void OnConnected(const Event_Net_Connected*, void*) { ++mConnected; }
        // Keeps one flag per event, so comparing the list with a single entry checks the flag and
        // also that there was exactly one disconnection.
        void OnDisconnected(const Event_Net_Disconnected* aEvent, void*) { mDisconnected.push_back(aEvent->mClientInitiated); }

        // The cast isn't checked and the result is null while the world has no driver, so tests
        // call this after a Connect.
        UBWNetDriver* driver() const { return static_cast<UBWNetDriver*>(GWorld->NetDriver); }
        // One engine tick of the world's driver, then the frame's broadcast.
        void tick(int aCount = 1)
        {
            for (int i = 0; i < aCount; ++i)
            {
                // The tick comes before the broadcast, so events queued during the tick reach the
                // handlers before this method returns.
                mWorld->TickNetDriver(0.02f);
                ARVEventManager::GetInstance().BroadCastEvents();
            }
        }

        FConfigCacheIni mConfig;
        FConfigCacheIni* mPreviousConfig = nullptr;
        UTestWorld* mWorld = nullptr;
        ScriptedStarter mStarter;
        RecordingEntityManager mManager;
        bool mAnswerDigest = true;
        int mConnected = 0;
        std::vector<bool> mDisconnected;
    };
}

// The table probes both sides of each boundary: 13 and 14, 63 and 64, 80 and 81.
TEST(NetDriverStatus, EveryStatusHasItsKeyAndTheRestTheUnknownFailure)
{
    const std::pair<int, const wchar_t*> keys[] = {
        {0, L"LoginMessage_None"},
        {1, L"LoginMessage_LoggedOn"},
        {7, L"LoginMessage_NoSuchUser"},
        {10, L"LoginMessage_DefsDigestMismatch"},
        {13, L"LoginMessage_IllegalChars"},
        {14, L"LoginMessage_UnknownFailure"},
        {20, L"LoginMessage_UnknownFailure"},
        {63, L"LoginMessage_UnknownFailure"},
        {64, L"LoginMessage_LoginMalformedRequest"},
        {67, L"LoginMessage_LoginRejectedInvalidPassword"},
        {80, L"LoginMessage_LoginRejectedDbmgrOverload"},
        {81, L"LoginMessage_UnknownFailure"},
        {254, L"LoginMessage_UnknownFailure"},
    };
    for (const auto& [status, key] : keys)
    {
        SCOPED_TRACE(status);
        EXPECT_EQ(UBWNetDriver::LogOnFailureKey(static_cast<LogOnStatusValue>(status)), key);
    }
    // Counts over a whole byte what the table only samples. The total is 14 for statuses 0 to 13
    // plus 17 for 64 to 80, so a key added or lost between the sampled values changes the sum.
    int keyed = 0;
    for (int status = 0; status < 256; ++status)
        keyed += UBWNetDriver::LogOnFailureKey(static_cast<LogOnStatusValue>(status)) != L"LoginMessage_UnknownFailure";
    EXPECT_EQ(keyed, 14 + 17);
}

// Values that don't parse fall back to the default, and low ones are raised to the minimum. In the
// first row a MinSendInterval of 0.01 becomes 0.05; in the third, -4 becomes 0.05, while "nan" and
// "x" give the defaults 3.0 and 0.05. In the fourth, 1e400 is held at 10 and "5 s" is refused as a
// whole rather than read as 5.
TEST_F(NetDriverTest, TheIntervalsAreReadAtLogOnAndNeverBelowTheMinimum)
{
    struct Case
    {
        const char* ini;
        float minMove, maxMove, minSend, timeout;
    };
    const Case cases[] = {
        {"MinSendInterval=0.01\nMinMoveUpdateInterval=0.05\nMaxMoveUpdateInterval=0.2\n", 0.05f, 0.2f, 0.05f, 30},
        {"MinSendInterval=0.2\n", 0.05f, 3.0f, 0.2f, 30},
        {"MinMoveUpdateInterval=-4\nMaxMoveUpdateInterval=nan\nMinSendInterval=x\n", 0.05f, 3.0f, 0.05f, 30},
        // Fault pinned down: an endless interval silently stopped the client sending.
        {"MinSendInterval=1e400\nMaxMoveUpdateInterval=5 s\n", 0.05f, 3.0f, 10.0f, 30},
        {"", 0.05f, 3.0f, 0.05f, 12},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.ini);
        // The settings of the previous row have to go first, or keys that this row leaves out
        // would keep their old values.
        mConfig.Clear();
        mConfig.LoadText(GARVLocalIni, std::string("[Server]\n") + test.ini);
        // A timeout of 30 is the default and also marks rows that load no engine setting. The last
        // row loads 12.7 and expects 12: the fraction is dropped.
        if (test.timeout != 30)
            mConfig.LoadText(GEngineIni, "[Engine.Engine]\nNetInactivityTimeout=12.7\n");
        // Each row needs a fresh Connect, because the intervals are read when a log-on starts. The
        // scripted starter contacts nothing at this address.
        UBWNetDriver::Connect(L"https://127.0.0.1:1", L"account", L"password");
        EXPECT_FLOAT_EQ(driver()->MinMoveUpdateInterval, test.minMove);
        EXPECT_FLOAT_EQ(driver()->MaxMoveUpdateInterval, test.maxMove);
        EXPECT_FLOAT_EQ(driver()->MinSendInterval, test.minSend);
        EXPECT_FLOAT_EQ(driver()->GetServerConnection()->inactivityTimeout(), test.timeout);
    }
}

TEST_F(NetDriverTest, ConnectInstallsARootedDriverAndStartsOneLogOn)
{
    // A relative path with a backslash. The request is expected to carry it below the content
    // directory and with forward slashes.
    mConfig.LoadText(GEngineIni, "[Engine.Engine]\nCACertPath=Certs\\login.pem\n");
    mStarter.mPending = true;
    // The non-ASCII letter checks the conversion to UTF-8: the wide ö arrives in the request as
    // the two bytes C3 B6.
    UBWNetDriver::Connect(L"https://127.0.0.1:8443", L"Jörg", L"secret");
    UBWNetDriver* first = driver();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetClass()->GetPathName(), L"IpDrv.BWNetDriver");
    EXPECT_TRUE(first->HasAnyFlags(RF_RootSet));
    EXPECT_EQ(first->Notify, mWorld);
    EXPECT_TRUE(first->IsLogOnStarted());
    // No tick has run yet, so the driver still counts the log-on as pending.
    EXPECT_TRUE(first->IsLogOnPending());
    EXPECT_EQ(mStarter.mRequest.server, "https://127.0.0.1:8443");
    EXPECT_EQ(mStarter.mRequest.accountName, "J\xC3\xB6rg");
    EXPECT_EQ(mStarter.mRequest.caCertPath, std::string(ARV_CONTENT_DIR) + "/Certs/login.pem");
    EXPECT_EQ(mStarter.mRequest.digestText, "DEAD0000000000000000000000000000");
    // Connect has the entity world cleared even when no session came before it, hence one
    // "disconnected" already at this point.
    EXPECT_EQ(mManager.mCalls, (std::vector<std::string>{"disconnected"}));

    // The engine connection object is pending on the server's host.
    ASSERT_NE(first->ServerConnection, nullptr);
    EXPECT_TRUE(first->ServerConnection->IsA(UBWConnection::StaticClass()));
    EXPECT_EQ(first->ServerConnection->LowLevelDescribe(), L"127.0.0.1  state: Pending");

    UBWNetDriver::InitConnect(first, L"other", L"other", L"other");
    EXPECT_EQ(mStarter.mBegun, 1) << "a driver starts one log-on only";

    // A new log-in lets the old driver go to the collector.
    // Fault: the records the old driver held were replayed by the resume that
    // the new log-on's clearing of the entity world sends.
    mManager.mOnDisconnected = [] { GCallbackEvent->Send(CALLBACK_ResumeServerMessages); };
    GCallbackEvent->Send(CALLBACK_PauseServerMessages);
    MemoryOStream held;
    // Held by the old driver's paused queue. The hook above sends a resume while the world is
    // being cleared, so a record that survived until then would appear as a "method 7 1" line
    // between the two "disconnected" entries.
    first->GetMessageQueue()->onEntityMethod(7, 1, held);
    // Counted while the first driver's socket is open. The number has to be the same after the
    // second Connect: one socket closed, one opened.
    const std::size_t sockets = ArvTest::UdpSocketCount();
    UBWNetDriver::Connect(L"https://127.0.0.1:8443", L"account", L"secret");
    EXPECT_EQ(mManager.mCalls, (std::vector<std::string>{"disconnected", "disconnected"}));
    EXPECT_NE(driver(), first);
    // The old driver has lost its root but no collection has run, so it can still be read. These
    // checks have to stay before CollectGarbage, after which the pointer must not be used.
    EXPECT_FALSE(first->HasAnyFlags(RF_RootSet));
    // Fault pinned down: the old driver kept its UDP socket bound until the
    // next collection, a second socket beside the session's.
    EXPECT_EQ(first->GetServerConnection(), nullptr);
    EXPECT_EQ(ArvTest::UdpSocketCount(), sockets);
    EXPECT_EQ(mStarter.mBegun, 2);
    // The new driver has to survive this collection, which its root flag ensures.
    UObject::CollectGarbage();
    EXPECT_TRUE(driver()->HasAnyFlags(RF_RootSet));
}

TEST_F(NetDriverTest, AFailedLogOnReportsItsReasonAndOneDisconnection)
{
    mStarter.mStatus = LogOnStatus::LOGIN_REJECTED_INVALID_PASSWORD;
    UBWNetDriver::Connect(L"https://127.0.0.1:8443", L"account", L"wrong");
    // Fetched before the ticks, because the driver drops its own pointer when the log-on fails. No
    // collection runs in this test, so the object's state can still be read afterwards.
    UNetConnectionBase* engineConnection = driver()->ServerConnection;
    // More ticks than the failure needs, so a report repeated on a later tick would show up as a
    // second text or a second disconnection.
    tick(5);
    ASSERT_EQ(mWorld->mTexts.size(), 1u);
    EXPECT_EQ(mWorld->mTexts[0], L"BWFAILURE REASON=\"The server refused the account's credentials.\"");
    EXPECT_EQ(mWorld->mConnections[0], engineConnection);
    EXPECT_EQ(mDisconnected, std::vector<bool>{false});
    EXPECT_EQ(mConnected, 0);
    EXPECT_FALSE(driver()->IsLogOnStarted());
    EXPECT_EQ(driver()->ServerConnection, nullptr) << "the engine connection object is detached";
    EXPECT_EQ(engineConnection->State, USOCK_Closed);
    // The first entry comes from Connect, the second from the failed log-on.
    EXPECT_EQ(mManager.mCalls, (std::vector<std::string>{"disconnected", "disconnected"}));
}

// Both statuses lie outside the ranges that have a key of their own, 20 between them and 81 just
// past the end, so the reason falls back to the general text with the number filled in.
TEST_F(NetDriverTest, UnknownStatusesGetTheirNumberInTheReason)
{
    for (LogOnStatusValue status : {LogOnStatusValue{20}, LogOnStatusValue{81}})
    {
        SCOPED_TRACE(static_cast<int>(status));
        // Each round connects anew on the same world, so the texts of the round before have to go
        // for the size check to hold.
        mWorld->mTexts.clear();
        mStarter.mStatus = status;
        UBWNetDriver::Connect(L"https://127.0.0.1:8443", L"account", L"password");
        tick();
        ASSERT_EQ(mWorld->mTexts.size(), 1u);
        EXPECT_EQ(mWorld->mTexts[0], L"BWFAILURE REASON=\"The log-on failed (error " + std::to_wstring(status) + L").\"");
    }
}

// The flag given to disconnect comes back as the event's mClientInitiated: false when the server
// ended the session, true when the client did.
TEST_F(NetDriverTest, ALostConnectionCarriesWhetherTheServerWasTold)
{
    struct Case
    {
        const char* name;
        bool informServer;
    };
    for (const Case& test : {Case{"the server logged the client off", false}, Case{"the client's send failed", true}})
    {
        SCOPED_TRACE(test.name);
        // Both rounds share one fixture, so everything recorded is reset before the second log-on.
        mDisconnected.clear();
        mConnected = 0;
        mManager.mCalls.clear();
        mWorld->mTexts.clear();
        UBWNetDriver::Connect(L"https://127.0.0.1:8443", L"account", L"password");
        tick();
        EXPECT_EQ(mWorld->mTexts, std::vector<FString>{L"BWWELCOME"});
        EXPECT_EQ(mConnected, 1);
        EXPECT_TRUE(driver()->GetServerConnection()->entitiesEnabled());
        EXPECT_EQ(mManager.mCalls, (std::vector<std::string>{"disconnected", "connected"}));
        EXPECT_EQ(mManager.mDriver, driver());

        // Held records of the lost session never reach the next one.
        GCallbackEvent->Send(CALLBACK_PauseServerMessages);
        MemoryOStream data;
        // Queued while paused, so the closing ticks can't replay it and it has to be dropped with
        // the session. The resume further down would otherwise add a fourth entry to the manager's
        // calls.
        driver()->GetMessageQueue()->onEntityMethod(1, 2, data);
        driver()->GetServerConnection()->disconnect(test.informServer);
        tick(3);
        EXPECT_EQ(mDisconnected, std::vector<bool>{test.informServer});
        EXPECT_FALSE(driver()->IsLogOnStarted());
        EXPECT_EQ(mManager.mCalls, (std::vector<std::string>{"disconnected", "connected", "disconnected"}));
        GCallbackEvent->Send(CALLBACK_ResumeServerMessages);
        EXPECT_EQ(mManager.mCalls.size(), 3u);
    }
}

// The last records of a closing session (its final error message) were dropped with the held ones.
TEST_F(NetDriverTest, TheRecordsOfTheClosingTickReachTheWorldBeforeItIsCleared)
{
    UBWNetDriver::Connect(L"https://127.0.0.1:8443", L"account", L"password");
    tick();
    mManager.mCalls.clear();
    MemoryOStream data;
    data << std::uint8_t{9};
    driver()->GetMessageQueue()->onEntityMethod(1, 2, data);
    driver()->GetServerConnection()->disconnect(false, "the server logged the client off (reason 1)");
    tick();
    ASSERT_EQ(mManager.mCalls.size(), 2u) << ::testing::PrintToString(mManager.mCalls);
    // rfind with position 0 is a prefix test. It pins the entity and the method number and leaves
    // the payload text open.
    EXPECT_EQ(mManager.mCalls[0].rfind("method 1 2", 0), 0u) << mManager.mCalls[0];
    EXPECT_EQ(mManager.mCalls[1], "disconnected");
    EXPECT_EQ(mDisconnected, std::vector<bool>{false});
}

TEST_F(NetDriverTest, OnlineWithoutAManagerConnectionTheDriverProcessesInputItself)
{
    UBWNetDriver::Connect(L"https://127.0.0.1:8443", L"account", L"password");
    tick();
    // With no connection on the manager, the driver doesn't tick it. The count is still 0 after
    // three ticks in all, the one that completed the log-on included, and grows by one per tick
    // once the connection is set again.
    mManager.mConnection = nullptr;
    tick(2);
    EXPECT_EQ(mManager.mTicks, 0);
    mManager.mConnection = driver()->GetServerConnection();
    tick(2);
    EXPECT_EQ(mManager.mTicks, 2);
}

namespace
{
    // The login failure as the driver creates it, by name (the real class
    // belongs to a higher subsystem).
    ARV_DECLARE_EVENT(FakeLoginFailure)
    ARV_DEFINE_EVENT(FakeLoginFailure)

    struct LoginFailures
    {
        // Registers the event type under the name the driver uses to create it, then connects the
        // handler. The destructor undoes the connection alone, which it must, since the handler
        // refers to this object.
        LoginFailures()
        {
            EventTypeRegistry::Register<FakeLoginFailure>("Event_NetIn_LoginFailure", EventTypeRegistry::GetInstance());
            ARVEventManager::GetInstance().Connect(this, &LoginFailures::OnFailure);
        }
        ~LoginFailures() { ARVEventManager::GetInstance().Disconnect(this, &LoginFailures::OnFailure); }
        // Reads the values by property name, so "ErrorStr" and "ErrorNum" have to match the names
        // the driver sets on the event.
        void OnFailure(FakeLoginFailure* aEvent, void*)
        {
            DRX::String text;
            std::int32_t number = 0;
            aEvent->getProperty("ErrorStr", text);
            aEvent->getProperty("ErrorNum", number);
            mFailures.emplace_back(text.c_str(), number);
        }
        std::vector<std::pair<std::string, std::int32_t>> mFailures;
    };
}

// A digest that no handler answered left the log-on silent: no failure, no disconnection.
TEST_F(NetDriverTest, WithoutADigestTheLogOnFailsWithItsReasonAndOneDisconnection)
{
    // Has to exist before Connect, because the failed check is raised inside that call.
    CheckRecorder checks;
    LoginFailures failures;
    mAnswerDigest = false;
    UBWNetDriver::Connect(L"https://127.0.0.1:8443", L"account", L"password");
    UNetConnectionBase* engineConnection = driver()->ServerConnection;
    EXPECT_EQ(CheckRecorder::checks(), std::vector<std::string>{"digestEvent.isHandled"});
    EXPECT_EQ(mStarter.mBegun, 0) << "nothing is sent without the digest";
    tick(3);
    // The event carries the specific text and number for the missing digest, whereas the world
    // below is told only the general log-on failure. Three ticks and a single entry show that the
    // failure is sent once.
    EXPECT_EQ(failures.mFailures, (std::vector<std::pair<std::string, std::int32_t>>{
                                      {UBWNetDriver::NoProtocolDigestText, UBWNetDriver::NoProtocolDigestNumber}}));
    EXPECT_EQ(mWorld->mTexts, std::vector<FString>{L"BWFAILURE REASON=\"" +
                                                   UBWNetDriver::LogOnFailureText(LogOnStatus::LOG_ON_FAILED) + L"\""});
    EXPECT_EQ(mDisconnected, std::vector<bool>{false});
    EXPECT_FALSE(driver()->IsLogOnStarted());
    EXPECT_EQ(driver()->ServerConnection, nullptr) << "the engine connection object is released";
    EXPECT_EQ(engineConnection->State, USOCK_Closed);
    // The specific reason also stays on the server connection, which the driver still holds after
    // the failure.
    EXPECT_EQ(driver()->GetServerConnection()->errorMsg(), UBWNetDriver::NoProtocolDigestText);
}

TEST_F(NetDriverTest, TheServerClockComesFromTheWorldsDriver)
{
    // Without a world, and later with a world that has no driver, the clock reads 0 instead of
    // failing.
    GWorld = nullptr;
    EXPECT_EQ(UBWNetDriver::GetServerTime(), 0.0);
    EXPECT_EQ(UBWNetDriver::ScaleToServerTick(2.0), 0.0);
    GWorld = mWorld;
    EXPECT_EQ(UBWNetDriver::GetServerTime(), 0.0) << "no net driver before any log-in";

    mStarter.mPending = true;
    UBWNetDriver::Connect(L"https://127.0.0.1:8443", L"account", L"password");
    // No tick yet: one tick at the default 10 per second.
    EXPECT_NEAR(UBWNetDriver::GetServerTime(), 0.1, 1e-9);
    // The world passes on the driver's clock. Exact equality works because the time doesn't move
    // between the two reads without a tick.
    EXPECT_EQ(mWorld->GetServerTime(), UBWNetDriver::GetServerTime());
    // With a driver but no known interval the value comes back unscaled; without a world the same
    // call gave 0.
    EXPECT_EQ(UBWNetDriver::ScaleToServerTick(2.0), 2.0) << "no tick interval known yet";
    EXPECT_EQ(driver()->GetNetworkAddress(),
              appFromUTF8(driver()->GetServerConnection()->nub().address().toString()));
    FString error;
    // The driver doesn't act as a server: Listen reports failure.
    EXPECT_FALSE(driver()->Listen(nullptr, FURL(), error));
}

TEST_F(NetDriverTest, TheConnectionObjectOnlyLeavesItsOwnSlot)
{
    CheckRecorder checks;
    mStarter.mPending = true;
    UBWNetDriver::Connect(L"https://127.0.0.1:8443", L"account", L"password");
    UBWConnection* other = ConstructObject<UBWConnection>();
    // The object names the driver as its own, but the driver's slot holds another connection.
    // Detach has to raise the check, leave that slot alone and still clear the object's own Driver
    // pointer.
    other->Driver = driver();
    other->Detach();
    EXPECT_EQ(CheckRecorder::checks(), std::vector<std::string>{"Driver->ServerConnection == this"});
    EXPECT_NE(driver()->ServerConnection, nullptr);
    EXPECT_EQ(other->Driver, nullptr);

    // While a log-on is pending, closing leaves the log-on running.
    UNetConnectionBase* own = driver()->ServerConnection;
    // Unlike the foreign object above, this one sits in the driver's slot, so closing it empties
    // the slot.
    own->Close();
    EXPECT_EQ(own->State, USOCK_Closed);
    EXPECT_EQ(driver()->ServerConnection, nullptr);
    EXPECT_TRUE(driver()->IsLogOnStarted());
}

namespace
{
    using namespace log4cxx;

    // Collects each logged line as a pair of level name and message, so a test can compare both at
    // once.
    class Capture : public AppenderSkeleton
    {
    public:
        DECLARE_LOG4CXX_OBJECT(Capture)
        BEGIN_LOG4CXX_CAST_MAP()
        LOG4CXX_CAST_ENTRY(Capture)
        LOG4CXX_CAST_ENTRY_CHAIN(AppenderSkeleton)
        END_LOG4CXX_CAST_MAP()
        void close() override {}
        // Messages are stored as rendered, before any layout, so the appender can be attached
        // without one.
        bool requiresLayout() const override { return false; }
        std::vector<std::pair<std::string, std::string>> mLines;

    protected:
        void append(const spi::LoggingEventPtr& aEvent, helpers::Pool&) override
        {
            std::string level;
            aEvent->getLevel()->toString(level);
            mLines.emplace_back(level, aEvent->getRenderedMessage());
        }
    };
    IMPLEMENT_LOG4CXX_OBJECT(Capture)
}

TEST(UnrealMessageCallback, PlatformMessagesGoToTheBigWorldLogger)
{
    auto capture = std::make_shared<Capture>();
    LoggerPtr logger = Logger::getLogger(UnrealMessageCallback::LoggerName);
    // Opens the logger to every level; an inherited threshold could otherwise drop the INFO line
    // before it reaches the appender.
    logger->setLevel(Level::getTrace());
    logger->addAppender(capture);
    UnrealMessageCallback::Install();
    // A second Install must not add a second route: four messages have to give four lines, not
    // eight.
    UnrealMessageCallback::Install();

    // Of the two line ends only the last is removed, so one is left in the expected text.
    INFO_MSG("ServerConnection: %d entities\n\n", 3);
    WARNING_MSG("plain");
    // Longer than the message buffer. The text is cut to MessageBufferSize - 1 characters, which
    // leaves room for the terminating zero.
    ERROR_MSG("%s", std::string(2000, 'x').c_str());
    // A critical message is logged as FATAL and the call returns, so the run goes on to the checks
    // below.
    CRITICAL_MSG("gone %s", "wrong");
    // Done before the ASSERT, which may leave the test early: the logger outlives the test and
    // would keep feeding this appender.
    logger->removeAppender(capture);

    ASSERT_EQ(capture->mLines.size(), 4u);
    EXPECT_EQ(capture->mLines[0], (std::pair<std::string, std::string>{"INFO", "ServerConnection: 3 entities\n"}));
    EXPECT_EQ(capture->mLines[1], (std::pair<std::string, std::string>{"WARN", "plain"}));
    EXPECT_EQ(capture->mLines[2].first, "ERROR");
    EXPECT_EQ(capture->mLines[2].second, std::string(UnrealMessageCallback::MessageBufferSize - 1, 'x'));
    EXPECT_EQ(capture->mLines[3], (std::pair<std::string, std::string>{"FATAL", "gone wrong"}));
}
