/*
 * Tests how messages are framed into a bundle's packets and parsed out again. Most tests write
 * through a Bundle, finalise it, copy its packets into a second bundle and walk that with a
 * BundleReader, as a receiver would. Others drive the writer into its limits and check that clear
 * or rollback makes it usable again, or feed hand-made bytes to the reader's check. Finalising
 * comes before reading back, since it completes the last message.
 */
#include "TransportTestSupport.h"

#include "platform/server/MemoryIStream.h"
#include "platform/server/MercuryBundle.h"
#include "platform/server/MercuryBundleReader.h"
#include "platform/server/MercuryInterfaceTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Mercury;
using TransportTest::DATA;
using TransportTest::FIXED;
using TransportTest::SMALL;

namespace
{
    // Makes an id count as served; the tests look at messages through the reader, not through this
    // handler.
    class NullHandler : public InputMessageHandler
    {
    public:
        void handleMessage(const Address&, UnpackedMessageHeader&, BinaryIStream&) override {}
    };

    // Owns a copy of the payload, so it stays valid after the bundle it was read from is gone.
    struct Message
    {
        MessageID id;
        ReplyID replyId;
        std::string payload;
    };

    // A sent bundle as the receiver sees it: its packets' bodies, re-read.
    std::vector<Message> readBack(const Bundle& aBundle, Reason& aFailure)
    {
        // Static, so it outlives each table that holds its address.
        static NullHandler handler;
        InterfaceTable table;
        table.serve(DATA, &handler);
        table.serve(FIXED, &handler);
        table.serve(SMALL, &handler);
        // Replies travel under their own id and need an entry too, or reading would stop at them
        // as unserved.
        table.serve(InterfaceElement::REPLY, &handler);
        std::vector<PacketPtr> copies;
        for (const PacketPtr& packet : aBundle.packets())
        {
            PacketPtr copy = newPacket();
            // mBodyEnd counts from the start of the packet, not of the body, so this copies the
            // header along with the body.
            std::memcpy(copy->data(), packet->data(), static_cast<std::size_t>(packet->mBodyEnd));
            copy->mBodyEnd = packet->mBodyEnd;
            copies.push_back(copy);
        }
        Bundle received(std::move(copies));
        BundleReader reader(received, table);
        std::vector<Message> messages;
        UnpackedMessageHeader header;
        const char* payload = nullptr;
        // The payload pointer refers to data that does not outlast this function, so the bytes are
        // copied out at each step.
        while (reader.next(header, payload))
            messages.push_back({header.identifier, header.replyID, std::string(payload, static_cast<std::size_t>(header.length))});
        // The loop ends the same way at the end of the bundle and at a framing error; only the
        // reason tells them apart.
        aFailure = reader.failure();
        return messages;
    }

    // A received bundle of one packet holding aBody.
    Bundle bundleOf(const std::string& aBody)
    {
        // Goes around the writing side, so a test can hand the reader bytes that a Bundle would
        // not produce. The text must fit into one packet's body.
        PacketPtr packet = newPacket();
        std::memcpy(packet->body(), aBody.data(), aBody.size());
        packet->mBodyEnd = PACKET_HEADER_SIZE + static_cast<int>(aBody.size());
        return Bundle(std::vector<PacketPtr>{packet});
    }
}

