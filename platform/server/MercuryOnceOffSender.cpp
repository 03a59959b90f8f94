/*
 * Numbers outgoing packets, sends them, and holds a record of each under its destination and
 * sequence number. A record ends in one of two ways: handleAck() finds it by that key, or
 * handleTimeout() runs out of resends and throws. All destinations share one sequence counter.
 */
#include "platform/server/MercuryOnceOffSender.h"

#include "platform/server/DebugFilter.h"
#include "platform/server/MercuryNub.h"
#include "platform/server/MercuryNubException.h"
#include "platform/server/MercuryPacketCodec.h"

namespace Mercury
{
    OnceOffSender::~OnceOffSender()
    {
        // The timers hold raw pointers to the records, so they are cancelled before the map frees
        // those.
        for (auto& [key, record] : mRecords)
            mNub.networkTimers().cancel(record->timer);
    }

    void OnceOffSender::send(const Address& aTo, const std::vector<PacketPtr>& aPackets)
    {
        // The whole bundle is checked before any packet is numbered, so the limit cannot leave a
        // bundle half sent.
        if (mRecords.size() + aPackets.size() > MAX_OUTSTANDING)
        {
            MF_WARNING("OnceOffSender::send: " << mRecords.size()
                << " once-off packets outstanding; bundle to "
                << aTo.toString() << " dropped");
            throw NubException(REASON_TRANSMIT_QUEUE_FULL, aTo);
        }
        const bool fragmented = aPackets.size() > 1;
        const SeqNum first = mNextSeq;
        // Both ends are inclusive: three packets starting at 10 give the range 10 to 12. The mask
        // wraps the end as seqNext() wraps the counter.
        const SeqNum last = seqMask(first + static_cast<SeqNum>(aPackets.size()) - 1);
        for (const PacketPtr& packet : aPackets)
        {
            packet->mSeq = mNextSeq;
            packet->mFragBegin = fragmented ? first : SEQ_NULL;
            packet->mFragEnd = fragmented ? last : SEQ_NULL;
            mNextSeq = seqNext(mNextSeq);

            auto record = std::make_unique<Record>();
            record->to = aTo;
            record->packet = packet;
            // The timer is given the record's address, which stays the same when the unique_ptr
            // moves into the map.
            record->timer = mNub.networkTimers().add(mNub.onceOffResendPeriod(), this, record.get(), true);
            transmit(*record);
            mRecords[Key{aTo, packet->mSeq}] = std::move(record);
        }
    }

    void OnceOffSender::transmit(const Record& aRecord)
    {
        OutgoingFooters footers;
        char datagram[MAX_DATAGRAM_SIZE];
        const int length = PacketCodec::compose(*aRecord.packet, footers, datagram, MAX_DATAGRAM_SIZE);
        mNub.transmit(aRecord.to, datagram, length, nullptr);
    }

    void OnceOffSender::handleAck(const Address& aFrom, SeqNum aSeq)
    {
        auto found = mRecords.find(Key{aFrom, aSeq});
        // A repeated acknowledgement, or one for a packet already given up, finds no record and is
        // ignored.
        if (found == mRecords.end())
            return;
        mNub.networkTimers().cancel(found->second->timer);
        mRecords.erase(found);
    }

    void OnceOffSender::handleTimeout(TimerID /*aId*/, void* aArg)
    {
        auto* record = static_cast<Record*>(aArg);
        // With a maximum of 3, the first three timeouts resend and the fourth gives up; the count
        // is then 4, hence the minus one in the warning.
        if (++record->resends <= mNub.onceOffMaxResends())
        {
            NubStats::add(mNub.mutableStats().packetsResent);
            transmit(*record);
            return;
        }
        // Copied because erasing the record frees its address, which the exception still needs.
        const Address to = record->to;
        MF_WARNING("OnceOffSender: gave up packet " << record->packet->mSeq << " to "
            << to.toString() << " after "
            << (record->resends - 1) << " resends");
        mNub.networkTimers().cancel(record->timer);
        mRecords.erase(Key{to, record->packet->mSeq});
        throw NubException(REASON_CHANNEL_LOST, to);
    }
}
