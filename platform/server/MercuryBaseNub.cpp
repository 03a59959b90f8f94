/*
 * Frames received bundles against the interface table and runs the handler of each message, and
 * passes timer requests on to the timer queue. processBundle first tries the one-message case, and
 * otherwise checks the whole bundle before a second walk dispatches it. Both ways end in dispatch,
 * which completes the header and wraps the payload in a stream. Handlers run synchronously inside
 * processBundle.
 */
#include "platform/server/MercuryBaseNub.h"

#include "platform/server/DebugFilter.h"
#include "platform/server/MemoryIStream.h"
#include "platform/server/MercuryBundleReader.h"
#include "platform/server/MercuryMessageHandler.h"

namespace Mercury
{
    bool BaseNub::serveInterfaceElement(const InterfaceElement& aElement, InputMessageHandler* aHandler)
    {
        if (mInterfaceTable.serve(aElement, aHandler))
            return true;
        MF_ERROR("BaseNub::serveInterfaceElement: unusable declaration of "
            << aElement.name() << " (id " << static_cast<int>(aElement.id()) << ")");
        return false;
    }

    TimerID BaseNub::registerTimer(std::int64_t aMicros, TimerExpiryHandler* aHandler, void* aArg)
    {
        // The last argument makes the timer repeat; registerCallback passes false for a single
        // expiry.
        return mTimerQueue.add(aMicros, aHandler, aArg, true);
    }

    TimerID BaseNub::registerCallback(std::int64_t aMicros, TimerExpiryHandler* aHandler, void* aArg)
    {
        return mTimerQueue.add(aMicros, aHandler, aArg, false);
    }

    Reason BaseNub::processBundle(const Address& aSource, const Bundle& aBundle, Channel* aChannel)
    {
        {
            // A bundle of one message, the usual kind, is checked and read in
            // one walk: its one message framed and nothing after it.
            BundleReader single(aBundle, mInterfaceTable);
            UnpackedMessageHeader header;
            const char* payload = nullptr;
            // atEnd() is tested before dispatching, so a bundle with more messages or a bad tail
            // has run no handler yet and can still be dropped whole. The walk below then starts
            // again from the first message with a new reader.
            if (single.next(header, payload) && single.atEnd())
            {
                dispatch(aSource, header, payload, aChannel);
                return REASON_SUCCESS;
            }
        }
        // Checking ahead of the loop keeps a framing error in a late message from surfacing after
        // earlier handlers have already acted.
        if (const Reason reason = BundleReader::check(aBundle, mInterfaceTable); reason != REASON_SUCCESS)
        {
            MF_WARNING("BaseNub::processBundle: dropped a bundle from " << aSource.toString() << ": "
                << reasonToString(reason));
            return reason;
        }
        BundleReader reader(aBundle, mInterfaceTable);
        UnpackedMessageHeader header;
        const char* payload = nullptr;
        while (reader.next(header, payload))
            dispatch(aSource, header, payload, aChannel);
        return reader.failure();
    }

    void BaseNub::dispatch(const Address& aSource, UnpackedMessageHeader& aHeader, const char* aPayload, Channel* aChannel)
    {
        aHeader.pChannel = aChannel;
        aHeader.pNub = this;
        // The stream has its own cursor over this one payload, so a handler that leaves bytes
        // unread does not shift the start of the next message.
        MemoryIStream data(aPayload, aHeader.length);
        // A handler may change the table; the entry is read again for each message.
        InputMessageHandler* handler = mInterfaceTable.find(aHeader.identifier).handler;
        handler->handleMessage(aSource, aHeader, data);
        if (data.error())
            MF_WARNING("BaseNub::processBundle: the handler of message "
                << static_cast<int>(aHeader.identifier) << " from " << aSource.toString()
                << " read past its " << aHeader.length << " bytes");
    }
}
