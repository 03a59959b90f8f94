/*
 * Translates between packets and datagrams. compose() writes header, body, piggybacks,
 * acknowledgements, fragment range and sequence number in that order, and parse() reads the
 * footers from the end backwards, guided by the header's flags. Counts and lengths therefore stand
 * after the data they describe, and a change to the order on one side needs the same change on the
 * other. The small helpers fix the byte order, lowest byte first, whatever the machine's own.
 */
#include "platform/server/MercuryPacketCodec.h"

#include <algorithm>
#include <cstring>

namespace Mercury
{
    namespace
    {
        std::uint32_t readU32(const char* aAt)
        {
            // Read as unsigned bytes: a plain char of 0x80 or more could be negative and spread
            // its sign over the higher bits.
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(aAt);
            // The bytes 78 56 34 12 (hex) give 0x12345678. Single bytes are combined, so the
            // address needs no alignment.
            return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                   (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
        }
        std::uint16_t readU16(const char* aAt)
        {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(aAt);
            return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
        }
        char* writeU32(char* aAt, std::uint32_t aValue)
        {
            for (int i = 0; i < 4; ++i)
                aAt[i] = static_cast<char>((aValue >> (8 * i)) & 0xFF);
            return aAt + 4;
        }
        char* writeU16(char* aAt, std::uint16_t aValue)
        {
            aAt[0] = static_cast<char>(aValue & 0xFF);
            aAt[1] = static_cast<char>(aValue >> 8);
            return aAt + 2;
        }

        // Must agree with what writeFixedFooters() writes, since compose() sets this space aside
        // before it offers room to anything else.
        int fixedFooterSize(const Packet& aPacket)
        {
            return (aPacket.mSeq != SEQ_NULL ? SEQUENCE_FOOTER_SIZE : 0) +
                   (aPacket.mFragBegin != SEQ_NULL ? FRAGMENT_FOOTER_SIZE : 0);
        }

        // A packet as a piggyback: header, body, fragment and sequence footers.
        char* writeBare(const Packet& aPacket, char* aOut, std::uint8_t aFlags)
        {
            // Writes header and body and returns the position after them, where the caller adds
            // footers. It serves the carrying datagram as well as the packets riding in it.
            aOut[0] = static_cast<char>(PROTOCOL_VERSION);
            aOut[1] = static_cast<char>(aFlags);
            const int body = aPacket.bodySize();
            std::memcpy(aOut + PACKET_HEADER_SIZE, aPacket.body(), static_cast<std::size_t>(body));
            return aOut + PACKET_HEADER_SIZE + body;
        }

        char* writeFixedFooters(const Packet& aPacket, char* aAt)
        {
            // The fragment range comes before the sequence number because parse() takes the
            // sequence number first, from the very end.
            if (aPacket.mFragBegin != SEQ_NULL)
            {
                aAt = writeU32(aAt, aPacket.mFragBegin);
                aAt = writeU32(aAt, aPacket.mFragEnd);
            }
            if (aPacket.mSeq != SEQ_NULL)
                aAt = writeU32(aAt, aPacket.mSeq);
            return aAt;
        }

        // Derives the flags from the same fields that decide which footers are written, so that
        // header and footers agree.
        std::uint8_t fixedFlags(const Packet& aPacket, bool aOnChannel)
        {
            std::uint8_t flags = aOnChannel ? FLAG_ON_CHANNEL : 0;
            if (aPacket.mSeq != SEQ_NULL)
                flags |= FLAG_IS_RELIABLE;
            if (aPacket.mFragBegin != SEQ_NULL)
                flags |= FLAG_IS_FRAGMENT;
            return flags;
        }
    }

    SeqNum PacketCodec::ackAt(const char* aData, const ParsedPacket& aParsed, int aIndex)
    {
        return readU32(aData + aParsed.ackOffset + aIndex * ACK_SIZE);
    }

    int PacketCodec::piggybackSize(const Packet& aPacket)
    {
        return PACKET_HEADER_SIZE + aPacket.bodySize() + fixedFooterSize(aPacket) + PIGGYBACK_LENGTH_SIZE;
    }

