// The scope guard of gSOAP's XML output (see DRXScopeGuard.h for the others).
//
// Include only from code that links gSOAP through the schema targets (or the
// runtime with the same WITH_* definitions): those definitions change the
// layout of struct soap, so every includer must see the runtime's own.
#pragma once

#include <ostream>

#include <stdsoap2.h>

namespace DRX
{
    // Brackets gSOAP's XML output onto a stream: made by makeSoapSendGuard,
    // which puts the context in XML-tree mode (elements written in place,
    // without ids and references for shared data) for input and output,
    // starts a session and begins the send. A writer ends the send itself
    // with endSend and checks its result: only then is the document known to
    // have reached the stream. Destruction ends a send the writer left open
    // (an exception on the way: its result is lost with the document) and
    // then the session, freeing the context's temporary data. The context
    // and the stream stay the caller's and outlive the guard.
    class SoapSendGuard
    {
    public:
        SoapSendGuard(struct soap& aSoap, std::ostream& aStream) : mSoap(aSoap), mStream(aStream)
        {
            soap_set_imode(&mSoap, SOAP_XML_TREE);
            soap_set_omode(&mSoap, SOAP_XML_TREE);
            soap_begin(&mSoap);
            mSoap.os = &aStream;
            soap_begin_send(&mSoap);
        }
        SoapSendGuard(const SoapSendGuard&) = delete;
        SoapSendGuard& operator=(const SoapSendGuard&) = delete;
        ~SoapSendGuard()
        {
            if (!mEnded)
                soap_end_send(&mSoap);
            soap_end(&mSoap);
        }

        // Ends the send and flushes the stream: SOAP_OK when the whole
        // document was written, else gSOAP's error (SOAP_EOF for a stream
        // that failed). Once only; a second call answers the first result.
        int endSend()
        {
            if (mEnded)
                return mResult;
            mEnded = true;
            mResult = soap_end_send(&mSoap);
            if (mResult == SOAP_OK && !mStream.flush())
                mResult = SOAP_EOF;
            return mResult;
        }

    private:
        struct soap& mSoap;
        std::ostream& mStream;
        bool mEnded = false;
        int mResult = SOAP_OK;
    };

    inline SoapSendGuard makeSoapSendGuard(struct soap& aSoap, std::ostream& aStream)
    {
        return {aSoap, aStream};
    }
}
