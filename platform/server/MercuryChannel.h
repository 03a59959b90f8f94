// The game-side half of a channel: the reliable, ordered connection to one
// server address as the server connection and the login handlers see it.
// It collects outgoing messages in a bundle and hands finished bundles to
// the endpoint; everything per packet happens in its network-side half
// (ChannelInternal), which it reaches only through client messages and the
// atomic round-trip time.
//
// Thread: game thread only. A channel must be destroyed before its endpoint;
// its destructor queues the resets and the deregistration of its network
// half, which run on the network side in that order.
#pragma once

#include "platform/server/MercuryAddress.h"
#include "platform/server/MercuryBundle.h"
#include "platform/server/MercuryPacketFilter.h"
#include "platform/server/MercuryTimerQueue.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace Mercury
{
    class BundlePrimer;
    class ChannelInternal;
    class Nub;

    class Channel : public TimerExpiryHandler
    {
    public:
        // Registers with aNub unless aAddress is the zero address or the
        // channel is indexed (aChannelId != 0). The network half always uses a
        // minimum inactivity resend delay of one second, whatever is passed.
        Channel(Nub& aNub, const Address& aAddress, int aTraits, float aMinInactivityResendDelay = 1.0f,
                PacketFilterPtr aFilter = {}, int aChannelId = 0);
        ~Channel() override;
        Channel(const Channel&) = delete;
        Channel& operator=(const Channel&) = delete;

        Nub& nub() const { return mNub; }
        const Address& addr() const { return mAddress; }
        int traits() const { return mTraits; }
        int channelId() const { return mChannelId; }
        bool isIndexed() const { return mChannelId != 0; }
        const PacketFilterPtr& filter() const { return mFilter; }
        std::uint64_t lastActivity() const { return mLastActivity; }

        // Moves the channel: deregisters from the old address, registers at a
        // new one that is not the zero address (an indexed channel only stores it).
        void setAddress(const Address& aAddress);

        // The bundle being filled.
        Bundle& bundle() { return *mBundle; }
        void setBundlePrimer(BundlePrimer* aPrimer);
        void clearBundle();
        bool hasUnsentData() const;
        // Hands the bundle to the endpoint when it holds anything (or parks it
        // while suspended) and starts a new one. Always 0.
        int send();
        // Argument 0: send what is pending (a regular flush the owner registers).
        void handleTimeout(TimerID aId, void* aArg) override;

        // While suspended, send() parks each bundle; resuming sends the parked
        // bundles, oldest first.
        void setSuspended(bool aSuspended);
        bool isSuspended() const { return mSuspended; }
        std::size_t numSuspendedBundles() const { return mSuspendedBundles.size(); }

        // Asks the network half to report REASON_INACTIVITY after aPeriod
        // seconds without a datagram from the peer.
        void enableInactivityDetection(float aPeriod);
        // Seconds; 0 without a network half, 1 before the first acknowledgement.
        double roundTripTime() const;
        // The address, then "/<id>" for an indexed channel.
        std::string describe() const;

        // Forgets what was sent (network side) and what is parked or pending here.
        void resetLocalPart(bool aWarn = true);
        // Forgets what was received (network side).
        void resetRemotePart(bool aWarn = true);

        // The endpoint's link to the network half, for the round-trip time.
        void setChannelInternal(ChannelInternal* aInternal) { mpInternal = aInternal; }
        ChannelInternal* channelInternal() const { return mpInternal; }

    private:
        Nub& mNub;
        ChannelInternal* mpInternal = nullptr;
        int mTraits;
        int mChannelId;
        std::uint64_t mLastActivity = 0;
        PacketFilterPtr mFilter;
        Address mAddress;
        std::unique_ptr<Bundle> mBundle;
        BundlePrimer* mpPrimer = nullptr;
        bool mSuspended = false;
        std::deque<std::unique_ptr<Bundle>> mSuspendedBundles;
    };
}
