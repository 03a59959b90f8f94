// The client's net driver against arv-localserver on 127.0.0.1: log-on with a
// key and ticket, the account entity and a property update, a method call
// that the server answers, the server's log-off, and a refused key; the
// sample world's play session message by message.
#include "LocalServerEndToEndFixture.h"
#include "UdpRelay.h"
#include "tests/TestTempPath.h"
#include "tests/UdpSockets.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

using namespace EndToEnd;

TEST_F(LocalServerEndToEnd, LogOnEntitiesAnsweredCallAndServerLogOff)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());

    // The answer to the call, decoded through the client method's own types.
    DataType::PropertyTree answer;
    std::int32_t answerMessageId = -1;
    const MethodDescription* visuals = account().clientMethods().find("onCharacterVisuals");
    ASSERT_NE(visuals, nullptr);
    mManager.mOnMethod = [&](EntityID aId, std::int32_t aMessageId, BinaryIStream& aData) {
        if (aId != 1000 || aMessageId != visuals->messageId())
            return;
        answerMessageId = aMessageId;
        for (std::size_t i = 0; i < visuals->argumentNames().size(); ++i)
            visuals->argumentTypes()[i]->readProperty(answer, visuals->argumentNames()[i], aData);
        aData.finish();
    };

    UBWNetDriver::Connect(DRX::widen(server.address().toString()), L"tester", L"password");
    ASSERT_TRUE(runUntil([&] { return heard("basePlayer 1000 0") && heard("property 1000 0") && heard("spaceData 1"); }))
        << ::testing::PrintToString(mManager.mCalls);
    EXPECT_EQ(mWorld->mTexts, std::vector<FString>{L"BWWELCOME"});
    EXPECT_TRUE(connection().online());
    // "tester" as a STRING: its packed length, then its bytes.
    EXPECT_TRUE(heard("property 1000 0 [06 74 65 73 74 65 72]"));
    EXPECT_TRUE(heard("spaceData 1 1 1 Maps/Sample"));
    ASSERT_TRUE(runUntil([&] { return connection().lastTick() > 0; }));

    DataType::PropertyTree request;
    request.setProperty("PlayerId", std::int32_t{5});
    callBase("requestCharacterVisuals", request);
    ASSERT_TRUE(runUntil([&] { return answerMessageId >= 0; }));
    std::int32_t playerId = 0;
    std::string bodySet;
    std::uint32_t primaryTint = 0;
    answer.getProperty("PlayerId", playerId);
    answer.getProperty("BodySet", bodySet);
    answer.getProperty("primaryTint", primaryTint);
    EXPECT_EQ(playerId, 5) << "the answer repeats the request's argument";
    EXPECT_EQ(bodySet, "Characters.HumanMale.HumanMale");
    EXPECT_EQ(primaryTint, 810590463u) << "the tint the character has in the world";
    // A list of texts crosses the wire in its order.
    DataType::PropertyList components;
    ASSERT_TRUE(answer.getProperty("Components", components));
    std::vector<std::string> names;
    for (const auto& element : components)
    {
        std::string name;
        element.getProperty(name);
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Characters.HumanMale.HeadA", "Characters.HumanMale.TorsoA",
                                               "Characters.HumanMale.LegsA", "Characters.HumanMale.HandsA"}));

    // Logging off: the server ends the session, without the client telling it.
    callBase("logOff", {});
    ASSERT_TRUE(runUntil([&] { return !mDisconnected.empty(); }));
    runUntil([] { return false; }, 0.3);
    EXPECT_EQ(mDisconnected, std::vector<bool>{false});
    EXPECT_FALSE(driver()->IsLogOnStarted());
    EXPECT_EQ(server.stop(), 0);
}

TEST_F(LocalServerEndToEnd, ARefusedKeyGivesTheFailureAndOneDisconnection)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    mStarter.mKey = KEY + 1;
    UBWNetDriver::Connect(DRX::widen(server.address().toString()), L"tester", L"password");
    ASSERT_TRUE(runUntil([&] { return !mDisconnected.empty(); }));
    runUntil([] { return false; }, 0.3);
    EXPECT_EQ(mWorld->mTexts, std::vector<FString>{L"BWFAILURE REASON=\"The server refused the account's credentials.\""});
    EXPECT_EQ(mDisconnected, std::vector<bool>{false});
    EXPECT_TRUE(mManager.mCalls.size() == 2 && mManager.mCalls.back() == "disconnected");
    EXPECT_EQ(server.stop(), 0);
}

