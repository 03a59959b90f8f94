/*
 * Moves messages between the game thread and a datagram socket through two queues, one for each
 * direction. Whoever holds mNetworkLock does the network work: reading datagrams, running the
 * outgoing queue, resending and acknowledging. That is the network thread, which sleeps in epoll
 * between its passes, or the game thread when it finds the lock free during a post or a drain.
 * Received bundles and network failures go back as messages that processGameThreadMessages() runs,
 * so handlers stay on the game thread. The game-side channel map and the reply handlers are used
 * without the lock; their network counterparts need it.
 */
#include "platform/server/MercuryNub.h"

#include "platform/server/DebugFilter.h"
#include "platform/server/MercuryBundle.h"
#include "platform/server/MercuryChannel.h"
#include "platform/server/MercuryChannelInternal.h"
#include "platform/server/MercuryPacketCodec.h"
#include "platform/server/MercuryPacketFilter.h"
#include "platform/server/MercuryReplyHandlerElement.h"

#include <arpa/inet.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

namespace Mercury
{
    namespace
    {
        constexpr std::uint32_t LOOPBACK = 0x7F000001;
        // What woke the network thread's epoll.
        enum WakeSource : std::uint32_t
        {
            WAKE_SOCKET,
            WAKE_POST,
            WAKE_TIMER,
            WAKE_HAND_BACK,
        };
        // How long the socket stays with the drains after the last one read
        // it: longer than a slow frame, far below the shortest resend time,
        // so an acknowledgement waits at most this long for a drain.
        constexpr double HAND_BACK_SECONDS = 0.05;
        // Under the lock: the timerfd fired, so it is set again after the pass
        // even to the same time.
        constexpr std::uint64_t ARMED_DUE_FIRED = UINT64_MAX - 1;

        // Sets a timerfd to a CLOCK_MONOTONIC time in nanoseconds (0: unset;
        // a time already past fires at once).
        void setTimer(int aFd, std::uint64_t aAt)
        {
            // 1,500,000,000 ns becomes 1 s and 500,000,000 ns. The interval part stays zero, so
            // the timer fires once for each setting.
            itimerspec spec{};
            spec.it_value.tv_sec = static_cast<time_t>(aAt / 1000000000u);
            spec.it_value.tv_nsec = static_cast<long>(aAt % 1000000000u);
            ::timerfd_settime(aFd, TFD_TIMER_ABSTIME, &spec, nullptr);
        }

        // Tags the descriptor with its wake source, which pause() reads back from the event to
        // know what to empty. A descriptor of -1 gives false, so a failed creation shows up here
        // and the constructor need not test each call.
        bool watch(int aEpollFd, int aFd, WakeSource aSource)
        {
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.u32 = aSource;
            return aEpollFd != -1 && aFd != -1 && ::epoll_ctl(aEpollFd, EPOLL_CTL_ADD, aFd, &event) == 0;
        }

        // The interface text as a host-order IPv4 address: none, "" and
        // "localhost" mean loopback.
        bool parseInterface(const char* aText, std::uint32_t& aOut)
        {
            const std::string text = aText != nullptr ? aText : "";
            if (text.empty() || text == "localhost")
            {
                aOut = LOOPBACK;
                return true;
            }
            Address parsed;
            if (!Address::parse(text, parsed))
                return false;
            // The parsed address is in network byte order, while LOOPBACK and the result are in
            // host order.
            aOut = ntohl(parsed.ip());
            return true;
        }
    }

    Nub::Nub(std::uint16_t aPortLow, std::uint16_t aPortHigh, const char* aListeningInterface, int aSleepTimeMs,
             NubOptions aOptions)
        : BaseNub(aOptions.pClock != nullptr ? *aOptions.pClock : Clock::system()),
          mClock(clock()),
          mOptions(aOptions),
          mSleepTime(aSleepTimeMs),
          mPortLow(aPortLow),
          mPortHigh(aPortHigh),
          mAddressText(Address::NONE.toString()),
          mNetworkTimers(mClock),
          mOnceOffSender(*this),
          mOnceOffReceiver(*this),
          mExpectedPeers(mClock.stampsFromSeconds(EXPECTED_PEER_SECONDS)),
          mReceiver(*this),
          mSink(*this)
    {
        // These are made before the socket, because recreateListeningSocket() adds the socket to
        // the epoll set and may start the thread that waits on it. The event and timer descriptors
        // are non-blocking, so a read in pause() cannot hang.
        mWakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        mTimerFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        mHandBackFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        mEpollFd = ::epoll_create1(EPOLL_CLOEXEC);
        if (!watch(mEpollFd, mWakeFd, WAKE_POST) || !watch(mEpollFd, mTimerFd, WAKE_TIMER) ||
            !watch(mEpollFd, mHandBackFd, WAKE_HAND_BACK))
        {
            // Without them the thread cannot sleep until it is needed: it
            // pauses for the sleep time instead.
            MF_ERROR("Nub: no epoll set for the network thread, error " << errno);
            // The -1 left behind is what pause(), watch() and waitsOnSystemClock() test to fall
            // back on plain sleeping.
            if (mEpollFd != -1)
                ::close(mEpollFd);
            mEpollFd = -1;
        }
        recreateListeningSocket(aListeningInterface);
        // Replies arrive as ordinary messages under the reply id. The endpoint serves that id
        // itself and looks up the waiting request in handleMessage().
        serveInterfaceElement(InterfaceElement::REPLY, this);
    }

