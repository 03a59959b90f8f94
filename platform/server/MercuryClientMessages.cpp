#include "platform/server/MercuryClientMessages.h"

#include "platform/server/MercuryBundle.h"
#include "platform/server/MercuryChannelInternal.h"
#include "platform/server/MercuryNub.h"

namespace Mercury
{
    namespace
    {
        // How often a channel's inactivity is checked.
        constexpr float INACTIVITY_CHECK_SECONDS = 1.0f;
    }

    ClientNetMessage::ClientNetMessage(const Address& aAddress, std::unique_ptr<Bundle> aBundle, bool aHasChannel)
        : mAddress(aAddress), mBundle(std::move(aBundle)), mHasChannel(aHasChannel)
    {
    }

    ClientNetMessage::~ClientNetMessage() = default;

    void ClientExceptionMessage::run(Nub& /*aNub*/)
    {
        throw mException;
    }

    void ClientIncomingMessage::run(Nub& aNub)
    {
        Channel* channel = mHasChannel ? aNub.findChannel(mAddress) : nullptr;
        const Reason reason = aNub.processBundle(mAddress, *mBundle, channel);
        if (reason != REASON_SUCCESS)
            throw NubException(reason, mAddress);
    }

    void ClientIncomingMessage::reuse(const Address& aAddress, const PacketPtr& aPacket, bool aHasChannel)
    {
        mAddress = aAddress;
        mHasChannel = aHasChannel;
        mBundle->assignReceived(aPacket);
    }

    bool ClientIncomingMessage::releaseForReuse()
    {
        if (!mBundle || mBundle->packets().size() != 1)
            return false;
        mBundle->releasePackets();
        return true;
    }

    void ClientOutgoingMessage::reuse(const Address& aAddress, std::unique_ptr<Bundle> aBundle, bool aHasChannel)
    {
        mAddress = aAddress;
        mBundle = std::move(aBundle);
        mHasChannel = aHasChannel;
    }

    void ClientOutgoingMessage::run(Nub& aNub)
    {
        ChannelInternal* channel = mHasChannel ? aNub.findChannelInternal(mAddress) : nullptr;
        aNub.sendBundle(mAddress, *mBundle, channel);
    }

    ClientChannelRegMessage::ClientChannelRegMessage(std::unique_ptr<ChannelInternal> aChannel, const Address& aAddress)
        : mChannel(std::move(aChannel)), mAddress(aAddress)
    {
    }

    ClientChannelRegMessage::~ClientChannelRegMessage() = default;

    void ClientChannelRegMessage::run(Nub& aNub)
    {
        if (mChannel)
            aNub.enterChannelInternal(std::move(mChannel));
        else
            aNub.removeChannelInternal(mAddress);
    }

    void ClientInactivityDetectMessage::run(Nub& aNub)
    {
        if (ChannelInternal* channel = aNub.findChannelInternal(mAddress))
            channel->startInactivityDetection(mPeriod, INACTIVITY_CHECK_SECONDS);
    }

    void ClientResetMessage::run(Nub& aNub)
    {
        ChannelInternal* channel = aNub.findChannelInternal(mAddress);
        if (channel == nullptr)
            return;
        if (mLocalPart)
            channel->resetLocalPart(mWarn);
        else
            channel->resetRemotePart(mWarn);
    }
}
