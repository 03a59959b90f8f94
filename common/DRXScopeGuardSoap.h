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
    // starts a session and begins the send; destruction ends the send
    // (flushing to the stream) and then the session, freeing the context's
    // temporary data. The context stays the caller's and outlives the guard.
    class SoapSendGuard
    {
    public:
        SoapSendGuard(struct soap& aSoap, std::ostream& aStream) : mSoap(aSoap)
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
            soap_end_send(&mSoap);
            soap_end(&mSoap);
        }

    private:
        struct soap& mSoap;
    };

    inline SoapSendGuard makeSoapSendGuard(struct soap& aSoap, std::ostream& aStream)
    {
        return {aSoap, aStream};
    }
}
