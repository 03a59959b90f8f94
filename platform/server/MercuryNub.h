// The transport endpoint: the client's one UDP endpoint towards the server.
//
// All socket work runs on a network thread of the endpoint's own: it owns
// the socket, the network timer queue (once-off resends, receipt ageing,
// inactivity checks), the network-side channel halves, the fragment store
// and the once-off state. Everything else (message handlers, reply handlers,
// the game-thread timer queue, the game-side channels) belongs to the game
// thread. The two exchange reference-counted client messages through two
// tbb::concurrent_queues: bundles to send, channel registrations, resets and
// inactivity requests go out; received bundles and transport failures come
// back and run when the game thread drains them (processGameThreadMessages,
// once a tick). Nothing else crosses but the packet pool, the stop request
// and each channel's atomic round-trip time. The game thread never reads
// the socket; it writes only the datagram of interruptProcessing.
//
// The network thread runs at normal priority and does all of the protocol's
// timing itself (acknowledgements, resends, keep-alives, inactivity), so a
// busy game thread delays only the dispatch of what was received.
//
// Transport failures never end the network thread: they travel to the game
// thread as ClientExceptionMessages and are thrown there by the drain. The
// destructor stops the thread cooperatively (stop request, wake-up, join);
// nothing is ever killed.
#pragma once

#include "platform/server/MercuryBaseNub.h"
#include "platform/server/MercuryBundle.h"
#include "platform/server/MercuryClientMessages.h"
#include "platform/server/MercuryDatagramHook.h"
#include "platform/server/MercuryEndpoint.h"
#include "platform/server/MercuryExpectedPeers.h"
#include "platform/server/MercuryFragmentStore.h"
#include "platform/server/MercuryMessageHandler.h"
#include "platform/server/MercuryNubStats.h"
#include "platform/server/MercuryOnceOffReceiver.h"
#include "platform/server/MercuryOnceOffSender.h"
#include "platform/server/MercuryPacketReceiver.h"

