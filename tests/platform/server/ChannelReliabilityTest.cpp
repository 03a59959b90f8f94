// Two endpoints on 127.0.0.1, each with a channel to the other, their
// network threads running, time from a manual clock.
#include "TransportTestSupport.h"

#include "platform/server/MercuryChannel.h"
#include "platform/server/MercuryChannelInternal.h"
#include "platform/server/MercuryNubStats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

using namespace TransportTest;

namespace
{
    // XORs every byte and appends their sum, which recv checks.
    class ScramblingFilter : public Mercury::PacketFilter
    {
    public:
        int send(const char* aIn, int aLength, char* aOut, int aCapacity) override
        {
            if (aLength + 2 > aCapacity)
                return -1;
            aOut[0] = static_cast<char>(Mercury::FILTERED_DATAGRAM_MARKER);
            unsigned char sum = 0;
            for (int i = 0; i < aLength; ++i)
            {
                aOut[i + 1] = static_cast<char>(aIn[i] ^ 0x5A);
                sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(aIn[i]));
            }
            aOut[aLength + 1] = static_cast<char>(sum);
            return aLength + 2;
        }
        int recv(const char* aIn, int aLength, char* aOut, int aCapacity) override
        {
            if (aLength < 2 || aLength - 2 > aCapacity)
                return -1;
            unsigned char sum = 0;
            for (int i = 0; i < aLength - 2; ++i)
            {
                aOut[i] = static_cast<char>(aIn[i + 1] ^ 0x5A);
                sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(aOut[i]));
            }
            return sum == static_cast<unsigned char>(aIn[aLength - 1]) ? aLength - 2 : -1;
        }
        int maxSpareSize() const override { return 2; }
    };

    // Flips a byte of every fifth datagram on its way out.
    class FlippingHook : public Mercury::DatagramHook
    {
    public:
        void send(const Mercury::Address& aTo, const char* aData, int aLength, Mercury::DatagramSink& aSink) override
        {
            std::string bytes(aData, static_cast<std::size_t>(aLength));
            if (++mCount % 5 == 0)
                bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
            aSink.sendDatagram(aTo, bytes.data(), aLength);
        }

    private:
        int mCount = 0;
    };

    struct Peers
    {
        Peers(Mercury::DatagramHook* aClientHook = nullptr, Mercury::DatagramHook* aServerHook = nullptr,
              Mercury::PacketFilterPtr aFilter = {})
            : client(0, 0, nullptr, 1, options(aClientHook)), server(0, 0, nullptr, 1, options(aServerHook))
        {
            serveTestInterface(client, clientRecorder);
            serveTestInterface(server, serverRecorder);
            toServer = std::make_unique<Mercury::Channel>(client, server.address(), 0, 1.0f, aFilter);
            toClient = std::make_unique<Mercury::Channel>(server, client.address(), 0, 1.0f, aFilter);
        }
        ~Peers()
        {
            toServer.reset();
            toClient.reset();
        }

        Mercury::NubOptions options(Mercury::DatagramHook* aHook)
        {
            Mercury::NubOptions result;
            result.pClock = &clock;
            result.pDatagramHook = aHook;
            return result;
        }

        // Rounds are bounded by real progress too: 10000 rounds take over ten
        // seconds, far beyond what any of these needs on a loaded machine.
        bool pumpUntil(const std::function<bool()>& aDone, int aRounds = 10000)
        {
            return pump(clock, {&client, &server}, aDone, aRounds, 0.02, &failures);
        }

        Mercury::ManualClock clock;
        Mercury::Nub client;
        Mercury::Nub server;
        Recorder clientRecorder;
        Recorder serverRecorder;
        std::unique_ptr<Mercury::Channel> toServer;
        std::unique_ptr<Mercury::Channel> toClient;
        std::vector<Mercury::NubException> failures;
    };

    void sendNumbered(Mercury::Channel& aChannel, int aIndex, int aSize = 0)
    {
        aChannel.bundle().startMessage(DATA);
        aChannel.bundle() << static_cast<std::int32_t>(aIndex);
        for (int i = 0; i < aSize; ++i)
            aChannel.bundle() << static_cast<std::uint8_t>((aIndex + i) & 0xFF);
        aChannel.send();
    }

    // The indices carried, in arrival order, with each payload's filler checked.
    std::vector<int> indicesOf(const Recorder& aRecorder)
    {
        std::vector<int> indices;
        for (const Received& message : aRecorder.mMessages)
        {
            std::int32_t index = -1;
            std::memcpy(&index, message.payload.data(), sizeof(index));
            for (std::size_t i = sizeof(index); i < message.payload.size(); ++i)
                EXPECT_EQ(static_cast<std::uint8_t>(message.payload[i]), static_cast<std::uint8_t>((index + i - 4) & 0xFF));
            indices.push_back(index);
        }
        return indices;
    }

    std::vector<int> range(int aCount)
    {
        std::vector<int> all(static_cast<std::size_t>(aCount));
        for (int i = 0; i < aCount; ++i)
            all[static_cast<std::size_t>(i)] = i;
        return all;
    }
}

