/*
 * Runs the client's web log-on from end to end against HTTPS servers on the loopback interface. A
 * driver begins the log-on and is pumped until an event arrives: first the account login, then,
 * after selectServer, the chosen world, and last the request to the game server. The fixture
 * collects the events in mEvents and what the service's locator was asked in mSelections, and the
 * tests compare both with the state of the login handler. Failures are checked by number, text and
 * final status, with servers that answer wrongly, late or not at all.
 */
#include "WebLoginTestSupport.h"
#include "WebLoginWorlds.h"

#include "net/login/LoginDigests.h"
#include "tools/localserver/weblogin/WebLoginCertificates.h"
#include "tools/localserver/weblogin/WebLoginMessages.h"
#include "tools/localserver/weblogin/WebLoginService.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>

#include <cstdio>
#include <iomanip>
#include <memory>
#include <sstream>

using namespace WebLoginTest;

namespace
{
    const char* const kPassword = "arv-tester";
    constexpr std::uint16_t kBaseAppPort = 20013;

    // Gives two lower-case digits for each byte, so {0x0a, 0xff} becomes "0aff". The width holds
    // for one output only and is set again each time; without the cast a byte would print as a
    // character.
    std::string hex(const std::vector<std::uint8_t>& aBytes)
    {
        std::ostringstream text;
        for (const std::uint8_t byte : aBytes)
            text << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(byte);
        return text.str();
    }

    // The local web login service over the sample accounts, with a locator
    // that records each selection and answers kBaseAppPort (or aIp).
    class WebLogin : public ::testing::Test
    {
    protected:
        // Must run before signIn, which reads the address and certificate path from mService.
        // Tests that use aIp change just the address handed to the client, not where the service
        // listens.
        void startService(const std::string& aIp = "127.0.0.1")
        {
            WebLoginServiceConfig config;
            config.accountsFile = std::string(ARV_CONTENT_DIR) + "/LocalServer/accounts.xml";
            config.runFolder = mRun.path();
            config.sessionKeyBytes = 16;
            // The locator holds a pointer to the fixture and writes to mSelections, so the service
            // must not outlive either. aIp is copied because the parameter is gone when the
            // locator runs.
            config.worldLocator = [this, aIp](const WebLoginSelection& aSelection) -> std::optional<WebLoginEndpoint> {
                mSelections.push_back(aSelection);
                return WebLoginEndpoint{aIp, kBaseAppPort};
            };
            mService = StartWebLoginService(config);
        }

        // Passes the service's own authority file, which lets the client verify the service's
        // certificate.
        void signIn(LoginDriver& aDriver, const std::string& aPassword = kPassword)
        {
            aDriver.begin(mService->baseUrl(), "tester", aPassword, mService->caCertPath().string());
        }

        // True once a failure has been recorded or the log-on is done. It reads the fixture's
        // shared failure list, so a failure left over from an earlier driver would make it true at
        // once. The driver must have begun a log-on, as login() is dereferenced.
        bool ended(LoginDriver& aDriver) { return !mEvents.mFailures.empty() || aDriver.login()->done(); }

        // Members are destroyed in reverse order: the service goes first, then the list its
        // locator fills, and the run folder last.
        RunFolder mRun;
        LoginEvents mEvents;
        std::vector<WebLoginSelection> mSelections;
        std::unique_ptr<WebLoginService> mService;
    };
}

