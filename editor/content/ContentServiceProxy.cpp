/*
 * Makes SOAP calls to the content service over HTTP on loopback, bounds and checks what comes
 * back, and words failures for the user. The methods of UnRPC hand a generated stub to invoke,
 * which clears the per-call state, runs the stub on the proxy's context and turns the outcome into
 * a status, a reach and an answer problem. While the stub reads, hooks set by MakeContext find the
 * proxy through the context's user pointer and leave their findings in its fields. The failure
 * texts are built afterwards from the context's error and that answer problem, so they must be
 * read before the next call. Messages go to a box or to the innermost FContentServiceReports.
 */
#include "editor/content/ContentServiceProxy.h"

#include "platform/engine/Core.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMsgBox.h"

#include <arpa/inet.h>

#include <algorithm>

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
    // A message box shows a few screens of text at most; a longer detail is cut.
    constexpr std::size_t MaxShownDetail = 4096;

    // Codes of the connection rather than of an answer. ContentServiceFailureText says "did not
    // answer" for these even when the runtime has no reason to give.
    bool IsTransportError(int aError)
    {
        return aError == SOAP_EOF || aError == SOAP_TCP_ERROR || aError == SOAP_UDP_ERROR || aError == SOAP_SSL_ERROR ||
               aError == SOAP_ZLIB_ERROR;
    }

    // What a runtime code says about an answer the service did send; null
    // for codes that are no answer at all.
    const char* AnswerProblemOf(int aError)
    {
        switch (aError)
        {
        case SOAP_TYPE: return "a value is not of its type (a bad number, flag or id)";
        case SOAP_OCCURS: return "it holds more records than the editor reads";
        // The figure is written out here and must follow MaxAnswerBytes if that changes.
        case SOAP_EOM: return "it is larger than the 64 MiB the editor reads";
        case SOAP_LEVEL: return "its elements nest deeper than the editor reads";
        case SOAP_SYNTAX_ERROR: return "it is not well-formed XML";
        case SOAP_UTF_ERROR: return "its text is not valid UTF-8";
        case SOAP_LENGTH: return "a value is longer or shorter than its type allows";
        case SOAP_TAG_MISMATCH:
        case SOAP_NO_TAG: return "it is not the answer to the request";
        case SOAP_NAMESPACE:
        case SOAP_VERSIONMISMATCH: return "it speaks another namespace or SOAP version";
        case SOAP_IOB:
        case SOAP_NULL:
        case SOAP_DUPLICATE_ID:
        case SOAP_MISSING_ID:
        case SOAP_HREF:
        case SOAP_PROHIBITED: return "its records are malformed";
        case SOAP_HTTP_ERROR: return "its HTTP is malformed";
        default: return nullptr;
        }
    }

    // The runtime calls this for an element the decoder does not know. SOAP_OK lets it skip the
    // element and read on; another value would fail the whole answer. The counts go to the proxy,
    // and invoke logs them once per call instead of once per element.
    int CountIgnored(struct soap* aSoap, const char* aTag)
    {
        if (auto* proxy = static_cast<UnRPC::UnRPC*>(aSoap->user))
        {
            // A tag the service made up may be long: the log names its start.
            if (proxy->IgnoredElements++ == 0 && aTag != nullptr)
                proxy->FirstIgnored = std::string(aTag).substr(0, 64);
        }
        return SOAP_OK;
    }

    // aText cut to aMax bytes, not inside a UTF-8 sequence.
    std::string Cut(std::string aText, std::size_t aMax)
    {
        if (aText.size() <= aMax)
            return aText;
        std::size_t end = aMax;
        // aText[end] is the first byte to be dropped. While it is a continuation byte (10xxxxxx)
        // the cut lies inside a sequence, so it moves back to the lead byte, which is dropped too.
        // With aMax 4096 and a three-byte character at 4095 to 4097, the text keeps 4095 bytes.
        while (end > 0 && (static_cast<unsigned char>(aText[end]) & 0xC0) == 0x80)
            --end;
        aText.resize(end);
        // The mark comes on top of the bound: a cut text may be up to six bytes longer than aMax.
        return aText + " [...]";
    }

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
        // Only an IPv6 address holds a colon here. In a URL it needs brackets, or its colons could
        // not be told from the one before the port.
        const bool v6 = aSettings.Host.find(':') != std::string::npos;
        const std::string host = v6 ? "[" + aSettings.Host + "]" : aSettings.Host;
        return "http://" + host + ":" + std::to_string(aSettings.Port) + "/soap/Placebench/UnRPC.asmx";
    }

    // The runtime's own header parser, saved by MakeContext before it puts ParseBoundedHeader in
    // its place. All contexts share the pointer, which works because soap_init gives each the same
    // default.
    int (*GParseHeader)(struct soap*, const char*, const char*) = nullptr;

    // The runtime reads an answer that is not 200 OK whole into one block of
    // its announced length: a length past the bound is refused unread. The
    // length is checked as the runtime itself read it, since its header names
    // match loosely ("Content=Length" passes) and its number reader is its own.
    int ParseBoundedHeader(struct soap* aSoap, const char* aKey, const char* aValue)
    {
        // The runtime's parser goes first, since it is what sets the length tested next. An
        // announced length of exactly 64 MiB still passes.
        const int status = GParseHeader(aSoap, aKey, aValue);
        if (status == SOAP_OK && aSoap->length > MaxAnswerBytes)
        {
            // The error code set below may be replaced by a later one as the runtime reads on;
            // this flag lasts until invoke looks at it.
            if (auto* proxy = static_cast<UnRPC::UnRPC*>(aSoap->user))
                proxy->bAnswerTooLarge = true;
            // The runtime goes on after a refused header: the length goes too.
            aSoap->length = 0;
            return aSoap->error = SOAP_EOM;
        }
        return status;
    }

    // What stands for a byte that is no UTF-8: a control character, which
    // XML text may not hold and no name from the service is taken with.
    constexpr char NotUtf8 = 0x1A;

    // Replaces each byte of aBytes that is no UTF-8; the length of an
    // unfinished sequence at the end (unless aAtEnd, when it is replaced too).
    std::size_t CheckUtf8(char* aBytes, std::size_t aLength, bool aAtEnd, std::size_t& aInvalid)
    {
        // Works in place and byte for byte, so the length of the text stays the same and offsets
        // into the buffer stay good.
        std::size_t i = 0;
        while (i < aLength)
        {
            const auto lead = static_cast<unsigned char>(aBytes[i]);
            // Zero marks a byte that cannot start a sequence: a stray continuation byte, 0xC0 and
            // 0xC1 (which could only begin overlong forms), and 0xF5 upwards.
            std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                                 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
            // The second byte's range also refuses overlong forms, surrogates and code points past U+10FFFF.
            const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
            // For example, ED A0 would begin the surrogate U+D800 and F4 90 would begin U+110000;
            // both fail on their second byte.
            const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
            for (std::size_t k = 1; length > 1 && k < length; ++k)
            {
                // The bytes that did arrive have passed the range check by now, so the tail may
                // still become valid. It is at most three bytes, a four-byte sequence short of its
                // last one, which is what the proxy's Held array has room for.
                if (i + k >= aLength)
                {
                    if (!aAtEnd)
                        return aLength - i;
                    length = 0;
                    break;
                }
                const auto next = static_cast<unsigned char>(aBytes[i + k]);
                if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                {
                    length = 0;
                    break;
                }
            }
            if (length == 0)
            {
                // Only the lead byte is replaced and the scan goes on with the very next one, so
                // valid text after a broken lead is kept: E2 28 A1 becomes 1A 28 1A and counts two
                // invalid bytes.
                aBytes[i] = NotUtf8;
                ++aInvalid;
                length = 1;
            }
            i += length;
        }
        return 0;
    }

    // The runtime's own receive function, saved by MakeContext in the same way as GParseHeader.
    std::size_t (*GReceive)(struct soap*, char*, std::size_t) = nullptr;

    // Stands in for the runtime's receive function, so that the XML parser sees only whole, valid
    // sequences. Bytes held back from the previous read go to the front of the buffer, new ones
    // follow, and an unfinished tail is held again. If "ab" and E2 arrive, two bytes are returned
    // and E2 opens the next read.
    std::size_t ReceiveUtf8(struct soap* aSoap, char* aBuffer, std::size_t aLength)
    {
        auto* proxy = static_cast<UnRPC::UnRPC*>(aSoap->user);
        if (proxy == nullptr)
            return GReceive(aSoap, aBuffer, aLength);
        std::size_t total = std::min(proxy->HeldLength, aLength);
        std::copy(proxy->Held, proxy->Held + total, aBuffer);
        std::size_t open = 0;
        std::size_t got = 0;
        // Bytes already checked stay valid: a second look counts nothing twice.
        do
        {
            got = total < aLength ? GReceive(aSoap, aBuffer + total, aLength - total) : 0;
            total += got;
            // A receive of nothing means that no more bytes will come, so a sequence still open is
            // replaced instead of held.
            open = CheckUtf8(aBuffer, total, got == 0, proxy->InvalidBytes);
        } while (open == total && got > 0);
        // An unfinished sequence at the end waits for the rest of it.
        const std::size_t kept = got > 0 ? open : 0;
        std::copy(aBuffer + total - kept, aBuffer + total, proxy->Held);
        proxy->HeldLength = kept;
        return total - kept;
    }

    // Makes and sets up a context on the heap, or returns null when memory runs out. The caller
    // owns it, must set its user pointer before the first call, and releases it as the destructor
    // of UnRPC does.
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
        // Each hook is saved before it is replaced. The other way round, ParseBoundedHeader and
        // ReceiveUtf8 would call themselves without end.
        GParseHeader = context->fparsehdr;
        context->fparsehdr = ParseBoundedHeader;
        context->fignore = CountIgnored;
        GReceive = context->frecv;
        context->frecv = ReceiveUtf8;
        soap_set_namespaces(context, UnRPC_namespaces);
        return context;
    }

    // Positive values are seconds to the runtime. The first three each bound one wait, the
    // transfer time-out bounds a whole message.
    void ApplyTimeouts(struct soap& aSoap, const UnRPC::FContentServiceSettings& aSettings)
    {
        aSoap.connect_timeout = aSettings.ConnectTimeout;
        aSoap.send_timeout = aSettings.SendTimeout;
        aSoap.recv_timeout = aSettings.ReceiveTimeout;
        aSoap.transfer_timeout = aSettings.TransferTimeout;
    }
}

