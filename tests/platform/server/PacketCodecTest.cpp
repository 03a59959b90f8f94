/*
 * Checks the packet codec in both directions: packets built in memory are composed into datagram
 * bytes and parsed back, and byte strings put together by hand are parsed to see them refused. The
 * footers object carries data both ways, since a test fills in what it offers and the codec writes
 * back how much it took. It points at arrays owned by the test, so these have to outlive the call
 * to compose. A parse result holds values and offsets from the datagram's first byte, which the
 * tests apply to their own copy of the bytes.
 */
#include "platform/server/MercuryPacketCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Mercury;

namespace
{
    // Left at SEQ_NULL, the numbers give a packet without a sequence footer. A sequence number
    // alone makes it reliable, and a begin and end as well make it a fragment. The body is copied
    // with no bounds check, so aBody has to fit the packet.
    PacketPtr packetWithBody(const std::string& aBody, SeqNum aSeq = SEQ_NULL, SeqNum aBegin = SEQ_NULL, SeqNum aEnd = SEQ_NULL)
    {
        PacketPtr packet = newPacket();
        std::memcpy(packet->body(), aBody.data(), aBody.size());
        // An offset from the start of the header, not a body length: ten body bytes end at
        // PACKET_HEADER_SIZE + 10.
        packet->mBodyEnd = PACKET_HEADER_SIZE + static_cast<int>(aBody.size());
        packet->mSeq = aSeq;
        packet->mFragBegin = aBegin;
        packet->mFragEnd = aEnd;
        return packet;
    }

    // aCapacity may be lowered but not raised past MAX_DATAGRAM_SIZE, the size of the buffer. The
    // string is built from the returned length, so zero bytes inside the datagram survive.
    std::string compose(const Packet& aPacket, OutgoingFooters& aFooters, int aCapacity = MAX_DATAGRAM_SIZE)
    {
        char out[MAX_DATAGRAM_SIZE];
        return std::string(out, static_cast<std::size_t>(PacketCodec::compose(aPacket, aFooters, out, aCapacity)));
    }

    Reason parse(const std::string& aBytes, ParsedPacket& aOut)
    {
        // An exact-size copy, so that a read past the end is caught by the sanitizer.
        std::vector<char> exact(aBytes.begin(), aBytes.end());
        return PacketCodec::parse(exact.data(), static_cast<int>(exact.size()), aOut);
    }

    // Least significant byte first, whatever the host's order: 0x10000000 becomes 00 00 00 10.
    std::string u32(std::uint32_t aValue)
    {
        std::string bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<char>((aValue >> (8 * i)) & 0xFF);
        return bytes;
    }
    // The same order in two bytes: 500, which is 0x01F4, becomes F4 01.
    std::string u16(std::uint16_t aValue) { return std::string{static_cast<char>(aValue & 0xFF), static_cast<char>(aValue >> 8)}; }
    std::string head(std::uint8_t aFlags) { return std::string{static_cast<char>(PROTOCOL_VERSION), static_cast<char>(aFlags)}; }
}

TEST(PacketCodec, AFullDatagramRoundTrips)
{
    PacketPtr packet = packetWithBody("body bytes", 41, 40, 43);
    PacketPtr rider = packetWithBody("older", 7);
    // The last one is the largest number that fits in 28 bits; one more is refused as malformed
    // further down.
    const SeqNum acks[] = {3, 4, 0x0FFFFFFF};
    const Packet* riders[] = {rider.get()};
    OutgoingFooters footers;
    footers.onChannel = true;
    footers.acks = acks;
    footers.numAcksOffered = 3;
    footers.piggybacks = riders;
    footers.numPiggybacksOffered = 1;
    const std::string bytes = compose(*packet, footers);
    EXPECT_EQ(footers.numAcksTaken, 3);
    EXPECT_EQ(footers.numPiggybacksTaken, 1);

    ParsedPacket parsed;
    ASSERT_EQ(parse(bytes, parsed), REASON_SUCCESS);
    // No flag was set by hand: compose derives them from the packet's numbers and from the
    // footers.
    EXPECT_EQ(parsed.flags, FLAG_ON_CHANNEL | FLAG_IS_RELIABLE | FLAG_IS_FRAGMENT | FLAG_HAS_ACKS | FLAG_HAS_PIGGYBACKS);
    EXPECT_EQ(parsed.seq, 41u);
    EXPECT_EQ(parsed.fragBegin, 40u);
    EXPECT_EQ(parsed.fragEnd, 43u);
    EXPECT_EQ(std::string(bytes.data() + PACKET_HEADER_SIZE, static_cast<std::size_t>(parsed.bodyEnd - PACKET_HEADER_SIZE)), "body bytes");
    ASSERT_EQ(parsed.numAcks, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PacketCodec::ackAt(bytes.data(), parsed, i), acks[i]);

    ASSERT_EQ(parsed.numPiggybacks, 1);
    ParsedPacket inner;
    // A rider travels as a datagram of its own, with header and sequence footer, so its slice can
    // be parsed again from its first byte.
    const std::string riding = bytes.substr(static_cast<std::size_t>(parsed.piggybacks[0].offset),
                                            static_cast<std::size_t>(parsed.piggybacks[0].length));
    ASSERT_EQ(PacketCodec::parse(riding.data(), static_cast<int>(riding.size()), inner, true), REASON_SUCCESS);
    EXPECT_EQ(inner.seq, 7u);
    EXPECT_EQ(riding.substr(PACKET_HEADER_SIZE, 5), "older");
}