TEST_F(WebLogin, GoodAccountSignsInChoosesAWorldAndIsHandedToTheGameServer)
{
    LogRecorder log;
    // Capturing starts before the service and the driver exist, so output from the whole log-on is
    // included.
    testing::internal::CaptureStdout();
    startService();
    {
        LoginDriver driver;
        signIn(driver);
        // Waiting for either outcome lets a refusal end the wait at once, and the next line then
        // shows its text instead of a bare time-out.
        ASSERT_TRUE(driver.pumpUntil([&] { return mEvents.mAccountLogins > 0 || !mEvents.mFailures.empty(); }));
        ASSERT_TRUE(mEvents.mFailures.empty()) << mEvents.mFailures[0].text;
        EXPECT_EQ(mEvents.mExpireDate, 1893456000);
        DRX::String accountType;
        EXPECT_TRUE(mEvents.mAccountValues.getProperty("AccountType", accountType));
        EXPECT_EQ(accountType, "Tester");
        EXPECT_EQ(worldsOf(mEvents.mShards), (Worlds{{"Local", 1, 1}}));
        EXPECT_FALSE(driver.login()->done()) << "the log-on waits for a world";

        // Only a signed-in session may select: the service knows it by the
        // cookie of the login reply, so success shows the cookie went along.
        driver.login()->selectServer("Local");
        ASSERT_TRUE(driver.pumpUntil([&] { return mEvents.mSelections > 0 || !mEvents.mFailures.empty(); }));
        ASSERT_TRUE(mEvents.mFailures.empty()) << mEvents.mFailures[0].text;
        ASSERT_EQ(mSelections.size(), 1u);
        const WebLoginSelection& chosen = mSelections[0];
        EXPECT_EQ(chosen.accountName, "tester");
        EXPECT_EQ(chosen.worldName, "Local");

        // The hand-over: the second stage got the service's address, key,
        // ticket and session key, and its request waits for the game server.
        const LoginHandler& login = *driver.login();
        // The address is compared in network byte order, hence the conversions of both host and
        // port.
        EXPECT_EQ(login.baseAppAddress(), Mercury::Address(htonl(INADDR_LOOPBACK), htons(kBaseAppPort)));
        EXPECT_EQ(login.loginKey(), chosen.loginKey);
        EXPECT_EQ(login.ticket(), chosen.ticket);
        // The service side holds the key as bytes and the handler as a string. Building the string
        // from the range keeps zero bytes, which a C string would end at.
        EXPECT_EQ(login.sessionKey(), std::string(chosen.sessionKey.begin(), chosen.sessionKey.end()));
        // One pending reply is the request to the game server. No tick runs from here to the
        // callback below, so the manual clock cannot time it out.
        EXPECT_EQ(driver.connection().nub().numPendingReplies(), 1u);
        EXPECT_FALSE(login.done());

        // The test stands in for the game server's answer by calling the callback itself, then
        // completes the log-on on the connection.
        driver.handler().onBaseAppLoggedOn();
        EXPECT_EQ(driver.connection().logOnComplete(driver.login(), nullptr), LogOnStatus::LOGGED_ON);
        EXPECT_EQ(driver.connection().ticket(), chosen.ticket);

        const std::string logged = log.text();
        // Without this check an empty recording would pass the search for secrets below.
        EXPECT_NE(logged.find("ServerConnection::logOnBegin"), std::string::npos) << "the recorder saw the log-on";
        // Each secret is sought in the form a log line would show: the password both plain and as
        // its digest, the session key in hexadecimal, the login key in decimal.
        for (const std::string& secret : {std::string(kPassword), LoginPasswordDigest(kPassword), chosen.ticket,
                                          hex(chosen.sessionKey), std::to_string(chosen.loginKey)})
            EXPECT_EQ(logged.find(secret), std::string::npos) << "a secret in the log: " << secret << "\n" << logged;
    }
    // The driver has gone with its block and the service stops here, so both have finished writing
    // before the captured output is read.
    mService.reset();
    // Regression: cookies were kept in a jar that libcurl printed to standard output.
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("ARVLoginSession"), std::string::npos);
}