TEST(Bundle, MessagesOfEveryFramingReadBackExactly)
{
    Bundle bundle;
    bundle.startMessage(FIXED);
    bundle << std::int32_t{77};
    bundle.startMessage(SMALL, false);
    bundle << std::string_view("hi");
    bundle.startRequest(DATA, nullptr, nullptr);
    bundle << std::int16_t{5};
    bundle.startReply(9);
    bundle << std::uint8_t{1};
    bundle.finalise();
    ASSERT_FALSE(bundle.error());
    EXPECT_EQ(bundle.numMessages(), 4);
    // One message was started with false, yet the bundle as a whole counts as reliable.
    EXPECT_TRUE(bundle.isReliable());

    Reason failure = REASON_SUCCESS;
    const std::vector<Message> messages = readBack(bundle, failure);
    EXPECT_EQ(failure, REASON_SUCCESS);
    ASSERT_EQ(messages.size(), 4u);
    // 77 is 0x4d, least significant byte first.
    EXPECT_EQ(messages[0].payload, std::string("\x4d\0\0\0", 4));
    // The 2 is the string's own packed length and part of the payload; the message's length field
    // is not included here.
    EXPECT_EQ(messages[1].payload, "\x02hi");
    EXPECT_EQ(messages[2].id, DATA.id());
    EXPECT_EQ(messages[2].replyId, 0); // the endpoint writes the id when it posts the bundle
    EXPECT_EQ(messages[2].payload, std::string("\x05\0", 2));
    EXPECT_EQ(messages[3].id, REPLY_MESSAGE_ID);
    // A reply's payload opens with the id it answers, here 9 in four bytes, followed by the byte
    // written.
    EXPECT_EQ(messages[3].payload, std::string("\x09\0\0\0\x01", 5));
}

TEST(Bundle, MessagesRunOnAcrossPackets)
{
    Bundle bundle;
    std::string big(5000, '\0');
    // The pattern repeats every 251 bytes, a prime, so a piece lost, doubled or swapped at a
    // packet boundary shows up as a mismatch.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i % 251);
    bundle.startMessage(DATA);
    bundle.addBlob(big.data(), static_cast<int>(big.size()));
    // A reserve larger than a packet goes through the detour buffer.
    bundle.startMessage(DATA);
    std::memcpy(bundle.reserve(3000), big.data(), 3000);
    bundle.startMessage(SMALL);
    bundle << std::uint8_t{42};
    bundle.finalise();
    ASSERT_FALSE(bundle.error());
    // The three payloads total 8001 bytes before framing, which must take at least six packets.
    EXPECT_GT(bundle.packets().size(), 5u);
    EXPECT_TRUE(bundle.isReliable());

    Reason failure = REASON_SUCCESS;
    const std::vector<Message> messages = readBack(bundle, failure);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_TRUE(messages[0].payload == big);
    EXPECT_TRUE(messages[1].payload == big.substr(0, 3000));
    EXPECT_EQ(messages[2].payload, "\x2a");
}

