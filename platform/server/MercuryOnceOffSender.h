// Reliable packets outside any channel ("once-off"): each is resent every
// resend period until the destination acknowledges it or the endpoint's
// maximum of resends is reached. Network side only; the records' timers
// live on the network timer queue.
#pragma once

#include "platform/server/MercuryAddress.h"
#include "platform/server/MercuryPacket.h"
#include "platform/server/MercuryTimerQueue.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Mercury
{
    class Nub;

    class OnceOffSender : public TimerExpiryHandler
    {
    public:
        // Outstanding once-off packets an endpoint keeps (about 12 MB); one
        // more is refused with REASON_TRANSMIT_QUEUE_FULL.
        static constexpr std::size_t MAX_OUTSTANDING = 8192;

        explicit OnceOffSender(Nub& aNub) : mNub(aNub) {}
        ~OnceOffSender() override;

        // Numbers a bundle's packets (consecutively, as fragments when there
        // are several), sends them and keeps them until acknowledged.
        void send(const Address& aTo, const std::vector<PacketPtr>& aPackets);
        void handleAck(const Address& aFrom, SeqNum aSeq);
        // A resend; after the last allowed one the packet is given up and
        // REASON_CHANNEL_LOST is raised for its destination.
        void handleTimeout(TimerID aId, void* aArg) override;

        std::size_t numOutstanding() const { return mRecords.size(); }

    private:
        struct Record
        {
            Address to;
            PacketPtr packet;
            int resends = 0;
            TimerID timer = TIMER_ID_NONE;
        };
        using Key = std::pair<Address, SeqNum>;

        void transmit(const Record& aRecord);

        Nub& mNub;
        std::map<Key, std::unique_ptr<Record>> mRecords;
        SeqNum mNextSeq = 0;
    };
}
