/*
 * Numbers outgoing packets and keeps each until it is acknowledged. Acknowledgements may come in
 * any order: each empties its record at once, but mOldest moves only when the oldest goes. Room is
 * therefore counted by the span from mOldest to mNext, holes included, and not by mUnacked.
 */
#include "platform/server/MercurySendWindow.h"

#include <utility>

namespace Mercury
{
    SendWindow::SendWindow(int aSize) : mRecords(static_cast<std::size_t>(aSize)), mMask(static_cast<SeqNum>(aSize - 1))
    {
    }

    int SendWindow::inFlight() const
    {
        return mOldest == SEQ_NULL ? 0 : static_cast<int>(seqDistance(mOldest, mNext));
    }

    SendWindow::Record& SendWindow::add(const PacketPtr& aPacket, std::uint64_t aNow)
    {
        const SeqNum seq = mNext;
        aPacket->mSeq = seq;
        Record& record = mRecords[seq & mMask];
        record.packet = aPacket;
        record.lastSent = aNow;
        record.resent = false;
        record.queuedForResend = false;
        if (mOldest == SEQ_NULL)
            mOldest = seq;
        mNext = seqNext(seq);
        ++mUnacked;
        return record;
    }

    SendWindow::Record* SendWindow::find(SeqNum aSeq)
    {
        // as_const picks the const overload; without it this would call itself for ever.
        return const_cast<Record*>(std::as_const(*this).find(aSeq));
    }

    const SendWindow::Record* SendWindow::find(SeqNum aSeq) const
    {
        // Only numbers from mOldest up to, but not including, mNext can be waiting. With 10 and
        // 13, 12 passes (2 < 3), 13 does not, and 9 wraps to 2^28 - 1 and fails too.
        if (mOldest == SEQ_NULL || aSeq > SEQ_MASK || seqDistance(mOldest, aSeq) >= seqDistance(mOldest, mNext))
            return nullptr;
        const Record& record = mRecords[aSeq & mMask];
        return record.packet && record.packet->mSeq == aSeq ? &record : nullptr;
    }

    bool SendWindow::acknowledge(SeqNum aSeq)
    {
        Record* record = find(aSeq);
        if (record == nullptr)
            return false;
        record->packet.reset();
        --mUnacked;
        // With 5, 6 and 7 in flight and 6 already acknowledged, acknowledging 5 moves mOldest on
        // to 7.
        while (mOldest != mNext && !mRecords[mOldest & mMask].packet)
            mOldest = seqNext(mOldest);
        if (mOldest == mNext)
            mOldest = SEQ_NULL;
        return true;
    }

    void SendWindow::reset()
    {
        for (Record& record : mRecords)
            record = Record{};
        mNext = 0;
        mOldest = SEQ_NULL;
        mUnacked = 0;
    }
}
