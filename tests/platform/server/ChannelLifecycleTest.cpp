// A channel's game half and the life of its network half: registration,
// suspension, resets, keep-alives, inactivity and shut-down.
#include "TransportTestSupport.h"

#include "platform/server/MercuryBundlePrimer.h"
#include "platform/server/MercuryChannel.h"
#include "platform/server/MercuryChannelInternal.h"
#include "platform/server/MercuryNubStats.h"
#include "platform/server/MercuryPacketPool.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace TransportTest;
using Mercury::NubStats;

namespace
{
    // Far end for the tests that drive a single nub. Nothing has to answer there: those tests look
    // at the nub's own tables, its drain results or what the hook captured.
    const Mercury::Address PEER = Mercury::Address::fromHost(0x7F000001, 9);

    // Parses what a hook captured.
    Mercury::ParsedPacket parsed(const std::string& aDatagram)
    {
        Mercury::ParsedPacket result;
        // EXPECT and not ASSERT, because a fatal assertion cannot stand in a function that returns
        // a value. After a failed parse the caller still gets the result as the codec left it, and
        // the test is marked failed.
        EXPECT_EQ(Mercury::PacketCodec::parse(aDatagram.data(), static_cast<int>(aDatagram.size()), result), Mercury::REASON_SUCCESS);
        return result;
    }

    // The sequence numbers a hook's captured datagrams carry, in the order
    // the peer reads them: each datagram's piggybacks, then its carrier.
    std::vector<Mercury::SeqNum> sentSequences(CaptureHook& aHook)
    {
        std::vector<Mercury::SeqNum> sequences;
        for (const auto& [address, datagram] : aHook.sent())
        {
            const Mercury::ParsedPacket carrier = parsed(datagram);
            for (int i = 0; i < carrier.numPiggybacks; ++i)
            {
                const Mercury::ParsedPacket::Piggyback& piggyback = carrier.piggybacks[static_cast<std::size_t>(i)];
                // A piggyback is a complete packet inside the carrier's bytes, so the slice at its
                // offset and length parses like a datagram of its own. Packets 0 and 1 sharing one
                // datagram, 0 as the rider, come out as 0, 1.
                sequences.push_back(parsed(datagram.substr(static_cast<std::size_t>(piggyback.offset),
                                                           static_cast<std::size_t>(piggyback.length)))
                                        .seq);
            }
            sequences.push_back(carrier.seq);
        }
        return sequences;
    }

    // Writes one message into each bundle it primes and reports one unreliable message. The two
    // must stay in step: a bundle holding nothing but this message has to count as having no
    // unsent data.
    struct OnePrimer : Mercury::BundlePrimer
    {
        void primeBundle(Mercury::Bundle& aBundle) override
        {
            aBundle.startMessage(SMALL, false);
            aBundle << std::uint8_t{1};
        }
        int numUnreliableMessages() const override { return 1; }
    };

    // Two nubs in one process, each with a channel to the other, on one shared manual clock, so
    // time passes for both at once.
    struct Peers
    {
        Peers() : client(0, 0, nullptr, 1, options(&clientHook)), server(0, 0, nullptr, 1, options(&serverHook))
        {
            serveTestInterface(server, serverRecorder);
            serveTestInterface(client, clientRecorder);
            // Each channel needs the other nub's address, so both are made here in the body, once
            // both nubs exist.
            toServer = std::make_unique<Mercury::Channel>(client, server.address(), 0);
            toClient = std::make_unique<Mercury::Channel>(server, client.address(), 0);
        }
        // Runs from the initializer list while the nubs are still being built. That works because
        // it reads only the clock, which is declared before them.
        Mercury::NubOptions options(Mercury::DatagramHook* aHook)
        {
            Mercury::NubOptions result;
            result.pClock = &clock;
            result.pDatagramHook = aHook;
            return result;
        }
        // With the defaults a wait may cover 5000 rounds of 0.02 s, 100 s on the manual clock. A
        // condition that stays false turns this into a plain way to let time pass.
        bool pumpUntil(const std::function<bool()>& aDone, double aStep = 0.02, int aRounds = 5000)
        {
            return pump(clock, {&client, &server}, aDone, aRounds, aStep, &failures);
        }
        void say(Mercury::Channel& aChannel, const std::string& aText)
        {
            aChannel.bundle().startMessage(DATA);
            aChannel.bundle().addBlob(aText.data(), static_cast<int>(aText.size()));
            aChannel.send();
        }

