// The game thread's drain, and what reaches it from the socket.
#include "TransportTestSupport.h"

#include "platform/server/MercuryChannel.h"
#include "platform/server/MercuryEndpoint.h"
#include "platform/server/MercuryNubStats.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

using namespace TransportTest;
using Mercury::NubStats;

namespace
{
    // A plain UDP socket on loopback, for datagrams no endpoint would send.
    struct RawSocket
    {
        RawSocket() { EXPECT_TRUE(socket.open(0x7F000001, 0, 0)); }
        void send(const std::string& aBytes, const Mercury::Address& aTo)
        {
            socket.sendTo(aBytes.data(), static_cast<int>(aBytes.size()), aTo);
        }
        Mercury::Endpoint socket;
    };

    struct TimerAction : Mercury::TimerExpiryHandler
    {
        void handleTimeout(Mercury::TimerID, void*) override { action(); }
        std::function<void()> action;
    };
}

TEST(NubDrain, AnEmptyQueueRunsTheDueTimersOnly)
{
    Mercury::ManualClock clock;
    Mercury::Nub nub(0, 0, nullptr, 10, threadless(clock));
    int fired = 0;
    TimerAction timer;
    timer.action = [&] { ++fired; };
    nub.registerCallback(1000, &timer);
    clock.advanceMicroseconds(2000);
    EXPECT_FALSE(nub.processGameThreadMessages());
    EXPECT_EQ(fired, 1);
}

TEST(NubDrain, AFailureMidQueueIsThrownAndWhatFollowsWaitsForTheNextDrain)
{
    Mercury::ManualClock clock;
    Mercury::Nub nub(0, 0, nullptr, 10, threadless(clock));
    Recorder recorder;
    serveTestInterface(nub, recorder);
    RawSocket raw;
    // The endpoint expects the socket once it has sent to it.
    nub.send(raw.socket.address(), dataBundle("hello", false));
    nub.processNetworkPass();

    raw.send(dataDatagram("first"), nub.address());
    raw.send("\x01\xFF garbage", nub.address());
    raw.send(dataDatagram("second"), nub.address());
    // The failure ends a pass's reception; the next pass reads on.
    nub.processNetworkPass();
    nub.processNetworkPass();

    EXPECT_EQ(drainOnce(nub), Mercury::REASON_CORRUPTED_PACKET);
    ASSERT_EQ(recorder.mMessages.size(), 1u);
    EXPECT_EQ(recorder.mMessages[0].payload, "first");
    EXPECT_EQ(drainOnce(nub), Mercury::REASON_SUCCESS);
    ASSERT_EQ(recorder.mMessages.size(), 2u);
    EXPECT_EQ(recorder.mMessages[1].payload, "second");
    EXPECT_EQ(NubStats::get(nub.stats().corruptedDatagrams), 1u);
}

TEST(NubDrain, ATimerMayDrainInsideTheDrain)
{
    Mercury::ManualClock clock;
    Mercury::Nub nub(0, 0, nullptr, 10, threadless(clock));
    Recorder recorder;
    serveTestInterface(nub, recorder);
    // Off-channel datagrams from the endpoint's own address are expected.
    nub.receiveDatagram(nub.address(), dataDatagram("m1").data(), static_cast<int>(dataDatagram("m1").size()));
    nub.receiveDatagram(nub.address(), dataDatagram("m2").data(), static_cast<int>(dataDatagram("m2").size()));
    TimerAction timer;
    timer.action = [&] {
        // The nested drain runs what is queued now; what is queued after it
        // is left to the outer drain, which counts only after its timers.
        nub.processGameThreadMessages();
        const std::string third = dataDatagram("m3");
        nub.receiveDatagram(nub.address(), third.data(), static_cast<int>(third.size()));
    };
    nub.registerCallback(10, &timer);
    clock.advanceMicroseconds(100);
    nub.processGameThreadMessages();
    ASSERT_EQ(recorder.mMessages.size(), 3u);
    EXPECT_EQ(recorder.mMessages[0].payload, "m1");
    EXPECT_EQ(recorder.mMessages[1].payload, "m2");
    EXPECT_EQ(recorder.mMessages[2].payload, "m3");
    nub.processGameThreadMessages();
    EXPECT_EQ(recorder.mMessages.size(), 3u);
}