    Nub::~Nub()
    {
        // The thread is joined before anything else goes, since the rest of the destructor touches
        // network-side state without taking the lock.
        stopNetworkThread();
        mEndpoint.close();
        mOnceOffReceiver.cancelAgeing();
        if (!mChannels.empty())
        {
            MF_WARNING("Nub::~Nub: " << mChannels.size() << " channels outlive their endpoint; they must go first");
            // The halves these channels point at are destroyed just below, so the pointers are
            // cleared first.
            for (auto& [address, channel] : mChannels)
                channel->setChannelInternal(nullptr);
        }
        mChannelInternals.clear();
        // What is still queued in either direction is dropped without being run.
        ClientMessagePtr message;
        while (mOutgoing.try_pop(message))
            message.reset();
        while (mIncoming.try_pop(message))
            message.reset();
        mReplyHandlers.clear();
        for (const int fd : {mEpollFd, mHandBackFd, mTimerFd, mWakeFd})
            if (fd != -1)
                ::close(fd);
    }

    // Replaces the socket and restarts the network thread. The thread is stopped first, because it
    // reads from the endpoint that is closed here. On failure the function returns before the
    // restart, so the endpoint is left with neither socket nor thread and the stop request stays
    // set.
    bool Nub::recreateListeningSocket(const char* aListeningInterface)
    {
        stopNetworkThread();
        // Taken out of the set before the close, while the number still names this socket. If the
        // drains hold the socket it is already out, and the failed call does no harm.
        if (mWatchedSocket != -1 && mEpollFd != -1)
            ::epoll_ctl(mEpollFd, EPOLL_CTL_DEL, mWatchedSocket, nullptr);
        mWatchedSocket = -1;
        mDrainsRead = false;
        mEndpoint.close();
        std::uint32_t interfaceIp = LOOPBACK;
        if (!parseInterface(aListeningInterface, interfaceIp))
        {
            MF_ERROR("Nub::recreateListeningSocket: unusable interface '" << aListeningInterface << "'");
            return false;
        }
        if (!mEndpoint.open(interfaceIp, mPortLow, mPortHigh))
        {
            const int error = errno;
            MF_ERROR("Nub::recreateListeningSocket: no socket on " << aListeningInterface << ", error " << error);
            setAdvertised(Address::NONE);
            return false;
        }
        if (watch(mEpollFd, mEndpoint.fileno(), WAKE_SOCKET))
            mWatchedSocket = mEndpoint.fileno();
        // The address seen towards loopback is the first one advertised, or the bound address if
        // there is no answer. advertiseTowards() replaces it when a peer is reached by another
        // route.
        const Address towardsLoopback = mEndpoint.addressTowards(Address::fromHost(LOOPBACK, mEndpoint.address().hostPort()));
        setAdvertised(towardsLoopback.isNone() ? mEndpoint.address() : towardsLoopback);
        // stopNetworkThread() left the request set and the steps of a pass test it, so it must be
        // cleared before a thread or an owner's own pass runs.
        mStopRequest.store(false, std::memory_order_release);
        if (mOptions.startNetworkThread)
            startNetworkThread();
        return true;
    }

    void Nub::setAdvertised(const Address& aAddress)
    {
        mAdvertised = aAddress;
        mAddressText = aAddress.toString();
        // Packed into one word so the network thread can compare address and port with a single
        // atomic load. The port takes the low 16 bits: ip() 0x0100007F with port() 0x1234 gives
        // 0x0100007F1234. expectsOffChannelFrom() must pack in the same way.
        mOwnAddress.store(static_cast<std::uint64_t>(aAddress.ip()) << 16 | aAddress.port(), std::memory_order_release);
    }

    void Nub::advertiseTowards(const Address& aPeer)
    {
        const Address seen = mEndpoint.addressTowards(aPeer);
        if (!seen.isNone() && seen != mAdvertised)
            setAdvertised(seen);
    }

    void Nub::startNetworkThread()
    {
        // Assigning to a std::thread that is still joinable ends the process. A thread whose
        // function has returned also counts as joinable until stopNetworkThread() joins it.
        if (mThread.joinable())
            return;
        try
        {
            mThread = std::thread([this] { runNetworkThread(); });
            // Reached only if the thread was created. While this is false the game thread neither
            // sends directly nor reads the socket in its drains.
            mThreadRunning = true;
        }
        catch (const std::system_error& e)
        {
            MF_ERROR("Nub: the network thread did not start, error " << e.code().value());
        }
    }

    void Nub::runNetworkThread()
    {
        // An exception leaving a thread's function would end the whole process, so it is logged
        // here and only the network thread ends.
        try
        {
            processNetworkContinuously();
        }
        catch (const std::exception& e)
        {
            MF_ERROR("Nub: the network thread ended by an exception: " << e.what());
        }
        catch (...)
        {
            MF_ERROR("Nub: the network thread ended by an unknown exception");
        }
    }

    void Nub::stopNetworkThread()
    {
        mThreadRunning = false;
        // Set before the wake, because wakeNetworkThread() writes the event without regard to
        // mSleeping once it sees a stop. In the other order a thread waiting without a time limit
        // could sleep on and join() would not return.
        mStopRequest.store(true, std::memory_order_release);
        wakeNetworkThread();
        if (mThread.joinable())
            mThread.join();
    }

    void Nub::wakeNetworkThread()
    {
        // Sequentially consistent against pause(): either the thread reads the
        // new count before it sleeps, or this reads it sleeping and wakes it.
        // A stop always writes; the event stays signalled until read.
        mPosted.fetch_add(1, std::memory_order_seq_cst);
        // A post made while the thread is awake costs no system call: the raised count differs
        // from mPostedSeen, so the next pause() returns without waiting.
        if (mWakeFd != -1 && (mSleeping.load(std::memory_order_seq_cst) || stopping()))
        {
            NubStats::add(mStats.wakeSignals);
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(mWakeFd, &one, sizeof(one));
        }
    }

