// The gSOAP context both sides of the web login use for their documents
// (LoginMessages on the client, WebLoginMessages in the local server): plain
// XML tree (no SOAP id/href), UTF-8 text, the login service's namespace
// table and the reader's limits of LoginMessages. One fresh context per
// document; everything it allocated goes with it.
//
// Header only, so that a user needs no more than the binding
// (arv_schema_ARVLogin): it brings the binding's classes.
#pragma once

#include "ARVLoginBinding.h"
#include "net/login/LoginMessages.h"

#include <memory>
#include <sstream>
#include <string>
#include <string_view>

namespace Detail
{
    struct LoginSoapDeleter
    {
        void operator()(soap* aSoap) const
        {
            soap_destroy(aSoap);
            soap_end(aSoap);
            soap_free(aSoap);
        }
    };
    using LoginSoapContext = std::unique_ptr<soap, LoginSoapDeleter>;

    // Null when the runtime cannot make one (out of memory).
    inline LoginSoapContext MakeLoginContext()
    {
        LoginSoapContext context(soap_new1(SOAP_XML_TREE | SOAP_C_UTFSTRING));
        if (context)
        {
            soap_set_namespaces(context.get(), ARVLogin_namespaces);
            context->maxlevel = LoginMessages::MaxDepth;
            context->maxoccurs = LoginMessages::MaxListEntries;
            context->maxlength = LoginMessages::MaxValueLength;
        }
        return context;
    }

    // The document of aObject under the root tag aTag; empty on failure.
    template <class T>
    std::string WriteLoginDocument(T& aObject, const char* aTag)
    {
        LoginSoapContext context = MakeLoginContext();
        if (!context)
            return {};
        std::ostringstream document;
        context->os = &document;
        if (soap_begin_send(context.get()) != SOAP_OK || aObject.soap_put(context.get(), aTag, nullptr) != SOAP_OK ||
            soap_end_send(context.get()) != SOAP_OK)
            return {};
        return document.str();
    }

    // Reads the root element of aText, of whichever type of the binding it
    // is: the object (owned by aContext, it lives as long as the context)
    // and its binding type number in aType. Null when the text is not one
    // readable document.
    inline void* ReadLoginDocument(soap& aContext, std::string_view aText, int& aType)
    {
        std::istringstream input{std::string(aText)};
        aContext.is = &input;
        void* root = nullptr;
        if (soap_begin_recv(&aContext) == SOAP_OK)
            root = ARVLogin::soap_getelement(&aContext, nullptr, &aType);
        const bool ended = root != nullptr && soap_end_recv(&aContext) == SOAP_OK;
        aContext.is = nullptr;
        return ended ? root : nullptr;
    }
}
