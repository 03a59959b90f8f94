// The content-service client reading arbitrary bytes as an operation's HTTP
// answer: the first byte chooses one of the 21 operations, the rest is what
// the service sent. No socket is opened. Nothing may crash or leak; the
// status is 0 or an error code, and decoded data is freed after each call.
#include "editor/content/ContentServiceProxy.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace UnRPC;

namespace
{
    // The answer being served: a view into the fuzzer's own input, not owned and valid for one
    // run. GAnswerAt never passes GAnswerSize, so the subtraction in Receive cannot wrap.
    const std::uint8_t* GAnswer = nullptr;
    std::size_t GAnswerSize = 0;
    std::size_t GAnswerAt = 0;

    SOAP_SOCKET Open(struct soap*, const char*, const char*, int)
    {
        // Any valid socket number: the hooks below never touch it.
        return 1;
    }
    // Descriptor 1 is standard output on POSIX systems, so a hook that really closed its socket
    // would close that.
    int Close(struct soap*) { return SOAP_OK; }
    // Drops the request but reports success, so that the call goes on to read the answer.
    int Send(struct soap*, const char*, size_t) { return SOAP_OK; }
    size_t Receive(struct soap*, char* aBuffer, size_t aLength)
    {
        // Hands out the answer in pieces of the caller's size, then 0, which gSOAP takes as the
        // end of the input. With 10 bytes left and a 4-byte buffer, successive calls return 4, 4,
        // 2 and 0.
        const std::size_t count = std::min(aLength, GAnswerSize - GAnswerAt);
        std::memcpy(aBuffer, GAnswer + GAnswerAt, count);
        GAnswerAt += count;
        return count;
    }

    ::UnRPC::UnRPC& Proxy()
    {
        // Built on the first call and kept for the whole process. The static pointer keeps it
        // reachable, so a leak checker does not count it.
        static ::UnRPC::UnRPC* proxy = [] {
            auto* made = new ::UnRPC::UnRPC;
            FContentServiceSettings settings;
            settings.Port = 20000;
            std::string error;
            made->Configure(settings, error);
            made->soap->connect_timeout = 0;
            made->soap->send_timeout = 0;
            made->soap->recv_timeout = 0;
            made->soap->fopen = Open;
            made->soap->fclose = Close;
            made->soap->fsend = Send;
            made->soap->frecv = Receive;
            return made;
        }();
        return *proxy;
    }

    // Each response is a local that is dropped on return, since only the decoding matters here.
    // What gSOAP allocated while decoding belongs to the proxy's context and outlives this
    // function until FreeDecoded.
    int Call(::UnRPC::UnRPC& aProxy, unsigned aOperation)
    {
        std::wstring text = L"ChunkedSample";
        unrpc__Point3D mins;
        unrpc__Point3D maxs;
        // Bytes wrap round: 0, 21 and 42 all choose case 0, 255 chooses case 3, and a remainder of
        // 20 falls to the default. A new operation needs a new modulus, which changes what
        // existing inputs select.
        switch (aOperation % 21)
        {
        case 0: { unrpc__GetCurrentlySelectedResponse r; return aProxy.GetCurrentlySelected(r); }
        case 1: { unrpc__SetCurrentlySelectedResponse r; return aProxy.SetCurrentlySelected(1, text.data(), text.data(), r); }
        case 2: { unrpc__SpawnPointNameIds ids; unrpc__SpawnPointCheckoutResponse r; return aProxy.SpawnPointCheckout(&ids, r); }
        case 3: { unrpc__SpawnPointIds ids; unrpc__SpawnPointDeleteResponse r; return aProxy.SpawnPointDelete(&ids, r); }
        case 4: { unrpc__SpawnPoints points; unrpc__SpawnPointSaveResponse r; return aProxy.SpawnPointSave(&points, r); }
        case 5: { unrpc__SpawnPointCreates creates; unrpc__SpawnPointCreateResponse r; return aProxy.SpawnPointCreate(&creates, r); }
        case 6: { unrpc__SpawnPointGetResponse r; return aProxy.SpawnPointGet(text.data(), &mins, &maxs, r); }
        case 7: { unrpc__PointSetGetResponse r; return aProxy.PointSetGet(text.data(), &mins, &maxs, r); }
        case 8: { unrpc__PointSetGet2Response r; return aProxy.PointSetGet2(text.data(), &mins, &maxs, r); }
        case 9: { unrpc__PointSetDeleteResponse r; return aProxy.PointSetDelete(1, r); }
        case 10: { unrpc__PointSetCreateResponse r; return aProxy.PointSetCreate(text.data(), text.data(), text.data(), r); }
        case 11: { unrpc__PointSetCreateData2 data; unrpc__PointSetCreate2Response r; return aProxy.PointSetCreate2(text.data(), text.data(), text.data(), &data, r); }
        case 12: { unrpc__PointSet set; unrpc__PointSetCommitResponse r; return aProxy.PointSetCommit(&set, r); }
        case 13: { unrpc__PointSet2 set; unrpc__PointSetCommit2Response r; return aProxy.PointSetCommit2(&set, r); }
        case 14: { unrpc__PointSetCheckoutResponse r; return aProxy.PointSetCheckout(1, r); }
        case 15: { unrpc__PointSetBrowseResponse r; return aProxy.PointSetBrowse(1, r); }
        case 16: { unrpc__PointSetBrowseToPointResponse r; return aProxy.PointSetBrowseToPoint(1, 2, r); }
        case 17: { unrpc__PointSetGetSelectionResponse r; return aProxy.PointSetGetSelection(r); }
        case 18: { unrpc__ArrayOfIntegers colors; unrpc__ArrayOfString parts; unrpc__AvatarSetCreateResponse r; return aProxy.AvatarSetCreate(text.data(), &colors, text.data(), &parts, r); }
        case 19: { unrpc__AvatarSetGetResponse r; return aProxy.AvatarSetGet(r); }
        default: { unrpc__AvatarSetGetDetailResponse r; return aProxy.AvatarSetGetDetail(text.data(), r); }
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    // Without a first byte there is no operation to choose, and aSize - 1 would wrap to a huge
    // size.
    if (aSize == 0)
        return 0;
    GAnswer = aData + 1;
    GAnswerSize = aSize - 1;
    // The position survives from the previous run, so it must go back to 0 before the call. Left
    // past the end of a shorter answer, it would make Receive compute a wrapped length.
    GAnswerAt = 0;
    ::UnRPC::UnRPC& proxy = Proxy();
    const int status = Call(proxy, aData[0]);
    if (status == NoContextStatus && proxy.soap == nullptr)
    {
        std::fprintf(stderr, "the proxy lost its context\n");
        std::abort();
    }
    // Asked for after successful calls too, and before the release below, because a gSOAP fault's
    // strings are themselves decoded data.
    static_cast<void>(ContentServiceFailureText(proxy));
    // The proxy is shared by all runs, so data not released here would pile up from one input to
    // the next.
    proxy.FreeDecoded();
    return 0;
}
