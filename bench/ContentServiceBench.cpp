// The content-service client's decoding of the two load answers, 10,000 and
// 100,000 spawn points (SpawnPointGetResponse) and point-set points
// (PointSetGet2Response, ten points a set), against gSOAP's DOM parser
// reading the same documents. Counters: the heap the decoded answer holds
// (heap_decoded) and what is left after the feature frees it (heap_left,
// which should be nothing); glibc's operator new, so that mallinfo2 sees the
// binding's objects as well as the runtime's blocks.
#include "BenchSummary.h"
#include "UnRPCBinding.h"
#include "envH.h"

#include <malloc.h>

#include <sstream>
#include <string>

using namespace UnRPC;

namespace
{
    constexpr int PointsPerSet = 10;

    std::string Envelope(const std::string& aBody)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "xmlns:unrpc=\"http://localhost/UnRPC.wsdl\"><SOAP-ENV:Body>" +
               aBody + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    }

    std::string SpawnPoints(int aCount)
    {
        std::string body = "<unrpc:SpawnPointGetResponse><spawnPoints>";
        for (int i = 0; i < aCount; ++i)
            body += "<spawnPoint id=\"" + std::to_string(1000 + i) +
                    "\" spawnSetName=\"Meadow_Wolves\" spawnTableName=\"Wolf_Pack\" x=\"12.5\" y=\"0\" z=\"" +
                    std::to_string(i % 100) + "\" orientation=\"1.57079637\" checkedOut=\"true\"/>";
        return Envelope(body + "</spawnPoints></unrpc:SpawnPointGetResponse>");
    }

    std::string PointSets(int aPoints)
    {
        std::string body = "<unrpc:PointSetGet2Response><pointSets>";
        for (int set = 0; set < aPoints / PointsPerSet; ++set)
        {
            body += "<pointSet2 id=\"" + std::to_string(100000 + set) +
                    "\" name=\"Brookside_Patrol\" type=\"WayPoint\" shape=\"Points\" worldName=\"ChunkedSample\" "
                    "readOnly=\"false\" radius=\"2\">";
            for (int point = 0; point < PointsPerSet; ++point)
                body += "<point><id>" + std::to_string(set * PointsPerSet + point) +
                        "</id><systemid>0</systemid><location x=\"40\" y=\"0\" z=\"60\"/>"
                        "<orientation x=\"0\" y=\"0\" z=\"1.5\"/><annotation>Ford</annotation></point>";
            body += "</pointSet2>";
        }
        return Envelope(body + "</pointSets></unrpc:PointSetGet2Response>");
    }

    std::size_t HeapInUse()
    {
        return mallinfo2().uordblks;
    }

    struct FContext
    {
        FContext() : Soap(soap_new2(SOAP_XML_TREE, 0)) { soap_set_namespaces(Soap, UnRPC_namespaces); }
        ~FContext() { soap_free(Soap); }
        struct soap* Soap;
    };

    template <class Read>
    void Decode(benchmark::State& aState, const std::string& aDocument, Read aRead)
    {
        FContext context;
        std::size_t decoded = 0;
        std::size_t left = 0;
        for (auto _ : aState)
        {
            std::istringstream in(aDocument);
            context.Soap->is = &in;
            const std::size_t before = HeapInUse();
            if (!aRead(context.Soap))
            {
                aState.SkipWithError("the document did not read");
                break;
            }
            decoded = HeapInUse() - before;
            soap_destroy(context.Soap);
            soap_end(context.Soap);
            left = HeapInUse() - before;
        }
        aState.counters["heap_decoded"] = static_cast<double>(decoded);
        aState.counters["heap_left"] = static_cast<double>(left);
        aState.SetItemsProcessed(aState.iterations() * aState.range(0));
        aState.SetBytesProcessed(aState.iterations() * static_cast<std::int64_t>(aDocument.size()));
    }

    template <class Response, class Get>
    bool ReadAnswer(struct soap* aSoap, Get aGet, const char* aTag)
    {
        Response response;
        return soap_begin_recv(aSoap) == SOAP_OK && soap_envelope_begin_in(aSoap) == SOAP_OK &&
               soap_recv_header(aSoap) == SOAP_OK && soap_body_begin_in(aSoap) == SOAP_OK &&
               aGet(aSoap, &response, aTag, nullptr) != nullptr && soap_end_recv(aSoap) == SOAP_OK;
    }

    bool ReadDom(struct soap* aSoap)
    {
        soap_dom_element root(aSoap);
        return soap_begin_recv(aSoap) == SOAP_OK && soap_in_xsd__anyType(aSoap, nullptr, &root, nullptr) != nullptr &&
               soap_end_recv(aSoap) == SOAP_OK;
    }

    void SpawnPoints_Binding(benchmark::State& aState)
    {
        Decode(aState, SpawnPoints(static_cast<int>(aState.range(0))), [](struct soap* aSoap) {
            return ReadAnswer<unrpc__SpawnPointGetResponse>(aSoap, soap_get_unrpc__SpawnPointGetResponse,
                                                            "unrpc:SpawnPointGetResponse");
        });
    }

    void SpawnPoints_Dom(benchmark::State& aState)
    {
        Decode(aState, SpawnPoints(static_cast<int>(aState.range(0))), ReadDom);
    }

    void PointSets_Binding(benchmark::State& aState)
    {
        Decode(aState, PointSets(static_cast<int>(aState.range(0))), [](struct soap* aSoap) {
            return ReadAnswer<unrpc__PointSetGet2Response>(aSoap, soap_get_unrpc__PointSetGet2Response,
                                                           "unrpc:PointSetGet2Response");
        });
    }

    void PointSets_Dom(benchmark::State& aState)
    {
        Decode(aState, PointSets(static_cast<int>(aState.range(0))), ReadDom);
    }
}

BENCHMARK(SpawnPoints_Binding)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(SpawnPoints_Dom)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(PointSets_Binding)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(PointSets_Dom)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        for (const char* count : {"10000", "100000"})
        {
            aReport.compare(std::string("spawn points, ") + count + ": binding / DOM",
                            std::string("SpawnPoints_Binding/") + count, std::string("SpawnPoints_Dom/") + count, "binding",
                            "DOM");
            aReport.compare(std::string("point-set points, ") + count + ": binding / DOM",
                            std::string("PointSets_Binding/") + count, std::string("PointSets_Dom/") + count, "binding",
                            "DOM");
        }
    });
}
