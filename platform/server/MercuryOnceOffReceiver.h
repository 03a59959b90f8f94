// The receipts of once-off reliable packets: each is acknowledged when it
// arrives, and remembered for as long as its sender may resend it, so a
// resend is acknowledged again but not delivered twice. Network side only.
#pragma once

#include "platform/server/MercuryAddress.h"
#include "platform/server/MercuryTimerQueue.h"
#include "platform/server/MercuryWireFormat.h"

#include <cstdint>
#include <deque>
#include <set>
#include <utility>

namespace Mercury
{
    class Nub;

    class OnceOffReceiver : public TimerExpiryHandler
    {
    public:
        // Receipts kept at most: a flood of distinct packets cannot grow the
        // set without bound (the oldest receipts go first).
        static constexpr std::size_t MAX_RECEIPTS = 65536;

        explicit OnceOffReceiver(Nub& aNub) : mNub(aNub) {}
        ~OnceOffReceiver() override { cancelAgeing(); }

        // True the first time (aFrom, aSeq) is seen within the receipt lifetime.
        bool isNew(const Address& aFrom, SeqNum aSeq);
        // Sends the acknowledgement of aSeq to aFrom at once.
        void acknowledge(const Address& aFrom, SeqNum aSeq);
        // The ageing pass: drops receipts older than the lifetime.
        void handleTimeout(TimerID aId, void* aArg) override;
        void cancelAgeing();

        std::size_t size() const { return mSeen.size(); }

    private:
        using Key = std::pair<Address, SeqNum>;
        void age(std::uint64_t aNow);

        Nub& mNub;
        std::set<Key> mSeen;
        std::deque<std::pair<std::uint64_t, Key>> mOrder;
        TimerID mAgeingTimer = TIMER_ID_NONE;
    };
}
