#include "platform/server/MercuryChannelInternal.h"

#include "platform/server/DebugFilter.h"
#include "platform/server/MercuryBundle.h"
#include "platform/server/MercuryChannel.h"
#include "platform/server/MercuryNub.h"
#include "platform/server/MercuryNubException.h"
#include "platform/server/MercuryPacketCodec.h"

#include <algorithm>
#include <array>
#include <exception>

namespace Mercury
{
    namespace
    {
        // The keep-alive floor: the peer hears from us at least this often.
        constexpr double KEEP_ALIVE_SECONDS = 1.5;
        // Acknowledgements collected before they go out without waiting for
        // the end of the pass (one datagram carries about 360).
        constexpr std::size_t MAX_PENDING_ACKS = 1024;
        // The shortest time a packet waits for its acknowledgement before it is
        // resent: above the peer's pass pause (10 ms) and scheduling noise, as
        // TCP's minimum time-out is.
        constexpr double MIN_RESEND_SECONDS = 0.2;
        // Timed resends of one channel in one pass at most: a dead peer's full
        // window is not sent again all at once.
        constexpr int MAX_TIMED_RESENDS_PER_PASS = 64;
    }

    ChannelInternal::ChannelInternal(const Channel& aChannel, float aMinInactivityResendDelay)
        : mNub(aChannel.nub()), mAddress(aChannel.addr()), mFilter(aChannel.filter()), mName(aChannel.describe()),
          mMinInactivityResendDelay(mNub.clock().stampsFromSeconds(aMinInactivityResendDelay)),
          mKeepAliveInterval(std::max(mMinInactivityResendDelay, mNub.clock().stampsFromSeconds(KEEP_ALIVE_SECONDS))),
          mRoundTripTime(mNub.clock().stampsPerSecond())
    {
        mPendingAcks.reserve(MAX_PENDING_ACKS);
        // A new channel counts as just heard from and just sent on: its first
        // keep-alive and silence resend come a full interval after it starts.
        mLastReliableSend = now();
        mLastReceive = mLastReliableSend;
        publishRoundTripTime();
    }

    ChannelInternal::~ChannelInternal()
    {
        // Teardown must not throw; a failure here changes nothing for anyone.
        try
        {
            resetLocalPart(false);
        }
        catch (...)
        {
        }
        try
        {
            resetRemotePart(false);
        }
        catch (...)
        {
        }
    }

    std::uint64_t ChannelInternal::now() const
    {
        return mNub.clock().timestamp();
    }

    void ChannelInternal::send(const Bundle& aBundle)
    {
        const std::vector<PacketPtr>& packets = aBundle.packets();
        if (!aBundle.isReliable())
        {
            for (const PacketPtr& packet : packets)
                transmit(*packet);
            return;
        }
        if (mWaiting.empty() && mSendWindow.hasRoomFor(static_cast<int>(packets.size())))
        {
            sendReliable(packets);
            return;
        }
        if (mNumWaitingPackets + static_cast<int>(packets.size()) > MAX_WAITING_PACKETS)
        {
            MF_WARNING("ChannelInternal::send: " << mName << ": window full and "
                << mNumWaitingPackets << " packets waiting; bundle dropped");
            throw NubException(REASON_WINDOW_OVERFLOW, mAddress);
        }
        mWaiting.push_back(packets);
        mNumWaitingPackets += static_cast<int>(packets.size());
    }

    void ChannelInternal::sendReliable(const std::vector<PacketPtr>& aPackets)
    {
        const std::uint64_t stamp = now();
        const bool fragmented = aPackets.size() > 1;
        const SeqNum first = mSendWindow.nextSeq();
        const SeqNum last = seqMask(first + static_cast<SeqNum>(aPackets.size()) - 1);
        for (const PacketPtr& packet : aPackets)
        {
            packet->mFragBegin = fragmented ? first : SEQ_NULL;
            packet->mFragEnd = fragmented ? last : SEQ_NULL;
            mSendWindow.add(packet, stamp);
            transmit(*packet);
        }
        mLastReliableSend = stamp;
    }

    void ChannelInternal::sendWaiting()
    {
        while (!mWaiting.empty() && mSendWindow.hasRoomFor(static_cast<int>(mWaiting.front().size())))
        {
            std::vector<PacketPtr> packets = std::move(mWaiting.front());
            mWaiting.pop_front();
            mNumWaitingPackets -= static_cast<int>(packets.size());
            sendReliable(packets);
        }
    }

    bool ChannelInternal::canJoin(int aCount) const
    {
        return mWaiting.empty() && mSendWindow.hasRoomFor(aCount);
    }

