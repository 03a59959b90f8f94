/*
 * Lays messages out in size-limited packets. startMessage closes the previous message, reserves a
 * header and notes where the length field and payload begin; finalise later takes the growth of
 * mTotalSize as the length and writes it there. reserve returns memory inside a packet, except for
 * a piece larger than a packet, which waits in mLarge until flushLarge splits it. After a failure,
 * writes go to scratch memory until rollback or clear resets the error.
 */
#include "platform/server/MercuryBundle.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Mercury
{
    Bundle::Bundle(int aSpareSize) : mBodyLimit(bodyLimitFor(aSpareSize))
    {
        addPacket();
    }

    // The limit counts from the start of the packet, header included, so the minimum leaves a
    // bodyCapacity() of 64. A negative spare size counts as 0.
    int Bundle::bodyLimitFor(int aSpareSize)
    {
        // A filter that wants most of a packet leaves too little to carry a
        // message header; keep a usable minimum.
        return std::max(MAX_DATAGRAM_SIZE - RESERVED_FOOTER_SIZE - std::max(aSpareSize, 0), PACKET_HEADER_SIZE + 64);
    }

    void Bundle::reset(int aSpareSize)
    {
        mBodyLimit = bodyLimitFor(aSpareSize);
        clear();
    }

    void Bundle::assignReceived(const PacketPtr& aPacket)
    {
        mPackets.clear();
        mPackets.push_back(aPacket);
        mTotalSize = aPacket->bodySize();
    }

    // numMessages() stays 0 for a received bundle, since startMessage does the counting.
    Bundle::Bundle(std::vector<PacketPtr>&& aPackets) : mPackets(std::move(aPackets)), mBodyLimit(MAX_DATAGRAM_SIZE)
    {
        for (const PacketPtr& packet : mPackets)
            mTotalSize += packet->bodySize();
    }

    bool Bundle::addPacket()
    {
        if (mPackets.size() >= static_cast<std::size_t>(MAX_FRAGMENTS_PER_BUNDLE))
        {
            setError();
            return false;
        }
        mPackets.push_back(newPacket());
        return true;
    }

    // Writers use the result of reserve without a check, so a failed bundle still has to return
    // real memory of the size asked for. Clearing mLargePending keeps this scratch out of the
    // packets.
    void* Bundle::discard(int aBytes)
    {
        setError();
        mLargePending = false;
        mLarge.resize(static_cast<std::size_t>(std::max(aBytes, 1)));
        return mLarge.data();
    }

    void* Bundle::reserve(int aBytes)
    {
        aBytes = std::max(aBytes, 0);
        if (error())
            return discard(aBytes);
        // A waiting large piece has to reach the packets first, or the new bytes would land ahead
        // of it. The flush can run out of packets, hence the second error test.
        flushLarge();
        if (error())
            return discard(aBytes);

        Packet* packet = mPackets.back().get();
        // With 10 bytes left, a 20-byte piece opens a new packet. A piece larger than
        // bodyCapacity() skips this and goes to mLarge.
        if (packet->mBodyEnd + aBytes > mBodyLimit && aBytes <= bodyCapacity())
        {
            // Kept contiguous: the rest of this packet stays unused.
            if (!addPacket())
                return discard(aBytes);
            packet = mPackets.back().get();
        }
        // Counted here even when the bytes go to mLarge, so flushLarge must not add them again.
        mTotalSize += aBytes;
        if (packet->mBodyEnd + aBytes <= mBodyLimit)
        {
            char* at = packet->data() + packet->mBodyEnd;
            packet->mBodyEnd += aBytes;
            return at;
        }
        // The caller must fill this memory before the next write, which copies it out and may
        // reuse the buffer.
        mLarge.resize(static_cast<std::size_t>(aBytes));
        mLargePending = true;
        return mLarge.data();
    }

    void Bundle::addBlob(const void* aData, int aBytes)
    {
        if (aBytes <= 0)
            return;
        if (aBytes <= bodyCapacity())
        {
            std::memcpy(reserve(aBytes), aData, static_cast<std::size_t>(aBytes));
            return;
        }
        // Large data is split straight into packets, without the detour.
        const auto* from = static_cast<const char*>(aData);
        // If 300 bytes are free and a packet holds 1000, a blob of 1500 goes out as 300, 1000 and
        // 200. When addPacket fails, the error ends the loop.
        while (aBytes > 0 && !error())
        {
            Packet& packet = *mPackets.back();
            const int room = mBodyLimit - packet.mBodyEnd;
            if (room == 0)
            {
                addPacket();
                continue;
            }
            const int chunk = std::min(room, aBytes);
            std::memcpy(reserve(chunk), from, static_cast<std::size_t>(chunk));
            from += chunk;
            aBytes -= chunk;
        }
    }

    void Bundle::flushLarge()
    {
        if (!mLargePending)
            return;
        mLargePending = false;
        const char* from = mLarge.data();
        int left = static_cast<int>(mLarge.size());
        while (left > 0)
        {
            Packet* packet = mPackets.back().get();
            if (packet->mBodyEnd == mBodyLimit)
            {
                if (!addPacket())
                    return;
                packet = mPackets.back().get();
            }
            const int chunk = std::min(mBodyLimit - packet->mBodyEnd, left);
            std::memcpy(packet->data() + packet->mBodyEnd, from, static_cast<std::size_t>(chunk));
            packet->mBodyEnd += chunk;
            from += chunk;
            left -= chunk;
        }
    }

    void Bundle::startMessage(const InterfaceElement& aElement, bool aReliable)
    {
        finalise();
        if (!aElement.isValid())
            setError();
        // Header and length field are reserved as one piece, so they lie together in one packet
        // and finalise can fill the length in through a plain pointer. For an invalid element the
        // piece is scratch memory.
        auto* header = static_cast<char*>(reserve(MESSAGE_HEADER_SIZE + aElement.lengthFieldSize()));
        header[0] = static_cast<char>(aElement.id());
        header[1] = 0;
        mLengthField = header + MESSAGE_HEADER_SIZE;
        mPayloadStart = mTotalSize;
        mCurrent = aElement;
        ++mNumMessages;
        mReliable = mReliable || aReliable;
    }

    void Bundle::startRequest(const InterfaceElement& aElement, ReplyMessageHandler* aHandler, void* aArg,
                              int aTimeoutMicros, bool aReliable)
    {
        startMessage(aElement, aReliable);
        // Sets the last header byte, just before the length field. This precedes the next reserve,
        // which may move the scratch buffer of a failed bundle.
        mLengthField[-1] = static_cast<char>(MESSAGE_IS_REQUEST);
        auto* replyId = static_cast<char*>(reserve(REPLY_ID_SIZE));
        std::memset(replyId, 0, REPLY_ID_SIZE);
        // The reply id is not part of the payload.
        mPayloadStart = mTotalSize;
        // replyId points into the packet itself; the bytes stay zero until an id is written
        // through it.
        mReplyOrders.push_back(ReplyOrder{aHandler, aArg, aTimeoutMicros, replyId});
    }

    void Bundle::startReply(ReplyID aReplyId, bool aReliable)
    {
        // The id is written after startMessage has set mPayloadStart, so unlike a request's it
        // counts towards the payload length.
        startMessage(InterfaceElement::REPLY, aReliable);
        *this << aReplyId;
    }

    void Bundle::finalise()
    {
        flushLarge();
        if (!mCurrent)
            return;
        const InterfaceElement element = *mCurrent;
        // Cleared before the checks, so a second finalise does not write the length again.
        mCurrent.reset();
        const std::int64_t length = mTotalSize - mPayloadStart;
        // The error test also guards mLengthField, which in a failed bundle may point into scratch
        // memory that has since moved.
        if (error() || length < 0 || static_cast<std::uint64_t>(length) > element.maxPayload() ||
            (element.lengthStyle() == FIXED_LENGTH_MESSAGE && length != element.lengthParam()))
        {
            setError();
            return;
        }
        const auto value = static_cast<std::uint32_t>(length);
        // Least significant byte first: length 300 in a two-byte field becomes 0x2C, 0x01. A field
        // of size 0 writes nothing.
        for (int i = 0; i < element.lengthFieldSize(); ++i)
            mLengthField[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }

    Bundle::Mark Bundle::mark()
    {
        finalise();
        // Needs a packet at the back, so after releasePackets the bundle must be reset first.
        return Mark{mFilling, mPackets.size(), mPackets.back()->mBodyEnd, mNumMessages, mReliable, mTotalSize,
                    mReplyOrders.size()};
    }

    std::uint64_t Bundle::nextFilling()
    {
        // Atomic because the counter is shared by every bundle. The first number given is 1, so a
        // default Mark with filling 0 matches none and rollback empties the bundle.
        static std::atomic<std::uint64_t> next{0};
        return ++next;
    }

    void Bundle::rollback(const Mark& aMark)
    {
        if (aMark.filling != mFilling || aMark.packets == 0 || aMark.packets > mPackets.size())
        {
            clear();
            return;
        }
        mPackets.resize(aMark.packets);
        mPackets.back()->mBodyEnd = aMark.bodyEnd;
        mNumMessages = aMark.numMessages;
        mReliable = aMark.reliable;
        mTotalSize = aMark.totalSize;
        // The minimum stops resize from adding empty orders if the list has become shorter since
        // the mark.
        mReplyOrders.resize(std::min(aMark.replyOrders, mReplyOrders.size()));
        mCurrent.reset();
        mLengthField = nullptr;
        mPayloadStart = 0;
        // Nothing from before the mark is lost here: mark() calls finalise, which has already
        // flushed large data into packets.
        mLarge.clear();
        mLargePending = false;
        clearError();
    }

    void Bundle::clear()
    {
        // A new number makes marks taken before this call invalid.
        mFilling = nextFilling();
        mPackets.clear();
        mNumMessages = 0;
        mReliable = false;
        mTotalSize = 0;
        mCurrent.reset();
        mLengthField = nullptr;
        mPayloadStart = 0;
        mLarge.clear();
        mLargePending = false;
        mReplyOrders.clear();
        clearError();
        // Writing uses mPackets.back(), so an emptied bundle must still hold one packet.
        addPacket();
    }
}
