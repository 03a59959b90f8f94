// The sending side of a channel's reliability: the reliable packets sent and
// not yet acknowledged, in a ring indexed by sequence number masked with the
// window size, so recording, finding and acknowledging a packet allocate
// nothing. Network side only.
#pragma once

#include "platform/server/MercuryPacket.h"

#include <cstdint>
#include <vector>

namespace Mercury
{
    class SendWindow
    {
    public:
        struct Record
        {
            PacketPtr packet;
            std::uint64_t lastSent = 0;
            // Resent at least once: its acknowledgement says nothing about the
            // round-trip time, as it may answer either copy.
            bool resent = false;
            // Waiting in the channel's resend queue.
            bool queuedForResend = false;
        };

        // aSize: a power of two.
        explicit SendWindow(int aSize);

        int size() const { return static_cast<int>(mRecords.size()); }
        SeqNum nextSeq() const { return mNext; }
        // The oldest unacknowledged sequence number; SEQ_NULL when none.
        SeqNum oldest() const { return mOldest; }
        // Sequence numbers between the oldest unacknowledged and the next.
        int inFlight() const;
        bool hasRoomFor(int aPackets) const { return inFlight() + aPackets <= size(); }
        int numUnacked() const { return mUnacked; }

        // Numbers aPacket with the next sequence number (the caller checked
        // hasRoomFor) and records it as sent at aNow.
        Record& add(const PacketPtr& aPacket, std::uint64_t aNow);
        // The record of an unacknowledged sequence number, or none.
        Record* find(SeqNum aSeq);
        const Record* find(SeqNum aSeq) const;
        // Drops the record of aSeq (its packet goes back to the pool) and moves
        // the oldest marker past acknowledged numbers. False when aSeq was not
        // waiting for an acknowledgement.
        bool acknowledge(SeqNum aSeq);
        // Forgets every record and starts numbering at 0 again.
        void reset();

    private:
        std::vector<Record> mRecords;
        SeqNum mMask;
        SeqNum mNext = 0;
        SeqNum mOldest = SEQ_NULL;
        int mUnacked = 0;
    };
}
