#include "editor/content/ContentServiceProxy.h"

#include "platform/engine/Core.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMsgBox.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <new>

namespace
{
    // Ports a service may listen on: never the privileged ones.
    constexpr int MinPort = 1024;
    constexpr int MaxPort = 65535;
    // A time-out beyond an hour is a typing error, not a wish.
    constexpr int MaxTimeoutSeconds = 3600;
    // The largest answer read: a whole chunked world's spawn points and point sets are a few MiB; a
    // service that claims more is refused before anything is allocated for it.
    constexpr std::uint64_t MaxAnswerBytes = 64ull << 20;

    bool IsLoopbackHost(const std::string& aHost)
    {
        if (aHost == "localhost")
            return true;
        in_addr address{};
        if (inet_pton(AF_INET, aHost.c_str(), &address) == 1)
            return (ntohl(address.s_addr) >> 24) == 127;
        in6_addr address6{};
        return inet_pton(AF_INET6, aHost.c_str(), &address6) == 1 && IN6_IS_ADDR_LOOPBACK(&address6);
    }

    std::string EndpointOf(const UnRPC::FContentServiceSettings& aSettings)
    {
        const bool v6 = aSettings.Host.find(':') != std::string::npos;
        const std::string host = v6 ? "[" + aSettings.Host + "]" : aSettings.Host;
        return "http://" + host + ":" + std::to_string(aSettings.Port) + "/soap/Placebench/UnRPC.asmx";
    }

    int (*GParseHeader)(struct soap*, const char*, const char*) = nullptr;

    // The runtime reads an answer that is not 200 OK whole into one block of
    // its announced length: a length past the bound is refused unread. The
    // length is checked as the runtime itself read it, since its header names
    // match loosely ("Content=Length" passes) and its number reader is its own.
    int ParseBoundedHeader(struct soap* aSoap, const char* aKey, const char* aValue)
    {
        const int status = GParseHeader(aSoap, aKey, aValue);
        if (status == SOAP_OK && aSoap->length > MaxAnswerBytes)
        {
            // The runtime goes on after a refused header: the length goes too.
            aSoap->length = 0;
            return aSoap->error = SOAP_EOM;
        }
        return status;
    }

    struct soap* MakeContext()
    {
        // The system allocator: the context outlives the engine's.
        auto* context = static_cast<struct soap*>(std::malloc(sizeof(struct soap)));
        if (context == nullptr)
            return nullptr;
        soap_init(context);
        // Plain flushed HTTP: the length counted first and sent as
        // Content-Length, no chunks, no compression, no keep-alive; lenient
        // decoding. Answers are read as plain trees: the records' own "id"
        // attributes are data, not multi-reference ids, which would leave
        // every record of a cut-off answer unplaced and refuse two records
        // with one id.
        context->mode = 0;
        context->imode = SOAP_XML_TREE;
        context->omode = SOAP_IO_LENGTH;
        context->recv_maxlength = MaxAnswerBytes;
        GParseHeader = context->fparsehdr;
        context->fparsehdr = ParseBoundedHeader;
        soap_set_namespaces(context, UnRPC_namespaces);
        return context;
    }

    void ApplyTimeouts(struct soap& aSoap, const UnRPC::FContentServiceSettings& aSettings)
    {
        aSoap.connect_timeout = aSettings.ConnectTimeout;
        aSoap.send_timeout = aSettings.SendTimeout;
        aSoap.recv_timeout = aSettings.ReceiveTimeout;
    }
}

namespace UnRPC
{
    UnRPC::UnRPC() : soap(MakeContext())
    {
        mSettings.Port = ARV_CONTENT_SERVICE_PORT;
        mEndpoint = EndpointOf(mSettings);
        endpoint = mEndpoint.c_str();
        if (soap != nullptr)
            ApplyTimeouts(*soap, mSettings);
    }

    UnRPC::UnRPC(FNoContext)
    {
        mSettings.Port = ARV_CONTENT_SERVICE_PORT;
        mEndpoint = EndpointOf(mSettings);
        endpoint = mEndpoint.c_str();
    }

    UnRPC::~UnRPC()
    {
        if (soap == nullptr)
            return;
        soap_destroy(soap);
        soap_end(soap);
        soap_done(soap);
        std::free(soap);
        soap = nullptr;
    }

    bool UnRPC::Configure(const FContentServiceSettings& aSettings, std::string& aError)
    {
        if (!IsLoopbackHost(aSettings.Host))
        {
            aError = "host " + aSettings.Host + " is not on this machine's loopback";
            return false;
        }
        if (aSettings.Port < MinPort || aSettings.Port > MaxPort)
        {
            aError = "port " + std::to_string(aSettings.Port) + " is outside 1024-65535";
            return false;
        }
        for (const int timeout : {aSettings.ConnectTimeout, aSettings.SendTimeout, aSettings.ReceiveTimeout})
        {
            if (timeout < 1 || timeout > MaxTimeoutSeconds)
            {
                aError = "time-out " + std::to_string(timeout) + " s is outside 1-3600";
                return false;
            }
        }
        mSettings = aSettings;
        mEndpoint = EndpointOf(mSettings);
        endpoint = mEndpoint.c_str();
        if (soap != nullptr)
            ApplyTimeouts(*soap, mSettings);
        return true;
    }

