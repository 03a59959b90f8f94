/*
 * Sorts each arriving packet into next, early, repeated or too far ahead, and releases early ones
 * once the gap before them closes. The packet that was expected never enters the ring: place only
 * moves the expected number on, and receive then calls takeNext until it gives an empty handle.
 */
#include "platform/server/MercuryReceiveWindow.h"

namespace Mercury
{
    ReceiveWindow::ReceiveWindow(int aSize)
        : mBuffered(static_cast<std::size_t>(aSize)), mMask(static_cast<SeqNum>(aSize - 1))
    {
    }

    ReceiveWindow::Outcome ReceiveWindow::place(const PacketPtr& aPacket)
    {
        const SeqNum expected = nextExpected();
        const SeqNum seq = aPacket->mSeq;
        const SeqNum ahead = seqDistance(expected, seq);
        if (ahead == 0)
        {
            mNextExpected = seqNext(expected);
            return DELIVERED;
        }
        // Tested before the window bound, since a number behind has a huge masked distance: 4
        // against an expected 5 gives 2^28 - 1.
        if (seqLessThan(seq, expected))
            return DUPLICATE;
        // With a size of 8 and 5 expected, 12 is kept in slot 4, but 13 would share slot 5 with
        // the expected number.
        if (ahead >= mBuffered.size())
            return OUT_OF_WINDOW;
        PacketPtr& slot = mBuffered[seq & mMask];
        if (slot)
            return DUPLICATE;
        slot = aPacket;
        ++mNumBuffered;
        return BUFFERED;
    }

    PacketPtr ReceiveWindow::takeNext()
    {
        if (mNumBuffered == 0)
            return {};
        // The raw field will do here: place has just stored a real number in it, not SEQ_NULL.
        PacketPtr& slot = mBuffered[mNextExpected & mMask];
        if (!slot || slot->mSeq != mNextExpected)
            return {};
        PacketPtr next = std::move(slot);
        --mNumBuffered;
        mNextExpected = seqNext(mNextExpected);
        return next;
    }

    void ReceiveWindow::reset()
    {
        for (PacketPtr& slot : mBuffered)
            slot.reset();
        mNumBuffered = 0;
        mNextExpected = SEQ_NULL;
    }
}