TEST(ChannelReliability, BundlesArriveOnceAndInOrderThroughLossAndReordering)
{
    // 20 % of every datagram lost and 10 % held back behind later ones, both ways.
    LossyHook clientHook(1234, 0.2, 0.1);
    LossyHook serverHook(5678, 0.2, 0.1);
    Peers peers(&clientHook, &serverHook);

    constexpr int COUNT = 300;
    for (int i = 0; i < COUNT; ++i)
    {
        // Every 25th bundle spans several packets; the server talks back too.
        sendNumbered(*peers.toServer, i, i % 25 == 0 ? 5000 : 40);
        if (i % 3 == 0)
            sendNumbered(*peers.toClient, i / 3, 20);
        if (i % 10 == 0)
            peers.pumpUntil([] { return false; }, 1);
    }
    ASSERT_TRUE(peers.pumpUntil([&] {
        return peers.serverRecorder.mMessages.size() >= std::size_t{COUNT} &&
               peers.clientRecorder.mMessages.size() >= std::size_t{COUNT / 3};
    }));
    // A little longer: nothing may arrive twice.
    peers.pumpUntil([] { return false; }, 50);

    EXPECT_EQ(indicesOf(peers.serverRecorder), range(COUNT));
    EXPECT_EQ(indicesOf(peers.clientRecorder), range(COUNT / 3));
    EXPECT_GT(clientHook.mDropped.load(), 0);
    EXPECT_GT(Mercury::NubStats::get(peers.client.stats().packetsResent), 0u);
    EXPECT_TRUE(peers.failures.empty());
}

// Drops the first datagram that carries piggybacks (a joined run), passes the
// rest. The first datagram waits on the sender's network thread until the
// test has queued all its bundles (Release), so the rest queue up and join
// however fast that thread would have drained them one by one.
class DropFirstJoinedHook : public Mercury::DatagramHook
{
public:
    void send(const Mercury::Address& aTo, const char* aData, int aLength, Mercury::DatagramSink& aSink) override
    {
        if (!mHeld.exchange(true))
        {
            std::unique_lock lock(mMutex);
            // Bounded: a test that never releases still ends.
            mReleasedChanged.wait_for(lock, std::chrono::seconds(5), [this] { return mReleased; });
        }
        const bool joined = aLength > 1 && (static_cast<std::uint8_t>(aData[1]) & Mercury::FLAG_HAS_PIGGYBACKS) != 0;
        if (joined && !mDropped.exchange(true))
            return;
        aSink.sendDatagram(aTo, aData, aLength);
    }
    void Release()
    {
        {
            const std::lock_guard lock(mMutex);
            mReleased = true;
        }
        mReleasedChanged.notify_all();
    }

    std::atomic<bool> mDropped{false};

private:
    std::atomic<bool> mHeld{false};
    std::mutex mMutex;
    std::condition_variable mReleasedChanged;
    bool mReleased = false;
};

TEST(ChannelReliability, SmallBundlesSentTogetherShareDatagramsAndALostOneIsResent)
{
    DropFirstJoinedHook clientHook;
    Peers peers(&clientHook, nullptr);
    constexpr int COUNT = 100;
    for (int i = 0; i < COUNT; ++i)
        sendNumbered(*peers.toServer, i, 40);
    clientHook.Release();
    ASSERT_TRUE(peers.pumpUntil([&] { return peers.serverRecorder.mMessages.size() >= std::size_t{COUNT}; }));
    peers.pumpUntil([] { return false; }, 20);

    EXPECT_EQ(indicesOf(peers.serverRecorder), range(COUNT));
    EXPECT_TRUE(clientHook.mDropped.load());
    // One bundle a packet, several packets a datagram: the lost datagram's
    // bundles went again one by one.
    const std::uint64_t resent = Mercury::NubStats::get(peers.client.stats().packetsResent);
    EXPECT_GT(resent, 1u);
    // The dropped datagram held several, so fewer datagrams than bundles and
    // resends leave.
    EXPECT_LT(Mercury::NubStats::get(peers.client.stats().datagramsSent), std::uint64_t{COUNT} + resent);
    EXPECT_TRUE(peers.failures.empty());
}

