/*
 * Runs a caller's function against a gSOAP context to read or write one XML document. The reader
 * loads the whole file in its constructor and parses it from memory in read, which turns a failure
 * into a message with path and line. The writer builds the whole document in memory before it
 * touches the target file.
 */
#include "input/SoapFiles.h"

#include <sstream>

namespace
{
    void release(struct soap* aSoap)
    {
        if (aSoap == nullptr)
            return;
        // gSOAP wants this order: C++ objects, then other managed data, then the context itself.
        // Data the context allocated is gone afterwards.
        soap_destroy(aSoap);
        soap_end(aSoap);
        soap_free(aSoap);
    }
}

SoapFileReader::SoapFileReader(const std::string& aPath, const struct Namespace* aNamespaces)
    : mPath(aPath), mSoap(soap_new1(SOAP_XML_TREE | SOAP_XML_IGNORENS))
{
    if (mSoap == nullptr)
        throw std::bad_alloc();
    soap_set_namespaces(mSoap, aNamespaces);
    std::string text;
    std::string error;
    mRead = DRX::readDocumentFile(aPath, text, error);
    if (mRead != EFileRead::Read)
    {
        mProblem = error;
        return;
    }
    mDocument = std::make_unique<DRX::SoapDocumentText>(std::move(text));
}

SoapFileReader::~SoapFileReader()
{
    release(mSoap);
}

bool SoapFileReader::read(const std::function<bool(struct soap*)>& aGet)
{
    if (!mDocument)
        return false;
    mDocument->attach(*mSoap);
    if (soap_begin_recv(mSoap) == SOAP_OK && aGet(mSoap) && soap_end_recv(mSoap) == SOAP_OK)
        return true;
    // aGet may return false without setting a gSOAP error; the message below needs one to
    // describe.
    if (mSoap->error == SOAP_OK)
        mSoap->error = SOAP_TAG_MISMATCH;
    mProblem = mPath + ":" + std::to_string(mDocument->failureLine(*mSoap)) + ": " +
               DRX::SoapDocumentText::describeFailure(*mSoap);
    return false;
}

std::size_t SoapFileReader::lineOfElement(std::string_view aLocalName, std::size_t aIndex) const
{
    return mDocument ? static_cast<std::size_t>(mDocument->lineOfElement(aLocalName, aIndex)) : 0;
}

SoapFileWriter::SoapFileWriter() : mSoap(soap_new1(SOAP_XML_TREE | SOAP_XML_NOTYPE | SOAP_XML_INDENT))
{
    if (mSoap == nullptr)
        throw std::bad_alloc();
}

SoapFileWriter::~SoapFileWriter()
{
    release(mSoap);
}

bool SoapFileWriter::write(const std::string& aPath, const std::function<bool(struct soap*)>& aPut,
                           const struct Namespace* aNamespaces, std::string& aError)
{
    soap_set_namespaces(mSoap, aNamespaces);
    std::ostringstream document;
    mSoap->os = &document;
    // A failure in any of the three steps returns before replaceDocumentFile, so the old file
    // stays as it was.
    if (soap_begin_send(mSoap) != SOAP_OK || !aPut(mSoap) || soap_end_send(mSoap) != SOAP_OK)
    {
        aError = DRX::SoapDocumentText::describeFailure(*mSoap);
        mSoap->os = nullptr;
        return false;
    }
    // The stream is local, so the context must not keep pointing at it after the call.
    mSoap->os = nullptr;
    return DRX::replaceDocumentFile(aPath, document.str(), aError);
}