    void Nub::pushIncoming(ClientMessage* aMessage)
    {
        pushIncoming(ClientMessagePtr(aMessage));
    }

    void Nub::pushIncoming(ClientMessagePtr&& aMessage)
    {
        mIncoming.push(std::move(aMessage));
    }

    void Nub::pushOutgoing(ClientMessage* aMessage)
    {
        pushOutgoing(ClientMessagePtr(aMessage));
    }

    void Nub::pushOutgoing(ClientMessagePtr&& aMessage)
    {
        // Queued before the direct send is tried, so that send takes the queue from its front and
        // earlier posts still go first.
        mOutgoing.push(std::move(aMessage));
        if (!trySendDirectly())
            wakeNetworkThread();
    }

    std::unique_ptr<Bundle> Nub::newBundle(int aSpareSize)
    {
        std::unique_ptr<Bundle> spare = mSpareBundles.pop();
        if (!spare)
            return std::make_unique<Bundle>(aSpareSize);
        spare->reset(aSpareSize);
        return spare;
    }

    void Nub::recycleOutgoing(ClientMessagePtr& aMessage)
    {
        ClientOutgoingMessage* outgoing = aMessage ? aMessage->asOutgoing() : nullptr;
        // Only this step holds a run message, unless a test kept it.
        if (outgoing != nullptr && aMessage->refCount() == 1)
        {
            std::unique_ptr<Bundle> bundle = outgoing->takeBundle();
            if (bundle && bundle->reusable())
            {
                bundle->releasePackets();
                mSpareBundles.push(bundle);
            }
            mSpareOutgoing.push(aMessage);
        }
        // The caller's pointer ends empty whether or not the message was kept, so outgoingStep()
        // can fill its run slots again.
        aMessage = ClientMessagePtr();
    }

    void Nub::recycleIncoming(ClientMessagePtr& aMessage)
    {
        ClientIncomingMessage* incoming = aMessage ? aMessage->asIncoming() : nullptr;
        // A message that is still shared, or that declines reuse, is not kept as a spare; this
        // step just lets go of it.
        if (incoming != nullptr && aMessage->refCount() == 1 && incoming->releaseForReuse())
            mSpareIncoming.push(aMessage);
        aMessage = ClientMessagePtr();
    }

    bool Nub::trySendDirectly()
    {
        // One direct send a drain interval: a tick's answer or its update goes
        // at once; a burst of posts queues behind it for the network thread,
        // which joins them into few datagrams. Without a network thread the
        // owner's passes send, as it drives them.
        if (!mThreadRunning || mDirectSendSpent)
            return false;
        std::unique_lock lock(mNetworkLock, std::try_to_lock);
        if (!lock.owns_lock())
            return false; // the thread is in a pass and sees the post after it
        // Set before the queue runs and cleared by the drain, so later posts in the same interval
        // go to the network thread.
        mDirectSendSpent = true;
        NubStats::add(mStats.directSends);
        outgoingStep();
        if (mOptions.pDatagramHook != nullptr)
            mOptions.pDatagramHook->endPass(mSink);
        // What was just sent may need a resend earlier than the timer is set for, and the thread
        // may be asleep with no other limit.
        armWakeTimer();
        return true;
    }

    // --- Game thread ----------------------------------------------------------

    bool Nub::processGameThreadMessages()
    {
        // Cleared here and again when the drain ends: one direct send is open to the timers and
        // handlers of this drain, and another to the code that runs between drains.
        mDirectSendSpent = false;
        timerQueue().process();
        // A drain that finds the network side free reads what waits on the
        // socket itself, so a datagram need not wait for the network thread
        // to wake; what it received is acknowledged when the drain ends, on
        // the answers the handlers sent where they fit.
        bool received = false;
        // Without a network thread the socket is read by the owner's own passes, so the drain
        // leaves it alone.
        if (mThreadRunning)
        {
            std::unique_lock lock(mNetworkLock, std::try_to_lock);
            if (lock.owns_lock())
            {
                keepSocketForDrains();
                // receptionStep() returns nothing, so the counter's growth tells how many
                // datagrams were read. The lock is held across both readings, which keeps another
                // pass from adding to the difference.
                const std::uint64_t before = NubStats::get(mStats.datagramsReceived);
                receptionStep(MAX_DATAGRAMS_PER_DRAIN);
                const std::uint64_t read = NubStats::get(mStats.datagramsReceived) - before;
                received = read > 0;
                // A flood is the network thread's to read, beside the frame.
                if (read >= static_cast<std::uint64_t>(MAX_DATAGRAMS_PER_DRAIN))
                    giveSocketBack();
            }
        }
        // A destructor does this work so that it also happens when a handler throws. It is
        // declared ahead of the loop and therefore runs after the last handler, when the answers
        // are already queued. If nothing was read and nothing waits to go out, the lock is not
        // tried.
        struct EndOfDrain
        {
            Nub& nub;
            bool received;
            ~EndOfDrain()
            {
                nub.mDirectSendSpent = false;
                if (received || !nub.mOutgoing.empty())
                    nub.flushFromGameThread();
            }
        } endOfDrain{*this, received};
        // The batch is what is queued now; one consumer, so each pop succeeds
        // unless a nested drain (from a handler) took the message first.
        const std::size_t count = mIncoming.unsafe_size();
        // Messages that arrive while handlers run are left for the next drain, so a steady stream
        // cannot hold the frame here.
        for (std::size_t i = 0; i < count; ++i)
        {
            ClientMessagePtr message;
            if (!mIncoming.try_pop(message))
                break;
            message->run(*this);
            recycleIncoming(message);
        }
        return false;
    }

