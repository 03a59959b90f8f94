// The handlers an endpoint dispatches received messages to, on the game
// thread. A handler reads its message's payload from the stream it is
// given; whatever it leaves unread is skipped, and reading past the payload
// fails the stream, never the next message.
#pragma once

#include "platform/server/BinaryIStream.h"
#include "platform/server/MercuryAddress.h"
#include "platform/server/MercuryWireFormat.h"

namespace Mercury
{
    class Channel;
    class Nub;
    class NubException;
    class BaseNub;

    inline constexpr ReplyID REPLY_ID_NONE = -1;

    // What the dispatcher read of a message's header.
    struct UnpackedMessageHeader
    {
        MessageID identifier = 0;
        std::uint8_t flags = 0;
        // The id to reply with, for a request; REPLY_ID_NONE otherwise.
        ReplyID replyID = REPLY_ID_NONE;
        // Payload bytes (without the reply id).
        int length = 0;
        // The game-side channel the bundle arrived on, or none.
        Channel* pChannel = nullptr;
        BaseNub* pNub = nullptr;
    };

    class InputMessageHandler
    {
    public:
        virtual ~InputMessageHandler() = default;
        virtual void handleMessage(const Address& aSource, UnpackedMessageHeader& aHeader, BinaryIStream& aData) = 0;
    };

    // The receiver of one request's outcome: the reply, or a failure (a
    // time-out gives REASON_TIMER_EXPIRED). Exactly one of the two is called,
    // once, with the argument given when the request was made.
    class ReplyMessageHandler
    {
    public:
        virtual ~ReplyMessageHandler() = default;
        virtual void handleMessage(const Address& aSource, UnpackedMessageHeader& aHeader, BinaryIStream& aData, void* aArg) = 0;
        virtual void handleException(const NubException& aException, void* aArg) = 0;
    };
}