TEST_F(WebLogin, RefusalsOfTheServiceArriveWithItsNumberAndText)
{
    startService();
    {
        SCOPED_TRACE("wrong password");
        LoginDriver driver;
        signIn(driver, "wrong");
        ASSERT_TRUE(driver.pumpUntil([&] { return ended(driver); }));
        ASSERT_EQ(mEvents.mFailures.size(), 1u);
        EXPECT_EQ(mEvents.mFailures[0].number, 1);
        EXPECT_EQ(mEvents.mFailures[0].text, "Unknown account or wrong password.");
        EXPECT_EQ(driver.login()->status(), LogOnStatus::LOG_ON_FAILED);
        EXPECT_EQ(driver.login()->errorMessage(), "Unknown account or wrong password.");
        EXPECT_EQ(mEvents.mAccountLogins, 0);
    }
    // The first driver has been destroyed by now, and its destructor delivers leftover events.
    // Clearing after that leaves the list empty for the second part, where ended() would otherwise
    // be true from the start.
    mEvents.mFailures.clear();
    {
        SCOPED_TRACE("unknown world");
        LoginDriver driver;
        signIn(driver);
        ASSERT_TRUE(driver.pumpUntil([&] { return mEvents.mAccountLogins > 0 || ended(driver); }));
        driver.login()->selectServer("Nowhere");
        ASSERT_TRUE(driver.pumpUntil([&] { return ended(driver); }));
        ASSERT_EQ(mEvents.mFailures.size(), 1u);
        EXPECT_EQ(mEvents.mFailures[0].number, 2);
        EXPECT_EQ(mEvents.mFailures[0].text, "Unknown world.");
        // The refusal comes before the locator is asked, so no selection is recorded.
        EXPECT_TRUE(mSelections.empty());
    }
}

TEST_F(WebLogin, SelectionWhileTheLoginIsInFlightIsIgnored)
{
    startService();
    LoginDriver driver;
    signIn(driver);
    // No tick has run since signIn, so the client has not yet processed a login reply and the call
    // comes too early to be acted on.
    driver.login()->selectServer("Local");
    ASSERT_TRUE(driver.pumpUntil([&] { return mEvents.mAccountLogins > 0 || ended(driver); }));
    // A few more ticks give a selection that was wrongly queued time to show up in the checks
    // below.
    driver.pumpFor(5);
    EXPECT_EQ(mEvents.mSelections, 0);
    EXPECT_TRUE(mEvents.mFailures.empty());
    EXPECT_TRUE(mSelections.empty());
    EXPECT_FALSE(driver.handler().requestInFlight());
}

TEST_F(WebLogin, AnAddressThatDoesNotResolveFailsTheSelection)
{
    // The locator answers with this address for the chosen world. The client cannot use it as a
    // destination, so the selection fails with -4 and no selection event is raised.
    startService("0.0.0.0");
    LoginDriver driver;
    signIn(driver);
    ASSERT_TRUE(driver.pumpUntil([&] { return mEvents.mAccountLogins > 0 || ended(driver); }));
    driver.login()->selectServer("Local");
    ASSERT_TRUE(driver.pumpUntil([&] { return ended(driver); }));
    ASSERT_EQ(mEvents.mFailures.size(), 1u);
    EXPECT_EQ(mEvents.mFailures[0].number, -4);
    EXPECT_EQ(mEvents.mFailures[0].text, "Unable to resolve hostname into ip address.");
    EXPECT_EQ(driver.login()->status(), LogOnStatus::LOG_ON_FAILED);
    EXPECT_EQ(mEvents.mSelections, 0);
}

TEST_F(WebLogin, TheGameServerNotAnsweringFailsTheSecondStage)
{
    startService();
    LoginDriver driver;
    signIn(driver);
    ASSERT_TRUE(driver.pumpUntil([&] { return mEvents.mAccountLogins > 0 || ended(driver); }));
    driver.login()->selectServer("Local");
    // The selection itself succeeds, and the failure comes later from the second stage; that is
    // why there are two waits. The ticks of the second one advance the manual clock, so the
    // time-out depends on the number of ticks and not on the same span of real time.
    ASSERT_TRUE(driver.pumpUntil([&] { return mEvents.mSelections > 0 || ended(driver); }));
    // Nothing listens on the BaseApp port: the request times out on the
    // manual clock.
    ASSERT_TRUE(driver.pumpUntil([&] { return ended(driver); }));
    ASSERT_EQ(mEvents.mFailures.size(), 1u);
    EXPECT_EQ(mEvents.mFailures[0].number, -5);
    // Only the start of the text is fixed here; what follows it is left open.
    EXPECT_EQ(mEvents.mFailures[0].text.rfind("Unable to connect to BaseApp", 0), 0u) << mEvents.mFailures[0].text;
    // The second stage ends with CONNECTION_FAILED, whereas the failures of the web stages in
    // these tests end with LOG_ON_FAILED.
    EXPECT_EQ(driver.login()->status(), LogOnStatus::CONNECTION_FAILED);
}