    void ChannelInternal::sendJoined(const Bundle* const* aBundles, int aCount)
    {
        const std::uint64_t stamp = now();
        std::array<const Packet*, MAX_JOINED_BUNDLES> packets{};
        const int count = std::min(aCount, MAX_JOINED_BUNDLES);
        for (int i = 0; i < count; ++i)
        {
            const PacketPtr& packet = aBundles[i]->packets().front();
            packet->mFragBegin = SEQ_NULL;
            packet->mFragEnd = SEQ_NULL;
            mSendWindow.add(packet, stamp);
            packets[static_cast<std::size_t>(i)] = packet.get();
        }
        mLastReliableSend = stamp;
        // Each datagram: the newest packet that keeps the run in sequence
        // order as carrier, the older ones riding. When not all of the rest
        // fit behind the newest, the carrier moves back to the first one
        // left over, so the peer never has to buffer one of them.
        int first = 0;
        while (first < count)
        {
            int carrier = count - 1;
            for (;;)
            {
                const int riders = transmit(*packets[static_cast<std::size_t>(carrier)],
                                            packets.data() + first, carrier - first);
                if (riders == carrier - first)
                    break;
                carrier = first + riders;
            }
            first = carrier + 1;
        }
    }

    int ChannelInternal::transmit(const Packet& aPacket, const Packet* const* aJoined, int aNumJoined)
    {
        // The run's older packets ride first; resends waiting in the queue
        // fill what room is left.
        std::array<const Packet*, MAX_PIGGYBACKS_PER_PACKET> riders{};
        std::array<SeqNum, MAX_PIGGYBACKS_PER_PACKET> riderSeqs{};
        int numRiders = std::min(aNumJoined, MAX_PIGGYBACKS_PER_PACKET);
        std::copy(aJoined, aJoined + numRiders, riders.begin());
        for (SeqNum seq : mResendQueue)
        {
            if (numRiders == MAX_PIGGYBACKS_PER_PACKET)
                break;
            SendWindow::Record* record = mSendWindow.find(seq);
            if (record == nullptr || !record->queuedForResend || record->packet.get() == &aPacket)
                continue;
            riders[static_cast<std::size_t>(numRiders)] = record->packet.get();
            riderSeqs[static_cast<std::size_t>(numRiders++)] = seq;
        }

        OutgoingFooters footers;
        footers.onChannel = true;
        footers.acks = mPendingAcks.data();
        footers.numAcksOffered = static_cast<int>(mPendingAcks.size());
        footers.piggybacks = riders.data();
        footers.numPiggybacksOffered = numRiders;

        char datagram[MAX_DATAGRAM_SIZE];
        const int capacity = MAX_DATAGRAM_SIZE - (mFilter ? mFilter->maxSpareSize() : 0);
        const int length = PacketCodec::compose(aPacket, footers, datagram, capacity);
        const int joinedTaken = std::min(footers.numPiggybacksTaken, aNumJoined);
        if (joinedTaken < aNumJoined)
            return joinedTaken;

        mPendingAcks.erase(mPendingAcks.begin(), mPendingAcks.begin() + footers.numAcksTaken);
        const std::uint64_t stamp = now();
        for (int i = aNumJoined; i < footers.numPiggybacksTaken; ++i)
        {
            SendWindow::Record* record = mSendWindow.find(riderSeqs[static_cast<std::size_t>(i)]);
            record->queuedForResend = false;
            record->resent = true;
            record->lastSent = stamp;
            ++mResendCount;
            NubStats::add(mNub.mutableStats().packetsResent);
            NubStats::add(mNub.mutableStats().piggybacksSent);
        }
        if (footers.numPiggybacksTaken > 0)
            mLastReliableSend = stamp;
        mNub.transmit(mAddress, datagram, length, mFilter.get());
        return joinedTaken;
    }

    void ChannelInternal::resend(SendWindow::Record& aRecord)
    {
        const std::uint64_t stamp = now();
        aRecord.queuedForResend = false;
        aRecord.resent = true;
        aRecord.lastSent = stamp;
        mLastReliableSend = stamp;
        ++mResendCount;
        NubStats::add(mNub.mutableStats().packetsResent);
        const PacketPtr packet = aRecord.packet; // transmit may not drop it, but hold it anyway
        transmit(*packet);
    }