        // The order of these members matters. The nubs hold pointers to the clock and the hooks,
        // so those are built first and destroyed last; the channels come after the nubs and go
        // before them.
        Mercury::ManualClock clock;
        CaptureHook clientHook;
        CaptureHook serverHook;
        Mercury::Nub client;
        Mercury::Nub server;
        Recorder clientRecorder;
        Recorder serverRecorder;
        std::unique_ptr<Mercury::Channel> toServer;
        std::unique_ptr<Mercury::Channel> toClient;
        std::vector<Mercury::NubException> failures;
    };

    std::vector<std::string> payloads(const Recorder& aRecorder)
    {
        std::vector<std::string> result;
        for (const Received& message : aRecorder.mMessages)
            result.push_back(message.payload);
        return result;
    }
}

// Takes one channel through gaining, replacing and losing its network half. The game side changes
// at once, while the network side's table catches up in processNetworkPass, so each look at
// findChannelInternal follows a pass.
TEST(ChannelLifecycle, RegistrationFollowsTheAddress)
{
    Mercury::ManualClock clock;
    Mercury::Nub nub(0, 0, nullptr, 10, threadless(clock));

    Mercury::Channel channel(nub, Mercury::Address::NONE, 0);
    EXPECT_EQ(channel.channelInternal(), nullptr);
    channel.setAddress(PEER);
    EXPECT_EQ(nub.findChannel(PEER), &channel);
    Mercury::ChannelInternal* first = channel.channelInternal();
    ASSERT_NE(first, nullptr);
    // Registering again gives a new network half that replaces the old one.
    EXPECT_TRUE(nub.registerChannel(channel));
    EXPECT_NE(channel.channelInternal(), first);
    nub.processNetworkPass();
    EXPECT_EQ(nub.findChannelInternal(PEER), channel.channelInternal());

    // A second channel to the same address is refused.
    Mercury::Channel rival(nub, Mercury::Address::NONE, 0);
    // The channel that holds the address keeps it. The refused one is simply left without a
    // network half.
    rival.setAddress(PEER);
    EXPECT_EQ(nub.findChannel(PEER), &channel);
    EXPECT_EQ(rival.channelInternal(), nullptr);

    // An indexed channel never registers.
    const Mercury::Address other = Mercury::Address::fromHost(0x7F000001, 10);
    Mercury::Channel indexed(nub, other, 0, 1.0f, {}, 5);
    EXPECT_EQ(nub.findChannel(other), nullptr);
    EXPECT_EQ(indexed.describe(), "127.0.0.1:10/5");

    // Giving up the address already deregisters the channel, which is why the explicit
    // deregisterChannel below finds nothing to do and returns false.
    channel.setAddress(Mercury::Address::NONE);
    EXPECT_EQ(nub.findChannel(PEER), nullptr);
    EXPECT_EQ(channel.channelInternal(), nullptr);
    EXPECT_FALSE(nub.deregisterChannel(channel));
    nub.processNetworkPass();
    EXPECT_EQ(nub.findChannelInternal(PEER), nullptr);
}

