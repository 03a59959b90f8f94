// One datagram's worth of bytes with the header fields the transport works
// with. Packets are reference-counted across threads (a bundle, a resend
// record, a fragment chain each hold one) and pooled: storage comes from the
// process-wide PacketPool and returns to it with the last release, so the
// steady state allocates none.
//
// Layout: mData holds the whole datagram; the body of messages runs from
// PACKET_HEADER_SIZE to mBodyEnd. An outgoing packet's footers are composed
// at send time into a separate buffer, so a packet stays as the game thread
// wrote it and can be resent or piggybacked unchanged. A received packet
// holds the datagram as read, with the footer fields parsed out.
#pragma once

#include "platform/server/MercurySequence.h"
#include "platform/server/MercuryWireFormat.h"
#include "platform/server/ReferenceCount.h"

#include <cstddef>
#include <cstdint>

namespace Mercury
{
    class Packet final : public SafeReferenceCount
    {
    public:
        // An empty packet: no body, no flags, sequence numbers none.
        Packet() = default;

        char* data() { return mData; }
        const char* data() const { return mData; }
        char* body() { return mData + PACKET_HEADER_SIZE; }
        const char* body() const { return mData + PACKET_HEADER_SIZE; }
        int bodySize() const { return mBodyEnd - PACKET_HEADER_SIZE; }

        // Storage from the pool, never from the general heap once the pool
        // has enough; a failed allocation throws std::bad_alloc.
        static void* operator new(std::size_t aSize);
        static void operator delete(void* aStorage) noexcept;

        int mBodyEnd = PACKET_HEADER_SIZE;
        // A received packet: the datagram's length as read.
        int mLength = 0;
        std::uint8_t mFlags = 0;
        SeqNum mSeq = SEQ_NULL;
        SeqNum mFragBegin = SEQ_NULL;
        SeqNum mFragEnd = SEQ_NULL;
        std::uint64_t mReceiveTime = 0;

    private:
        // Not value-initialised: a taken packet is reset by its header fields
        // alone, never by clearing 1472 bytes.
        char mData[MAX_DATAGRAM_SIZE];
    };

    using PacketPtr = SmartPointer<Packet>;

    // Takes a packet from the pool with one reference held by the result.
    inline PacketPtr newPacket()
    {
        return PacketPtr(new Packet);
    }
}
