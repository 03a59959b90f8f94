// Composition and checked parsing of datagrams in the wire format of
// MercuryWireFormat.h. Pure functions of bytes: no socket, no state, so the
// fuzz harness and the tests drive them directly.
#pragma once

#include "platform/server/MercuryNubException.h"
#include "platform/server/MercuryPacket.h"

#include <array>

namespace Mercury
{
    // What parse() found in a datagram; offsets are into the parsed bytes.
    struct ParsedPacket
    {
        struct Piggyback
        {
            int offset = 0;
            int length = 0;
        };

        std::uint8_t flags = 0;
        SeqNum seq = SEQ_NULL;
        SeqNum fragBegin = SEQ_NULL;
        SeqNum fragEnd = SEQ_NULL;
        // The body runs from PACKET_HEADER_SIZE to bodyEnd.
        int bodyEnd = PACKET_HEADER_SIZE;
        int ackOffset = 0;
        int numAcks = 0;
        std::array<Piggyback, MAX_PIGGYBACKS_PER_PACKET> piggybacks{};
        int numPiggybacks = 0;

        bool has(std::uint8_t aFlag) const { return (flags & aFlag) != 0; }
    };

    // What compose() adds to a packet's body. Sequence and fragment range come
    // from the packet (mSeq, mFragBegin, mFragEnd; SEQ_NULL when none).
    struct OutgoingFooters
    {
        bool onChannel = false;
        // Offered acks and piggybacks; compose() takes as many as fit, in
        // order, and says how many it took.
        const SeqNum* acks = nullptr;
        int numAcksOffered = 0;
        int numAcksTaken = 0;
        const Packet* const* piggybacks = nullptr;
        int numPiggybacksOffered = 0;
        int numPiggybacksTaken = 0;
    };

    class PacketCodec
    {
    public:
        // Checks every field against the bytes that remain and against the
        // format's rules, piggybacks included; REASON_CORRUPTED_PACKET on the
        // first failure (aOut is then meaningless).
        static Reason parse(const char* aData, int aLength, ParsedPacket& aOut, bool aIsPiggyback = false);

        // Writes the datagram of aPacket with aFooters into aOut (aCapacity
        // bytes at most, at least the packet's body and its fixed footers);
        // returns its length.
        static int compose(const Packet& aPacket, OutgoingFooters& aFooters, char* aOut, int aCapacity);

        // Bytes a packet takes as a piggyback (with its length field).
        static int piggybackSize(const Packet& aPacket);

        static SeqNum ackAt(const char* aData, const ParsedPacket& aParsed, int aIndex);
    };
}