TEST(ChannelReliability, AFullWindowHoldsBundlesBackInOrder)
{
    // More reliable packets than the window takes, sent at once: the rest wait
    // for acknowledgements and still arrive in order.
    Peers peers;
    constexpr int COUNT = 3 * Mercury::ChannelInternal::WINDOW_SIZE;
    for (int i = 0; i < COUNT; ++i)
        sendNumbered(*peers.toServer, i);
    ASSERT_TRUE(peers.pumpUntil([&] { return peers.serverRecorder.mMessages.size() >= std::size_t{COUNT}; }));
    EXPECT_EQ(indicesOf(peers.serverRecorder), range(COUNT));
}

TEST(ChannelReliability, LargeBundlesReassembleFromFragments)
{
    Peers peers;
    std::string big(200000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7 + i / 1000) & 0xFF);
    peers.toServer->bundle().startMessage(DATA);
    peers.toServer->bundle().addBlob(big.data(), static_cast<int>(big.size()));
    peers.toServer->bundle().startMessage(SMALL);
    peers.toServer->bundle() << std::string_view("after");
    peers.toServer->send();

    ASSERT_TRUE(peers.pumpUntil([&] { return peers.serverRecorder.mMessages.size() >= 2; }));
    ASSERT_EQ(peers.serverRecorder.mMessages.size(), 2u);
    EXPECT_TRUE(peers.serverRecorder.mMessages[0].payload == big);
    EXPECT_EQ(peers.serverRecorder.mMessages[1].payload, std::string("\x05" "after"));
    EXPECT_TRUE(peers.serverRecorder.mMessages[0].onChannel);
}

TEST(ChannelReliability, FilteredChannelsRefuseWhatDoesNotDecode)
{
    FlippingHook clientHook;
    Peers peers(&clientHook, nullptr, Mercury::PacketFilterPtr(new ScramblingFilter));
    constexpr int COUNT = 40;
    for (int i = 0; i < COUNT; ++i)
        sendNumbered(*peers.toServer, i, i % 10 == 0 ? 3000 : 30);
    ASSERT_TRUE(peers.pumpUntil([&] { return peers.serverRecorder.mMessages.size() >= std::size_t{COUNT}; }));
    EXPECT_EQ(indicesOf(peers.serverRecorder), range(COUNT));
    EXPECT_GT(Mercury::NubStats::get(peers.server.stats().corruptedDatagrams), 0u);
    for (const Mercury::NubException& failure : peers.failures)
        EXPECT_EQ(failure.reason(), Mercury::REASON_CORRUPTED_PACKET);
}

TEST(ChannelReliability, OffChannelBundlesSurviveLossAndFragmentation)
{
    LossyHook clientHook(99, 0.2, 0.1);
    LossyHook serverHook(77, 0.2, 0.1);
    Mercury::ManualClock clock;
    Mercury::NubOptions clientOptions;
    clientOptions.pClock = &clock;
    clientOptions.pDatagramHook = &clientHook;
    Mercury::NubOptions serverOptions = clientOptions;
    serverOptions.pDatagramHook = &serverHook;
    serverOptions.acceptOffChannelFromAnyone = true;
    Mercury::Nub client(0, 0, nullptr, 1, clientOptions);
    Mercury::Nub server(0, 0, nullptr, 1, serverOptions);
    Recorder recorder;
    serveTestInterface(server, recorder);

    std::string big(20000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 13);
    for (int i = 0; i < 5; ++i)
        client.send(server.address(), dataBundle(std::to_string(i) + big));
    std::vector<Mercury::NubException> failures;
    ASSERT_TRUE(pump(clock, {&client, &server}, [&] { return recorder.mMessages.size() >= 5; }, 3000, 0.05, &failures));
    pump(clock, {&client, &server}, [] { return false; }, 100, 0.05, &failures);
    ASSERT_EQ(recorder.mMessages.size(), 5u);
    std::vector<std::string> seen;
    for (const Received& message : recorder.mMessages)
    {
        EXPECT_FALSE(message.onChannel);
        EXPECT_TRUE(message.payload.substr(1) == big);
        seen.push_back(message.payload.substr(0, 1));
    }
    // Once-off bundles are reliable but not ordered.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_TRUE(failures.empty());
}

TEST(ChannelReliability, RoundTripTimeIsOneSecondUntilMeasured)
{
    Peers peers;
    EXPECT_DOUBLE_EQ(peers.toServer->roundTripTime(), 1.0);
    // A packet that beats the peer's registration is resent and gives no
    // sample; keep sending until one is measured.
    int sent = 0;
    ASSERT_TRUE(peers.pumpUntil([&] {
        sendNumbered(*peers.toServer, sent++);
        return peers.toServer->roundTripTime() < 1.0;
    }));
    // A channel without a network half has no round-trip time.
    Mercury::Channel unconnected(peers.client, Mercury::Address::NONE, 0);
    EXPECT_DOUBLE_EQ(unconnected.roundTripTime(), 0.0);
}
