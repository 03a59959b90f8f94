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
#include <utility>

using namespace UnRPC;

namespace
{
    // The point counts passed to PointSets should be multiples of this, since the division there
    // drops a remainder: 10,000 points make 1,000 sets, and 10,005 would make 1,000 as well.
    constexpr int PointsPerSet = 10;

    // Declares the prefixes SOAP-ENV and unrpc once, at the root, so a body passed in may use
    // unrpc without declaring it.
    std::string Envelope(const std::string& aBody)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "xmlns:unrpc=\"http://localhost/UnRPC.wsdl\"><SOAP-ENV:Body>" +
               aBody + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    }

    // Ids count up from 1000 and z repeats after 100 points, so point 250 has id 1250 and z 50.
    // All the data of a point is in attributes, unlike the nested elements of PointSets.
    std::string SpawnPoints(int aCount)
    {
        std::string body = "<unrpc:SpawnPointGetResponse><spawnPoints>";
        for (int i = 0; i < aCount; ++i)
            body += "<spawnPoint id=\"" + std::to_string(1000 + i) +
                    "\" spawnSetName=\"Meadow_Wolves\" spawnTableName=\"Wolf_Pack\" x=\"12.5\" y=\"0\" z=\"" +
                    std::to_string(i % 100) + "\" orientation=\"1.57079637\" checkedOut=\"true\"/>";
        return Envelope(body + "</spawnPoints></unrpc:SpawnPointGetResponse>");
    }

    // Point ids run on across the sets: point 4 of set 3 gets 3 * 10 + 4 = 34, inside the set with
    // id 100003.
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

    // Bytes in allocated blocks for the whole process, so only the difference between two readings
    // tells something about a decode.
    std::size_t HeapInUse()
    {
        return mallinfo2().uordblks;
    }

    // Owns one gSOAP context for a whole benchmark, so creating it is not part of the timed
    // decodes. SOAP_XML_TREE reads the input as a plain tree, without resolving id and href
    // references. The namespace table lets the parser match the prefixes of a document to those of
    // the binding.
    struct FContext
    {
        FContext() : Soap(soap_new2(SOAP_XML_TREE, 0)) { soap_set_namespaces(Soap, UnRPC_namespaces); }
        ~FContext() { soap_free(Soap); }
        struct soap* Soap;
    };

    // One decode of aDocument and its free; aHeld, when given, learns the
    // heap the decoded answer held and what stayed after the free.
    template <class Read>
    bool DecodeOnce(FContext& aContext, const std::string& aDocument, const Read& aRead,
                    std::pair<std::size_t, std::size_t>* aHeld = nullptr)
    {
        // The stream is local, so the context's pointer to it is good only during this call and is
        // set anew for each decode. Copying the document into the stream is timed, equally for
        // binding and DOM.
        std::istringstream in(aDocument);
        aContext.Soap->is = &in;
        // Read after the stream is made, so its copy of the document is in both readings and
        // cancels out. The timed decodes pass no aHeld and skip the measurement.
        const std::size_t before = aHeld != nullptr ? HeapInUse() : 0;
        if (!aRead(aContext.Soap))
            return false;
        // The reader has returned, so its local root object is already gone; what is counted is
        // the memory still held for the context. It has to be read before the two calls below
        // release that memory.
        if (aHeld != nullptr)
            aHeld->first = HeapInUse() - before;
        // The order matters: soap_destroy runs the destructors of the C++ objects the context
        // manages, and soap_end then frees its remaining temporary data, which those objects may
        // still point to.
        soap_destroy(aContext.Soap);
        soap_end(aContext.Soap);
        if (aHeld != nullptr)
            aHeld->second = HeapInUse() - before;
        return true;
    }

    // The heap is measured by one more decode after the timed ones: mallinfo2
    // walks every free block, and after a DOM is freed that walk costs nearly
    // as much as the decode itself.
    template <class Read>
    void Decode(benchmark::State& aState, const std::string& aDocument, Read aRead)
    {
        FContext context;
        for (auto _ : aState)
            if (!DecodeOnce(context, aDocument, aRead))
            {
                aState.SkipWithError("the document did not read");
                return;
            }
        std::pair<std::size_t, std::size_t> held;
        if (!DecodeOnce(context, aDocument, aRead, &held))
        {
            aState.SkipWithError("the document did not read");
            return;
        }
        aState.counters["heap_decoded"] = static_cast<double>(held.first);
        aState.counters["heap_left"] = static_cast<double>(held.second);
        // An item is one point, also for point sets, because range(0) is the number of points and
        // not of sets.
        aState.SetItemsProcessed(aState.iterations() * aState.range(0));
        aState.SetBytesProcessed(aState.iterations() * static_cast<std::int64_t>(aDocument.size()));
    }

    // Follows the nesting of a SOAP message: envelope, optional header, body, then the answer
    // element. Each step needs the one before it, and the && chain stops at the first failure.
    // Response, aGet and aTag must belong to the same message type.
    template <class Response, class Get>
    bool ReadAnswer(struct soap* aSoap, Get aGet, const char* aTag)
    {
        Response response;
        return soap_begin_recv(aSoap) == SOAP_OK && soap_envelope_begin_in(aSoap) == SOAP_OK &&
               soap_recv_header(aSoap) == SOAP_OK && soap_body_begin_in(aSoap) == SOAP_OK &&
               aGet(aSoap, &response, aTag, nullptr) != nullptr && soap_end_recv(aSoap) == SOAP_OK;
    }

    // Reads the whole document, envelope included, into generic nodes under root, so it needs no
    // message type and serves both kinds of document.
    bool ReadDom(struct soap* aSoap)
    {
        soap_dom_element root(aSoap);
        return soap_begin_recv(aSoap) == SOAP_OK && soap_in_xsd__anyType(aSoap, nullptr, &root, nullptr) != nullptr &&
               soap_end_recv(aSoap) == SOAP_OK;
    }

    void SpawnPoints_Binding(benchmark::State& aState)
    {
        // The document is built as an argument, before Decode starts timing. The DOM benchmark
        // calls the same generator with the same count, so both parse identical bytes.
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

// Each Arg becomes a suffix of the benchmark's name, as in SpawnPoints_Binding/10000. The
// comparisons in main look the results up by these names, so a changed count must be changed there
// too.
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
