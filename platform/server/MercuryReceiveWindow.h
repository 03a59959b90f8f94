// The receiving side of a channel's reliability: hands reliable packets on
// in sequence order, buffering those that arrive ahead of the next expected
// one (within the window) in a ring indexed by sequence number. Network
// thread only.
#pragma once

#include "platform/server/MercuryPacket.h"

#include <vector>

namespace Mercury
{
    class ReceiveWindow
    {
    public:
        enum Outcome
        {
            DELIVERED,     // it was the next expected; it and any that follow went on
            BUFFERED,      // ahead of the next expected, within the window: kept
            DUPLICATE,     // already received (behind, or already buffered)
            OUT_OF_WINDOW, // too far ahead to keep
        };

        // aSize: a power of two.
        explicit ReceiveWindow(int aSize);

        // aPacket (its mSeq set) arrived; aDeliver(PacketPtr) gets every packet
        // that is now in order, oldest first.
        template <class Deliver>
        Outcome receive(const PacketPtr& aPacket, Deliver&& aDeliver)
        {
            const Outcome outcome = place(aPacket);
            if (outcome == DELIVERED)
            {
                aDeliver(aPacket);
                for (PacketPtr next = takeNext(); next; next = takeNext())
                    aDeliver(next);
            }
            return outcome;
        }

        // The next sequence number expected; a reset peer starts again at 0.
        SeqNum nextExpected() const { return mNextExpected == SEQ_NULL ? 0 : mNextExpected; }
        int numBuffered() const { return mNumBuffered; }
        // Drops the buffered packets and expects 0 next.
        void reset();

    private:
        Outcome place(const PacketPtr& aPacket);
        PacketPtr takeNext();

        std::vector<PacketPtr> mBuffered;
        SeqNum mMask;
        SeqNum mNextExpected = SEQ_NULL;
        int mNumBuffered = 0;
    };
}
