// The transport endpoint: the client's one UDP endpoint towards the server.
//
// The network side (the socket, the network timer queue with once-off
// resends, receipt ageing and inactivity checks, the network-side channel
// halves, the fragment store and the once-off state) is used only under the
// endpoint's network lock. Everything else (message handlers, reply
// handlers, the game-thread timer queue, the game-side channels) belongs to
// the game thread. The two exchange reference-counted client messages
// through two tbb::concurrent_queues: bundles to send, channel
// registrations, resets and inactivity requests go out; received bundles and
// transport failures come back and run when the game thread drains them
// (processGameThreadMessages, once a tick).
//
// The network thread does all of the protocol's timing (acknowledgements,
// resends, keep-alives, inactivity), so a busy game thread delays only the
// dispatch of what was received. Between passes it sleeps in epoll on the
// socket, an eventfd for posts and a timerfd set to its next due timer or
// resend check: an idle endpoint does not wake. Neither direction need wait
// for it to wake. Each drain reads what waits on the socket itself and
// acknowledges it at its end; while drains come, the thread leaves the
// socket out of its epoll set, and watches it again 50 ms after the last
// one (a stalled game thread's traffic is still read and acknowledged). The
// first post after a drain (and the first within one, an answer) goes out on
// the posting thread itself when the lock is free; further posts queue for
// the network thread, which joins what it finds queued into few datagrams.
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
#include "platform/server/MercurySpareRing.h"