TEST(Bundle, WhatABundleCannotHoldFailsIt)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*write)(Bundle&);
    };
    const Case cases[] = {
        {"a fixed-length message of the wrong size", [](Bundle& aBundle) {
             aBundle.startMessage(FIXED);
             // Two bytes where the declaration fixes four.
             aBundle << std::int16_t{1};
         }},
        {"a payload longer than a one-byte length field", [](Bundle& aBundle) {
             aBundle.startMessage(SMALL);
             // One byte length can express at most 255. The temporary string lives until addBlob
             // returns.
             aBundle.addBlob(std::string(256, 'x').data(), 256);
         }},
        {"more packets than a bundle may span", [](Bundle& aBundle) {
             aBundle.startMessage(DATA);
             const std::string chunk(1000, 'x');
             for (int i = 0; i < 2 * MAX_FRAGMENTS_PER_BUNDLE; ++i)
                 aBundle.addBlob(chunk.data(), 1000);
         }},
        {"an unusable declaration", [](Bundle& aBundle) {
             aBundle.startMessage(InterfaceElement("Bad", 9, VARIABLE_LENGTH_MESSAGE, 3));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bundle bundle;
        c.write(bundle);
        // A payload of the wrong size is known to be wrong only once its message is closed, which
        // this does for the last one.
        bundle.finalise();
        EXPECT_TRUE(bundle.error());
        EXPECT_LE(bundle.packets().size(), static_cast<std::size_t>(MAX_FRAGMENTS_PER_BUNDLE));
        // The error stays until the bundle is emptied; after that the same object can be filled
        // again.
        bundle.clear();
        EXPECT_FALSE(bundle.error());
    }
}

TEST(Bundle, ARollbackDropsEverythingSinceItsMarkAndOnlyIntoItsOwnFilling)
{
    Bundle bundle;
    bundle.startMessage(DATA);
    bundle.addBlob("before", 6);
    // Taken while the first message is still open, so a rollback has to restore a half-written
    // message, not just a message count.
    const Bundle::Mark mark = bundle.mark();
    // A request also leaves a reply order behind, which the rollback must drop along with the
    // bytes.
    bundle.startRequest(SMALL, nullptr);
    const std::string chunk(1000, 'x');
    for (int i = 0; i < 2 * MAX_FRAGMENTS_PER_BUNDLE; ++i)
        bundle.addBlob(chunk.data(), 1000);
    bundle.finalise();
    ASSERT_TRUE(bundle.error());
    bundle.rollback(mark);
    EXPECT_FALSE(bundle.error());
    EXPECT_EQ(bundle.numMessages(), 1);
    EXPECT_TRUE(bundle.replyOrders().empty());
    // Starting another message closes the restored one, whose length must come out as 6 despite
    // everything written and dropped in between.
    bundle.startMessage(DATA);
    bundle.addBlob("after", 5);
    bundle.finalise();
    Reason failure = REASON_SUCCESS;
    const std::vector<Message> messages = readBack(bundle, failure);
    EXPECT_EQ(failure, REASON_SUCCESS);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].payload, "before");
    EXPECT_EQ(messages[1].payload, "after");

    // A mark from before a clear cannot cut into the new filling: it empties it.
    const Bundle::Mark stale = bundle.mark();
    bundle.clear();
    bundle.startMessage(DATA);
    bundle.addBlob("new", 3);
    // "new" is lost as well: the result is an empty bundle, not the filling from before the clear.
    bundle.rollback(stale);
    EXPECT_EQ(bundle.numMessages(), 0);
    EXPECT_EQ(bundle.size(), 0);
}

TEST(BundleReader, MisframedBundlesAreRefusedWhole)
{
    static NullHandler handler;
    InterfaceTable table;
    table.serve(DATA, &handler);
    table.serve(FIXED, &handler);
    struct Case
    {
        const char* what;
        std::string body;
        Reason reason;
    };
    // Each body is an id byte, a flags byte, a length field for the variable-length id 1, then a
    // reply id if flag 1 is set, then the payload. The first case reads as id 1, no flags, length
    // 1, payload "x". FF FF FF 7F claims 2147483647 bytes where three follow. Sizes are passed
    // explicitly because a string built from the literal alone would end at its first zero byte.
    // In the last case a sound first message does not save the bundle.
    const Case cases[] = {
        {"a well-framed message", std::string("\x01\x00\x01\x00\x00\x00x", 7), REASON_SUCCESS},
        {"an id nobody serves", std::string("\x07\x00", 2), REASON_NONEXISTENT_ENTRY},
        {"unknown message flags", std::string("\x02\x80\0\0\0\0", 6), REASON_CORRUPTED_PACKET},
        {"a header cut short", std::string("\x01", 1), REASON_CORRUPTED_PACKET},
        {"a length field cut short", std::string("\x01\x00\x05\x00", 4), REASON_CORRUPTED_PACKET},
        {"a length past the end", std::string("\x01\x00\xFF\xFF\xFF\x7F" "abc", 9), REASON_CORRUPTED_PACKET},
        {"a fixed payload past the end", std::string("\x02\x00\x01", 3), REASON_CORRUPTED_PACKET},
        {"a reply id cut short", std::string("\x01\x01\x00\x00\x00\x00\x01", 7), REASON_CORRUPTED_PACKET},
        {"a good message, then an unserved id", std::string("\x02\x00\x01\x02\x03\x04\x09\x00", 8), REASON_NONEXISTENT_ENTRY},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Bundle bundle = bundleOf(c.body);
        EXPECT_EQ(BundleReader::check(bundle, table), c.reason);
    }
}