    Reason PacketCodec::parse(const char* aData, int aLength, ParsedPacket& aOut, bool aIsPiggyback)
    {
        // Clears what an earlier parse may have left in a reused result.
        aOut = ParsedPacket{};
        if (aData == nullptr || aLength < PACKET_HEADER_SIZE || aLength > MAX_DATAGRAM_SIZE)
            return REASON_CORRUPTED_PACKET;
        if (static_cast<std::uint8_t>(aData[0]) != PROTOCOL_VERSION)
            return REASON_CORRUPTED_PACKET;
        const auto flags = static_cast<std::uint8_t>(aData[1]);
        aOut.flags = flags;
        if ((flags & ~KNOWN_PACKET_FLAGS) != 0)
            return REASON_CORRUPTED_PACKET;
        // A fragment's place in its bundle is its sequence number, so a fragment without one could
        // not be placed.
        if (aOut.has(FLAG_IS_FRAGMENT) && !aOut.has(FLAG_IS_RELIABLE))
            return REASON_CORRUPTED_PACKET;
        if (aOut.has(FLAG_HAS_PIGGYBACKS) && !aOut.has(FLAG_ON_CHANNEL))
            return REASON_CORRUPTED_PACKET;
        // A piggyback must be a reliable channel packet and carry neither acknowledgements nor
        // piggybacks. This also keeps the recursion below to one level.
        if (aIsPiggyback && ((flags & (FLAG_ON_CHANNEL | FLAG_IS_RELIABLE)) != (FLAG_ON_CHANNEL | FLAG_IS_RELIABLE) ||
                             (flags & (FLAG_HAS_ACKS | FLAG_HAS_PIGGYBACKS)) != 0))
            return REASON_CORRUPTED_PACKET;

        // Footers, from the end backwards; `end` is where the unread part stops.
        int end = aLength;
        // Moves `end` back by aBytes if that many remain after the header, otherwise leaves it and
        // returns false. After a success, `end` is the offset of the field just taken.
        auto take = [&end](int aBytes) { return end - PACKET_HEADER_SIZE >= aBytes ? (end -= aBytes, true) : false; };

        if (aOut.has(FLAG_IS_RELIABLE))
        {
            if (!take(SEQUENCE_FOOTER_SIZE))
                return REASON_CORRUPTED_PACKET;
            aOut.seq = readU32(aData + end);
            if (aOut.seq > SEQ_MASK)
                return REASON_CORRUPTED_PACKET;
        }
        if (aOut.has(FLAG_IS_FRAGMENT))
        {
            if (!take(FRAGMENT_FOOTER_SIZE))
                return REASON_CORRUPTED_PACKET;
            aOut.fragBegin = readU32(aData + end);
            aOut.fragEnd = readU32(aData + end + 4);
            if (aOut.fragBegin > SEQ_MASK || aOut.fragEnd > SEQ_MASK)
                return REASON_CORRUPTED_PACKET;
            // For a range of 10 to 12 the span is 2, and packet 11 lies 1 from the start, so it
            // fits. A span of 0 is refused because a lone packet is not sent as a fragment, and
            // the upper limit allows MAX_FRAGMENTS_PER_BUNDLE packets at most.
            const SeqNum span = seqDistance(aOut.fragBegin, aOut.fragEnd);
            if (span < 1 || span >= static_cast<SeqNum>(MAX_FRAGMENTS_PER_BUNDLE) ||
                seqDistance(aOut.fragBegin, aOut.seq) > span)
                return REASON_CORRUPTED_PACKET;
        }
        if (aOut.has(FLAG_HAS_ACKS))
        {
            if (!take(ACK_COUNT_SIZE))
                return REASON_CORRUPTED_PACKET;
            const int count = readU16(aData + end);
            // The count comes from the sender, so the whole list must fit in the remaining bytes
            // before any entry is read.
            if (count < 1 || !take(count * ACK_SIZE))
                return REASON_CORRUPTED_PACKET;
            aOut.ackOffset = end;
            aOut.numAcks = count;
            for (int i = 0; i < count; ++i)
                if (ackAt(aData, aOut, i) > SEQ_MASK)
                    return REASON_CORRUPTED_PACKET;
        }
        if (aOut.has(FLAG_HAS_PIGGYBACKS))
        {
            if (!take(PIGGYBACK_COUNT_SIZE))
                return REASON_CORRUPTED_PACKET;
            const int count = static_cast<std::uint8_t>(aData[end]);
            if (count < 1 || count > MAX_PIGGYBACKS_PER_PACKET)
                return REASON_CORRUPTED_PACKET;
            for (int i = 0; i < count; ++i)
            {
                if (!take(PIGGYBACK_LENGTH_SIZE))
                    return REASON_CORRUPTED_PACKET;
                const int length = readU16(aData + end);
                if (!take(length))
                    return REASON_CORRUPTED_PACKET;
                ParsedPacket inner;
                // The inner parse also refuses a length too short for a header. One bad piggyback
                // condemns the whole datagram, so the receiver can later parse the pieces again
                // without checking the result.
                if (parse(aData + end, length, inner, true) != REASON_SUCCESS)
                    return REASON_CORRUPTED_PACKET;
                // Reading backwards meets the last written piggyback first, so index 0 is the last
                // one in the datagram.
                aOut.piggybacks[static_cast<std::size_t>(i)] = {end, length};
            }
            aOut.numPiggybacks = count;
        }
        aOut.bodyEnd = end;
        return REASON_SUCCESS;
    }