TEST(ChannelLifecycle, PrimedOnlySuspendedAndOrphanedSends)
{
    Mercury::ManualClock clock;
    CaptureHook hook;
    Mercury::Nub nub(0, 0, nullptr, 10, threadless(clock, &hook));
    OnePrimer primer;
    // Lives outside the block so that the count can still be compared once the first channel is
    // gone.
    std::size_t datagrams = 0;
    {
        Mercury::Channel channel(nub, PEER, 0);
        channel.setBundlePrimer(&primer);
        EXPECT_FALSE(channel.hasUnsentData());
        // A bundle with only the primer's message in it is not worth a datagram: send returns 0
        // and the next pass sends nothing.
        EXPECT_EQ(channel.send(), 0);
        nub.processNetworkPass();
        EXPECT_TRUE(hook.sent().empty());

        channel.setSuspended(true);
        for (int i = 0; i < 2; ++i)
        {
            channel.bundle().startMessage(DATA);
            channel.bundle() << i;
            channel.send();
        }
        EXPECT_EQ(channel.numSuspendedBundles(), 2u);
        channel.setSuspended(false);
        EXPECT_EQ(channel.numSuspendedBundles(), 0u);
        nub.processNetworkPass();
        // Sequences 0 and 1 show that the parked bundles left in the order they were sent, and
        // that the earlier primed-only send used up no number.
        EXPECT_EQ(sentSequences(hook), (std::vector<Mercury::SeqNum>{0, 1}));
        // Taken from the hook and not assumed to be 2, since small bundles may share a datagram.
        datagrams = hook.sent().size();

        // Parked bundles die with the channel, unsent.
        channel.setSuspended(true);
        channel.bundle().startMessage(DATA);
        channel.send();
    }
    nub.processNetworkPass();
    EXPECT_EQ(hook.sent().size(), datagrams);

    // A bundle for a channel whose network half is gone goes out off-channel.
    Mercury::Channel channel(nub, PEER, 0);
    channel.setAddress(Mercury::Address::NONE);
    nub.postBundle(PEER, dataBundle("late"), &channel);
    // Resets and inactivity requests for an address without a half do nothing.
    nub.postChannelReset(true, true, PEER);
    nub.postInactivityDetection(PEER, 1.0f);
    nub.processNetworkPass();
    // Exactly one more: the late bundle. The reset and the inactivity request added none.
    ASSERT_EQ(hook.sent().size(), datagrams + 1);
    EXPECT_FALSE(parsed(hook.sent().back().second).has(Mercury::FLAG_ON_CHANNEL));
}

TEST(ChannelLifecycle, AQuietChannelSendsAnEmptyReliableKeepAlive)
{
    Mercury::ManualClock clock;
    CaptureHook hook;
    Mercury::Nub nub(0, 0, nullptr, 10, threadless(clock, &hook));
    Mercury::Channel channel(nub, PEER, 0);
    channel.enableInactivityDetection(10.0f);
    // Lets the network side take up the channel and its inactivity setting before time starts to
    // move.
    nub.processNetworkPass();
    clock.advanceSeconds(1.0);
    nub.processNetworkPass();
    EXPECT_TRUE(hook.sent().empty());
    clock.advanceSeconds(1.0);
    nub.processNetworkPass();
    // With a limit of 10 s, one quiet second sends nothing and the second one brings a single
    // datagram, long before the limit.
    ASSERT_EQ(hook.sent().size(), 1u);
    const Mercury::ParsedPacket keepAlive = parsed(hook.sent()[0].second);
    EXPECT_TRUE(keepAlive.has(Mercury::FLAG_IS_RELIABLE));
    EXPECT_TRUE(keepAlive.has(Mercury::FLAG_ON_CHANNEL));
    // The body ends where the header does, so the packet carries no message. Being reliable, it
    // still asks the peer for an acknowledgement.
    EXPECT_EQ(keepAlive.bodyEnd, Mercury::PACKET_HEADER_SIZE);
}

TEST(ChannelLifecycle, ALostPeerIsReportedInactiveEverySecond)
{
    Peers peers;
    peers.say(*peers.toServer, "hello");
    ASSERT_TRUE(peers.pumpUntil([&] { return !peers.serverRecorder.mMessages.empty(); }));
    peers.toServer->enableInactivityDetection(5.0f);
    // The server falls silent.
    peers.serverHook.setDropAll(true);

    // A list of its own, filled by pumping the client alone; pumpUntil would drain the server as
    // well and use the shared list.
    std::vector<Mercury::NubException> failures;
    ASSERT_TRUE(pump(peers.clock, {&peers.client}, [&] { return !failures.empty(); }, 2000, 0.05, &failures));
    EXPECT_EQ(failures[0].reason(), Mercury::REASON_INACTIVITY);
    EXPECT_EQ(failures[0].address(), peers.server.address());
    // Waiting for a third report shows that the channel goes on being reported while the silence
    // lasts, not just once.
    ASSERT_TRUE(pump(peers.clock, {&peers.client}, [&] { return failures.size() >= 3; }, 2000, 0.05, &failures));
    EXPECT_EQ(failures[2].reason(), Mercury::REASON_INACTIVITY);
}

