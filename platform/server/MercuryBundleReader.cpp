/*
 * Walks a bundle as one continuous byte stream, although its bytes lie in separate packet bodies.
 * A cursor of packet index and offset moves through read() and view(), which also count down the
 * bytes remaining. next() decodes one message at a time in wire order: fixed header, optional
 * length field, optional reply id, payload. It compares each size with the remaining count before
 * consuming it, and the first failure ends the walk for good.
 */
#include "platform/server/MercuryBundleReader.h"

#include <algorithm>
#include <cstring>

namespace Mercury
{
    // The reader copies neither the packet list nor the table, so both must outlive it.
    BundleReader::BundleReader(const Bundle& aBundle, const InterfaceTable& aTable)
        : mPackets(aBundle.packets()), mTable(aTable), mRemaining(aBundle.size())
    {
    }

    bool BundleReader::fail(Reason aReason)
    {
        // Zeroing the remaining count makes every later next() return false at its first test, so
        // the recorded reason stays. atEnd() is then true as well, so only failure() tells a bad
        // bundle from a finished one.
        mFailure = aReason;
        mRemaining = 0;
        return false;
    }

    void BundleReader::read(char* aOut, int aBytes)
    {
        // The caller must already have checked aBytes against mRemaining, since nothing here stops
        // at the last packet. With 4 bytes left in a body and 10 wanted, the first pass copies 4,
        // the next steps to the following packet, and the third copies 6.
        while (aBytes > 0)
        {
            const Packet& packet = *mPackets[mPacket];
            const int available = packet.mBodyEnd - mOffset;
            if (available <= 0)
            {
                ++mPacket;
                mOffset = PACKET_HEADER_SIZE;
                continue;
            }
            const int chunk = std::min(available, aBytes);
            std::memcpy(aOut, packet.data() + mOffset, static_cast<std::size_t>(chunk));
            aOut += chunk;
            aBytes -= chunk;
            mOffset += chunk;
            mRemaining -= chunk;
        }
    }

    const char* BundleReader::view(int aBytes)
    {
        // Stepping over used-up packets first lets a payload that starts exactly at a packet
        // boundary be returned in place. The index test matters when an empty payload ends the
        // bundle and no packet is left.
        while (mPacket < mPackets.size() && mOffset >= mPackets[mPacket]->mBodyEnd)
        {
            ++mPacket;
            mOffset = PACKET_HEADER_SIZE;
        }
        if (aBytes == 0)
            return nullptr;
        const Packet& packet = *mPackets[mPacket];
        if (packet.mBodyEnd - mOffset >= aBytes)
        {
            const char* at = packet.data() + mOffset;
            mOffset += aBytes;
            mRemaining -= aBytes;
            return at;
        }
        // The buffer is reused, so a later gathered payload overwrites this one.
        mGathered.resize(static_cast<std::size_t>(aBytes));
        read(mGathered.data(), aBytes);
        return mGathered.data();
    }

    bool BundleReader::next(UnpackedMessageHeader& aHeader, const char*& aPayload)
    {
        if (mRemaining <= 0)
            return false;
        if (mRemaining < MESSAGE_HEADER_SIZE)
            return fail(REASON_CORRUPTED_PACKET);

        char fixed[MESSAGE_HEADER_SIZE];
        read(fixed, MESSAGE_HEADER_SIZE);
        // Clears what a previous message left in a reused header, such as its reply id.
        aHeader = UnpackedMessageHeader{};
        aHeader.identifier = static_cast<MessageID>(fixed[0]);
        aHeader.flags = static_cast<std::uint8_t>(fixed[1]);
        if ((aHeader.flags & ~MESSAGE_IS_REQUEST) != 0)
            return fail(REASON_CORRUPTED_PACKET);

        const InterfaceTable::Entry& entry = mTable.find(aHeader.identifier);
        if (!entry.element)
            return fail(REASON_NONEXISTENT_ENTRY);
        const InterfaceElement& element = *entry.element;

        std::int64_t length = element.lengthParam();
        if (element.lengthStyle() == VARIABLE_LENGTH_MESSAGE)
        {
            const int width = element.lengthFieldSize();
            if (mRemaining < width)
                return fail(REASON_CORRUPTED_PACKET);
            unsigned char field[4] = {};
            read(reinterpret_cast<char*>(field), width);
            // The length is little-endian, so the loop starts from the last byte: 34 12 (hex)
            // gives 0x1234, or 4660. The 64-bit type keeps a full four-byte value from turning
            // negative and slipping past the comparison below.
            length = 0;
            for (int i = width - 1; i >= 0; --i)
                length = (length << 8) | field[i];
        }
        if ((aHeader.flags & MESSAGE_IS_REQUEST) != 0)
        {
            if (mRemaining < REPLY_ID_SIZE)
                return fail(REASON_CORRUPTED_PACKET);
            unsigned char id[REPLY_ID_SIZE];
            read(reinterpret_cast<char*>(id), REPLY_ID_SIZE);
            aHeader.replyID = static_cast<ReplyID>(static_cast<std::uint32_t>(id[0]) | (static_cast<std::uint32_t>(id[1]) << 8) |
                                                   (static_cast<std::uint32_t>(id[2]) << 16) |
                                                   (static_cast<std::uint32_t>(id[3]) << 24));
        }
        // Tested only after the reply id is consumed, because the length covers the payload alone.
        if (length > mRemaining)
            return fail(REASON_CORRUPTED_PACKET);
        aHeader.length = static_cast<int>(length);
        aPayload = view(aHeader.length);
        return true;
    }

    Reason BundleReader::check(const Bundle& aBundle, const InterfaceTable& aTable)
    {
        BundleReader reader(aBundle, aTable);
        UnpackedMessageHeader header;
        const char* payload = nullptr;
        while (reader.next(header, payload))
        {
        }
        return reader.failure();
    }
}
