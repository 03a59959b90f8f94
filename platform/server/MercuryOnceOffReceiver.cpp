/*
 * Keeps the same receipts in two forms: a set that answers whether a packet was seen, and a queue
 * in arrival order that says which receipt goes next. Each insertion or removal touches both, so
 * they must be changed together. The ageing timer starts with the first receipt and is cancelled
 * once a pass leaves none.
 */
#include "platform/server/MercuryOnceOffReceiver.h"

#include "platform/server/MercuryNub.h"
#include "platform/server/MercuryPacketCodec.h"

namespace Mercury
{
    namespace
    {
        // How often old receipts are dropped.
        constexpr std::int64_t AGEING_PERIOD_MICROS = 1000000;
    }

    bool OnceOffReceiver::isNew(const Address& aFrom, SeqNum aSeq)
    {
        const Key key{aFrom, aSeq};
        if (mSeen.count(key) != 0)
            return false;
        // At the limit the oldest receipt makes room for the new one; a resend of the evicted
        // packet would then count as new.
        while (mSeen.size() >= MAX_RECEIPTS && !mOrder.empty())
        {
            mSeen.erase(mOrder.front().second);
            mOrder.pop_front();
        }
        mSeen.insert(key);
        mOrder.emplace_back(mNub.clock().timestamp(), key);
        if (mAgeingTimer == TIMER_ID_NONE)
            mAgeingTimer = mNub.networkTimers().add(AGEING_PERIOD_MICROS, this, nullptr, true);
        return true;
    }

    void OnceOffReceiver::acknowledge(const Address& aFrom, SeqNum aSeq)
    {
        // The packet has no sequence number, so the acknowledgement is not reliable and is not
        // acknowledged in turn.
        Packet empty;
        OutgoingFooters footers;
        footers.acks = &aSeq;
        footers.numAcksOffered = 1;
        char datagram[MAX_DATAGRAM_SIZE];
        const int length = PacketCodec::compose(empty, footers, datagram, MAX_DATAGRAM_SIZE);
        mNub.transmit(aFrom, datagram, length, nullptr);
    }

    void OnceOffReceiver::handleTimeout(TimerID /*aId*/, void* /*aArg*/)
    {
        age(mNub.clock().timestamp());
    }

    void OnceOffReceiver::age(std::uint64_t aNow)
    {
        // A sender resends for at most its period times its resends; ours are
        // the best guess of the peer's.
        const std::uint64_t lifetime =
            mNub.clock().stampsFromMicroseconds(static_cast<std::int64_t>(mNub.onceOffResendPeriod()) *
                                                (mNub.onceOffMaxResends() + 1));
        // Receipts are queued in time order, so the pass can stop at the first one young enough.
        // With 3 resends allowed, the lifetime is four resend periods.
        while (!mOrder.empty() && aNow - mOrder.front().first > lifetime)
        {
            mSeen.erase(mOrder.front().second);
            mOrder.pop_front();
        }
        if (mOrder.empty())
            cancelAgeing();
    }

    void OnceOffReceiver::cancelAgeing()
    {
        mNub.networkTimers().cancel(mAgeingTimer);
        mAgeingTimer = TIMER_ID_NONE;
    }
}