#include <tbb/concurrent_queue.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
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
        // endpoint, called under the network lock (on the network thread, or
        // on a thread that sends directly).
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
        // Datagrams a drain reads at most: more is a flood, which the network
        // thread reads beside the game's frame.
        static constexpr int MAX_DATAGRAMS_PER_DRAIN = 256;
        // How long an address the endpoint sent to stays expected, in seconds:
        // longer than any request's time-out and once-off resends.
        static constexpr double EXPECTED_PEER_SECONDS = 60.0;

        // Binds the socket on aListeningInterface ("a.b.c.d"; none or empty:
        // 127.0.0.1) to a port of [aPortLow, aPortHigh] (0, 0: any) and starts
        // the network thread. Between passes the thread sleeps until a
        // datagram arrives, a message is queued, a stop is requested or its
        // next timer or resend check is due. aSleepTimeMs bounds that pause
        // under a clock other than the system's, whose due times cannot be
        // waited for (0: 1 ms); below 0 there is no pause. Without a socket
        // the endpoint is built all the same, without a thread (see isGood).
        Nub(std::uint16_t aPortLow = 0, std::uint16_t aPortHigh = 0, const char* aListeningInterface = nullptr,
            int aSleepTimeMs = 10, NubOptions aOptions = {});
        ~Nub() override;

        // Stops the network thread (if running), makes a new socket and starts
        // the thread again. False, with no thread running, when the socket
        // cannot be made or bound.
        bool recreateListeningSocket(const char* aListeningInterface);
        bool isGood() const { return mEndpoint.good(); }

        // --- Game thread ------------------------------------------------------

        // Runs the due game-thread timers, reads what waits on the socket (when
        // the network thread is not at it), then runs the messages queued for
        // the game thread by then, in order, and sends what they posted. A transport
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

        // Hands a bundle to the network side (ownership passes), which may
        // send it at once on this thread. A failed bundle is logged and
        // discarded unsent. Requests in it get reply ids
        // and their handlers wait in the reply map. Always 0.
        int postBundle(const Address& aAddress, std::unique_ptr<Bundle> aBundle, Channel* aChannel);
        // An empty bundle to write (see Bundle's constructor for aSpareSize),
        // a spent one reused when the network side has handed one back.
        std::unique_ptr<Bundle> newBundle(int aSpareSize = 0);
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

        // --- Network side (under the network lock) ----------------------------

        // The thread's body: passes until a stop is requested.
        void processNetworkContinuously();
        // One pass, taking the network lock: resend checks, reception,
        // outgoing messages, acknowledgements. False when a stop was requested.
        bool processNetworkPass();
        // One reception step: due network timers, then one datagram. True when
        // one was read (or a refused send was reported), false when none waits.
        bool processPendingEvents();
        // A datagram as if the socket had read it from aSource (takes the lock).
        Reason receiveDatagram(const Address& aSource, const char* aData, int aLength);

        void sendBundle(const Address& aAddress, const Bundle& aBundle, ChannelInternal* aChannel);
        ChannelInternal* findChannelInternal(const Address& aAddress) const;
        void enterChannelInternal(std::unique_ptr<ChannelInternal> aChannel);
        void removeChannelInternal(const Address& aAddress);
        // Filters (when given) and sends one datagram, through the hook if any.
        // A refused datagram is counted; the reliable ones are resent later.
        void transmit(const Address& aTo, const char* aData, int aLength, PacketFilter* aFilter);
        void queueIncomingBundle(const Address& aSource, std::vector<PacketPtr>&& aPackets, bool aHasChannel);
        // A one-packet bundle, in a spent incoming message when one is back.
        void queueIncomingPacket(const Address& aSource, const PacketPtr& aPacket, bool aHasChannel);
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
        // Between passes: sleeps in epoll until a datagram, a post, a stop or
        // the wake timer (or, under another clock, the sleep time).
        void pause();
        // Game thread: after a post, sends what is queued on this thread when
        // that is allowed and the lock is free; false when it did not.
        bool trySendDirectly();
        // Game thread, at a drain's end: sends what is queued and the
        // acknowledgements of what the drain read, when the lock is free.
        void flushFromGameThread();
        // Under the lock: every channel's collected acknowledgements.
        void sendPendingAcks();
        // Under the lock: sets the timerfd to the soonest due network timer
        // or resend check, when that changed.
        void armWakeTimer();
        // Whether the thread's pause waits for due times (the system clock).
        bool waitsOnSystemClock() const;
        // Under the lock, game thread: a drain reads the socket, so the
        // network thread stops watching it until no drain has for a while.
        void keepSocketForDrains();
        // Under the lock, network thread: watches the socket again once the
        // drains have left it for that while.
        void takeSocketBack();
        // Under the lock: watches the socket again now.
        void giveSocketBack();
        void setAdvertised(const Address& aAddress);
        void pushIncoming(ClientMessage* aMessage);
        void pushIncoming(ClientMessagePtr&& aMessage);
        void pushOutgoing(ClientMessage* aMessage);
        void pushOutgoing(ClientMessagePtr&& aMessage);
        // Under the lock: a message the outgoing step is done with; an
        // outgoing one's bundle and the message go back for reuse.
        void recycleOutgoing(ClientMessagePtr& aMessage);
        // Game thread: an incoming message that ran goes back for reuse.
        void recycleIncoming(ClientMessagePtr& aMessage);
        void receptionStep(int aMaxDatagrams);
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
        int mTimerFd = -1;
        int mHandBackFd = -1;
        int mEpollFd = -1;
        int mWatchedSocket = -1;
        // The pause's wake-up: posts counted by the game thread, the count the
        // network thread has seen, and whether it is about to sleep.
        std::atomic<std::uint64_t> mPosted{0};
        std::uint64_t mPostedSeen = 0;
        std::atomic<bool> mSleeping{false};
        // Guards the network side; the network thread holds it for a pass,
        // never while it sleeps.
        std::mutex mNetworkLock;
        // Under the lock: what the timerfd is set to (UINT64_MAX: unset);
        // whether the drains read the socket (out of the epoll set), and
        // until when the network thread leaves it to them.
        std::uint64_t mArmedDue = UINT64_MAX;
        bool mDrainsRead = false;
        std::uint64_t mHandBackAt = 0;
        std::atomic<bool> mStopRequest{false};
        std::atomic<int> mOnceOffMaxResends{50};
        std::atomic<int> mOnceOffResendPeriod{200000};

        // Game thread. Whether the network thread runs, and whether this
        // drain interval's direct send was used.
        bool mThreadRunning = false;
        bool mDirectSendSpent = false;
        std::map<ReplyID, std::unique_ptr<ReplyHandlerElement>> mReplyHandlers;
        ReplyID mLastReplyId = 0;
        std::map<Address, Channel*> mChannels;

        // Network side. The timer queue outlives everything that cancels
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
        // Spent objects for reuse: bundles and outgoing messages the network
        // side sent (pushed under the lock, taken by the game thread), and
        // incoming messages the game thread ran (taken under the lock). As
        // many as a full send window: a burst of a tick's sends, or of what a
        // drain reads, comes back whole. A spare is a bundle with its message,
        // about 220 bytes: at most some 900 KB an endpoint after such bursts.
        static constexpr std::size_t SPARE_OBJECTS = 2048;
        SpareRing<std::unique_ptr<Bundle>, SPARE_OBJECTS> mSpareBundles;
        SpareRing<ClientMessagePtr, SPARE_OBJECTS> mSpareOutgoing;
        SpareRing<ClientMessagePtr, SPARE_OBJECTS> mSpareIncoming;

        // At the process's normal priority: a thread below the game thread's
        // would be starved into time-outs by a busy frame.
        std::thread mThread;
    };
}
