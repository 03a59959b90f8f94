// A bundle: the messages that travel together, in one packet or in several
// (fragments). Outgoing, the game thread writes messages into it through
// BinaryOStream and hands it to the endpoint, which takes ownership; the
// network thread numbers and sends its packets. Incoming, the network thread
// builds one over the packets of a complete bundle and the game thread reads
// its messages (BundleReader).
//
// A bundle that cannot hold what is written (more than
// MAX_FRAGMENTS_PER_BUNDLE packets, a payload longer than its element's
// length field, a fixed-length message of the wrong size) is marked failed
// (error()); the endpoint refuses to send it.
#pragma once

#include "platform/server/BinaryOStream.h"
#include "platform/server/MercuryInterfaceElement.h"
#include "platform/server/MercuryPacket.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Mercury
{
    class ReplyMessageHandler;

    // How long a request waits for its reply unless told otherwise: 5 s.
    inline constexpr int DEFAULT_REQUEST_TIMEOUT_MICROS = 5000000;

    class Bundle : public BinaryOStream
    {
    public:
        // A request waiting for the endpoint to give it a reply id.
        struct ReplyOrder
        {
            ReplyMessageHandler* handler = nullptr;
            void* arg = nullptr;
            int timeoutMicros = 0;
            char* replyIdField = nullptr;
        };

        // An empty bundle for writing; aSpareSize bytes of every packet stay
        // free for a packet filter's growth.
        explicit Bundle(int aSpareSize = 0);
        // A received bundle over its packets, in order.
        explicit Bundle(std::vector<PacketPtr>&& aPackets);
        Bundle(const Bundle&) = delete;
        Bundle& operator=(const Bundle&) = delete;

        // Closes the message being written and starts one of aElement.
        void startMessage(const InterfaceElement& aElement, bool aReliable = true);
        // As startMessage, for a message whose reply goes to aHandler (not
        // owned; it must live until it hears the reply or the failure). A
        // time-out of 0 or less waits for ever.
        void startRequest(const InterfaceElement& aElement, ReplyMessageHandler* aHandler, void* aArg = nullptr,
                          int aTimeoutMicros = DEFAULT_REQUEST_TIMEOUT_MICROS, bool aReliable = true);
        // Starts the reply to the request that carried aReplyId.
        void startReply(ReplyID aReplyId, bool aReliable = true);

        void* reserve(int aBytes) override;
        void addBlob(const void* aData, int aBytes) override;
        // Closes the message being written: its length goes into its header.
        // Sending does it too.
        void finalise();

        // The bundle between two messages, to roll back to.
        struct Mark
        {
            // Which filling of which bundle it belongs to.
            std::uint64_t filling = 0;
            std::size_t packets = 0;
            int bodyEnd = 0;
            int numMessages = 0;
            bool reliable = false;
            std::int64_t totalSize = 0;
            std::size_t replyOrders = 0;
        };
        // Closes the message being written and marks the bundle.
        Mark mark();
        // Drops everything written since aMark, the failure included. A mark
        // of another bundle, or from before the last clear, empties it.
        void rollback(const Mark& aMark);
        // Empties the bundle for reuse.
        void clear();
        // Empties it for reuse with another spare size (see the constructor).
        void reset(int aSpareSize);
        // A spent outgoing bundle kept for reuse: drops its packets (the send
        // window holds what it still needs); reset before writing to it again.
        void releasePackets() { mPackets.clear(); }
        // Whether a spent bundle is small enough to keep for reuse: one
        // packet, nothing large written.
        bool reusable() const { return mPackets.size() <= 1 && mLarge.capacity() == 0; }
        // A received bundle again, over the one packet aPacket.
        void assignReceived(const PacketPtr& aPacket);

        int numMessages() const { return mNumMessages; }
        // Sent reliably: some message asked for it, or it spans packets.
        bool isReliable() const { return mReliable || mPackets.size() > 1; }
        void setReliable() { mReliable = true; }
        // Bytes of messages written (or received).
        std::int64_t size() const { return mTotalSize; }
        int bodyCapacity() const { return mBodyLimit - PACKET_HEADER_SIZE; }

        const std::vector<PacketPtr>& packets() const { return mPackets; }
        std::vector<ReplyOrder>& replyOrders() { return mReplyOrders; }

    private:
        static int bodyLimitFor(int aSpareSize);
        bool addPacket();
        void flushLarge();
        void* discard(int aBytes);

        // Unique per bundle and per clear: marks know their filling.
        static std::uint64_t nextFilling();

        std::vector<PacketPtr> mPackets;
        std::uint64_t mFilling = nextFilling();
        int mBodyLimit;
        int mNumMessages = 0;
        bool mReliable = false;
        std::int64_t mTotalSize = 0;

        // The message being written.
        std::optional<InterfaceElement> mCurrent;
        char* mLengthField = nullptr;
        std::int64_t mPayloadStart = 0;

        // A reserve larger than a packet is written here and split into
        // packets at the next write.
        std::vector<char> mLarge;
        bool mLargePending = false;
        std::vector<ReplyOrder> mReplyOrders;
    };
}