#include <tbb/concurrent_queue.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace Mercury
{
    class Channel;
    class ChannelInternal;
    class PacketFilter;
    class ReplyHandlerElement;

    struct NubOptions
    {
        // The time source; none: Clock::system(). Not owned; outlives the endpoint.
        Clock* pClock = nullptr;
        // A hook on the send path (tests, benchmarks); not owned, outlives the
        // endpoint, called on the network thread.
        DatagramHook* pDatagramHook = nullptr;
        // A serving endpoint (the local server) takes off-channel packets from
        // anyone; a client only from addresses it expects.
        bool acceptOffChannelFromAnyone = false;
        // False: no network thread. The owner then plays that thread itself,
        // calling processNetworkPass() from the one thread that also drains
        // (the fuzz harness, deterministic tests).
        bool startNetworkThread = true;
    };

    class Nub : public BaseNub, public InputMessageHandler
    {
    public:
        // Datagrams read in one pass at most, so that a flood cannot keep the
        // thread from its outgoing messages and acknowledgements.
        static constexpr int MAX_DATAGRAMS_PER_PASS = 4096;
        // How long an address the endpoint sent to stays expected, in seconds:
        // longer than any request's time-out and once-off resends.
        static constexpr double EXPECTED_PEER_SECONDS = 60.0;

        // Binds the socket on aListeningInterface ("a.b.c.d"; none or empty:
        // 127.0.0.1) to a port of [aPortLow, aPortHigh] (0, 0: any) and starts
        // the network thread. aSleepTimeMs: the pause between passes (0: 1 ms,
        // below 0: none); the pause ends early when a datagram arrives, a
        // message is queued or a stop is requested. Without a socket the
        // endpoint is built all the same, without a thread (see isGood).
        Nub(std::uint16_t aPortLow = 0, std::uint16_t aPortHigh = 0, const char* aListeningInterface = nullptr,
            int aSleepTimeMs = 10, NubOptions aOptions = {});
        ~Nub() override;

        // Stops the network thread (if running), makes a new socket and starts
        // the thread again. False, with no thread running, when the socket
        // cannot be made or bound.
        bool recreateListeningSocket(const char* aListeningInterface);
        bool isGood() const { return mEndpoint.good(); }

        // --- Game thread ------------------------------------------------------

        // Runs the due game-thread timers, then the messages that were queued
        // for the game thread when the timers were done, in order. A transport
        // failure among them is thrown; the messages behind it stay queued for
        // the next call. Always false: one call per tick runs the batch.
        bool processGameThreadMessages();
        // Sends one zero byte to the endpoint's own address: it comes back from
        // the drain as REASON_CORRUPTED_PACKET, and wakes the network thread.
        void interruptProcessing(bool aBreak = true);
        // The advertised address: the bound one, or, for a socket bound to
        // every interface, the address its datagrams leave from (towards the
        // last peer given to advertiseTowards; loopback before any).
        const Address& address() const { return mAdvertised; }
        // Advertises the address aPeer sees this endpoint at. Game thread.
        void advertiseTowards(const Address& aPeer);
        const std::string& addressText() const { return mAddressText; }

        // Hands a bundle to the network thread (ownership passes). A failed
        // bundle is logged and discarded unsent. Requests in it get reply ids
        // and their handlers wait in the reply map. Always 0.
        int postBundle(const Address& aAddress, std::unique_ptr<Bundle> aBundle, Channel* aChannel);
        // A bundle outside any channel.
        int send(const Address& aAddress, std::unique_ptr<Bundle> aBundle) { return postBundle(aAddress, std::move(aBundle), nullptr); }
        void postInactivityDetection(const Address& aAddress, float aPeriod);
        void postChannelReset(bool aLocalPart, bool aWarn, const Address& aAddress);

        bool registerChannel(Channel& aChannel);
        bool deregisterChannel(Channel& aChannel);
        Channel* findChannel(const Address& aAddress) const;

        // Once-off reliable resends: at most aMaxResends, every aPeriodMicros.
        void setOnceOffResendParams(int aMaxResends, int aPeriodMicros);
        int onceOffMaxResends() const { return mOnceOffMaxResends.load(std::memory_order_relaxed); }
        int onceOffResendPeriod() const { return mOnceOffResendPeriod.load(std::memory_order_relaxed); }

        std::size_t numPendingReplies() const { return mReplyHandlers.size(); }
        // Removes the element of aReplyId from the reply map and hands it over.
        std::unique_ptr<ReplyHandlerElement> takeReplyHandler(ReplyID aReplyId);
        // The id after aId: 1 again once 1000000 is passed.
        static ReplyID followingReplyId(ReplyID aId) { return aId >= 1000000 || aId < 1 ? 1 : aId + 1; }

        // The reply message (REPLY_MESSAGE_ID): hands it to the waiting handler
        // when it comes from the request's destination.
        void handleMessage(const Address& aSource, UnpackedMessageHeader& aHeader, BinaryIStream& aData) override;

        // Any thread.
        const NubStats& stats() const { return mStats; }

        // --- Network thread ---------------------------------------------------

        // The thread's body: passes until a stop is requested.
        void processNetworkContinuously();
        // One pass: resend checks, reception, outgoing messages, acknowledgements.
        // False when a stop was requested.
        bool processNetworkPass();
        // One reception step: due network timers, then one datagram. True when
        // one was read (or a refused send was reported), false when none waits.
        bool processPendingEvents();
        // A datagram as if the socket had read it from aSource.
        Reason receiveDatagram(const Address& aSource, const char* aData, int aLength);

        void sendBundle(const Address& aAddress, const Bundle& aBundle, ChannelInternal* aChannel);
        ChannelInternal* findChannelInternal(const Address& aAddress) const;
        void enterChannelInternal(std::unique_ptr<ChannelInternal> aChannel);
        void removeChannelInternal(const Address& aAddress);
        // Filters (when given) and sends one datagram, through the hook if any.
        // A refused datagram is counted; the reliable ones are resent later.
        void transmit(const Address& aTo, const char* aData, int aLength, PacketFilter* aFilter);
        void queueIncomingBundle(const Address& aSource, std::vector<PacketPtr>&& aPackets, bool aHasChannel);
        bool expectsOffChannelFrom(const Address& aSource) const;
        // How long off-channel fragments and receipts are kept, in ticks.
        std::uint64_t offChannelLifetime() const;

        TimerQueue& networkTimers() { return mNetworkTimers; }
        OnceOffSender& onceOffSender() { return mOnceOffSender; }
        OnceOffReceiver& onceOffReceiver() { return mOnceOffReceiver; }
        FragmentStore& fragmentStore() { return mFragmentStore; }
        NubStats& mutableStats() { return mStats; }

    private:
        // The socket, for the hook and for direct sends.
        class SocketSink : public DatagramSink
        {
        public:
            explicit SocketSink(Nub& aNub) : mNub(aNub) {}
            void sendDatagram(const Address& aTo, const char* aData, int aLength) override;

        private:
            Nub& mNub;
        };

        bool stopping() const { return mStopRequest.load(std::memory_order_acquire); }
        void stopNetworkThread();
        void startNetworkThread();
        // The thread's body: the continuous passes; an exception ends it, logged.
        void runNetworkThread();
        void wakeNetworkThread();
        // Between passes: after one that moved traffic, a short poll without
        // blocking while the machine is not loaded, then a blocking poll of
        // the socket and the eventfd for up to the sleep time.
        void pause(bool aMovedTraffic);
        bool busyPollAllowed();
        // True when traffic or a post came within the busy-poll time.
        bool busyPoll();
        void setAdvertised(const Address& aAddress);
        void pushIncoming(ClientMessage* aMessage);
        void pushOutgoing(ClientMessage* aMessage);
        void receptionStep();
        void outgoingStep();
        // Runs one queued message, reporting its failure as the step does.
        void runOutgoing(ClientMessage& aMessage);
        // The run of joinable bundles the step holds: sent together when the
        // channel can take them all at once, else one by one as queued.
        void flushJoinedRun(ChannelInternal* aChannel, ClientMessagePtr* aRun, int aCount);
        ReplyID nextReplyId();

        const Clock& mClock;
        NubOptions mOptions;
        int mSleepTime;
        std::uint16_t mPortLow;
        std::uint16_t mPortHigh;
        NubStats mStats;
        Endpoint mEndpoint;
        Address mAdvertised;
        // The advertised address for the network thread: ip << 16 | port.
        std::atomic<std::uint64_t> mOwnAddress{0};
        std::string mAddressText;
        int mWakeFd = -1;
        // The pause's wake-up: posts counted by the game thread, the count the
        // network thread has seen, and whether it is about to sleep.
        std::atomic<std::uint64_t> mPosted{0};
        std::uint64_t mPostedSeen = 0;
        // Network thread: the last load check and its verdict.
        std::chrono::steady_clock::time_point mLoadCheckedAt{};
        bool mBusyPollAllowed = false;
        std::atomic<bool> mSleeping{false};
        std::atomic<bool> mStopRequest{false};
        std::atomic<int> mOnceOffMaxResends{50};
        std::atomic<int> mOnceOffResendPeriod{200000};

        // Game thread.
        std::map<ReplyID, std::unique_ptr<ReplyHandlerElement>> mReplyHandlers;
        ReplyID mLastReplyId = 0;
        std::map<Address, Channel*> mChannels;

        // Network thread. The timer queue outlives everything that cancels
        // timers on it when destroyed.
        TimerQueue mNetworkTimers;
        std::map<Address, std::unique_ptr<ChannelInternal>> mChannelInternals;
        FragmentStore mFragmentStore;
        OnceOffSender mOnceOffSender;
        OnceOffReceiver mOnceOffReceiver;
        ExpectedPeers mExpectedPeers;
        PacketReceiver mReceiver;
        SocketSink mSink;

        // Pages come from the global allocator (the scalable one in the
        // program), which sanitizers see: TBB's own cache-aligned allocator is
        // invisible to ThreadSanitizer, which then takes reused pages for races.
        using MessageQueue = tbb::concurrent_queue<ClientMessagePtr, std::allocator<ClientMessagePtr>>;
        MessageQueue mIncoming;
        MessageQueue mOutgoing;

        // At the process's normal priority: a thread below the game thread's
        // would be starved into time-outs by a busy frame.
        std::thread mThread;
    };
}
