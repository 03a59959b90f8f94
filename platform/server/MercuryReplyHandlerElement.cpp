/*
 * Runs the time-out of one waiting request: a one-shot timer calls back here, and the element
 * takes itself out of the endpoint's map before telling its handler.
 */
#include "platform/server/MercuryReplyHandlerElement.h"

#include "platform/server/MercuryMessageHandler.h"
#include "platform/server/MercuryNub.h"
#include "platform/server/MercuryNubException.h"

#include <memory>

namespace Mercury
{
    void ReplyHandlerElement::startTimer(int aTimeoutMicros)
    {
        mTimer = mNub.timerQueue().add(aTimeoutMicros, this, nullptr, false);
    }

    void ReplyHandlerElement::cancelTimer()
    {
        mNub.timerQueue().cancel(mTimer);
        mTimer = TIMER_ID_NONE;
    }

    void ReplyHandlerElement::handleTimeout(TimerID /*aId*/, void* /*aArg*/)
    {
        // The queue forgets a one-shot timer before calling, so the id is already dead.
        mTimer = TIMER_ID_NONE;
        // Owning the element here keeps mHandler and mArg valid through the call.
        std::unique_ptr<ReplyHandlerElement> self = mNub.takeReplyHandler(mReplyId);
        if (self && mHandler != nullptr)
            mHandler->handleException(NubException(REASON_TIMER_EXPIRED), mArg);
    }
}