TEST(PacketCodec, ComposeTakesOnlyTheAcksThatFit)
{
    PacketPtr packet = packetWithBody(std::string(1400, 'x'));
    std::vector<SeqNum> acks(100, 5);
    OutgoingFooters footers;
    footers.onChannel = true;
    footers.acks = acks.data();
    footers.numAcksOffered = 100;
    const std::string bytes = compose(*packet, footers);
    // What the header, the body and the ack count leave free, divided by the size of one ack. The
    // division rounds down, so an ack that would fit only in part stays out: 39 free bytes would
    // take nine 4-byte acks.
    EXPECT_EQ(footers.numAcksTaken, (MAX_DATAGRAM_SIZE - PACKET_HEADER_SIZE - 1400 - ACK_COUNT_SIZE) / ACK_SIZE);
    EXPECT_LE(bytes.size(), static_cast<std::size_t>(MAX_DATAGRAM_SIZE));
    ParsedPacket parsed;
    EXPECT_EQ(parse(bytes, parsed), REASON_SUCCESS);
}

TEST(PacketCodec, MalformedDatagramsAreRefused)
{
    const std::uint8_t reliable = FLAG_IS_RELIABLE;
    const std::uint8_t fragment = FLAG_IS_RELIABLE | FLAG_IS_FRAGMENT;
    const std::uint8_t piggy = FLAG_ON_CHANNEL | FLAG_HAS_PIGGYBACKS;
    // A well-formed rider, so that the case using it is refused for the missing channel flag and
    // not for the rider.
    const std::string goodRider = head(FLAG_ON_CHANNEL | FLAG_IS_RELIABLE) + "r" + u32(1);
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // Footers stand at the tail, and a count follows what it counts. Fragment footers are begin,
    // end, sequence, with both ends included: 0 to 3 with sequence 4 lies outside, 5 to 5 is a
    // single packet, and 0 to MAX_FRAGMENTS_PER_BUNDLE is one packet too many.
    const Case cases[] = {
        {"empty", ""},
        {"one byte (the interrupt datagram)", std::string(1, '\0')},
        {"another version", std::string{2, 0}},
        {"an unknown flag", head(0x80)},
        {"a fragment that is not reliable", head(FLAG_IS_FRAGMENT) + u32(0) + u32(1)},
        {"piggybacks off the channel", head(FLAG_HAS_PIGGYBACKS) + goodRider + u16(static_cast<std::uint16_t>(goodRider.size())) + "\x01"},
        {"a sequence footer cut short", head(reliable) + "ab"},
        {"a sequence number past 28 bits", head(reliable) + u32(0x10000000)},
        {"a one-packet fragment range", head(fragment) + u32(5) + u32(5) + u32(5)},
        {"a range past the bundle limit", head(fragment) + u32(0) + u32(MAX_FRAGMENTS_PER_BUNDLE) + u32(0)},
        {"a sequence outside its range", head(fragment) + u32(0) + u32(3) + u32(4)},
        {"zero acks", head(FLAG_HAS_ACKS) + u16(0)},
        {"more acks than bytes", head(FLAG_HAS_ACKS) + u32(1) + u16(2)},
        {"an ack past 28 bits", head(FLAG_HAS_ACKS) + u32(0xFFFFFFFF) + u16(1)},
        {"zero piggybacks", head(piggy) + "\x00"},
        {"too many piggybacks", head(piggy) + std::string(1, static_cast<char>(MAX_PIGGYBACKS_PER_PACKET + 1))},
        {"a piggyback longer than the datagram", head(piggy) + u16(500) + "\x01"},
        {"a piggyback that is not reliable", head(piggy) + head(FLAG_ON_CHANNEL) + u16(2) + "\x01"},
        {"too long for a datagram", head(0) + std::string(MAX_DATAGRAM_SIZE, 'x')},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ParsedPacket parsed;
        EXPECT_EQ(parse(c.bytes, parsed), REASON_CORRUPTED_PACKET);
    }
}

TEST(PacketCodec, EveryPrefixOfADatagramParsesWithinItsBytes)
{
    PacketPtr packet = packetWithBody("0123456789", 12, 10, 20);
    PacketPtr rider = packetWithBody("abc", 3);
    const SeqNum acks[] = {1, 2};
    const Packet* riders[] = {rider.get()};
    OutgoingFooters footers;
    footers.onChannel = true;
    footers.acks = acks;
    footers.numAcksOffered = 2;
    footers.piggybacks = riders;
    footers.numPiggybacksOffered = 1;
    const std::string bytes = compose(*packet, footers);
    // A shortened datagram may still parse, when the bytes now at its end happen to read as valid
    // footers. So success is allowed, and the rule checked is that the body never ends past the
    // bytes given.
    for (std::size_t length = 0; length < bytes.size(); ++length)
    {
        ParsedPacket parsed;
        const Reason reason = parse(bytes.substr(0, length), parsed);
        if (reason == REASON_SUCCESS)
        {
            EXPECT_LE(parsed.bodyEnd, static_cast<int>(length));
        }
    }
}