    // Tells whether the thread may sleep without a time limit. That needs stamps that mean the
    // same as the timerfd's CLOCK_MONOTONIC times, and the descriptors that end the sleep.
    bool Nub::waitsOnSystemClock() const
    {
        return &mClock == &Clock::system() && mEpollFd != -1 && mTimerFd != -1 && mHandBackFd != -1;
    }

    // Takes the socket out of the epoll set while drains keep reading it, so arriving datagrams do
    // not wake the network thread as well. With a period of 50 ms, a drain at 0 sets the hand-back
    // to 50 ms. Drains before 12.5 ms change nothing, and one at 16 ms moves it to 66 ms. The
    // caller holds mNetworkLock.
    void Nub::keepSocketForDrains()
    {
        if (!waitsOnSystemClock() || mWatchedSocket == -1)
            return;
        const std::uint64_t now = mClock.timestamp();
        const std::uint64_t period = mClock.stampsFromSeconds(HAND_BACK_SECONDS);
        if (!mDrainsRead)
        {
            ::epoll_ctl(mEpollFd, EPOLL_CTL_DEL, mWatchedSocket, nullptr);
            mDrainsRead = true;
        }
        else if (now < mHandBackAt - period * 3 / 4)
        {
            return; // set recently enough: one system call every few drains
        }
        mHandBackAt = now + period;
        setTimer(mHandBackFd, mHandBackAt);
    }

    void Nub::takeSocketBack()
    {
        // The time is compared here and not taken from the timer's event, since a pass may begin
        // for another reason, or after a drain has moved the time on.
        if (mDrainsRead && mClock.timestamp() >= mHandBackAt)
            giveSocketBack();
    }

    void Nub::giveSocketBack()
    {
        if (!mDrainsRead)
            return;
        mDrainsRead = false;
        // The watch is level-triggered, so datagrams that arrived while the socket was out of the
        // set are reported by the next wait.
        watch(mEpollFd, mWatchedSocket, WAKE_SOCKET);
    }

    void Nub::flushFromGameThread()
    {
        // Whatever is left (the lock taken, or a failure) the network thread
        // sends: it was signalled when each message was queued.
        std::unique_lock lock(mNetworkLock, std::try_to_lock);
        if (!lock.owns_lock())
            return;
        // Runs from a drain's end, a failure thrown by the drain included:
        // nothing may leave it.
        try
        {
            // The queue goes first, so acknowledgements can travel on the answers;
            // sendPendingAcks() then deals with what is left.
            outgoingStep();
            sendPendingAcks();
            if (mOptions.pDatagramHook != nullptr)
                mOptions.pDatagramHook->endPass(mSink);
            armWakeTimer();
        }
        catch (const std::exception& e)
        {
            MF_WARNING("Nub: sending at the drain's end failed (" << e.what() << "); the network thread sends the rest");
        }
    }

    void Nub::interruptProcessing(bool aBreak)
    {
        if (!aBreak || !mEndpoint.good())
            return;
        const char zero = 0;
        // One byte sent to the endpoint's own address makes its socket readable, which ends an
        // epoll wait that watches it.
        mEndpoint.sendTo(&zero, 1, mAdvertised);
    }

    ReplyID Nub::nextReplyId()
    {
        // Ids of requests still waiting are passed over, so an id from the wire leads to one
        // request at most.
        do
        {
            mLastReplyId = followingReplyId(mLastReplyId);
        } while (mReplyHandlers.count(mLastReplyId) != 0);
        return mLastReplyId;
    }

