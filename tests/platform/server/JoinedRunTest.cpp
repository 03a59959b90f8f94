// A run of one-message bundles that left in one datagram: the peer reads the
// riders in the order they were written, oldest first, so they arrive in
// sequence and their acknowledgements go back oldest first, each one the
// sender's oldest unacknowledged packet.
#include "TransportTestSupport.h"

#include "platform/server/MercuryChannel.h"
#include "platform/server/MercuryChannelInternal.h"
#include "platform/server/MercuryPacketCodec.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace TransportTest;

// Drives both nubs by hand, one pass at a time, to follow a run of ten small bundles out in one
// datagram, into the server's recorder, and back as acknowledgements. The clock never moves, so no
// resend can fall due and blur the result.
TEST(JoinedRun, RidersAreReadOldestFirstAndAcknowledgedInSequence)
{
    Mercury::ManualClock clock;
    CaptureHook serverSent;
    Mercury::Nub client(0, 0, nullptr, 10, threadless(clock));
    Mercury::Nub server(0, 0, nullptr, 10, threadless(clock, &serverSent));
    Recorder received;
    serveTestInterface(server, received);
    auto toServer = std::make_unique<Mercury::Channel>(client, server.address(), 0, 1.0f, nullptr);
    auto toClient = std::make_unique<Mercury::Channel>(server, client.address(), 0, 1.0f, nullptr);
    // Both network halves take up their channels before anything is sent; a packet that came
    // before the server knew the channel would have to be resent.
    client.processNetworkPass();
    server.processNetworkPass();

    constexpr int Run = 10;
    for (int i = 0; i < Run; ++i)
    {
        const std::string payload = "m" + std::to_string(i);
        toServer->bundle().startMessage(DATA);
        toServer->bundle().addBlob(payload.data(), static_cast<int>(payload.size()));
        toServer->send();
    }
    const std::uint64_t sentBefore = Mercury::NubStats::get(client.stats().datagramsSent);
    client.processNetworkPass();
    // Fatal, because the order of riders means nothing if the bundles did not share a datagram.
    ASSERT_EQ(Mercury::NubStats::get(client.stats().datagramsSent) - sentBefore, 1u) << "the run left as one datagram";
    server.processNetworkPass();
    // The pass reads the datagram; the messages reach the recorder in this drain.
    server.processGameThreadMessages();

    ASSERT_EQ(received.mMessages.size(), static_cast<std::size_t>(Run));
    for (int i = 0; i < Run; ++i)
        EXPECT_EQ(received.mMessages[static_cast<std::size_t>(i)].payload, "m" + std::to_string(i));

    // Gathered over all the datagrams the server sent, so only the order counts, 0 to 9, and not
    // how the acknowledgements were spread.
    std::vector<Mercury::SeqNum> acks;
    for (const auto& [address, datagram] : serverSent.sent())
    {
        Mercury::ParsedPacket parsed;
        ASSERT_EQ(Mercury::PacketCodec::parse(datagram.data(), static_cast<int>(datagram.size()), parsed),
                  Mercury::REASON_SUCCESS);
        for (int i = 0; i < parsed.numAcks; ++i)
            acks.push_back(Mercury::PacketCodec::ackAt(datagram.data(), parsed, i));
    }
    std::vector<Mercury::SeqNum> inSequence;
    for (int i = 0; i < Run; ++i)
        inSequence.push_back(static_cast<Mercury::SeqNum>(i));
    EXPECT_EQ(acks, inSequence);

    client.processNetworkPass();
    const Mercury::ChannelInternal* half = client.findChannelInternal(server.address());
    ASSERT_NE(half, nullptr);
    // The client's last pass has read the acknowledgements, so none of the ten packets may still
    // be waiting for one.
    EXPECT_EQ(half->numUnackedPackets(), 0);
    EXPECT_EQ(half->resendCount(), 0u);
    toServer.reset();
    toClient.reset();
}
