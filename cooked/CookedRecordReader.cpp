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
}