    // Finishes the bundle, gives each request in it a reply id and queues it for the network side.
    // The error test comes before any id is used or handler registered, so a discarded bundle
    // leaves no request waiting.
    int Nub::postBundle(const Address& aAddress, std::unique_ptr<Bundle> aBundle, Channel* aChannel)
    {
        if (!aBundle)
            return 0;
        aBundle->finalise();
        if (aBundle->error())
        {
            MF_ERROR("MF_ASSERT_DEV FAILED: !bundle.error(): a bundle to " << aAddress.toString()
                << " ran past its end; discarded");
            return 0;
        }
        for (const Bundle::ReplyOrder& order : aBundle->replyOrders())
        {
            const ReplyID id = nextReplyId();
            const auto value = static_cast<std::uint32_t>(id);
            // Written into the packet's own bytes, low byte first: id 0x0102 begins with 02, then
            // 01. This has to be done before the bundle is handed to the queue, where it may be
            // sent at once.
            for (int i = 0; i < REPLY_ID_SIZE; ++i)
                order.replyIdField[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
            // A request without a handler still carries a valid id, but nothing waits for it: its
            // reply is logged and ignored in handleMessage().
            if (order.handler == nullptr)
                continue;
            auto element = std::make_unique<ReplyHandlerElement>(id, order.handler, order.arg, *this, mClock.timestamp(), aAddress);
            if (order.timeoutMicros > 0)
                element->startTimer(order.timeoutMicros);
            // Entered before the bundle is queued, so the element is in place by the time a reply
            // can be dispatched.
            mReplyHandlers[id] = std::move(element);
        }
        aBundle->replyOrders().clear();
        // Only the fact that there is a channel goes with the message, not the game-side pointer.
        // The network side looks up its own half by address.
        ClientMessagePtr message = mSpareOutgoing.pop();
        if (message)
            message->asOutgoing()->reuse(aAddress, std::move(aBundle), aChannel != nullptr);
        else
            message = ClientMessagePtr(new ClientOutgoingMessage(aAddress, std::move(aBundle), aChannel != nullptr));
        pushOutgoing(std::move(message));
        return 0;
    }

    void Nub::postInactivityDetection(const Address& aAddress, float aPeriod)
    {
        // Takes the same queue as the bundles, so the change keeps its place among the sends
        // posted before and after it.
        pushOutgoing(new ClientInactivityDetectMessage(aPeriod, aAddress));
    }

    void Nub::postChannelReset(bool aLocalPart, bool aWarn, const Address& aAddress)
    {
        pushOutgoing(new ClientResetMessage(aLocalPart, aWarn, aAddress));
    }

    bool Nub::registerChannel(Channel& aChannel)
    {
        Channel* present = findChannel(aChannel.addr());
        // An address has one channel at a time. Registering the same channel again is allowed and
        // gives it a new network half.
        if (present != nullptr && present != &aChannel)
        {
            MF_ERROR("MF_ASSERT_DEV FAILED: findChannel(channel.addr()) == NULL || "
                "findChannel(channel.addr()) == &channel");
            return false;
        }
        mChannels[aChannel.addr()] = &aChannel;
        auto internal = std::make_unique<ChannelInternal>(aChannel, 1.0f);
        aChannel.setChannelInternal(internal.get());
        // The channel keeps a plain pointer while the message carries the ownership over. Since
        // the queue keeps its order, the registration comes ahead of the bundles posted after it.
        pushOutgoing(new ClientChannelRegMessage(std::move(internal), aChannel.addr()));
        return true;
    }

    bool Nub::deregisterChannel(Channel& aChannel)
    {
        auto found = mChannels.find(aChannel.addr());
        if (found == mChannels.end() || found->second != &aChannel)
        {
            MF_ERROR("Nub::deregisterChannel: Channel not found " << aChannel.addr().toString() << "!");
            return false;
        }
        mChannels.erase(found);
        // Cleared before the message can delete the half on the network side.
        aChannel.setChannelInternal(nullptr);
        // Queued behind the channel's last bundles, so those are handled before the removal.
        pushOutgoing(new ClientChannelRegMessage(nullptr, aChannel.addr()));
        return true;
    }

    Channel* Nub::findChannel(const Address& aAddress) const
    {
        auto found = mChannels.find(aAddress);
        return found != mChannels.end() ? found->second : nullptr;
    }

    // Sets how once-off reliable packets are resent, within limits: -3 resends become 0, and a
    // period of 200 microseconds becomes 1000. The values are atomic because the network side
    // reads them while the game thread may change them.
    void Nub::setOnceOffResendParams(int aMaxResends, int aPeriodMicros)
    {
        mOnceOffMaxResends.store(aMaxResends < 0 ? 0 : aMaxResends, std::memory_order_relaxed);
        mOnceOffResendPeriod.store(aPeriodMicros < 1000 ? 1000 : aPeriodMicros, std::memory_order_relaxed);
    }

    std::unique_ptr<ReplyHandlerElement> Nub::takeReplyHandler(ReplyID aReplyId)
    {
        auto found = mReplyHandlers.find(aReplyId);
        if (found == mReplyHandlers.end())
            return nullptr;
        // Taken out of the map before anyone acts on it, so an outcome is delivered once, and a
        // handler may make new requests without disturbing the entry in use.
        std::unique_ptr<ReplyHandlerElement> element = std::move(found->second);
        mReplyHandlers.erase(found);
        return element;
    }

    void Nub::handleMessage(const Address& aSource, UnpackedMessageHeader& aHeader, BinaryIStream& aData)
    {
        ReplyID replyId = 0;
        aData >> replyId;
        if (aData.error())
        {
            MF_WARNING("Nub: a reply from " << aSource.toString() << " is too short for its id");
            return;
        }
        auto found = mReplyHandlers.find(replyId);
        if (found == mReplyHandlers.end())
        {
            MF_WARNING("Nub: reply " << replyId << " from " << aSource.toString() << " answers no waiting request");
            return;
        }
        // Checked while the element is still in the map, so a reply from the wrong address leaves
        // the request waiting for the right one.
        if (found->second->source() != aSource)
        {
            MF_WARNING("Nub: reply " << replyId << " came from " << aSource.toString() << ", not from "
                << found->second->source().toString() << "; ignored");
            return;
        }
        std::unique_ptr<ReplyHandlerElement> element = takeReplyHandler(replyId);
        // Cancelled before the handler runs, so that a time-out cannot follow the reply.
        element->cancelTimer();
        // The handler gets a copy whose length is what remains after the reply id; the
        // dispatcher's own header keeps its values.
        UnpackedMessageHeader header = aHeader;
        header.replyID = replyId;
        header.length = aData.remainingLength();
        if (element->handler() != nullptr)
            element->handler()->handleMessage(aSource, header, aData, element->arg());
    }

    // --- Network thread -------------------------------------------------------

    void Nub::processNetworkContinuously()
    {
        while (!stopping())
        {
            if (!processNetworkPass())
                break;
            pause();
        }
    }

    // Runs one full round under the lock: resends, reading, sending, acknowledgements. Reading
    // comes before sending so that acknowledgements for what just arrived can go out with queued
    // bundles. The stop request is tested between the steps, so a stop need not wait for the whole
    // round. False tells the loop to end.
    bool Nub::processNetworkPass()
    {
        std::lock_guard lock(mNetworkLock);
        takeSocketBack();
        for (auto& [address, channel] : mChannelInternals)
        {
            try
            {
                channel->checkResendTimers();
            }
            catch (const std::exception&)
            {
                // A failed resend ends this channel's check for this pass.
            }
        }
        if (stopping())
            return false;
        receptionStep(MAX_DATAGRAMS_PER_PASS);
        if (stopping())
            return false;
        outgoingStep();
        if (stopping())
            return false;
        sendPendingAcks();
        if (mOptions.pDatagramHook != nullptr)
            mOptions.pDatagramHook->endPass(mSink);
        // An owner that drives the passes itself does not sleep on the timer, so it is left unset.
        if (mOptions.startNetworkThread)
            armWakeTimer();
        return !stopping();
    }

    void Nub::sendPendingAcks()
    {
        for (auto& [address, channel] : mChannelInternals)
        {
            try
            {
                // Running out of memory for one channel is caught here, so the others still get
                // their turn and the round-trip time is published all the same.
                channel->sendAcks();
            }
            catch (const std::bad_alloc&)
            {
            }
            channel->publishRoundTripTime();
        }
    }

    void Nub::receptionStep(int aMaxDatagrams)
    {
        try
        {
            // A refused datagram ends the step: the exception leaves the loop and goes to the game
            // thread as a message, while unread datagrams stay in the socket for the next pass.
            for (int i = 0; i < aMaxDatagrams && !stopping(); ++i)
                if (!processPendingEvents())
                    break;
        }
        catch (const NubException& e)
        {
            pushIncoming(new ClientExceptionMessage(e));
        }
        catch (const std::bad_alloc&)
        {
        }
    }

    void Nub::outgoingStep()
    {
        // Reliable one-packet bundles queued one after another for the same
        // channel leave together (ChannelInternal::sendJoined): the kernel's
        // work per datagram is most of a small message's cost. Anything else
        // in the queue ends the run first, so the order of sends holds.
        std::array<ClientMessagePtr, ChannelInternal::MAX_JOINED_BUNDLES> run;
        int runLength = 0;
        ChannelInternal* runChannel = nullptr;
        // Taken once, so that messages posted meanwhile wait for another step and a busy poster
        // cannot keep this loop going.
        const std::size_t count = mOutgoing.unsafe_size();
        for (std::size_t i = 0; i < count && !stopping(); ++i)
        {
            ClientMessagePtr message;
            if (!mOutgoing.try_pop(message))
                break;
            const ClientNetMessage* outgoing = message->outgoingBundle();
            // Null for a message that cannot join a run: not a bundle, no channel, unreliable,
            // several packets, too large to piggyback, or no half registered under its address.
            // Such a message is run by itself.
            ChannelInternal* channel =
                outgoing != nullptr && outgoing->hasChannel() && outgoing->bundle().isReliable() &&
                        outgoing->bundle().packets().size() == 1 &&
                        PacketCodec::piggybackSize(*outgoing->bundle().packets().front()) <=
                            ChannelInternal::MAX_JOINED_PIGGYBACK_SIZE
                    ? findChannelInternal(outgoing->address())
                    : nullptr;
            // For messages to A, A, B the two for A leave together when B turns up, and B starts a
            // new run. A full run is sent in the same way before the next message is added.
            if (runLength > 0 && (channel != runChannel || runLength == ChannelInternal::MAX_JOINED_BUNDLES))
            {
                flushJoinedRun(runChannel, run.data(), runLength);
                runLength = 0;
            }
            // Any open run has been sent by now, because null differs from the run's channel.
            // Running this message at once therefore keeps the order.
            if (channel == nullptr)
            {
                runOutgoing(*message);
                recycleOutgoing(message);
                continue;
            }
            runChannel = channel;
            run[static_cast<std::size_t>(runLength++)] = std::move(message);
        }
        // Also reached when a stop ends the loop, so messages already taken from the queue are
        // still handled.
        if (runLength > 0)
            flushJoinedRun(runChannel, run.data(), runLength);
    }

    void Nub::flushJoinedRun(ChannelInternal* aChannel, ClientMessagePtr* aRun, int aCount)
    {
        // A single message, or a run the channel will not join now, goes out one by one in the
        // order it was queued.
        if (aCount > 1 && aChannel->canJoin(aCount))
        {
            std::array<const Bundle*, ChannelInternal::MAX_JOINED_BUNDLES> bundles{};
            // These are plain pointers into the messages, which is why the messages are recycled
            // only after the send.
            for (int i = 0; i < aCount; ++i)
                bundles[static_cast<std::size_t>(i)] = &aRun[i]->outgoingBundle()->bundle();
            try
            {
                aChannel->sendJoined(bundles.data(), aCount);
            }
            catch (const NubException& e)
            {
                pushIncoming(new ClientExceptionMessage(e));
            }
            catch (const std::bad_alloc&)
            {
            }
        }
        else
        {
            for (int i = 0; i < aCount; ++i)
                runOutgoing(*aRun[i]);
        }
        for (int i = 0; i < aCount; ++i)
            recycleOutgoing(aRun[i]);
    }

    // Keeps a failure to the message that caused it: a NubException is passed to the game thread,
    // running out of memory ends just this message, and the queue goes on.
    void Nub::runOutgoing(ClientMessage& aMessage)
    {
        try
        {
            aMessage.run(*this);
        }
        catch (const NubException& e)
        {
            pushIncoming(new ClientExceptionMessage(e));
        }
        catch (const std::bad_alloc&)
        {
        }
    }

    void Nub::armWakeTimer()
    {
        // Another clock's due times are not the monotonic clock's: its
        // pauses are bounded by the sleep time instead.
        if (!waitsOnSystemClock())
            return;
        // The earliest time anything is due, over the timers and the channels' resends. UINT64_MAX
        // stands for nothing due and unsets the timer.
        std::uint64_t due = mNetworkTimers.nextDue();
        for (const auto& [address, channel] : mChannelInternals)
            due = std::min(due, channel->nextResendCheck());
        // An unchanged time costs no system call. The caller holds mNetworkLock, as both threads
        // come here and share mArmedDue.
        if (due == mArmedDue)
            return;
        mArmedDue = due;
        // The system clock's stamps are CLOCK_MONOTONIC nanoseconds; due at 0
        // (a resend waiting now) must not read as unset.
        setTimer(mTimerFd, due == UINT64_MAX ? 0 : std::max<std::uint64_t>(due, 1));
    }

    void Nub::pause()
    {
        // A negative sleep time means no pause at all, so passes follow one another directly. Zero
        // is raised to 1 ms below.
        if (mSleepTime < 0)
            return;
        const int sleepMs = mSleepTime == 0 ? 1 : mSleepTime;
        if (mEpollFd == -1)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
            return;
        }
        // No limit is needed when the timerfd carries the due times. With another clock the wait
        // ends after the sleep time, so that due times are looked at again.
        const int timeout = waitsOnSystemClock() ? -1 : sleepMs;
        // Sleep is announced before the count is read. In the reverse order a post could fall
        // between the two, find the thread awake, send no wake and wait until something else ended
        // the sleep.
        mSleeping.store(true, std::memory_order_seq_cst);
        const std::uint64_t posted = mPosted.load(std::memory_order_seq_cst);
        bool timerFired = false;
        if (posted == mPostedSeen && !stopping())
        {
            std::array<epoll_event, 4> events{};
            const int count = ::epoll_wait(mEpollFd, events.data(), static_cast<int>(events.size()), timeout);
            NubStats::add(mStats.networkThreadWakeups);
            for (int i = 0; i < count; ++i)
            {
                // Level-triggered: what is not read here wakes the next wait.
                const std::uint32_t source = events[static_cast<std::size_t>(i)].data.u32;
                if (source == WAKE_SOCKET)
                    continue;
                timerFired = timerFired || source == WAKE_TIMER;
                const int fd = source == WAKE_POST ? mWakeFd : source == WAKE_TIMER ? mTimerFd : mHandBackFd;
                std::uint64_t value = 0;
                // Reading resets the descriptor. Three writes to the event descriptor come back as
                // one value of 3, so they cost one wake.
                [[maybe_unused]] const ssize_t got = ::read(fd, &value, sizeof(value));
            }
        }
        mSleeping.store(false, std::memory_order_seq_cst);
        // Keeps the count read before the sleep, not a newer one. If 4 posts were seen and a fifth
        // ends the sleep, 4 is stored; the next pause() reads 5, skips its wait and stores 5, and
        // the one after may sleep. That costs an extra pass but misses no post.
        mPostedSeen = posted;
        if (timerFired)
        {
            // The lock is needed because the game thread also reads and sets mArmedDue, in
            // armWakeTimer().
            std::lock_guard lock(mNetworkLock);
            mArmedDue = ARMED_DUE_FIRED;
        }
    }