    void UnRPC::FreeDecoded()
    {
        if (soap == nullptr)
            return;
        soap_destroy(soap);
        soap_end(soap);
    }

    template <class Call, class... Args>
    int UnRPC::invoke(Call aCall, Args&&... aArgs)
    {
        if (soap == nullptr)
        {
            mReach = EReach::Unreachable;
            return NoContextStatus;
        }
        const int status = aCall(soap, endpoint, nullptr, std::forward<Args>(aArgs)...);
        // No connection, or one closed before any answer: the service is not there.
        mReach = status == SOAP_TCP_ERROR || (status == SOAP_EOF && soap->status == 0) ? EReach::Unreachable
                                                                                     : EReach::Reached;
        // The runtime reports an answer that ends inside its body as an end
        // of file; for the callers that is a document not well formed.
        if (status == SOAP_EOF && soap->status == 200)
            return soap->error = CutOffStatus;
        return status;
    }

    int UnRPC::GetCurrentlySelected(unrpc__GetCurrentlySelectedResponse& aResponse)
    {
        return invoke(soap_call_unrpc__GetCurrentlySelected, aResponse);
    }
    int UnRPC::SetCurrentlySelected(ULONG64 aSpecId, wchar_t* aSpecIdType, wchar_t* aSpecResolveType,
                                    unrpc__SetCurrentlySelectedResponse& aResponse)
    {
        return invoke(soap_call_unrpc__SetCurrentlySelected, aSpecId, aSpecIdType, aSpecResolveType, aResponse);
    }
    int UnRPC::SpawnPointCheckout(unrpc__SpawnPointNameIds* aSpawnPoints, unrpc__SpawnPointCheckoutResponse& aResponse)
    {
        return invoke(soap_call_unrpc__SpawnPointCheckout, aSpawnPoints, aResponse);
    }
    int UnRPC::SpawnPointDelete(unrpc__SpawnPointIds* aSpawnPoints, unrpc__SpawnPointDeleteResponse& aResponse)
    {
        return invoke(soap_call_unrpc__SpawnPointDelete, aSpawnPoints, aResponse);
    }
    int UnRPC::SpawnPointSave(unrpc__SpawnPoints* aSpawnPoints, unrpc__SpawnPointSaveResponse& aResponse)
    {
        return invoke(soap_call_unrpc__SpawnPointSave, aSpawnPoints, aResponse);
    }
    int UnRPC::SpawnPointCreate(unrpc__SpawnPointCreates* aSpawnPoints, unrpc__SpawnPointCreateResponse& aResponse)
    {
        return invoke(soap_call_unrpc__SpawnPointCreate, aSpawnPoints, aResponse);
    }
    int UnRPC::SpawnPointGet(wchar_t* aWorldName, unrpc__Point3D* aMins, unrpc__Point3D* aMaxs,
                             unrpc__SpawnPointGetResponse& aResponse)
    {
        return invoke(soap_call_unrpc__SpawnPointGet, aWorldName, aMins, aMaxs, aResponse);
    }
    int UnRPC::PointSetGet(wchar_t* aWorldName, unrpc__Point3D* aMins, unrpc__Point3D* aMaxs,
                           unrpc__PointSetGetResponse& aResponse)
    {
        return invoke(soap_call_unrpc__PointSetGet, aWorldName, aMins, aMaxs, aResponse);
    }
    int UnRPC::PointSetGet2(wchar_t* aWorldName, unrpc__Point3D* aMins, unrpc__Point3D* aMaxs,
                            unrpc__PointSetGet2Response& aResponse)
    {
        return invoke(soap_call_unrpc__PointSetGet2, aWorldName, aMins, aMaxs, aResponse);
    }
    int UnRPC::PointSetDelete(ULONG64 aPointSetId, unrpc__PointSetDeleteResponse& aResponse)
    {
        return invoke(soap_call_unrpc__PointSetDelete, aPointSetId, aResponse);
    }
    int UnRPC::PointSetCreate(wchar_t* aName, wchar_t* aType, wchar_t* aWorldName, unrpc__PointSetCreateResponse& aResponse)
    {
        return invoke(soap_call_unrpc__PointSetCreate, aName, aType, aWorldName, aResponse);
    }
    int UnRPC::PointSetCreate2(wchar_t* aName, wchar_t* aType, wchar_t* aWorldName, unrpc__PointSetCreateData2* aData,
                               unrpc__PointSetCreate2Response& aResponse)
    {
        return invoke(soap_call_unrpc__PointSetCreate2, aName, aType, aWorldName, aData, aResponse);
    }
    int UnRPC::PointSetCommit(unrpc__PointSet* aPointSet, unrpc__PointSetCommitResponse& aResponse)
    {
        return invoke(soap_call_unrpc__PointSetCommit, aPointSet, aResponse);
    }
    int UnRPC::PointSetCommit2(unrpc__PointSet2* aPointSet, unrpc__PointSetCommit2Response& aResponse)
    {
        return invoke(soap_call_unrpc__PointSetCommit2, aPointSet, aResponse);
    }
    int UnRPC::PointSetCheckout(ULONG64 aPointSetId, unrpc__PointSetCheckoutResponse& aResponse)
    {
        return invoke(soap_call_unrpc__PointSetCheckout, aPointSetId, aResponse);
    }
    int UnRPC::PointSetBrowse(ULONG64 aPointSetId, unrpc__PointSetBrowseResponse& aResponse)
    {
        return invoke(soap_call_unrpc__PointSetBrowse, aPointSetId, aResponse);
    }
    int UnRPC::PointSetBrowseToPoint(ULONG64 aPointSetId, int aPointIndex, unrpc__PointSetBrowseToPointResponse& aResponse)
    {
        return invoke(soap_call_unrpc__PointSetBrowseToPoint, aPointSetId, aPointIndex, aResponse);
    }
    int UnRPC::PointSetGetSelection(unrpc__PointSetGetSelectionResponse& aResponse)
    {
        return invoke(soap_call_unrpc__PointSetGetSelection, aResponse);
    }
    int UnRPC::AvatarSetCreate(wchar_t* aAvatarSetName, unrpc__ArrayOfIntegers* aColors, wchar_t* aBodySetName,
                               unrpc__ArrayOfString* aBodyComponents, unrpc__AvatarSetCreateResponse& aResponse)
    {
        return invoke(soap_call_unrpc__AvatarSetCreate, aAvatarSetName, aColors, aBodySetName, aBodyComponents, aResponse);
    }
    int UnRPC::AvatarSetGet(unrpc__AvatarSetGetResponse& aResponse)
    {
        return invoke(soap_call_unrpc__AvatarSetGet, aResponse);
    }
    int UnRPC::AvatarSetGetDetail(wchar_t* aSetName, unrpc__AvatarSetGetDetailResponse& aResponse)
    {
        return invoke(soap_call_unrpc__AvatarSetGetDetail, aSetName, aResponse);
    }
}