// The session key was never used: the channel went in the clear.
TEST_F(LocalServerEndToEnd, ASealedSessionShowsNothingInTheClearAndAWrongKeyCannotLogOn)
{
    const std::string sessionKey = "0123456789abcdef0123456789abcdef";
    LocalServerProcess server(KEY, TICKET, {}, 20, sessionKey);
    ASSERT_TRUE(server.started());
    // A relay per log-on: each client endpoint is a new peer to the server.
    UdpRelay refusedRelay(server.address());
    mStarter.mSessionKey = "0123456789abcdef0123456789abcdeX";
    UBWNetDriver::Connect(DRX::widen(refusedRelay.address().toString()), L"tester", L"password");
    ASSERT_TRUE(runUntil([&] { return !mDisconnected.empty(); }));
    EXPECT_EQ(mWorld->mTexts, std::vector<FString>{L"BWFAILURE REASON=\"The server refused the account's credentials.\""});
    EXPECT_EQ(mDisconnected, std::vector<bool>{false});
    EXPECT_FALSE(heard("basePlayer"));

    mWorld->mTexts.clear();
    mStarter.mSessionKey = sessionKey;
    std::string bodySet;
    const MethodDescription* visuals = account().clientMethods().find("onCharacterVisuals");
    ASSERT_NE(visuals, nullptr);
    mManager.mOnMethod = [&](EntityID aId, std::int32_t aMessageId, BinaryIStream& aData) {
        if (aId != 1000 || aMessageId != visuals->messageId())
            return;
        DataType::PropertyTree answer;
        for (std::size_t i = 0; i < visuals->argumentNames().size(); ++i)
            visuals->argumentTypes()[i]->readProperty(answer, visuals->argumentNames()[i], aData);
        answer.getProperty("BodySet", bodySet);
        aData.finish();
    };
    UdpRelay relay(server.address());
    UBWNetDriver::Connect(DRX::widen(relay.address().toString()), L"tester", L"password");
    ASSERT_TRUE(runUntil([&] { return heard("property 1000 0 [06 74 65 73 74 65 72]"); }))
        << ::testing::PrintToString(mManager.mCalls);
    EXPECT_EQ(mWorld->mTexts, std::vector<FString>{L"BWWELCOME"});
    EXPECT_TRUE(connection().encrypted());
    DataType::PropertyTree request;
    request.setProperty("PlayerId", std::int32_t{5});
    callBase("requestCharacterVisuals", request);
    ASSERT_TRUE(runUntil([&] { return !bodySet.empty(); }));
    EXPECT_EQ(bodySet, "Characters.HumanMale.HumanMale");

    // What crossed the wire: the values both sides read, never in the clear.
    // The relay carried the session both ways (its log-on and the request
    // for the visuals to the server; their answers and the player's creation
    // back), however many acknowledgements rode along.
    const std::vector<std::string> datagrams = relay.datagrams();
    const std::size_t toServer = relay.toServer().size();
    EXPECT_GE(toServer, 2u);
    EXPECT_GE(datagrams.size() - toServer, 3u);
    for (const std::string& datagram : datagrams)
    {
        EXPECT_EQ(datagram.find("tester"), std::string::npos);
        EXPECT_EQ(datagram.find("HumanMale"), std::string::npos);
    }
    callBase("logOff", {});
    ASSERT_TRUE(runUntil([&] { return mDisconnected.size() == 2; }));
    EXPECT_EQ(server.stop(), 0);
}

TEST_F(LocalServerEndToEnd, TheClientsOwnDisconnectionTellsTheServerAndALaterLogOnWorks)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    UBWNetDriver::Connect(DRX::widen(server.address().toString()), L"tester", L"password");
    ASSERT_TRUE(runUntil([&] { return heard("basePlayer 1000"); }));
    const std::size_t sockets = ArvTest::UdpSocketCount();
    connection().disconnect(true);
    ASSERT_TRUE(runUntil([&] { return !mDisconnected.empty(); }));
    EXPECT_EQ(mDisconnected, std::vector<bool>{true});

    // A new log-in makes a new driver; the server takes it as a new session.
    mManager.mCalls.clear();
    UBWNetDriver::Connect(DRX::widen(server.address().toString()), L"tester", L"password");
    ASSERT_TRUE(runUntil([&] { return heard("basePlayer 1000"); }));
    EXPECT_EQ(mDisconnected.size(), 1u);
    // Fault pinned down: the first log-in's driver kept its socket bound
    // beside the session's until the next collection.
    EXPECT_EQ(ArvTest::UdpSocketCount(), sockets);
    EXPECT_EQ(server.stop(), 0);
}

