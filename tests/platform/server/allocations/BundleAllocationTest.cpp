// One-message bundles on a channel, sent, received, dispatched and
// acknowledged, once the stream is steady: the bundles and the client
// messages that carry them across are reused, not drawn from the heap for
// each message. Both endpoints run without network threads, so every block
// is counted on the test's thread.
#include "tests/platform/server/TransportTestSupport.h"

#include "bench/CountingNew.h"
#include "platform/server/MercuryChannel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace TransportTest;

namespace
{
    struct Pair
    {
        Pair()
        {
            serveTestInterface(server, received);
            toServer = std::make_unique<Mercury::Channel>(client, server.address(), 0, 1.0f, nullptr);
            toClient = std::make_unique<Mercury::Channel>(server, client.address(), 0, 1.0f, nullptr);
            // Both channels' network halves in place before anything is sent.
            client.processNetworkPass();
            server.processNetworkPass();
        }
        ~Pair()
        {
            toServer.reset();
            toClient.reset();
        }

        // aCount one-message bundles from the client, then the passes and
        // drains that deliver and acknowledge them.
        void Burst(int aCount)
        {
            for (int i = 0; i < aCount; ++i)
            {
                toServer->bundle().startMessage(DATA);
                toServer->bundle().addBlob("payload", 7);
                toServer->send();
            }
            client.processNetworkPass();
            server.processNetworkPass();
            server.processGameThreadMessages();
            server.processNetworkPass();
            client.processNetworkPass();
            client.processGameThreadMessages();
        }

        Mercury::ManualClock clock;
        Mercury::Nub client{0, 0, nullptr, 10, threadless(clock)};
        Mercury::Nub server{0, 0, nullptr, 10, threadless(clock)};
        Recorder received;
        std::unique_ptr<Mercury::Channel> toServer;
        std::unique_ptr<Mercury::Channel> toClient;
    };
}

TEST(BundleAllocation, ASteadyStreamOfOneMessageBundlesReusesItsBundlesAndMessages)
{
#ifndef ARV_GLOBAL_NEW_LINKED
    GTEST_SKIP() << "the sanitizers' allocator serves operator new: nothing to count";
#endif
    Pair pair;
    constexpr int Burst = 40;
    // The first bursts fill the pools: packets, spare bundles and messages,
    // the queues' pages.
    for (int round = 0; round < 8; ++round)
        pair.Burst(Burst);
    pair.received.mMessages.reserve(pair.received.mMessages.size() + 1000);
    const std::size_t before = pair.received.mMessages.size();
    const std::uint64_t allocationsBefore = ArvBench::allocationsOnThisThread();
    constexpr int Rounds = 10;
    for (int round = 0; round < Rounds; ++round)
        pair.Burst(Burst);
    const std::uint64_t allocations = ArvBench::allocationsOnThisThread() - allocationsBefore;

    ASSERT_EQ(pair.received.mMessages.size() - before, static_cast<std::size_t>(Rounds * Burst)) << "every message arrived";
    EXPECT_EQ(pair.received.mMessages.back().payload, std::string("payload"));
    // A bundle, its packet list and its outgoing message, then a received
    // bundle, its list and its incoming message were six a message; what is
    // left is the queues' pages now and then.
    EXPECT_LT(static_cast<double>(allocations) / (Rounds * Burst), 0.5)
        << allocations << " allocations for " << Rounds * Burst << " messages";
}