namespace UnRPC
{
    // Starts on the build's port with the default host and time-outs, so that calls work even if
    // Configure is not called or refuses its settings.
    UnRPC::UnRPC() : soap(MakeContext())
    {
        mSettings.Port = ARV_CONTENT_SERVICE_PORT;
        mEndpoint = EndpointOf(mSettings);
        // endpoint points into mEndpoint, so it must be set again each time that string is
        // assigned.
        endpoint = mEndpoint.c_str();
        if (soap != nullptr)
        {
            // The hooks reach the proxy through this pointer; without it they count nothing and
            // ReceiveUtf8 passes bytes on unchecked.
            soap->user = this;
            ApplyTimeouts(*soap, mSettings);
        }
    }

    // Leaves soap null but fills in settings and endpoint, so Configure and GetSettings work while
    // each call returns NoContextStatus.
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
        // The order matters: C++ objects are destroyed first, then the memory the context manages
        // is released, then the context itself is closed. The last step is free, to match the
        // malloc in MakeContext.
        soap_destroy(soap);
        soap_end(soap);
        soap_done(soap);
        std::free(soap);
        soap = nullptr;
    }

    // Checks all the settings before it writes any, so a refused set leaves the old one whole. New
    // values hold from the next call.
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
        for (const int timeout : {aSettings.ConnectTimeout, aSettings.SendTimeout, aSettings.ReceiveTimeout, aSettings.TransferTimeout})
        {
            // Zero must be kept out: to the runtime it means no time-out at all, and a negative
            // value counts microseconds. The bounds are written out in the message below and must
            // follow MaxTimeoutSeconds.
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

    // Pointers inside response structures filled by earlier calls dangle after this, so callers
    // must copy what they keep. The context itself stays usable for the next call.
    void UnRPC::FreeDecoded()
    {
        if (soap == nullptr)
            return;
        soap_destroy(soap);
        soap_end(soap);
    }

    // The one path through which the calls below go. It returns 0 or an error code, and where it
    // changes the stub's result it writes the new code to soap->error as well, because the failure
    // texts read that and not the returned value.
    template <class Call, class... Args>
    int UnRPC::invoke(Call aCall, Args&&... aArgs)
    {
        mAnswerProblem.clear();
        IgnoredElements = 0;
        FirstIgnored.clear();
        bAnswerTooLarge = false;
        InvalidBytes = 0;
        // A call that broke off inside a sequence may have left bytes in Held; they must not open
        // the next answer.
        HeldLength = 0;
        if (soap == nullptr)
        {
            mReach = EReach::Unreachable;
            return NoContextStatus;
        }
        // The null argument leaves the SOAP action to the generated stub.
        int status = aCall(soap, endpoint, nullptr, std::forward<Args>(aArgs)...);
        // No connection, or one closed before any answer: the service is not there.
        mReach = status == SOAP_TCP_ERROR || (status == SOAP_EOF && soap->status == 0) ? EReach::Unreachable
                                                                                     : EReach::Reached;
        if (IgnoredElements > 0)
            debugf("Editor", "Content service: %zu unknown element(s) of its answer were dropped, the first <%s>",
                   IgnoredElements, FirstIgnored.c_str());
        if (InvalidBytes > 0)
            debugf("Editor", "Content service: %zu byte(s) of its answer were no UTF-8 and were dropped", InvalidBytes);
        // Comes before the other checks because the runtime, having gone on with a length of zero,
        // may end with an unrelated code. The text names the size whatever that code is.
        if (bAnswerTooLarge && status != SOAP_OK)
        {
            mAnswerProblem = AnswerProblemOf(SOAP_EOM);
            return status;
        }
        // The runtime reports an answer that ends inside its body as an end
        // of file; for the callers that is a document not well formed.
        if (status == SOAP_EOF && soap->status == 200)
            status = soap->error = CutOffStatus;
        // An answer that decodes but comes with a failure status is not taken.
        if (status == SOAP_OK && (soap->status < 200 || soap->status > 299))
        {
            mAnswerProblem = "it came with HTTP status " + std::to_string(soap->status);
            return soap->error = SOAP_HTTP_ERROR;
        }
        if (const char* problem = AnswerProblemOf(status))
            mAnswerProblem = problem;
        else if (status >= 100 && status < 600)
            mAnswerProblem = "it came with HTTP status " + std::to_string(status);
        return status;
    }

    // Turns an answer that decoded into a failure with its own text. It needs a context: both
    // callers get here only after a status that invoke cannot return without one. What was decoded
    // stays until FreeDecoded.
    int UnRPC::refuse(std::string aProblem)
    {
        mAnswerProblem = std::move(aProblem);
        return soap->error = SOAP_OCCURS;
    }

    // This and the methods below pair a stub with its arguments and leave the rest to invoke. What
    // a response points to belongs to the context.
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
        const int status = invoke(soap_call_unrpc__SpawnPointGet, aWorldName, aMins, aMaxs, aResponse);
        // Counted after decoding, so aResponse is filled even when the answer is refused. 100000
        // spawn points pass, 100001 do not.
        if (status == SOAP_OK && aResponse.spawnPoints != nullptr && aResponse.spawnPoints->spawnPoint.size() > MaxAnswerRecords)
            return refuse("it holds " + std::to_string(aResponse.spawnPoints->spawnPoint.size()) + " spawn points, more than the " +
                          std::to_string(MaxAnswerRecords) + " the editor reads");
        return status;
    }
    int UnRPC::PointSetGet(wchar_t* aWorldName, unrpc__Point3D* aMins, unrpc__Point3D* aMaxs,
                           unrpc__PointSetGetResponse& aResponse)
    {
        return invoke(soap_call_unrpc__PointSetGet, aWorldName, aMins, aMaxs, aResponse);
    }
    int UnRPC::PointSetGet2(wchar_t* aWorldName, unrpc__Point3D* aMins, unrpc__Point3D* aMaxs,
                            unrpc__PointSetGet2Response& aResponse)
    {
        const int status = invoke(soap_call_unrpc__PointSetGet2, aWorldName, aMins, aMaxs, aResponse);
        // A cut-off answer is counted too, since callers may use the part that was decoded.
        if ((status != SOAP_OK && status != CutOffStatus) || aResponse.pointSets == nullptr)
            return status;
        // Sets and points share one limit: two sets with three and four points make nine records.
        // A null entry counts as one record without points.
        std::size_t records = aResponse.pointSets->pointSet2.size();
        for (const unrpc__PointSet2* set : aResponse.pointSets->pointSet2)
            records += set != nullptr ? set->point.size() : 0;
        if (records > MaxAnswerRecords)
            return refuse("it holds " + std::to_string(records) + " point sets and points, more than the " +
                          std::to_string(MaxAnswerRecords) + " the editor reads");
        return status;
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

// Constructed during static initialisation, before any configuration exists; it uses the build's
// endpoint until ConfigureContentServiceFromIni changes it.
UnRPC::UnRPC GContentServiceProxy;

// Returns a copy, which stays good after FreeDecoded or the next call.
std::string ContentServiceFaultDetail(const UnRPC::UnRPC& aProxy)
{
    if (aProxy.soap == nullptr)
        return {};
    const char* detail = soap_fault_detail(aProxy.soap);
    return detail != nullptr ? Cut(detail, MaxShownDetail) : std::string();
}

std::string ContentServiceFailureText(const UnRPC::UnRPC& aProxy)
{
    const soap* context = aProxy.soap;
    if (context == nullptr || context->error == SOAP_OK)
        return {};
    const std::string detail = ContentServiceFaultDetail(aProxy);
    // A fault the service sent speaks for itself, or says nothing.
    if (context->error == SOAP_FAULT || context->error == SOAP_CLI_FAULT || context->error == SOAP_SVR_FAULT)
        return detail;
    // Must come before the wording for a silent service, or a refused answer would be reported as
    // no answer.
    if (!aProxy.GetAnswerProblem().empty())
        return "The content service's answer was refused: " + aProxy.GetAnswerProblem() + " (error " +
               std::to_string(context->error) + ")";
    std::string reason = detail;
    // Without a detail, the runtime's own description of the error serves as the reason.
    if (reason.empty())
    {
        const char* text = soap_fault_string(aProxy.soap);
        reason = text != nullptr ? Cut(text, MaxShownDetail) : std::string();
    }
    if (IsTransportError(context->error) || !reason.empty())
        return reason.empty() ? "The content service did not answer (error " + std::to_string(context->error) + ")"
                              : "The content service did not answer: " + reason;
    // Left for codes that are not of the connection and for which the runtime has no text.
    return "The content service failed (error " + std::to_string(context->error) + ")";
}

// Meant to be called right after a failed call: it reads the context's current error, and after a
// success it would log a fault with error 0.
void ReportContentServiceFault(bool aQuiet)
{
    if (GContentServiceProxy.soap == nullptr)
        return;
    const std::string text = ContentServiceFailureText(GContentServiceProxy);
    if (text.empty())
    {
        debugf("Editor", "Content service: a fault without detail (error %d)", GContentServiceProxy.soap->error);
        return;
    }
    debugf("Editor", "Content service: %s", text.c_str());
    if (!aQuiet)
        ShowContentServiceMessage(text + "\n");
}

namespace
{
    // The innermost live collector, or null. The collectors form a stack linked through mOuter,
    // and none of them is owned here.
    FContentServiceReports* GReports = nullptr;
}

FContentServiceReports::FContentServiceReports() : mOuter(GReports)
{
    GReports = this;
}

FContentServiceReports::~FContentServiceReports()
{
    // Restores the outer collector without a check, so collectors must end in the reverse order of
    // their making, as local variables do. The inner one's Texts are not passed on to the outer
    // one.
    GReports = mOuter;
}

void ShowContentServiceMessage(const std::string& aText)
{
    // Collected texts are kept as they are, including the line feed a report ends with; showing
    // them is left to the collector's owner.
    if (GReports != nullptr)
        GReports->Texts.push_back(aText);
    else
        appMsgf("%s", aText.c_str());
}

void ConfigureContentServiceFromIni()
{
    // An editor made without configuration keeps the build's endpoint.
    if (GConfig == nullptr)
        return;
    // Starts from the settings in force, which serve as the fallback for keys the ini does not
    // give.
    UnRPC::FContentServiceSettings settings = GContentServiceProxy.GetSettings();
    FString host;
    if (GConfig->GetString(L"ContentService", L"Host", host, GEngineIni))
        settings.Host = appToUTF8(host);
    GConfig->GetInt(L"ContentService", L"Port", settings.Port, GEngineIni);
    GConfig->GetInt(L"ContentService", L"ConnectTimeoutSeconds", settings.ConnectTimeout, GEngineIni);
    GConfig->GetInt(L"ContentService", L"SendTimeoutSeconds", settings.SendTimeout, GEngineIni);
    GConfig->GetInt(L"ContentService", L"ReceiveTimeoutSeconds", settings.ReceiveTimeout, GEngineIni);
    GConfig->GetInt(L"ContentService", L"TransferTimeoutSeconds", settings.TransferTimeout, GEngineIni);
    std::string error;
    // The section is taken or refused as a whole: with Port=80, a valid Host and valid time-outs
    // beside it are dropped too.
    if (!GContentServiceProxy.Configure(settings, error))
        debugf("Editor", "[ContentService] refused (%s): the service stays at %s", error.c_str(),
               GContentServiceProxy.endpoint);
}