TEST(LocalServerProcessLife, TheServerStopsAfterItsLongestRun)
{
    LocalServerProcess server(KEY, TICKET, {"--max-seconds", "1"});
    ASSERT_TRUE(server.started());
    EXPECT_EQ(server.waitForExit(10), 0);
}

TEST(LocalServerProcessLife, TheServerStopsWhenItsParentExits)
{
    // A shell starts the server, says its process id, and exits a second later.
    const std::string command = std::string("sh -c 'ARV_LOCALSERVER_LOGIN_KEY=1 ARV_LOCALSERVER_TICKET=t ") +
                                ARV_LOCALSERVER_PROGRAM + " >/dev/null & echo $!; sleep 1'";
    FILE* shell = ::popen(command.c_str(), "r");
    ASSERT_NE(shell, nullptr);
    int pid = 0;
    ASSERT_EQ(std::fscanf(shell, "%d", &pid), 1);
    ::pclose(shell);
    // Gone, or a zombie waiting for whoever adopted it.
    auto ended = [pid] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string ignored, state;
        return !(stat >> ignored >> ignored >> state) || state == "Z";
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(ended());
}

TEST(LocalServerProcessLife, ABadWorldFileIsRefusedWithItsReason)
{
    const std::filesystem::path folder = ArvTest::TempPath("arv-e2e-bad-world");
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "world.xml";
    FILE* out = std::fopen(file.string().c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("<LocalWorld><Account><Id>1</Id><Type>NoSuchType</Type></Account></LocalWorld>", out);
    std::fclose(out);
    LocalServerProcess server(KEY, TICKET, {"--world", file.string()}, 5);
    EXPECT_FALSE(server.started());
    EXPECT_EQ(server.waitForExit(10), 1);
}

// Fault pinned down: one datagram from the client's address (a replay of a
// sealed one, or garbage) ended the server's side of the session.
TEST_F(LocalServerEndToEnd, DatagramsForgedFromTheClientsAddressLeaveTheSessionUp)
{
    const std::string sessionKey = "0123456789abcdef0123456789abcdef";
    LocalServerProcess server(KEY, TICKET, {}, 20, sessionKey);
    ASSERT_TRUE(server.started());
    UdpRelay relay(server.address());
    mStarter.mSessionKey = sessionKey;
    UBWNetDriver::Connect(DRX::widen(relay.address().toString()), L"tester", L"password");
    ASSERT_TRUE(runUntil([&] { return heard("basePlayer 1000"); }));
    std::vector<std::string> forged = relay.toServer();
    ASSERT_GE(forged.size(), 3u);
    forged.erase(forged.begin(), forged.end() - 3); // replays of sealed datagrams
    forged.push_back(std::string("\x01\xFF garbage", 10));
    forged.push_back(std::string());
    for (const std::string& datagram : forged)
        relay.injectToServer(datagram);
    runUntil([] { return false; }, 0.5);
    ASSERT_TRUE(connection().online());
    // The server still keeps the session: it answers the log-off.
    callBase("logOff", {});
    ASSERT_TRUE(runUntil([&] { return !mDisconnected.empty(); }, 5.0));
    EXPECT_EQ(server.stop(), 0);
}

// Fault pinned down: a refused log-on was resent up to 50 times to an
// address that never acknowledged it, a reflection of the request.
TEST_F(LocalServerEndToEnd, ARefusalGoesOnceToAnAddressThatNeverAnswers)
{
    LocalServerProcess server(KEY, TICKET);
    ASSERT_TRUE(server.started());
    UdpRelay relay(server.address());
    mStarter.mKey = KEY + 1;
    UBWNetDriver::Connect(DRX::widen(relay.address().toString()), L"tester", L"password");
    ASSERT_TRUE(runUntil([&] { return !mDisconnected.empty(); }));
    ASSERT_FALSE(relay.toServer().empty());
    const std::string request = relay.toServer().front();

    // The same request from a peer that never acknowledges anything.
    const int peer = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(peer, 0);
    sockaddr_in to{};
    server.address().toSockAddr(to);
    ASSERT_EQ(::sendto(peer, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to)),
              static_cast<ssize_t>(request.size()));
    int answers = 0; // refusals heard
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until)
    {
        pollfd wait{peer, POLLIN, 0};
        if (::poll(&wait, 1, 50) <= 0)
            continue;
        char buffer[2048];
        for (ssize_t got; (got = ::recv(peer, buffer, sizeof buffer, 0)) >= 0;)
            answers += std::string_view(buffer, static_cast<std::size_t>(got)).find("Unknown login key") !=
                       std::string_view::npos;
    }
    ::close(peer);
    // Besides the acknowledgement of the request.
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(server.stop(), 0);
}
