// The game-thread side every endpoint has: the interface table that frames
// and dispatches received messages, and the game-thread timer queue (reply
// time-outs, the endpoint's own timers, the owner's timers).
//
// Thread: game thread only.
#pragma once

#include "platform/server/MercuryClock.h"
#include "platform/server/MercuryInterfaceTable.h"
#include "platform/server/MercuryNubException.h"
#include "platform/server/MercuryTimerQueue.h"

namespace Mercury
{
    class Bundle;
    class Channel;
    struct UnpackedMessageHeader;
    class InputMessageHandler;

    class BaseNub
    {
    public:
        // aClock must outlive the endpoint.
        explicit BaseNub(const Clock& aClock) : mClock(aClock), mTimerQueue(aClock) {}
        virtual ~BaseNub() = default;
        BaseNub(const BaseNub&) = delete;
        BaseNub& operator=(const BaseNub&) = delete;

        // Serves aElement's message id with aHandler (not owned; it must outlive
        // the endpoint or be replaced first). False for an unusable declaration.
        bool serveInterfaceElement(const InterfaceElement& aElement, InputMessageHandler* aHandler);
        const InterfaceTable& interfaceTable() const { return mInterfaceTable; }

        TimerQueue& timerQueue() { return mTimerQueue; }
        // A repeating timer every aMicros; TIMER_ID_NONE for aMicros <= 0.
        TimerID registerTimer(std::int64_t aMicros, TimerExpiryHandler* aHandler, void* aArg = nullptr);
        // A one-shot timer after aMicros.
        TimerID registerCallback(std::int64_t aMicros, TimerExpiryHandler* aHandler, void* aArg = nullptr);
        void cancelTimer(TimerID aId) { mTimerQueue.cancel(aId); }

        const Clock& clock() const { return mClock; }

        // Checks the framing of the whole of a received bundle, then hands each
        // message to its handler in order. A bundle that fails the check is
        // dropped whole: REASON_CORRUPTED_PACKET or REASON_NONEXISTENT_ENTRY,
        // and no handler ran.
        Reason processBundle(const Address& aSource, const Bundle& aBundle, Channel* aChannel);

    private:
        // Hands one framed message to its handler.
        void dispatch(const Address& aSource, UnpackedMessageHeader& aHeader, const char* aPayload, Channel* aChannel);

        const Clock& mClock;
        TimerQueue mTimerQueue;
        InterfaceTable mInterfaceTable;
    };
}
