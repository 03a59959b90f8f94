// When the network thread wakes, on the system clock: not for a round trip
// between two drained endpoints, not while idle, and still for what is due
// (a lost packet's resend, an inactivity check, datagrams no drain reads).
#include "TransportTestSupport.h"

#include "platform/server/MercuryChannel.h"
#include "platform/server/MercuryEndpoint.h"
#include "platform/server/MercuryNubStats.h"

#include <gtest/gtest.h>

using namespace TransportTest;
using Mercury::NubStats;
using Clock = std::chrono::steady_clock;

namespace
{
    // Drops the next datagram once told to.
    class DropNext : public Mercury::DatagramHook
    {
    public:
        void send(const Mercury::Address& aTo, const char* aData, int aLength, Mercury::DatagramSink& aSink) override
        {
            if (!mDrop.exchange(false))
                aSink.sendDatagram(aTo, aData, aLength);
        }
        std::atomic<bool> mDrop{false};
    };

    // Two endpoints on the system clock, each with a channel to the other;
    // the server echoes what it is sent.
    struct EchoPair
    {
        explicit EchoPair(Mercury::DatagramHook* aClientHook = nullptr)
            : client(0, 0, nullptr, 10, options(aClientHook)), server(0, 0, nullptr, 10, options(nullptr))
        {
            serveTestInterface(client, clientRecorder);
            serveTestInterface(server, serverRecorder);
            toServer = std::make_unique<Mercury::Channel>(client, server.address(), 0);
            toClient = std::make_unique<Mercury::Channel>(server, client.address(), 0);
            serverRecorder.mOnMessage = [this](const Received& aMessage) {
                toClient->bundle().startMessage(DATA);
                toClient->bundle().addBlob(aMessage.payload.data(), static_cast<int>(aMessage.payload.size()));
                toClient->send();
            };
        }
        ~EchoPair()
        {
            toServer.reset();
            toClient.reset();
        }
        static Mercury::NubOptions options(Mercury::DatagramHook* aHook)
        {
            Mercury::NubOptions result;
            result.pDatagramHook = aHook;
            return result;
        }

        void send(const std::string& aPayload)
        {
            toServer->bundle().startMessage(DATA);
            toServer->bundle().addBlob(aPayload.data(), static_cast<int>(aPayload.size()));
            toServer->send();
        }
        // Drains both (or only the client) until aDone, for at most aLimit.
        bool drainUntil(const std::function<bool()>& aDone, bool aServerToo = true,
                        std::chrono::milliseconds aLimit = std::chrono::seconds(5))
        {
            const auto end = Clock::now() + aLimit;
            while (!aDone() && Clock::now() < end)
            {
                client.processGameThreadMessages();
                if (aServerToo)
                    server.processGameThreadMessages();
            }
            return aDone();
        }
        bool roundTrip()
        {
            const std::size_t before = clientRecorder.mMessages.size();
            send("ping");
            return drainUntil([&] { return clientRecorder.mMessages.size() > before; });
        }
        std::uint64_t both(const NubStats::Counter NubStats::*aCounter) const
        {
            return NubStats::get(client.stats().*aCounter) + NubStats::get(server.stats().*aCounter);
        }

        Mercury::Nub client;
        Mercury::Nub server;
        Recorder clientRecorder;
        Recorder serverRecorder;
        std::unique_ptr<Mercury::Channel> toServer;
        std::unique_ptr<Mercury::Channel> toClient;
    };
}

TEST(NetworkWakeups, ARoundTripBetweenDrainedEndpointsWakesNoThread)
{
    EchoPair pair;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(pair.roundTrip());
    const std::uint64_t wakeups = pair.both(&NubStats::networkThreadWakeups);
    const std::uint64_t signals = pair.both(&NubStats::wakeSignals);
    const std::uint64_t direct = pair.both(&NubStats::directSends);
    constexpr int TRIPS = 100;
    for (int i = 0; i < TRIPS; ++i)
        ASSERT_TRUE(pair.roundTrip()) << "round trip " << i;
    // The message and its echo each leave on the thread that posted them and
    // are read by the drain they are for. A drain that the scheduler holds
    // back past the socket's hand-back may cost a wake-up now and then.
    EXPECT_LE(pair.both(&NubStats::networkThreadWakeups) - wakeups, TRIPS / 10u);
    EXPECT_LE(pair.both(&NubStats::wakeSignals) - signals, TRIPS / 10u);
    EXPECT_GE(pair.both(&NubStats::directSends) - direct, 2u * TRIPS - TRIPS / 10u);
    EXPECT_EQ(pair.serverRecorder.mMessages.size(), 5u + TRIPS);
}

