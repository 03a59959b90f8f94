#include "cooked/CookedRecordReader.h"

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
        CookedSoapContext context(soap_new1(SOAP_XML_TREE));
        if (context)
        {
            soap_set_namespaces(context.get(), CookedData_namespaces);
            context->maxlevel = CookedRecordMaxDepth;
            context->maxoccurs = CookedRecordMaxListEntries;
            context->maxlength = CookedRecordMaxTextLength;
        }
        return context;
    }
}
