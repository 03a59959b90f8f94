/*
 * Fills one bundle at a time and passes it to the nub, replacing it at once so that there is
 * always a current bundle to write to. clearBundle() does the replacing and lets the primer write
 * its opening messages, which hasUnsentData() then discounts. While the channel is suspended,
 * bundles go to a queue that setSuspended(false) empties in order. Resets and inactivity detection
 * are posted to the nub under the channel's address.
 */
#include "platform/server/MercuryChannel.h"

#include "platform/server/DebugFilter.h"
#include "platform/server/MercuryBundlePrimer.h"
#include "platform/server/MercuryChannelInternal.h"
#include "platform/server/MercuryNub.h"

namespace Mercury
{
    Channel::Channel(Nub& aNub, const Address& aAddress, int aTraits, float /*aMinInactivityResendDelay*/,
                     PacketFilterPtr aFilter, int aChannelId)
        : mNub(aNub), mTraits(aTraits), mChannelId(aChannelId), mFilter(std::move(aFilter))
    {
        if (mFilter && mChannelId != 0)
            MF_WARNING("Channel::Channel: PacketFilters are not supported on indexed channels (id:"
                << mChannelId << ")");
        // The bundle is created before registration, so the nub never receives a channel without
        // one.
        clearBundle();
        setAddress(aAddress);
    }

    Channel::~Channel()
    {
        // The resets are posted under mAddress, so they must come before it is set to none, which
        // also deregisters the channel. The timers are cancelled because they would otherwise call
        // a destroyed handler.
        resetLocalPart(false);
        resetRemotePart(false);
        setAddress(Address::NONE);
        mNub.timerQueue().cancelAll(this);
    }

    void Channel::setAddress(const Address& aAddress)
    {
        mLastActivity = mNub.clock().timestamp();
        if (isIndexed())
        {
            mAddress = aAddress;
            return;
        }
        // Deregistration runs while mAddress still holds the old address, and registration only
        // once it holds the new one.
        if (!mAddress.isNone())
            mNub.deregisterChannel(*this);
        mAddress = aAddress;
        if (!mAddress.isNone())
            mNub.registerChannel(*this);
    }

    void Channel::setBundlePrimer(BundlePrimer* aPrimer)
    {
        mpPrimer = aPrimer;
        // Primer messages must open the bundle. If something has already been written, priming
        // waits for the next clearBundle().
        if (mpPrimer != nullptr && mBundle->numMessages() == 0)
            mpPrimer->primeBundle(*mBundle);
    }

    void Channel::clearBundle()
    {
        // The pointer is null at first and after a bundle has been handed over; otherwise the
        // existing bundle is emptied and reused. A new one is told the filter's maximum spare
        // size.
        if (mBundle)
            mBundle->clear();
        else
            mBundle = mNub.newBundle(mFilter ? mFilter->maxSpareSize() : 0);
        if (mpPrimer != nullptr)
            mpPrimer->primeBundle(*mBundle);
    }

    bool Channel::hasUnsentData() const
    {
        const int primed = mpPrimer != nullptr ? mpPrimer->numUnreliableMessages() : 0;
        // With a primer that writes 2 messages, a bundle of 2 counts as empty and one of 3 is
        // worth sending.
        return mBundle->numMessages() > primed;
    }

    int Channel::send()
    {
        if (mSuspended)
        {
            // The move leaves mBundle null, so clearBundle() must follow before anyone calls
            // bundle() or hasUnsentData().
            mSuspendedBundles.push_back(std::move(mBundle));
            clearBundle();
            return 0;
        }
        if (!hasUnsentData())
            return 0;
        if (mAddress.isNone())
        {
            // The bundle stays current, so later messages are added to it and a send() after
            // setAddress() takes them all.
            MF_WARNING("Channel::send: " << describe() << " has no address; the bundle waits");
            return 0;
        }
        const int result = mNub.postBundle(mAddress, std::move(mBundle), this);
        clearBundle();
        return result;
    }

    void Channel::handleTimeout(TimerID /*aId*/, void* aArg)
    {
        if (aArg == nullptr && !mAddress.isNone())
            send();
    }

    void Channel::setSuspended(bool aSuspended)
    {
        mSuspended = aSuspended;
        // Each bundle leaves the queue before it is posted. Unlike in send(), one that finds no
        // address is discarded rather than kept.
        while (!mSuspended && !mSuspendedBundles.empty())
        {
            std::unique_ptr<Bundle> parked = std::move(mSuspendedBundles.front());
            mSuspendedBundles.pop_front();
            if (parked->numMessages() > 0 && !mAddress.isNone())
                mNub.postBundle(mAddress, std::move(parked), this);
        }
    }

    void Channel::enableInactivityDetection(float aPeriod)
    {
        mNub.postInactivityDetection(mAddress, aPeriod);
    }

    double Channel::roundTripTime() const
    {
        if (mpInternal == nullptr)
            return 0.0;
        // The network half publishes the time in clock stamps, so it is converted to seconds here.
        return mNub.clock().secondsFromStamps(mpInternal->roundTripTime());
    }

    std::string Channel::describe() const
    {
        std::string text = mAddress.toString();
        if (isIndexed())
        {
            text += '/';
            text += std::to_string(mChannelId);
        }
        return text;
    }

    void Channel::resetLocalPart(bool aWarn)
    {
        mNub.postChannelReset(true, aWarn, mAddress);
        // Parked bundles are dropped unsent, and the channel comes out of the reset no longer
        // suspended, with a freshly primed bundle.
        mSuspendedBundles.clear();
        mSuspended = false;
        clearBundle();
    }

    void Channel::resetRemotePart(bool aWarn)
    {
        mLastActivity = mNub.clock().timestamp();
        mNub.postChannelReset(false, aWarn, mAddress);
    }
}