    bool Nub::processPendingEvents()
    {
        // Run before each read, so a long row of datagrams does not hold up timers that fall due
        // meanwhile. True asks the caller for another read; false means nothing is waiting or
        // there is no socket.
        mNetworkTimers.process();
        if (!mEndpoint.good())
            return false;
        PacketPtr packet = newPacket();
        Address source;
        const int length = mEndpoint.recvFrom(packet->data(), MAX_DATAGRAM_SIZE, source);
        if (length < 0)
        {
            const int error = errno;
            if (error == EAGAIN || error == EWOULDBLOCK)
                return false;
            // Neither means the socket is empty: a refused connection reports an earlier datagram
            // that found no receiver, and an interrupted call can be repeated. Reading goes on.
            if (error == ECONNREFUSED || error == EINTR)
                return true;
            throw NubException(REASON_GENERAL_NETWORK);
        }
        // Lengths above the limit are stored as one past it, which marks the packet as too long
        // without claiming bytes that the buffer does not hold.
        packet->mLength = length > MAX_DATAGRAM_SIZE ? MAX_DATAGRAM_SIZE + 1 : length;
        packet->mReceiveTime = mClock.timestamp();
        if (length == 0 && (findChannelInternal(source) != nullptr || expectsOffChannelFrom(source)))
        {
            // Nothing of ours is empty: dropped, and reported as the read it is.
            NubStats::add(mStats.corruptedDatagrams);
            throw NubException(REASON_GENERAL_NETWORK, source);
        }
        const Reason reason = mReceiver.processDatagram(source, std::move(packet));
        if (reason != REASON_SUCCESS)
            throw NubException(reason, source);
        return true;
    }