TEST_F(WebLogin, AConnectionThatIsOnlineAlreadyPostsNothing)
{
    startService();
    LoginDriver driver;
    // The channel must be open before the log-on begins, since that is the state under test. The
    // log-on is then done as soon as it is created, with its status still NOT_SET.
    ASSERT_TRUE(driver.connection().openChannel(Mercury::Address(htonl(INADDR_LOOPBACK), htons(kBaseAppPort))));
    signIn(driver);
    EXPECT_TRUE(driver.login()->done());
    EXPECT_EQ(driver.login()->status(), LogOnStatus::NOT_SET);
    // Absence can be shown only after some ticks, as events reach the fixture when the driver
    // broadcasts them.
    driver.pumpFor(3);
    EXPECT_TRUE(mEvents.mFailures.empty());
    EXPECT_EQ(mEvents.mAccountLogins, 0);
}

namespace
{
    // An HTTPS server of its own certificate authority, with aHandler for
    // both login paths.
    class OtherServer
    {
    public:
        // Everything is ready when the constructor returns: the authority file is written, both
        // paths have their handler, and the port is known because binding happens here and not in
        // the thread. The thread then does nothing but serve.
        OtherServer(const std::function<void(const httplib::Request&, httplib::Response&)>& aHandler,
                    const std::filesystem::path& aCaPath)
            : mCertificates(WebLoginCertificates::generate()),
              mServer(mCertificates.serverCertificate(), mCertificates.serverKey()),
              mCaPath(aCaPath)
        {
            mCertificates.writeAuthority(mCaPath);
            mServer.Post("/ARVLogin/UserAuth", aHandler);
            mServer.Post("/ARVLogin/ServerSelection", aHandler);
            mPort = mServer.bind_to_any_port("127.0.0.1");
            mThread = std::thread([this] { mServer.listen_after_bind(); });
        }
        // stop() makes the listening call return, and the join waits for that. Destroying a thread
        // that is still joinable would end the program.
        ~OtherServer()
        {
            mServer.stop();
            mThread.join();
        }
        std::string baseUrl() const { return "https://127.0.0.1:" + std::to_string(mPort); }
        std::string caPath() const { return mCaPath.string(); }

    private:
        // Must stay declared before mServer, which is constructed from this certificate and key;
        // members are initialised in the order of their declaration, whatever the initialiser list
        // says.
        WebLoginCertificates mCertificates;
        httplib::SSLServer mServer;
        std::filesystem::path mCaPath;
        int mPort = 0;
        std::thread mThread;
    };

    // Served once with status 503 and once as a normal answer. The first is reported as a failed
    // post (-2), the second as an unknown reply (-1).
    const std::string kErrorPage = "<html><body><h1>Service Unavailable</h1></body></html>";
}