TEST(ChannelLifecycle, ABusyGameThreadDoesNotTimeTheChannelOut)
{
    Peers peers;
    peers.say(*peers.toServer, "hello");
    ASSERT_TRUE(peers.pumpUntil([&] { return !peers.serverRecorder.mMessages.empty(); }));
    peers.toServer->enableInactivityDetection(5.0f);
    peers.toClient->enableInactivityDetection(5.0f);
    // Twenty seconds without a drain on either side: the network threads keep
    // the channel alive on their own. The clock never runs more than 2.5 s
    // ahead of what either side last heard, so a slow machine cannot outrun them.
    std::uint64_t heard[2] = {0, 0};
    std::uint64_t heardAt[2] = {peers.clock.timestamp(), peers.clock.timestamp()};
    // Timestamps are in microseconds: 20000000 is the twenty seconds, and 2500000 below is the 2.5
    // s.
    const std::uint64_t end = peers.clock.timestamp() + 20000000;
    for (int round = 0; round < 20000 && peers.clock.timestamp() < end; ++round)
    {
        const Mercury::Nub* nubs[2] = {&peers.client, &peers.server};
        for (int i = 0; i < 2; ++i)
        {
            // A rising count is the sign that a side has heard something; no drain runs in this
            // loop, so the recorders could not tell.
            const std::uint64_t count = NubStats::get(nubs[i]->stats().datagramsReceived);
            if (count != heard[i])
            {
                heard[i] = count;
                heardAt[i] = peers.clock.timestamp();
            }
        }
        // The side heard from longest ago decides. If one was last heard at 6.0 s and the other at
        // 4.0 s, the clock stops near 6.5 s until the second is heard again, well inside the 5 s
        // limit. Meanwhile the loop only sleeps in real time.
        if (peers.clock.timestamp() - std::min(heardAt[0], heardAt[1]) < 2500000)
            peers.clock.advanceSeconds(0.05);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The loop also ends when its rounds run out, so this tells a finished run from a stalled one.
    EXPECT_GE(peers.clock.timestamp(), end);
    // An inactivity report raised during those twenty seconds would come out of this first drain.
    EXPECT_EQ(drainOnce(peers.client), Mercury::REASON_SUCCESS);
    EXPECT_EQ(drainOnce(peers.server), Mercury::REASON_SUCCESS);
    EXPECT_GT(NubStats::get(peers.client.stats().datagramsSent), 10u);
}

TEST(ChannelLifecycle, ResetsForgetWhatWasSentAndReceived)
{
    Peers peers;
    // The server hears "a" and "b" but its acknowledgements are lost.
    peers.serverHook.setDropAll(true);
    peers.say(*peers.toServer, "a");
    peers.say(*peers.toServer, "b");
    ASSERT_TRUE(peers.pumpUntil([&] { return peers.serverRecorder.mMessages.size() == 2; }));

    // The client's resends of "a" stop reaching the server, and the server
    // reads every one already on its way before it forgets: one read after
    // its reset would be a new "a".
    peers.clientHook.setDropAll(true);
    // The wait below lasts until the server has received as many datagrams as the client had sent
    // by now.
    const std::uint64_t sentBeforeTheDrop = NubStats::get(peers.client.stats().datagramsSent);
    ASSERT_TRUE(peers.pumpUntil(
        [&] { return NubStats::get(peers.server.stats().datagramsReceived) >= sentBeforeTheDrop; }));

    // Both ends forget: the client stops resending, the server expects 0 again.
    peers.toServer->resetLocalPart();
    peers.toClient->resetRemotePart();
    peers.serverHook.setDropAll(false);
    // What the server sends after its reset arrives after the reset ran
    // there; the client's own reset runs on its network thread before that
    // thread next checks its resends, so the client may speak again.
    peers.say(*peers.toClient, "synced");
    ASSERT_TRUE(peers.pumpUntil([&] { return !peers.clientRecorder.mMessages.empty(); }));
    peers.clientHook.setDropAll(false);

    peers.say(*peers.toServer, "c");
    ASSERT_TRUE(peers.pumpUntil([&] { return peers.serverRecorder.mMessages.size() >= 3; }));
    // Fifty rounds of 0.1 s give five more seconds in which a leftover resend could arrive; the
    // exact list below would show it.
    peers.pumpUntil([] { return false; }, 0.1, 50);
    EXPECT_EQ(payloads(peers.serverRecorder), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(peers.failures.empty());
}

TEST(ChannelLifecycle, ShutDownWithMessagesPendingBothWays)
{
    Mercury::ManualClock clock;
    Mercury::NubOptions options;
    options.pClock = &clock;
    auto server = std::make_unique<Mercury::Nub>(0, 0, nullptr, 1, options);
    Recorder recorder;
    serveTestInterface(*server, recorder);
    {
        // These go in reverse order at the end of the block, both channels before the client, with
        // bundles possibly still queued. The server outlives them and is destroyed separately.
        Mercury::Nub client(0, 0, nullptr, 1, options);
        Mercury::Channel toServer(client, server->address(), 0);
        Mercury::Channel toClient(*server, client.address(), 0);
        for (int i = 0; i < 2000; ++i)
        {
            toServer.bundle().startMessage(DATA);
            toServer.bundle() << i;
            toServer.send();
        }
        // Let some of it reach the server, which never drains.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    server.reset();
    // Messages reach the recorder only through a drain, and the server never had one.
    EXPECT_TRUE(recorder.mMessages.empty());
}

TEST(ChannelLifecycle, PacketsComeFromThePoolOnceItHoldsEnough)
{
    {
        std::vector<Mercury::PacketPtr> warm;
        for (int i = 0; i < 64; ++i)
            warm.push_back(Mercury::newPacket());
    }
    // Read after the block has handed its 64 packets back. Compared as a snapshot, because the
    // pool is shared by the whole process and may hold more. The rounds below need only 32 at a
    // time.
    const std::size_t allocated = Mercury::PacketPool::instance().allocatedCount();
    for (int round = 0; round < 100; ++round)
    {
        std::vector<Mercury::PacketPtr> packets;
        for (int i = 0; i < 32; ++i)
            packets.push_back(Mercury::newPacket());
    }
    EXPECT_EQ(Mercury::PacketPool::instance().allocatedCount(), allocated);
}

TEST(ChannelLifecycle, OnceOffResendsGiveUpAndSaySo)
{
    Mercury::ManualClock clock;
    CaptureHook hook;
    // The hook still records what it drops, so attempts can be counted although none gets out.
    hook.setDropAll(true);
    Mercury::Nub nub(0, 0, nullptr, 10, threadless(clock, &hook));
    // Three resends, 0.1 s apart. Each step below advances 0.11 s, just past that interval, and
    // twenty steps leave room for the first send, the resends and the final report.
    nub.setOnceOffResendParams(3, 100000);
    nub.send(PEER, dataBundle("are you there"));
    Mercury::Reason reason = Mercury::REASON_SUCCESS;
    for (int step = 0; step < 20 && reason == Mercury::REASON_SUCCESS; ++step)
    {
        nub.processNetworkPass();
        reason = drainOnce(nub);
        clock.advanceSeconds(0.11);
    }
    EXPECT_EQ(reason, Mercury::REASON_CHANNEL_LOST);
    EXPECT_EQ(hook.sent().size(), 4u); // the first send and three resends
}

TEST(ChannelLifecycle, TooMuchWaitingForAFullWindowIsReported)
{
    Mercury::ManualClock clock;
    CaptureHook hook;
    hook.setDropAll(true);
    Mercury::Nub nub(0, 0, nullptr, 10, threadless(clock, &hook));
    Mercury::Channel channel(nub, PEER, 0);
    const int fits = Mercury::ChannelInternal::WINDOW_SIZE + Mercury::ChannelInternal::MAX_WAITING_PACKETS;
    // The bound is inclusive, so this sends one bundle more than the window and the waiting queue
    // hold together. With every datagram dropped, no acknowledgement makes room.
    for (int i = 0; i <= fits; ++i)
    {
        channel.bundle().startMessage(DATA);
        channel.send();
    }
    nub.processNetworkPass();
    EXPECT_EQ(drainOnce(nub), Mercury::REASON_WINDOW_OVERFLOW);
    EXPECT_EQ(channel.channelInternal()->numWaitingPackets(), Mercury::ChannelInternal::MAX_WAITING_PACKETS);
    // Counts packets and not datagrams, since several small bundles can share one. Just a window's
    // worth has left.
    EXPECT_EQ(sentSequences(hook).size(), static_cast<std::size_t>(Mercury::ChannelInternal::WINDOW_SIZE));
}
