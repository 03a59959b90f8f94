// The network thread's handling of one received datagram: who sent it, the
// channel's filter, the checked parse, then acknowledgements, piggybacks and
// the body (to the channel's ordering, or to the once-off receipts and the
// fragment store), and last the complete bundles to the game thread.
//
// Nothing of a datagram is used before the whole of it has passed the
// format's checks; one that fails is dropped and counted.
#pragma once

#include "platform/server/MercuryAddress.h"
#include "platform/server/MercuryNubException.h"
#include "platform/server/MercuryPacket.h"

namespace Mercury
{
    class ChannelInternal;
    class Nub;
    struct ParsedPacket;

    class PacketReceiver
    {
    public:
        explicit PacketReceiver(Nub& aNub) : mNub(aNub) {}

        // aPacket holds the datagram as read (mLength set). REASON_SUCCESS for
        // a datagram used or quietly dropped (a stranger's, a stray channel
        // packet); REASON_CORRUPTED_PACKET for one that failed a check.
        Reason processDatagram(const Address& aFrom, PacketPtr aPacket);

    private:
        void process(const Address& aFrom, ChannelInternal* aChannel, const PacketPtr& aPacket, const ParsedPacket& aParsed);

        Nub& mNub;
    };
}