    void ChannelInternal::checkResendTimers()
    {
        while (!mResendQueue.empty())
        {
            const SeqNum seq = mResendQueue.front();
            mResendQueue.pop_front();
            SendWindow::Record* record = mSendWindow.find(seq);
            if (record != nullptr && record->queuedForResend)
                resend(*record);
        }
        const SeqNum oldest = mSendWindow.oldest();
        if (oldest == SEQ_NULL)
            return;
        const std::uint64_t stamp = now();
        // Packets unacknowledged for two round trips are resent, oldest first:
        // this recovers losses that no later acknowledgement reveals (the tail
        // of a burst).
        const std::uint64_t timeout = std::max(2 * mRoundTripTime, mNub.clock().stampsFromSeconds(MIN_RESEND_SECONDS));
        int resent = 0;
        for (SeqNum seq = oldest; seq != mSendWindow.nextSeq() && resent < MAX_TIMED_RESENDS_PER_PASS; seq = seqNext(seq))
        {
            SendWindow::Record* record = mSendWindow.find(seq);
            if (record != nullptr && stamp - record->lastSent > timeout)
            {
                resend(*record);
                ++resent;
            }
        }
        // After a silence, the oldest packet goes again: its loss (or the loss
        // of its acknowledgement) is all that can hold the channel up.
        const std::uint64_t silence = std::max(2 * mRoundTripTime, mMinInactivityResendDelay);
        if (now() - mLastReliableSend > silence)
            if (SendWindow::Record* record = mSendWindow.find(oldest))
                resend(*record);
    }

    std::uint64_t ChannelInternal::nextResendCheck() const
    {
        if (!mResendQueue.empty())
            return 0;
        const SeqNum oldest = mSendWindow.oldest();
        if (oldest == SEQ_NULL)
            return UINT64_MAX;
        // The same bounds as checkResendTimers, which resends what is past them.
        const std::uint64_t timeout = std::max(2 * mRoundTripTime, mNub.clock().stampsFromSeconds(MIN_RESEND_SECONDS));
        const std::uint64_t silence = std::max(2 * mRoundTripTime, mMinInactivityResendDelay);
        std::uint64_t due = mLastReliableSend + silence + 1;
        for (SeqNum seq = oldest; seq != mSendWindow.nextSeq(); seq = seqNext(seq))
            if (const SendWindow::Record* record = mSendWindow.find(seq))
                due = std::min(due, record->lastSent + timeout + 1);
        return due;
    }

    void ChannelInternal::markLostBefore(SeqNum aSeq, std::uint64_t aNow)
    {
        // Older packets still unacknowledged a round trip after they went are
        // taken as lost: the peer has acknowledged something sent after them.
        for (SeqNum seq = mSendWindow.oldest(); seq != aSeq; seq = seqNext(seq))
        {
            SendWindow::Record* record = mSendWindow.find(seq);
            if (record != nullptr && !record->queuedForResend && aNow - record->lastSent > mRoundTripTime)
            {
                record->queuedForResend = true;
                mResendQueue.push_back(seq);
            }
        }
    }

    void ChannelInternal::handleAck(SeqNum aSeq)
    {
        SendWindow::Record* record = mSendWindow.find(aSeq);
        if (record == nullptr)
            return; // a duplicate, or a stale acknowledgement from before a reset
        const std::uint64_t stamp = now();
        if (!record->resent)
        {
            const std::uint64_t sample = stamp - record->lastSent;
            mRoundTripTime = (9 * mRoundTripTime + sample) / 10;
        }
        if (aSeq != mSendWindow.oldest())
            markLostBefore(aSeq, stamp);
        mSendWindow.acknowledge(aSeq);
        sendWaiting();
    }

    void ChannelInternal::sendAcks()
    {
        Packet empty;
        while (!mPendingAcks.empty())
        {
            const std::size_t before = mPendingAcks.size();
            transmit(empty);
            if (mPendingAcks.size() == before)
            {
                // A filter that leaves no room for even one acknowledgement.
                mPendingAcks.clear();
                break;
            }
        }
    }

    void ChannelInternal::publishRoundTripTime()
    {
        mUnackedCount = mSendWindow.numUnacked();
        mPublishedRoundTripTime.store(mRoundTripTime, std::memory_order_release);
    }

    void ChannelInternal::sendKeepAlive()
    {
        Bundle keepAlive;
        keepAlive.setReliable();
        send(keepAlive);
    }

    void ChannelInternal::noteReceived(int aBytes)
    {
        ++mPacketsReceived;
        mBytesReceived += static_cast<std::uint64_t>(std::max(aBytes, 0));
        mLastReceive = now();
    }

    void ChannelInternal::addAck(SeqNum aSeq)
    {
        mPendingAcks.push_back(aSeq);
        if (mPendingAcks.size() >= MAX_PENDING_ACKS)
            sendAcks();
    }

