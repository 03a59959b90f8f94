// One request waiting for its reply, on the game thread: who gets the reply,
// from which address it must come, and the time-out timer. Owned by the
// endpoint's map of reply handlers; it leaves the map when the reply comes or
// the time-out fires, and is deleted after its handler has been told.
#pragma once

#include "platform/server/MercuryAddress.h"
#include "platform/server/MercuryTimerQueue.h"
#include "platform/server/MercuryWireFormat.h"

#include <cstdint>

namespace Mercury
{
    class Nub;
    class ReplyMessageHandler;

    class ReplyHandlerElement : public TimerExpiryHandler
    {
    public:
        ReplyHandlerElement(ReplyID aReplyId, ReplyMessageHandler* aHandler, void* aArg, Nub& aNub,
                            std::uint64_t aCreated, const Address& aSource)
            : mReplyId(aReplyId), mHandler(aHandler), mArg(aArg), mNub(aNub), mCreated(aCreated), mSource(aSource)
        {
        }

        // Starts the time-out on the endpoint's game-thread timer queue.
        void startTimer(int aTimeoutMicros);
        void cancelTimer();
        // The time-out: the handler hears REASON_TIMER_EXPIRED.
        void handleTimeout(TimerID aId, void* aArg) override;

        ReplyID replyId() const { return mReplyId; }
        ReplyMessageHandler* handler() const { return mHandler; }
        void* arg() const { return mArg; }
        std::uint64_t created() const { return mCreated; }
        // The destination of the request: the one address a reply is taken from.
        const Address& source() const { return mSource; }

    private:
        ReplyID mReplyId;
        ReplyMessageHandler* mHandler;
        void* mArg;
        Nub& mNub;
        std::uint64_t mCreated;
        Address mSource;
        TimerID mTimer = TIMER_ID_NONE;
    };
}