UnRPC::UnRPC GContentServiceProxy;

std::string ContentServiceFaultDetail(const UnRPC::UnRPC& aProxy)
{
    if (aProxy.soap == nullptr)
        return {};
    const char* detail = soap_fault_detail(aProxy.soap);
    return detail != nullptr ? std::string(detail) : std::string();
}

void ReportContentServiceFault(bool aQuiet)
{
    std::string detail = ContentServiceFaultDetail(GContentServiceProxy);
    // A service gone in the middle of its answer leaves no detail, only the
    // runtime's fault text or code: the failed call is told all the same.
    if (const soap* context = GContentServiceProxy.soap; detail.empty() && context != nullptr && context->error != SOAP_OK)
    {
        const char* text = soap_fault_string(GContentServiceProxy.soap);
        detail = text != nullptr && *text != 0 ? std::string("The content service did not answer: ") + text
                                               : "The content service did not answer (error " +
                                                     std::to_string(context->error) + ")";
    }
    if (detail.empty())
        return;
    const std::string message = detail + "\n";
    debugf("Editor", "Content service: %s", detail.c_str());
    if (!aQuiet)
        appMsgf("%s", message.c_str());
}

void ConfigureContentServiceFromIni()
{
    // An editor made without configuration keeps the build's endpoint.
    if (GConfig == nullptr)
        return;
    UnRPC::FContentServiceSettings settings = GContentServiceProxy.GetSettings();
    FString host;
    if (GConfig->GetString(L"ContentService", L"Host", host, GEngineIni))
        settings.Host = appToUTF8(host);
    GConfig->GetInt(L"ContentService", L"Port", settings.Port, GEngineIni);
    GConfig->GetInt(L"ContentService", L"ConnectTimeoutSeconds", settings.ConnectTimeout, GEngineIni);
    GConfig->GetInt(L"ContentService", L"SendTimeoutSeconds", settings.SendTimeout, GEngineIni);
    GConfig->GetInt(L"ContentService", L"ReceiveTimeoutSeconds", settings.ReceiveTimeout, GEngineIni);
    std::string error;
    if (!GContentServiceProxy.Configure(settings, error))
        debugf("Editor", "[ContentService] refused (%s): the service stays at %s", error.c_str(),
               GContentServiceProxy.endpoint);
}
