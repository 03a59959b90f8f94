/*
 * Takes a datagram through two stages. processDatagram() counts it, looks up the sender's channel,
 * decodes it where a filter applies, and parses it; process() then hands out the contents:
 * acknowledgements, piggybacks, and last the packet itself. Channel packets go to the channel,
 * while others pass the once-off receipts and the fragment store on their way to the incoming
 * queue. The second stage relies on the checks of the first.
 */
#include "platform/server/MercuryPacketReceiver.h"

#include "platform/server/MercuryChannelInternal.h"
#include "platform/server/MercuryNub.h"
#include "platform/server/MercuryPacketCodec.h"

#include <cstring>

namespace Mercury
{
    Reason PacketReceiver::processDatagram(const Address& aFrom, PacketPtr aPacket)
    {
        NubStats& stats = mNub.mutableStats();
        NubStats::add(stats.datagramsReceived);
        NubStats::add(stats.bytesReceived, static_cast<std::uint64_t>(aPacket->mLength));

        ChannelInternal* channel = mNub.findChannelInternal(aFrom);
        // A stranger's datagram is counted and dropped, but reported as success: it is no fault of
        // a peer the endpoint deals with.
        if (channel == nullptr && !mNub.expectsOffChannelFrom(aFrom))
        {
            NubStats::add(stats.strangerDatagrams);
            return REASON_SUCCESS;
        }
        if (channel != nullptr)
            channel->noteReceived(aPacket->mLength);
        // Must come before the filter and the parse, as mLength may here be more than the packet's
        // storage holds.
        if (aPacket->mLength > MAX_DATAGRAM_SIZE)
        {
            // Cut short by the read: not one of ours.
            NubStats::add(stats.corruptedDatagrams);
            return REASON_CORRUPTED_PACKET;
        }

        bool wasDecoded = false;
        const bool filtered = channel != nullptr && channel->filter() != nullptr;
        // The length is tested before the first byte is read. A datagram without the marker goes
        // on undecoded, and whether that is allowed is decided after the parse, when its flags are
        // known.
        if (filtered && aPacket->mLength > 0 && static_cast<std::uint8_t>(aPacket->data()[0]) == FILTERED_DATAGRAM_MARKER)
        {
            PacketPtr decoded = newPacket();
            const int length = channel->filter()->recv(aPacket->data(), aPacket->mLength, decoded->data(), MAX_DATAGRAM_SIZE);
            if (length < 0 || length > MAX_DATAGRAM_SIZE)
            {
                NubStats::add(stats.corruptedDatagrams);
                return REASON_CORRUPTED_PACKET;
            }
            decoded->mLength = length;
            // The decoded packet replaces the received one from here on, so it takes over the
            // arrival time.
            decoded->mReceiveTime = aPacket->mReceiveTime;
            aPacket = std::move(decoded);
            wasDecoded = true;
        }

        ParsedPacket parsed;
        if (PacketCodec::parse(aPacket->data(), aPacket->mLength, parsed) != REASON_SUCCESS)
        {
            NubStats::add(stats.corruptedDatagrams);
            return REASON_CORRUPTED_PACKET;
        }
        // Plain traffic outside the channel is still accepted from this address; process() marks
        // it as not heard on the channel.
        if (parsed.has(FLAG_ON_CHANNEL) && filtered && !wasDecoded)
        {
            // A filtered channel's traffic never comes plain: forged.
            NubStats::add(stats.corruptedDatagrams);
            return REASON_CORRUPTED_PACKET;
        }
        // From here on, a packet with the channel flag has a channel, and process() uses the
        // pointer without testing it.
        if (parsed.has(FLAG_ON_CHANNEL) && channel == nullptr)
        {
            NubStats::add(stats.strayChannelDatagrams);
            return REASON_SUCCESS;
        }
        process(aFrom, channel, aPacket, parsed);
        return REASON_SUCCESS;
    }

    void PacketReceiver::process(const Address& aFrom, ChannelInternal* aChannel, const PacketPtr& aPacket,
                                 const ParsedPacket& aParsed)
    {
        const bool onChannel = aParsed.has(FLAG_ON_CHANNEL);
        // What a filtered channel's peer sends outside the channel is not
        // the channel's word: anyone may send it from that address.
        const bool heardOnChannel = aChannel != nullptr && (onChannel || aChannel->filter() == nullptr);
        for (int i = 0; i < aParsed.numAcks; ++i)
        {
            // Channel acknowledgements are matched by the channel, once-off ones by address and
            // number, since the two kinds of packet are numbered and kept apart.
            const SeqNum ack = PacketCodec::ackAt(aPacket->data(), aParsed, i);
            if (onChannel)
                aChannel->handleAck(ack);
            else
                mNub.onceOffSender().handleAck(aFrom, ack);
        }
        // In the order they were written, which the parse read from the end
        // backwards: oldest first, so that a joined run arrives in sequence
        // (nothing waits in the receive window) and its acknowledgements go
        // back oldest first (each one the sender's oldest, no loss scan).
        for (int i = aParsed.numPiggybacks - 1; i >= 0; --i)
        {
            const ParsedPacket::Piggyback& piggyback = aParsed.piggybacks[static_cast<std::size_t>(i)];
            // Each piggyback gets a packet of its own, because a packet has just one set of header
            // fields and may be held after the datagram that carried it is released.
            PacketPtr inner = newPacket();
            std::memcpy(inner->data(), aPacket->data() + piggyback.offset, static_cast<std::size_t>(piggyback.length));
            inner->mLength = piggyback.length;
            inner->mReceiveTime = aPacket->mReceiveTime;
            ParsedPacket innerParsed;
            // Checked with the datagram that carried it.
            PacketCodec::parse(inner->data(), inner->mLength, innerParsed, true);
            // Goes one level deep, as a piggyback may not carry others. It always bears the
            // channel flag, so it ends in the channel's receive(), ahead of the packet that
            // carried it.
            process(aFrom, aChannel, inner, innerParsed);
        }

        // The packet held only raw bytes until now; the steps below, and bodySize(), work from
        // these fields.
        aPacket->mFlags = aParsed.flags;
        aPacket->mSeq = aParsed.seq;
        aPacket->mFragBegin = aParsed.fragBegin;
        aPacket->mFragEnd = aParsed.fragEnd;
        aPacket->mBodyEnd = aParsed.bodyEnd;

        if (onChannel)
        {
            aChannel->receive(aPacket);
            return;
        }
        if (aParsed.has(FLAG_IS_RELIABLE))
        {
            // Acknowledged before the duplicate check: a resend usually means that the earlier
            // acknowledgement was lost, and without a new one the sender would go on resending.
            mNub.onceOffReceiver().acknowledge(aFrom, aParsed.seq);
            if (!mNub.onceOffReceiver().isNew(aFrom, aParsed.seq))
            {
                NubStats::add(mNub.mutableStats().duplicatePackets);
                return;
            }
            if (aParsed.has(FLAG_IS_FRAGMENT))
            {
                // Returns an empty list until the bundle's last missing fragment arrives, and then
                // all its packets, which are queued as one bundle.
                std::vector<PacketPtr> complete = mNub.fragmentStore().add(aFrom, aPacket, mNub.clock().timestamp(),
                                                                           mNub.offChannelLifetime());
                if (!complete.empty())
                    mNub.queueIncomingBundle(aFrom, std::move(complete), heardOnChannel);
                return;
            }
        }
        // A datagram that only brought acknowledgements has no body and leaves nothing to deliver.
        if (aPacket->bodySize() > 0)
            mNub.queueIncomingPacket(aFrom, aPacket, heardOnChannel);
    }
}