    void ChannelInternal::receive(const PacketPtr& aPacket)
    {
        if (aPacket->mSeq == SEQ_NULL)
        {
            // Unreliable: outside the ordered stream and its fragment chain.
            if (aPacket->bodySize() > 0)
                mNub.queueIncomingPacket(mAddress, aPacket, true);
            return;
        }
        switch (mReceiveWindow.receive(aPacket, [this](const PacketPtr& aInOrder) { deliver(aInOrder); }))
        {
        case ReceiveWindow::DELIVERED:
        case ReceiveWindow::BUFFERED:
            addAck(aPacket->mSeq);
            break;
        case ReceiveWindow::DUPLICATE:
            // Our acknowledgement was lost: send it again.
            addAck(aPacket->mSeq);
            NubStats::add(mNub.mutableStats().duplicatePackets);
            break;
        case ReceiveWindow::OUT_OF_WINDOW:
            NubStats::add(mNub.mutableStats().outOfWindowPackets);
            break;
        }
    }

    void ChannelInternal::dropFragments()
    {
        if (mFragments.empty())
            return;
        MF_WARNING("ChannelInternal: " << mName << ": dropped a broken fragment chain of "
            << mFragments.size() << " packets");
        NubStats::add(mNub.mutableStats().brokenFragmentChains);
        mFragments.clear();
    }

    // Reliable packets, in sequence order.
    void ChannelInternal::deliver(const PacketPtr& aPacket)
    {
        if (aPacket->mFragBegin == SEQ_NULL)
        {
            dropFragments();
            if (aPacket->bodySize() > 0)
                mNub.queueIncomingPacket(mAddress, aPacket, true);
            return;
        }
        // Packets arrive here in sequence order, so a chain is consecutive: it
        // starts at its first packet and ends at its last, or it is broken.
        if (!mFragments.empty() &&
            (mFragments.front()->mFragBegin != aPacket->mFragBegin || mFragments.front()->mFragEnd != aPacket->mFragEnd))
            dropFragments();
        if (mFragments.empty() && aPacket->mSeq != aPacket->mFragBegin)
        {
            NubStats::add(mNub.mutableStats().brokenFragmentChains);
            return;
        }
        mFragments.push_back(aPacket);
        if (aPacket->mSeq == aPacket->mFragEnd)
        {
            std::vector<PacketPtr> chain;
            chain.swap(mFragments);
            mNub.queueIncomingBundle(mAddress, std::move(chain), true);
        }
    }

    void ChannelInternal::startInactivityDetection(float aPeriod, float aCheckPeriod)
    {
        mNub.networkTimers().cancel(mInactivityTimer);
        mInactivityTimer = TIMER_ID_NONE;
        if (aPeriod <= 0.0f || aCheckPeriod <= 0.0f)
            return;
        mInactivityPeriod = mNub.clock().stampsFromSeconds(aPeriod);
        mLastReceive = now();
        mInactivityTimer = mNub.networkTimers().add(static_cast<std::int64_t>(aCheckPeriod * 1000000.0f), this, nullptr, true);
    }

    void ChannelInternal::handleTimeout(TimerID /*aId*/, void* aArg)
    {
        if (aArg != nullptr)
            return;
        const std::uint64_t stamp = now();
        if (stamp - mLastReceive > mInactivityPeriod)
            throw NubException(REASON_INACTIVITY, mAddress);
        if (stamp - mLastReliableSend > mKeepAliveInterval)
            sendKeepAlive();
    }

    void ChannelInternal::resetLocalPart(bool aWarn)
    {
        if (aWarn && mSendWindow.numUnacked() > 0)
            MF_WARNING("ChannelInternal::resetLocalPart: " << mName << ": forgetting "
                << mSendWindow.numUnacked() << " unacknowledged packets");
        mSendWindow.reset();
        mWaiting.clear();
        mNumWaitingPackets = 0;
        mResendQueue.clear();
        mLastReliableSend = 0;
        mRoundTripTime = mNub.clock().stampsPerSecond();
    }

    void ChannelInternal::resetRemotePart(bool aWarn)
    {
        if (aWarn && (mReceiveWindow.numBuffered() > 0 || !mFragments.empty()))
            MF_WARNING("ChannelInternal::resetRemotePart: " << mName << ": forgetting "
                << mReceiveWindow.numBuffered() << " buffered packets");
        mFragments.clear();
        mReceiveWindow.reset();
        mPendingAcks.clear();
        mNub.networkTimers().cancel(mInactivityTimer);
        mInactivityTimer = TIMER_ID_NONE;
    }
}