TEST_F(WebLogin, BrokenServersAndTransfersEachGiveTheirFailure)
{
    startService();
    OtherServer errorPage([](const httplib::Request&, httplib::Response& aResponse) {
        aResponse.status = 503;
        aResponse.set_content(kErrorPage, "text/html");
    }, mRun.path() / "error-ca.pem");
    OtherServer htmlPage([](const httplib::Request&, httplib::Response& aResponse) {
        aResponse.set_content(kErrorPage, "text/html");
    }, mRun.path() / "html-ca.pem");
    OtherServer hugePage([](const httplib::Request&, httplib::Response& aResponse) {
        // One byte more than the default limit of the client, taken from its settings so that the
        // test follows a change of the limit.
        aResponse.set_content(std::string(LoginTransfer::Settings{}.maxReplyBytes + 1, 'x'), "text/xml");
    }, mRun.path() / "huge-ca.pem");
    SilentServer closing(SilentServer::Mode::Close);
    SilentServer silent(SilentServer::Mode::Hold);

    // An empty detail is found in any text, so those rows check just the number and the start. The
    // row with another authority talks to the real service but passes the authority file of a
    // different server, so verification is what fails. The plain HTTP row speaks to the service's
    // HTTPS port.
    const struct
    {
        const char* what;
        std::string baseUrl;
        std::string caPath;
        std::int32_t number;
        const char* text;   // the start of "ErrorStr"
        const char* detail; // a part of the rest
    } cases[] = {
        {"an HTML error page", errorPage.baseUrl(), errorPage.caPath(), -2,
         "Error performing account login post HTTP status 503", ""},
        {"an HTML page as the answer", htmlPage.baseUrl(), htmlPage.caPath(), -1, "Unknown reply from the login server!", ""},
        {"a reply beyond the size limit", hugePage.baseUrl(), hugePage.caPath(), -2,
         "Error performing account login post the reply is larger than", ""},
        {"a server that closes the connection", "https://127.0.0.1:" + std::to_string(closing.port()),
         mService->caCertPath().string(), -2, "Error performing account login post ", ""},
        {"a certificate from another CA", mService->baseUrl(), errorPage.caPath(), -2,
         "Error performing account login post ", "certificate"},
        {"a time-out", "https://127.0.0.1:" + std::to_string(silent.port()), mService->caCertPath().string(), -2,
         "Error performing account login post ", "timed out"},
        {"plain HTTP", "http://127.0.0.1:" + std::to_string(mService->port()), mService->caCertPath().string(), -2,
         "Error performing account login post ", "Protocol"},
    };
    // Half a second keeps the row with the silent server short. The options hold for all rows, so
    // the other servers must answer within that time too.
    LoginReplyHandler::Options shortTimeouts;
    shortTimeouts.transfer.timeoutMs = 500;
    shortTimeouts.transfer.connectTimeoutMs = 500;
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        // The driver of the previous row is destroyed at the end of its iteration and may still
        // deliver events, so clearing at the start of the next one removes those as well.
        mEvents.mFailures.clear();
        LoginDriver driver(shortTimeouts);
        driver.begin(entry.baseUrl, "tester", kPassword, entry.caPath);
        ASSERT_TRUE(driver.pumpUntil([&] { return ended(driver); }));
        ASSERT_EQ(mEvents.mFailures.size(), 1u);
        EXPECT_EQ(mEvents.mFailures[0].number, entry.number);
        EXPECT_EQ(mEvents.mFailures[0].text.rfind(entry.text, 0), 0u) << mEvents.mFailures[0].text;
        EXPECT_NE(mEvents.mFailures[0].text.find(entry.detail), std::string::npos) << mEvents.mFailures[0].text;
        EXPECT_EQ(driver.login()->status(), LogOnStatus::LOG_ON_FAILED);
        EXPECT_EQ(mEvents.mAccountLogins, 0);
    }
}

TEST_F(WebLogin, AReplyInManyPiecesIsReadAsOneDocument)
{
    // Regression: each block libcurl delivered was read as a reply of its own.
    WebLoginAccount account;
    account.name = "tester";
    // The service's own writer makes the document, so the pieces are the one unusual thing about
    // the reply.
    const std::string success = WebLoginMessages::writeLoginSuccess(account, {{"Local", 1, 1}, {"Other", 2, 2}});
    OtherServer chunked([&success](const httplib::Request&, httplib::Response& aResponse) {
        // The provider is called again with the number of bytes already sent. A document of 40
        // bytes would go out as 16, 16 and 8, and the call with offset 40 then ends the reply. The
        // text is captured by reference, which holds because success is declared before the server
        // and so outlives it.
        aResponse.set_chunked_content_provider("text/xml", [&success](std::size_t aOffset, httplib::DataSink& aSink) {
            if (aOffset >= success.size())
            {
                aSink.done();
                return true;
            }
            // Small pieces, each on the wire before the next.
            const std::size_t length = std::min<std::size_t>(16, success.size() - aOffset);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return aSink.write(success.data() + aOffset, length);
        });
    }, mRun.path() / "chunked-ca.pem");
    LoginDriver driver;
    driver.begin(chunked.baseUrl(), "tester", kPassword, chunked.caPath());
    ASSERT_TRUE(driver.pumpUntil([&] { return mEvents.mAccountLogins > 0 || ended(driver); }));
    EXPECT_TRUE(mEvents.mFailures.empty());
    // Both worlds must arrive, which shows that the reply was put together to its end before it
    // was read.
    EXPECT_EQ(std::distance(mEvents.mShards.begin(), mEvents.mShards.end()), 2);
}