TEST(NetworkWakeups, AnIdleNetworkThreadSleepsWithNothingToResend)
{
    struct Case
    {
        const char* name;
        // The game's frame: drains this often; zero: the game thread drains no more.
        std::chrono::milliseconds frame;
    };
    for (const Case& idle : {Case{"no drains", std::chrono::milliseconds(0)}, Case{"a drain a frame", std::chrono::milliseconds(10)}})
    {
        SCOPED_TRACE(idle.name);
        EchoPair pair;
        ASSERT_TRUE(pair.roundTrip());
        // The last acknowledgements settle, and an undrained socket goes back
        // to its network thread.
        const auto idleFor = [&](std::chrono::milliseconds aTime) {
            int lateFrames = 0;
            const auto end = Clock::now() + aTime;
            auto last = Clock::now();
            while (Clock::now() < end)
            {
                if (idle.frame.count() == 0)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    continue;
                }
                pair.client.processGameThreadMessages();
                pair.server.processGameThreadMessages();
                // A frame the scheduler stretched past the hand-back lets the
                // network thread take its socket back once.
                lateFrames += Clock::now() - last > std::chrono::milliseconds(45) ? 1 : 0;
                last = Clock::now();
                std::this_thread::sleep_for(idle.frame);
            }
            return lateFrames;
        };
        idleFor(std::chrono::milliseconds(300));
        const std::uint64_t wakeups = pair.both(&NubStats::networkThreadWakeups);
        const std::uint64_t sent = pair.both(&NubStats::datagramsSent);
        const int lateFrames = idleFor(std::chrono::seconds(1));
        EXPECT_LE(pair.both(&NubStats::networkThreadWakeups) - wakeups, 2u * static_cast<unsigned>(lateFrames));
        EXPECT_EQ(pair.both(&NubStats::datagramsSent), sent);
    }
}

TEST(NetworkWakeups, ASleepingThreadStillDoesWhatIsDue)
{
    // A lost packet is resent when its time-out comes, with no traffic to
    // wake the thread (round trips first bring the time-out down from the
    // unmeasured channel's seconds to its floor).
    {
        DropNext dropNext;
        EchoPair pair(&dropNext);
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(pair.roundTrip());
        dropNext.mDrop = true;
        pair.send("lost once");
        ASSERT_TRUE(pair.drainUntil([&] { return pair.clientRecorder.mMessages.size() == 41; }));
        EXPECT_EQ(pair.serverRecorder.mMessages.size(), 41u);
        EXPECT_EQ(pair.serverRecorder.mMessages.back().payload, "lost once");
        EXPECT_GE(NubStats::get(pair.client.stats().packetsResent), 1u);
    }
    // A channel to a peer that never answers times out.
    {
        Mercury::Endpoint silent;
        ASSERT_TRUE(silent.open(0x7F000001, 0, 0));
        Mercury::Nub client(0, 0, nullptr, 10, EchoPair::options(nullptr));
        Mercury::Channel channel(client, silent.address(), 0);
        channel.enableInactivityDetection(0.3f);
        Mercury::Reason reason = Mercury::REASON_SUCCESS;
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (reason == Mercury::REASON_SUCCESS && Clock::now() < end)
        {
            reason = drainOnce(client);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(reason, Mercury::REASON_INACTIVITY);
    }
}

TEST(NetworkWakeups, WhenDrainsStopTheNetworkThreadReadsTheSocketAgain)
{
    EchoPair pair;
    ASSERT_TRUE(pair.roundTrip());
    pair.serverRecorder.mOnMessage = nullptr;
    const std::uint64_t received = NubStats::get(pair.server.stats().datagramsReceived);
    const std::uint64_t sent = NubStats::get(pair.server.stats().datagramsSent);
    // The server's game thread drains no more; its network thread reads the
    // message and acknowledges it all the same.
    pair.send("undrained");
    EXPECT_TRUE(pair.drainUntil(
        [&] {
            return NubStats::get(pair.server.stats().datagramsReceived) > received &&
                   NubStats::get(pair.server.stats().datagramsSent) > sent;
        },
        false));
    pair.server.processGameThreadMessages();
    ASSERT_EQ(pair.serverRecorder.mMessages.size(), 2u);
    EXPECT_EQ(pair.serverRecorder.mMessages[1].payload, "undrained");
}
