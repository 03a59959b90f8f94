/*
 * Serialises one crash record to an XML string through gSOAP. writeCrashManifest creates a
 * context, points the binding's fields at local copies of the config's strings and sends the
 * record into a string stream; a missing context or a failed send step throws.
 */
#include "common/DRXCrashManifest.h"

#include "DRXWinCrashReportBinding.h"
#include "common/DRXException.h"

#include <memory>
#include <sstream>

namespace DRX
{
    std::string writeCrashManifest(const CrashConfig& aConfig, const std::wstring& aHash)
    {
        // Plain XML tree: no SOAP envelope, no id/href attributes.
        std::unique_ptr<soap, void (*)(soap*)> context(soap_new1(SOAP_XML_TREE | SOAP_C_UTFSTRING), [](soap* aSoap) {
            // The order matters to gSOAP: managed objects go first, then temporary data, and
            // soap_free releases the context itself last.
            soap_destroy(aSoap);
            soap_end(aSoap);
            soap_free(aSoap);
        });
        if (!context)
            throw Exception("CrashReport: Failed to write report manifest file");
        soap_set_namespaces(context.get(), DRXWinCrashReport_namespaces);

        // The binding holds its strings as mutable pointers; these copies
        // live until the document is written.
        std::wstring userName = aConfig.userName;
        std::wstring sku = aConfig.sku;
        std::wstring buildConfig = aConfig.buildConfig;
        std::wstring version = aConfig.version;
        std::wstring hash = aHash;
        DRXWinCrashReport::crash__CrashReport report;
        report.userName = userName.data();
        report.sku = sku.data();
        report.buildConfig = buildConfig.data();
        report.version = version.data();
        report.timeStamp = aConfig.time.toTimeT();
        report.hash = hash.data();

        std::ostringstream document;
        context->os = &document;
        // The chain stops at the first step that fails, so soap_end_send runs only after a
        // complete put.
        if (soap_begin_send(context.get()) != SOAP_OK || report.soap_put(context.get(), "CrashReport", nullptr) != SOAP_OK ||
            soap_end_send(context.get()) != SOAP_OK)
            throw Exception("CrashReport: Failed to write report manifest file");
        return document.str();
    }
}