    int PacketCodec::compose(const Packet& aPacket, OutgoingFooters& aFooters, char* aOut, int aCapacity)
    {
        const int fixedEnd = PACKET_HEADER_SIZE + aPacket.bodySize() + fixedFooterSize(aPacket);
        // What is left after the parts that must go in. Acknowledgements draw on it first,
        // piggybacks on the rest.
        int budget = aCapacity - fixedEnd;

        aFooters.numAcksTaken = 0;
        if (aFooters.numAcksOffered > 0 && budget >= ACK_COUNT_SIZE + ACK_SIZE)
        {
            // With 21 bytes left, a 2-byte count and 4-byte acknowledgements, (21 - 2) / 4 takes 4
            // of them and uses 18 bytes. The cap of 0xFFFF is the largest value the count field
            // holds.
            aFooters.numAcksTaken = std::min({aFooters.numAcksOffered, (budget - ACK_COUNT_SIZE) / ACK_SIZE, 0xFFFF});
            budget -= ACK_COUNT_SIZE + aFooters.numAcksTaken * ACK_SIZE;
        }
        aFooters.numPiggybacksTaken = 0;
        if (aFooters.onChannel && aFooters.numPiggybacksOffered > 0)
        {
            // Room for the count byte is set aside once. The budget may drop below zero here; then
            // no piggyback fits and the count is not written.
            budget -= PIGGYBACK_COUNT_SIZE;
            const int limit = std::min(aFooters.numPiggybacksOffered, MAX_PIGGYBACKS_PER_PACKET);
            while (aFooters.numPiggybacksTaken < limit)
            {
                const int size = piggybackSize(*aFooters.piggybacks[aFooters.numPiggybacksTaken]);
                // Stops at the first that does not fit, even if a later one would, so the caller
                // knows that the ones taken are the first of its list.
                if (size > budget)
                    break;
                budget -= size;
                ++aFooters.numPiggybacksTaken;
            }
        }

        // The flags go into the header, which is written first, so the numbers taken must be
        // settled by now.
        std::uint8_t flags = fixedFlags(aPacket, aFooters.onChannel);
        if (aFooters.numAcksTaken > 0)
            flags |= FLAG_HAS_ACKS;
        if (aFooters.numPiggybacksTaken > 0)
            flags |= FLAG_HAS_PIGGYBACKS;

        char* at = writeBare(aPacket, aOut, flags);
        for (int i = 0; i < aFooters.numPiggybacksTaken; ++i)
        {
            const Packet& riding = *aFooters.piggybacks[i];
            char* const start = at;
            at = writeFixedFooters(riding, writeBare(riding, at, fixedFlags(riding, true)));
            // The length covers the piggyback's header, body and footers but not the length field
            // itself, which piggybackSize() does include.
            at = writeU16(at, static_cast<std::uint16_t>(at - start));
        }
        if (aFooters.numPiggybacksTaken > 0)
            *at++ = static_cast<char>(aFooters.numPiggybacksTaken);
        for (int i = 0; i < aFooters.numAcksTaken; ++i)
            at = writeU32(at, aFooters.acks[i]);
        if (aFooters.numAcksTaken > 0)
            at = writeU16(at, static_cast<std::uint16_t>(aFooters.numAcksTaken));
        at = writeFixedFooters(aPacket, at);
        return static_cast<int>(at - aOut);
    }
}
