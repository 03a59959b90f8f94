// The network-side half of a channel: everything the protocol needs per
// packet. It numbers and records reliable packets, resends the lost ones
// (alone or piggybacked on other traffic), collects and sends
// acknowledgements, puts received reliable packets back in order and
// reassembles fragmented bundles, watches for inactivity and keeps the
// channel alive.
//
// Thread: built on the game thread by Nub::registerChannel before it is
// queued, then used only under the endpoint's network lock (by the network
// thread, or by the game thread sending directly); deleted under it
// (deregistration, replacement) or at the endpoint's shut-down after the
// network thread has stopped. The one value read across threads is the
// round-trip time, an atomic 64-bit count of clock ticks.
#pragma once

#include "platform/server/MercuryAddress.h"
#include "platform/server/MercuryPacketFilter.h"
#include "platform/server/MercuryReceiveWindow.h"
#include "platform/server/MercurySendWindow.h"
#include "platform/server/MercuryTimerQueue.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace Mercury
{
    class Bundle;
    class Channel;
    class Nub;

    class ChannelInternal : public TimerExpiryHandler
    {
    public:
        // One-packet bundles sendJoined takes at once: a carrier and its riders.
        // Only small ones are joined (a piggyback of at most a quarter of a
        // datagram): a full packet has no room for another beside it.
        static constexpr int MAX_JOINED_BUNDLES = MAX_PIGGYBACKS_PER_PACKET + 1;
        static constexpr int MAX_JOINED_PIGGYBACK_SIZE = MAX_DATAGRAM_SIZE / 4;
        // Packets a channel may have unacknowledged; the two ends must agree.
        static constexpr int WINDOW_SIZE = 2048;
        // Reliable packets a channel holds back while its window is full
        // (about 12 MB); one more is a REASON_WINDOW_OVERFLOW.
        static constexpr int MAX_WAITING_PACKETS = 4 * WINDOW_SIZE;

        // Game thread, from the game half's fields.
        ChannelInternal(const Channel& aChannel, float aMinInactivityResendDelay);
        ~ChannelInternal() override;
        ChannelInternal(const ChannelInternal&) = delete;
        ChannelInternal& operator=(const ChannelInternal&) = delete;

        const Address& addr() const { return mAddress; }
        PacketFilter* filter() const { return mFilter.get(); }
        const std::string& name() const { return mName; }

        // Sends a bundle's packets; a reliable bundle the window cannot take
        // now waits, in order, for acknowledgements to make room. Throws
        // NubException(REASON_WINDOW_OVERFLOW) when too much already waits.
        void send(const Bundle& aBundle);
        // Whether sendJoined can take aCount bundles now: nothing waits and
        // the window has room for all of them.
        bool canJoin(int aCount) const;
        // Reliable one-packet bundles queued one after another (at most
        // MAX_JOINED_BUNDLES; canJoin said yes): each is numbered and kept in
        // the send window on its own, as send does, but they leave together,
        // the older ones riding as piggybacks on the newest that fits. The
        // peer reads each as the separate packet it is; a lost datagram's
        // packets are resent one by one.
        void sendJoined(const Bundle* const* aBundles, int aCount);
        void handleAck(SeqNum aSeq);
        // Before reception each pass: resends what acknowledgements showed lost,
        // what waited two round trips (at least 0.2 s) unacknowledged, and,
        // after a silence, the oldest unacknowledged packet.
        void checkResendTimers();
        // When checkResendTimers next has something to do (UINT64_MAX: not
        // until something is sent): the network thread sleeps until then.
        std::uint64_t nextResendCheck() const;
        // After the pass's outgoing messages: the acknowledgements of everything
        // received in the pass leave together.
        void sendAcks();
        void publishRoundTripTime();
        // An empty reliable packet: makes the peer answer.
        void sendKeepAlive();

        void noteReceived(int aBytes);
        // A received channel packet (header fields parsed into it), after its
        // acknowledgements and piggybacks were handled.
        void receive(const PacketPtr& aPacket);

        // Cancels a running detection; with both values above 0 watches for
        // aPeriod seconds without a datagram, checking every aCheckPeriod.
        void startInactivityDetection(float aPeriod, float aCheckPeriod);
        // The inactivity check: throws NubException(REASON_INACTIVITY).
        void handleTimeout(TimerID aId, void* aArg) override;

        // Forgets what was sent: unacknowledged and waiting packets; numbering
        // starts at 0 again and the round-trip time at one second.
        void resetLocalPart(bool aWarn);
        // Forgets what was received: buffered packets, the fragment chain,
        // pending acknowledgements, inactivity detection; 0 is expected next.
        void resetRemotePart(bool aWarn);

        // Any thread.
        std::uint64_t roundTripTime() const { return mPublishedRoundTripTime.load(std::memory_order_acquire); }
        // Network thread.
        int numUnackedPackets() const { return mUnackedCount; }
        int numWaitingPackets() const { return mNumWaitingPackets; }
        std::uint64_t resendCount() const { return mResendCount; }

    private:
        void sendReliable(const std::vector<PacketPtr>& aPackets);
        void sendWaiting();
        void resend(SendWindow::Record& aRecord);
        // Sends aPacket with the acknowledgements that fit, all of aJoined
        // (older packets of a joined run, oldest first) riding, and queued
        // resends while room is left. When not all of aJoined fit, sends
        // nothing and returns how many would have: the caller picks an older
        // carrier. Returns aNumJoined once sent.
        int transmit(const Packet& aPacket, const Packet* const* aJoined = nullptr, int aNumJoined = 0);
        void markLostBefore(SeqNum aSeq, std::uint64_t aNow);
        void addAck(SeqNum aSeq);
        void deliver(const PacketPtr& aPacket);
        void dropFragments();
        std::uint64_t now() const;

        Nub& mNub;
        Address mAddress;
        PacketFilterPtr mFilter;
        std::string mName;

        SendWindow mSendWindow{WINDOW_SIZE};
        std::deque<std::vector<PacketPtr>> mWaiting;
        int mNumWaitingPackets = 0;
        std::deque<SeqNum> mResendQueue;
        std::uint64_t mLastReliableSend = 0;
        std::uint64_t mMinInactivityResendDelay;
        std::uint64_t mKeepAliveInterval;
        std::uint64_t mRoundTripTime;
        std::atomic<std::uint64_t> mPublishedRoundTripTime{0};
        int mUnackedCount = 0;
        std::uint64_t mResendCount = 0;

        ReceiveWindow mReceiveWindow{WINDOW_SIZE};
        std::vector<PacketPtr> mFragments;
        std::vector<SeqNum> mPendingAcks;

        TimerID mInactivityTimer = TIMER_ID_NONE;
        std::uint64_t mInactivityPeriod = 0;
        std::uint64_t mLastReceive = 0;
        std::uint64_t mPacketsReceived = 0;
        std::uint64_t mBytesReceived = 0;
    };
}