TEST(NubDrain, TheInterruptComesBackAsACorruptedPacket)
{
    Mercury::ManualClock clock;
    Mercury::NubOptions options;
    options.pClock = &clock;
    Mercury::Nub nub(0, 0, nullptr, 1, options);
    nub.interruptProcessing();
    std::vector<Mercury::NubException> failures;
    ASSERT_TRUE(pump(clock, {&nub}, [&] { return !failures.empty(); }, 2000, 0.0, &failures));
    EXPECT_EQ(failures[0].reason(), Mercury::REASON_CORRUPTED_PACKET);
    EXPECT_EQ(failures[0].address(), nub.address());
}

// An endpoint on every interface advertised 0.0.0.0 and took its own interrupt for a stranger's datagram.
TEST(NubDrain, OnEveryInterfaceTheEndpointAdvertisesTheAddressItIsSeenAt)
{
    Mercury::ManualClock clock;
    Mercury::NubOptions options;
    options.pClock = &clock;
    Mercury::Nub nub(0, 0, "0.0.0.0", 1, options);
    EXPECT_EQ(nub.address().ip(), htonl(0x7F000001));
    EXPECT_NE(nub.address().port(), 0);
    EXPECT_EQ(nub.addressText(), nub.address().toString());

    nub.advertiseTowards(Mercury::Address::fromHost(0x7F000001, 9));
    EXPECT_EQ(nub.address().ip(), htonl(0x7F000001));
    nub.interruptProcessing();
    std::vector<Mercury::NubException> failures;
    ASSERT_TRUE(pump(clock, {&nub}, [&] { return !failures.empty(); }, 2000, 0.0, &failures));
    EXPECT_EQ(failures[0].reason(), Mercury::REASON_CORRUPTED_PACKET);
    EXPECT_EQ(failures[0].address(), nub.address());
    EXPECT_EQ(Mercury::NubStats::get(nub.stats().strangerDatagrams), 0u);
}

TEST(NubDrain, BadDatagramsAreDroppedAndTheEndpointKeepsWorking)
{
    Mercury::ManualClock clock;
    Mercury::NubOptions options;
    options.pClock = &clock;
    Mercury::Nub client(0, 0, nullptr, 1, options);
    Mercury::Nub server(0, 0, nullptr, 1, options);
    Recorder recorder;
    serveTestInterface(server, recorder);
    Mercury::Channel toServer(client, server.address(), 0);
    Mercury::Channel toClient(server, client.address(), 0);

    RawSocket peer;
    RawSocket stranger;
    server.send(peer.socket.address(), dataBundle("hello", false));
    std::vector<Mercury::NubException> failures;
    ASSERT_TRUE(pump(clock, {&server}, [&] { return NubStats::get(server.stats().datagramsSent) > 0; }, 2000, 0.0, &failures));

    // A bundle with a message nobody serves passes the datagram's checks and
    // is refused whole by the drain.
    Mercury::Bundle unserved;
    unserved.startMessage(Mercury::InterfaceElement("Unserved", 200, Mercury::FIXED_LENGTH_MESSAGE, 0), false);
    unserved.finalise();
    const std::string valid = dataDatagram("valid");
    const std::string bad[] = {
        std::string(1, '\0'),                // undersized
        valid.substr(0, 3),                  // truncated
        std::string(2000, 'x'),              // oversized
        std::string("\x01\x40", 2),          // an unknown flag
        valid.substr(0, valid.size() - 1),   // a message cut short
        datagramOf(unserved),
    };
    for (const std::string& bytes : bad)
    {
        peer.send(bytes, server.address());
        stranger.send(bytes, server.address());
    }
    const std::size_t expected = std::size(bad);
    // The stranger's last datagram arrives after the peer's last one: wait
    // for both, or the count below can be read one short.
    ASSERT_TRUE(pump(clock, {&server},
                     [&] {
                         return failures.size() >= expected &&
                                NubStats::get(server.stats().strangerDatagrams) >= expected;
                     },
                     2000, 0.0, &failures));
    for (const Mercury::NubException& failure : failures)
    {
        EXPECT_TRUE(failure.reason() == Mercury::REASON_CORRUPTED_PACKET || failure.reason() == Mercury::REASON_NONEXISTENT_ENTRY);
        EXPECT_EQ(failure.address(), peer.socket.address());
    }
    EXPECT_EQ(NubStats::get(server.stats().strangerDatagrams), expected);
    EXPECT_TRUE(recorder.mMessages.empty());

    // The channel still carries traffic.
    toServer.bundle().startMessage(DATA);
    toServer.bundle() << std::string_view("still here");
    toServer.send();
    ASSERT_TRUE(pump(clock, {&client, &server}, [&] { return !recorder.mMessages.empty(); }, 2000, 0.02, &failures));
    EXPECT_EQ(recorder.mMessages[0].payload, "\x0astill here");
    EXPECT_EQ(failures.size(), expected);
}
