#include "platform/server/MercuryNub.h"

#include "platform/server/DebugFilter.h"
#include "platform/server/MercuryBundle.h"
#include "platform/server/MercuryChannel.h"
#include "platform/server/MercuryChannelInternal.h"
#include "platform/server/MercuryPacketCodec.h"
#include "platform/server/MercuryPacketFilter.h"
#include "platform/server/MercuryReplyHandlerElement.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

namespace Mercury
{
    namespace
    {
        constexpr std::uint32_t LOOPBACK = 0x7F000001;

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
        mWakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        recreateListeningSocket(aListeningInterface);
        serveInterfaceElement(InterfaceElement::REPLY, this);
    }

    Nub::~Nub()
    {
        stopNetworkThread();
        mEndpoint.close();
        mOnceOffReceiver.cancelAgeing();
        if (!mChannels.empty())
        {
            MF_WARNING("Nub::~Nub: " << mChannels.size() << " channels outlive their endpoint; they must go first");
            for (auto& [address, channel] : mChannels)
                channel->setChannelInternal(nullptr);
        }
        mChannelInternals.clear();
        ClientMessagePtr message;
        while (mOutgoing.try_pop(message))
            message.reset();
        while (mIncoming.try_pop(message))
            message.reset();
        mReplyHandlers.clear();
        if (mWakeFd != -1)
            ::close(mWakeFd);
    }

    bool Nub::recreateListeningSocket(const char* aListeningInterface)
    {
        stopNetworkThread();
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
        const Address towardsLoopback = mEndpoint.addressTowards(Address::fromHost(LOOPBACK, mEndpoint.address().hostPort()));
        setAdvertised(towardsLoopback.isNone() ? mEndpoint.address() : towardsLoopback);
        mStopRequest.store(false, std::memory_order_release);
        if (mOptions.startNetworkThread)
            startNetworkThread();
        return true;
    }

    void Nub::setAdvertised(const Address& aAddress)
    {
        mAdvertised = aAddress;
        mAddressText = aAddress.toString();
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
        if (mThread.joinable())
            return;
        try
        {
            mThread = std::thread([this] { runNetworkThread(); });
        }
        catch (const std::system_error& e)
        {
            MF_ERROR("Nub: the network thread did not start, error " << e.code().value());
        }
    }

    void Nub::runNetworkThread()
    {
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
        if (mWakeFd != -1 && (mSleeping.load(std::memory_order_seq_cst) || stopping()))
        {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(mWakeFd, &one, sizeof(one));
        }
    }

    void Nub::pushIncoming(ClientMessage* aMessage)
    {
        mIncoming.push(ClientMessagePtr(aMessage));
    }

    void Nub::pushOutgoing(ClientMessage* aMessage)
    {
        mOutgoing.push(ClientMessagePtr(aMessage));
        wakeNetworkThread();
    }

    // --- Game thread ----------------------------------------------------------

    bool Nub::processGameThreadMessages()
    {
        timerQueue().process();
        // The batch is what is queued now; one consumer, so each pop succeeds
        // unless a nested drain (from a handler) took the message first.
        const std::size_t count = mIncoming.unsafe_size();
        for (std::size_t i = 0; i < count; ++i)
        {
            ClientMessagePtr message;
            if (!mIncoming.try_pop(message))
                break;
            message->run(*this);
        }
        return false;
    }

    void Nub::interruptProcessing(bool aBreak)
    {
        if (!aBreak || !mEndpoint.good())
            return;
        const char zero = 0;
        mEndpoint.sendTo(&zero, 1, mAdvertised);
    }

