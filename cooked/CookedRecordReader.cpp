#include "cooked/CookedRecordReader.h"

#include <cstring>

namespace Detail
{
    void CookedSoapDeleter::operator()(soap* aSoap) const
    {
        soap_destroy(aSoap);
        soap_end(aSoap);
        soap_free(aSoap);
    }

    CookedSoapContext MakeCookedContext()
    {
        // Names are matched by their local part whatever their prefix
        // (SOAP_XML_IGNORENS); text is UTF-8 (SOAP_C_UTFSTRING), decoded
        // into wide strings whole.
        CookedSoapContext context(soap_new1(SOAP_XML_TREE | SOAP_C_UTFSTRING | SOAP_XML_IGNORENS));
        if (context)
        {
            soap_set_namespaces(context.get(), CookedData_namespaces);
            context->maxlevel = CookedRecordMaxDepth;
            context->maxoccurs = CookedRecordMaxListEntries;
            context->maxlength = CookedRecordMaxTextLength;
        }
        return context;
    }

    bool HasReferencesToResolve(const soap& aSoap)
    {
        // Compared whole with an empty table (the library's wide compare),
        // not bucket by bucket.
        static const decltype(aSoap.iht) none{};
        return aSoap.xlist != nullptr || (aSoap.mode & (SOAP_ENC_DIME | SOAP_ENC_MIME)) != 0 ||
               std::memcmp(aSoap.iht, none, sizeof(none)) != 0;
    }

    namespace
    {
        struct ThreadContext
        {
            CookedSoapContext context = MakeCookedContext();
            bool busy = false;
        };
        thread_local ThreadContext tThreadContext;
    }

    CookedReadContext::CookedReadContext()
    {
        if (!tThreadContext.busy && tThreadContext.context)
        {
            tThreadContext.busy = true;
            mThreads = true;
            mSoap = tThreadContext.context.get();
            return;
        }
        mOwn = MakeCookedContext();
        mSoap = mOwn.get();
    }

    CookedReadContext::~CookedReadContext()
    {
        if (!mThreads)
            return;
        // The objects and data the read made go now; its temporary tables
        // are cleared by the next read's start (a full end would clear them
        // twice a read).
        soap_destroy(mSoap);
        soap_dealloc(mSoap, nullptr);
        mSoap->is = nullptr;
        tThreadContext.busy = false;
    }
}