    // Feeds a datagram in without the socket, on the same path as a received one. The outcome is
    // returned where processPendingEvents() would throw it. A negative length counts as empty, and
    // at most MAX_DATAGRAM_SIZE bytes are copied.
    Reason Nub::receiveDatagram(const Address& aSource, const char* aData, int aLength)
    {
        std::lock_guard lock(mNetworkLock);
        PacketPtr packet = newPacket();
        const int length = aLength < 0 ? 0 : aLength > MAX_DATAGRAM_SIZE ? MAX_DATAGRAM_SIZE : aLength;
        if (length > 0)
            std::memcpy(packet->data(), aData, static_cast<std::size_t>(length));
        // Longer than a datagram can be: the parse refuses it.
        packet->mLength = aLength > MAX_DATAGRAM_SIZE ? MAX_DATAGRAM_SIZE + 1 : length;
        packet->mReceiveTime = mClock.timestamp();
        return mReceiver.processDatagram(aSource, std::move(packet));
    }

    void Nub::sendBundle(const Address& aAddress, const Bundle& aBundle, ChannelInternal* aChannel)
    {
        if (aChannel != nullptr)
        {
            aChannel->send(aBundle);
            return;
        }
        // Noted before the send, so that a quick answer finds its source expected. Bundles on a
        // channel skip this, since their peer is known by its channel.
        mExpectedPeers.noteSentTo(aAddress, mClock.timestamp());
        if (aBundle.isReliable())
        {
            mOnceOffSender.send(aAddress, aBundle.packets());
            return;
        }
        OutgoingFooters footers;
        char datagram[MAX_DATAGRAM_SIZE];
        const int length = PacketCodec::compose(*aBundle.packets().front(), footers, datagram, MAX_DATAGRAM_SIZE);
        transmit(aAddress, datagram, length, nullptr);
    }