    ReplyID Nub::nextReplyId()
    {
        do
        {
            mLastReplyId = followingReplyId(mLastReplyId);
        } while (mReplyHandlers.count(mLastReplyId) != 0);
        return mLastReplyId;
    }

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
            for (int i = 0; i < REPLY_ID_SIZE; ++i)
                order.replyIdField[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
            if (order.handler == nullptr)
                continue;
            auto element = std::make_unique<ReplyHandlerElement>(id, order.handler, order.arg, *this, mClock.timestamp(), aAddress);
            if (order.timeoutMicros > 0)
                element->startTimer(order.timeoutMicros);
            mReplyHandlers[id] = std::move(element);
        }
        aBundle->replyOrders().clear();
        pushOutgoing(new ClientOutgoingMessage(aAddress, std::move(aBundle), aChannel != nullptr));
        return 0;
    }

    void Nub::postInactivityDetection(const Address& aAddress, float aPeriod)
    {
        pushOutgoing(new ClientInactivityDetectMessage(aPeriod, aAddress));
    }

    void Nub::postChannelReset(bool aLocalPart, bool aWarn, const Address& aAddress)
    {
        pushOutgoing(new ClientResetMessage(aLocalPart, aWarn, aAddress));
    }

    bool Nub::registerChannel(Channel& aChannel)
    {
        Channel* present = findChannel(aChannel.addr());
        if (present != nullptr && present != &aChannel)
        {
            MF_ERROR("MF_ASSERT_DEV FAILED: findChannel(channel.addr()) == NULL || "
                "findChannel(channel.addr()) == &channel");
            return false;
        }
        mChannels[aChannel.addr()] = &aChannel;
        auto internal = std::make_unique<ChannelInternal>(aChannel, 1.0f);
        aChannel.setChannelInternal(internal.get());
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
        // Cleared before the message can delete the half on the network thread.
        aChannel.setChannelInternal(nullptr);
        pushOutgoing(new ClientChannelRegMessage(nullptr, aChannel.addr()));
        return true;
    }

    Channel* Nub::findChannel(const Address& aAddress) const
    {
        auto found = mChannels.find(aAddress);
        return found != mChannels.end() ? found->second : nullptr;
    }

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
        if (found->second->source() != aSource)
        {
            MF_WARNING("Nub: reply " << replyId << " came from " << aSource.toString() << ", not from "
                << found->second->source().toString() << "; ignored");
            return;
        }
        std::unique_ptr<ReplyHandlerElement> element = takeReplyHandler(replyId);
        element->cancelTimer();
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
            const std::uint64_t before = NubStats::get(mStats.datagramsReceived) + NubStats::get(mStats.datagramsSent);
            if (!processNetworkPass())
                break;
            pause(NubStats::get(mStats.datagramsReceived) + NubStats::get(mStats.datagramsSent) != before);
        }
    }

    bool Nub::processNetworkPass()
    {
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
        receptionStep();
        if (stopping())
            return false;
        outgoingStep();
        if (stopping())
            return false;
        for (auto& [address, channel] : mChannelInternals)
        {
            try
            {
                channel->sendAcks();
            }
            catch (const std::bad_alloc&)
            {
            }
            channel->publishRoundTripTime();
        }
        if (mOptions.pDatagramHook != nullptr)
            mOptions.pDatagramHook->endPass(mSink);
        return !stopping();
    }

    void Nub::receptionStep()
    {
        try
        {
            for (int i = 0; i < MAX_DATAGRAMS_PER_PASS && !stopping(); ++i)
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
        const std::size_t count = mOutgoing.unsafe_size();
        for (std::size_t i = 0; i < count && !stopping(); ++i)
        {
            ClientMessagePtr message;
            if (!mOutgoing.try_pop(message))
                break;
            const ClientNetMessage* outgoing = message->outgoingBundle();
            ChannelInternal* channel =
                outgoing != nullptr && outgoing->hasChannel() && outgoing->bundle().isReliable() &&
                        outgoing->bundle().packets().size() == 1 &&
                        PacketCodec::piggybackSize(*outgoing->bundle().packets().front()) <=
                            ChannelInternal::MAX_JOINED_PIGGYBACK_SIZE
                    ? findChannelInternal(outgoing->address())
                    : nullptr;
            if (runLength > 0 && (channel != runChannel || runLength == ChannelInternal::MAX_JOINED_BUNDLES))
            {
                flushJoinedRun(runChannel, run.data(), runLength);
                runLength = 0;
            }
            if (channel == nullptr)
            {
                runOutgoing(*message);
                continue;
            }
            runChannel = channel;
            run[static_cast<std::size_t>(runLength++)] = std::move(message);
        }
        if (runLength > 0)
            flushJoinedRun(runChannel, run.data(), runLength);
    }

    void Nub::flushJoinedRun(ChannelInternal* aChannel, ClientMessagePtr* aRun, int aCount)
    {
        if (aCount > 1 && aChannel->canJoin(aCount))
        {
            std::array<const Bundle*, ChannelInternal::MAX_JOINED_BUNDLES> bundles{};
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
            aRun[i] = ClientMessagePtr();
    }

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

    namespace
    {
        // How long the network thread polls without blocking after a pass
        // that moved traffic: an answer that comes within it is read without
        // the scheduler's wake-up of a blocked thread (on both ends of a round
        // trip, the game thread's post needs no eventfd write either).
        constexpr auto BUSY_POLL_TIME = std::chrono::microseconds(50);
        // The busy poll runs only while the load average stays below this
        // share of the processors: on a busy machine a spinning thread takes
        // the core from the very thread it waits for.
        constexpr double BUSY_POLL_MAX_LOAD_PER_CORE = 0.5;
        constexpr auto LOAD_CHECK_INTERVAL = std::chrono::seconds(1);
    }

    bool Nub::busyPollAllowed()
    {
        const auto now = std::chrono::steady_clock::now();
        if (now - mLoadCheckedAt >= LOAD_CHECK_INTERVAL)
        {
            mLoadCheckedAt = now;
            const unsigned cores = std::thread::hardware_concurrency();
            double load = 0.0;
            mBusyPollAllowed =
                cores > 1 && ::getloadavg(&load, 1) == 1 && load < BUSY_POLL_MAX_LOAD_PER_CORE * static_cast<double>(cores);
        }
        return mBusyPollAllowed;
    }

    bool Nub::busyPoll()
    {
        const auto deadline = std::chrono::steady_clock::now() + BUSY_POLL_TIME;
        do
        {
            const std::uint64_t posted = mPosted.load(std::memory_order_seq_cst);
            if (posted != mPostedSeen || stopping())
            {
                mPostedSeen = posted;
                return true;
            }
            pollfd socket = {mEndpoint.fileno(), POLLIN, 0};
            if (::poll(&socket, 1, 0) > 0)
                return true;
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    void Nub::pause(bool aMovedTraffic)
    {
        if (mSleepTime < 0)
            return;
        // An idle connection never spins: only a pass that moved traffic.
        if (aMovedTraffic && busyPollAllowed() && busyPoll())
            return;
        const int milliseconds = mSleepTime == 0 ? 1 : mSleepTime;
        mSleeping.store(true, std::memory_order_seq_cst);
        const std::uint64_t posted = mPosted.load(std::memory_order_seq_cst);
        bool woken = false;
        if (posted == mPostedSeen && !stopping())
        {
            pollfd waits[2] = {{mEndpoint.fileno(), POLLIN, 0}, {mWakeFd, POLLIN, 0}};
            woken = ::poll(waits, 2, milliseconds) > 0 && (waits[1].revents & POLLIN) != 0;
        }
        mSleeping.store(false, std::memory_order_seq_cst);
        mPostedSeen = posted;
        // The eventfd is read only when poll said it was written; a write
        // that came while no poll ran makes the next poll return at once,
        // which reads it then.
        if (woken)
        {
            std::uint64_t wakes = 0;
            [[maybe_unused]] const ssize_t got = ::read(mWakeFd, &wakes, sizeof(wakes));
        }
    }

    bool Nub::processPendingEvents()
    {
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
            if (error == ECONNREFUSED || error == EINTR)
                return true;
            throw NubException(REASON_GENERAL_NETWORK);
        }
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

    Reason Nub::receiveDatagram(const Address& aSource, const char* aData, int aLength)
    {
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

    ChannelInternal* Nub::findChannelInternal(const Address& aAddress) const
    {
        auto found = mChannelInternals.find(aAddress);
        return found != mChannelInternals.end() ? found->second.get() : nullptr;
    }

    void Nub::enterChannelInternal(std::unique_ptr<ChannelInternal> aChannel)
    {
        const Address address = aChannel->addr();
        mChannelInternals[address] = std::move(aChannel);
    }

    void Nub::removeChannelInternal(const Address& aAddress)
    {
        mChannelInternals.erase(aAddress);
    }

    void Nub::transmit(const Address& aTo, const char* aData, int aLength, PacketFilter* aFilter)
    {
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
        if (mOptions.pDatagramHook != nullptr)
            mOptions.pDatagramHook->send(aTo, aData, aLength, mSink);
        else
            mSink.sendDatagram(aTo, aData, aLength);
    }

    void Nub::SocketSink::sendDatagram(const Address& aTo, const char* aData, int aLength)
    {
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

    bool Nub::expectsOffChannelFrom(const Address& aSource) const
    {
        const std::uint64_t own = static_cast<std::uint64_t>(aSource.ip()) << 16 | aSource.port();
        return mOptions.acceptOffChannelFromAnyone || own == mOwnAddress.load(std::memory_order_acquire) ||
               mExpectedPeers.isExpected(aSource, mClock.timestamp());
    }

    std::uint64_t Nub::offChannelLifetime() const
    {
        return mClock.stampsFromMicroseconds(static_cast<std::int64_t>(onceOffResendPeriod()) * (onceOffMaxResends() + 1));
    }
}