    // The map owns the half, so the pointer is good only while mNetworkLock is held: a removal run
    // by the other thread would destroy it.
    ChannelInternal* Nub::findChannelInternal(const Address& aAddress) const
    {
        auto found = mChannelInternals.find(aAddress);
        return found != mChannelInternals.end() ? found->second.get() : nullptr;
    }

    void Nub::enterChannelInternal(std::unique_ptr<ChannelInternal> aChannel)
    {
        const Address address = aChannel->addr();
        // An earlier half under the same address is destroyed by this assignment.
        mChannelInternals[address] = std::move(aChannel);
    }

    void Nub::removeChannelInternal(const Address& aAddress)
    {
        mChannelInternals.erase(aAddress);
    }

    void Nub::transmit(const Address& aTo, const char* aData, int aLength, PacketFilter* aFilter)
    {
        // The filter writes to a buffer of its own, so the caller's datagram stays as it was. A
        // negative or oversized result is counted as a failed send and nothing goes out.
        char filtered[MAX_DATAGRAM_SIZE];
        if (aFilter != nullptr)
        {
            const int length = aFilter->send(aData, aLength, filtered, MAX_DATAGRAM_SIZE);
            if (length < 0 || length > MAX_DATAGRAM_SIZE)
            {
                NubStats::add(mStats.sendFailures);
                return;
            }
            aData = filtered;
            aLength = length;
        }
        // The hook gets the filtered bytes and the sink, so it decides when they reach the socket;
        // endPass() gives it a turn when a round of sends ends.
        if (mOptions.pDatagramHook != nullptr)
            mOptions.pDatagramHook->send(aTo, aData, aLength, mSink);
        else
            mSink.sendDatagram(aTo, aData, aLength);
    }

    void Nub::SocketSink::sendDatagram(const Address& aTo, const char* aData, int aLength)
    {
        // A failed send is only counted, not thrown, so one unreachable peer does not end the step
        // for the others.
        if (mNub.mEndpoint.sendTo(aData, aLength, aTo) < 0)
        {
            NubStats::add(mNub.mStats.sendFailures);
            return;
        }
        NubStats::add(mNub.mStats.datagramsSent);
        NubStats::add(mNub.mStats.bytesSent, static_cast<std::uint64_t>(aLength));
    }

    void Nub::queueIncomingBundle(const Address& aSource, std::vector<PacketPtr>&& aPackets, bool aHasChannel)
    {
        pushIncoming(new ClientIncomingMessage(aSource, std::make_unique<Bundle>(std::move(aPackets)), aHasChannel));
    }

    void Nub::queueIncomingPacket(const Address& aSource, const PacketPtr& aPacket, bool aHasChannel)
    {
        // A bundle of one packet can refill a spare message instead of allocating a new one.
        // Without a spare it takes the general path.
        ClientMessagePtr message = mSpareIncoming.pop();
        if (!message)
        {
            queueIncomingBundle(aSource, std::vector<PacketPtr>{aPacket}, aHasChannel);
            return;
        }
        message->asIncoming()->reuse(aSource, aPacket, aHasChannel);
        pushIncoming(std::move(message));
    }

    bool Nub::expectsOffChannelFrom(const Address& aSource) const
    {
        // Packed as in setAdvertised(). The endpoint's own address is accepted because it may send
        // to itself, as interruptProcessing() does.
        const std::uint64_t own = static_cast<std::uint64_t>(aSource.ip()) << 16 | aSource.port();
        return mOptions.acceptOffChannelFromAnyone || own == mOwnAddress.load(std::memory_order_acquire) ||
               mExpectedPeers.isExpected(aSource, mClock.timestamp());
    }

    std::uint64_t Nub::offChannelLifetime() const
    {
        // The time a sender may go on resending: the first send and its repeats, one period each.
        // With 3 resends of 500,000 microseconds this is 4 times 500,000, or 2 s. The cast widens
        // the product before it can overflow an int.
        return mClock.stampsFromMicroseconds(static_cast<std::int64_t>(onceOffResendPeriod()) * (onceOffMaxResends() + 1));
    }
}
