// The client's HTTP as a listener of our own sees it, and canned answers no
// content service would send.
#include "editor/content/ContentServiceProxy.h"
#include "platform/engine/UnMsgBox.h"
#include "tests/editor/content/OneShotListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
    using namespace ContentTest;

    void PointAt(UnRPC::UnRPC& aProxy, int aPort, int aTransferTimeout = 120)
    {
        UnRPC::FContentServiceSettings settings;
        settings.Port = aPort;
        settings.ReceiveTimeout = 1;
        settings.TransferTimeout = aTransferTimeout;
        std::string error;
        ASSERT_TRUE(aProxy.Configure(settings, error)) << error;
    }

    // The message boxes of the report of aCall, which must fail, through GContentServiceProxy.
    std::vector<std::string> Reported(const std::function<int()>& aCall)
    {
        static std::vector<std::string> shown;
        shown.clear();
        const FMessageBoxObserver before = GMessageBoxObserver;
        GMessageBoxObserver = [](const std::string& aText) { shown.push_back(aText); };
        EXPECT_NE(aCall(), 0);
        ReportContentServiceFault(false);
        GMessageBoxObserver = before;
        return shown;
    }
}

TEST(ContentServiceHttp, ARequestNamesItsOperationAndItsLengthAndHoldsOneElement)
{
    const std::string answer = "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
                               "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                               "xmlns:unrpc=\"http://localhost/UnRPC.wsdl\"><SOAP-ENV:Body>"
                               "<unrpc:SpawnPointGetResponse/></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    FOneShotListener listener("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                              std::to_string(answer.size()) + "\r\n\r\n" + answer);
    ASSERT_GT(listener.Port(), 0);
    UnRPC::UnRPC proxy;
    PointAt(proxy, listener.Port());
    std::wstring world = L"ChunkedSample";
    UnRPC::unrpc__SpawnPointGetResponse response;
    EXPECT_EQ(proxy.SpawnPointGet(world.data(), nullptr, nullptr, response), 0);
    const std::string& request = listener.Request();
    EXPECT_EQ(request.rfind("POST /soap/Placebench/UnRPC.asmx HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("SOAPAction: \"SpawnPointGet\"\r\n"), std::string::npos) << request;
    const std::size_t body = request.find("\r\n\r\n") + 4;
    EXPECT_NE(request.find("Content-Length: " + std::to_string(request.size() - body) + "\r\n"), std::string::npos) << request;
    EXPECT_EQ(request.find("chunked"), std::string::npos);
    EXPECT_NE(request.find("<unrpc:SpawnPointGet><worldName>ChunkedSample</worldName></unrpc:SpawnPointGet>"),
              std::string::npos)
        << request;
    EXPECT_EQ(request.find("xsi:type"), std::string::npos);
}

// An answer announcing more than the bound was once allocated whole and
// waited for (terabytes exhausted the memory); the runtime matches header
// names loosely, so the check must see the length as the runtime read it.
TEST(ContentServiceHttp, AnAnswerPastTheBoundIsRefusedUnread)
{
    for (const char* header : {"Content-Length: 1073741824", "content_length: 1073741824",
                               "Content=Length:5777777777777\xb7" "777"})
    {
        FOneShotListener listener(std::string("HTTP/1.1 300 Elsewhere\r\n") + header + "\r\n\r\n<");
        ASSERT_GT(listener.Port(), 0);
        UnRPC::UnRPC proxy;
        PointAt(proxy, listener.Port());
        UnRPC::unrpc__AvatarSetGetResponse response;
        EXPECT_EQ(proxy.AvatarSetGet(response), 300) << header;
        EXPECT_EQ(ContentServiceFaultDetail(proxy), "") << "the body was read: " << header;
    }
}

// A service that went in the middle of a save (the connection ends with no
// answer) left no fault detail, so the failed commit was told to nobody.
TEST(ContentServiceHttp, AServiceGoneWithoutAnAnswerIsToldToTheUser)
{
    FOneShotListener listener("");
    ASSERT_GT(listener.Port(), 0);
    PointAt(GContentServiceProxy, listener.Port());
    const std::vector<std::string> shown = Reported([] {
        UnRPC::unrpc__SpawnPointCreates creates;
        UnRPC::unrpc__SpawnPointCreateResponse response;
        return GContentServiceProxy.SpawnPointCreate(&creates, response);
    });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().rfind("The content service did not answer", 0), 0u) << shown.front();
}

// Only per-read time-outs were set: a service that sent a byte within each held the editor for hours.
TEST(ContentServiceHttp, AnAnswerDrippedSlowerThanTheTotalTimeOutIsCutOff)
{
    const std::string answer = Http("200 OK", Envelope("<unrpc:AvatarSetGetResponse/>"));
    FOneShotListener listener(answer, std::chrono::milliseconds(100));
    ASSERT_GT(listener.Port(), 0);
    UnRPC::UnRPC proxy;
    PointAt(proxy, listener.Port(), 1);
    UnRPC::unrpc__AvatarSetGetResponse response;
    EXPECT_NE(proxy.AvatarSetGet(response), 0);
    EXPECT_LT(listener.Sent(), answer.size()) << "the call waited for the whole answer";
}

// A fault the service sent without detail was shown as "did not answer"; answers refused for what they
// held were shown the same way; a megabyte of detail went into the box whole.
TEST(ContentServiceHttp, TheReportTellsAFaultARefusedAnswerAndNoAnswerApart)
{
    const struct
    {
        const char* Name;
        std::string Answer;
        std::string Shown; // the start of what is shown; empty: nothing
    } cases[] = {
        {"fault without detail", Http("500 Internal Server Error", Fault("")), ""},
        {"fault with detail", Http("500 Internal Server Error", Fault("Set %s is locked")), "Set %s is locked"},
        {"no answer", "", "The content service did not answer"},
        {"status 500 with a valid body", Http("500 Internal Server Error", Envelope("<unrpc:AvatarSetGetResponse/>")),
         "The content service's answer was refused: it came with HTTP status 500"},
        {"a bad number", Http("200 OK", Envelope("<unrpc:AvatarSetGetDetailResponse><setExists>maybe</setExists></unrpc:AvatarSetGetDetailResponse>")),
         "The content service's answer was refused: a value is not of its type"},
        {"a long detail", Http("500 Internal Server Error", Fault(std::string(1 << 20, 'x'))), std::string(64, 'x')},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.Name);
        FOneShotListener listener(entry.Answer);
        ASSERT_GT(listener.Port(), 0);
        PointAt(GContentServiceProxy, listener.Port());
        const std::vector<std::string> shown = Reported([] {
            std::wstring name = L"Marsh_Hunter";
            UnRPC::unrpc__AvatarSetGetDetailResponse response;
            return GContentServiceProxy.AvatarSetGetDetail(name.data(), response);
        });
        GContentServiceProxy.FreeDecoded();
        if (entry.Shown.empty())
        {
            EXPECT_TRUE(shown.empty()) << shown.front();
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.front().rfind(entry.Shown, 0), 0u) << shown.front().substr(0, 200);
        EXPECT_LE(shown.front().size(), 4200u);
    }
}

// Answers the service did send but that were refused for what they held were reported as "did not
// answer (error N)".
TEST(ContentServiceHttp, ARefusedAnswerSaysWhatWasWrongWithIt)
{
    const std::string record = "<spawnPoint id=\"5\" spawnSetName=\"Glade\" spawnTableName=\"Stag\" x=\"1\" y=\"0\" z=\"2\" "
                               "orientation=\"0\" checkedOut=\"true\"/>";
    std::string many;
    for (int i = 0; i <= 100000; ++i)
        many += record;
    std::string nested;
    for (int i = 0; i < 1000000; ++i)
        nested += "<n>";
    for (int i = 0; i < 1000000; ++i)
        nested += "</n>";
    const auto answer = [](const std::string& aInside) {
        return Http("200 OK", Envelope("<unrpc:SpawnPointGetResponse><spawnPoints>" + aInside + "</spawnPoints></unrpc:SpawnPointGetResponse>"));
    };
    const struct
    {
        const char* Name;
        std::string Answer;
        const char* Problem;
    } cases[] = {
        {"a bad number", answer("<spawnPoint id=\"5\" spawnSetName=\"G\" spawnTableName=\"S\" x=\"one\" y=\"0\" z=\"2\" "
                                "orientation=\"0\" checkedOut=\"true\"/>"),
         "a value is not of its type"},
        {"100,001 records", answer(many), "it holds 100001 spawn points, more than the 100000 the editor reads"},
        {"over 64 MiB", "HTTP/1.1 200 OK\r\nContent-Length: 70000000\r\n\r\n<", "it is larger than the 64 MiB the editor reads"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.Name);
        FOneShotListener listener(entry.Answer);
        ASSERT_GT(listener.Port(), 0);
        UnRPC::UnRPC proxy;
        PointAt(proxy, listener.Port());
        std::wstring world = L"ChunkedSample";
        UnRPC::unrpc__SpawnPointGetResponse response;
        EXPECT_NE(proxy.SpawnPointGet(world.data(), nullptr, nullptr, response), 0);
        const std::string text = ContentServiceFailureText(proxy);
        EXPECT_EQ(text.rfind(std::string("The content service's answer was refused: ") + entry.Problem, 0), 0u) << text;
    }

    // Unknown elements are skipped, and the log says so.
    FOneShotListener listener(answer(record + nested));
    UnRPC::UnRPC proxy;
    PointAt(proxy, listener.Port());
    std::wstring world = L"ChunkedSample";
    UnRPC::unrpc__SpawnPointGetResponse response;
    ASSERT_EQ(proxy.SpawnPointGet(world.data(), nullptr, nullptr, response), 0);
    ASSERT_NE(response.spawnPoints, nullptr);
    EXPECT_EQ(response.spawnPoints->spawnPoint.size(), 1u);
    EXPECT_EQ(proxy.IgnoredElements, 1u);
    EXPECT_EQ(proxy.FirstIgnored, "n");
}

// Bytes that are no UTF-8 are dropped, while a character split over two reads is kept whole.
TEST(ContentServiceHttp, TextSplitOverReadsKeepsItsCharactersAndBadBytesAreDropped)
{
    for (const bool drip : {false, true})
    {
        SCOPED_TRACE(drip ? "one byte a read" : "one read");
        FOneShotListener listener(Http("200 OK", Envelope("<unrpc:AvatarSetGetResponse><avatarSetNames><stringSet>Fjell_\xc3\x84\xe2\x82\xac\xf0\x9f\x90\xba"
                                                          "</stringSet><stringSet>Bad\xc3\x28\xed\xa0\x80</stringSet></avatarSetNames>"
                                                          "</unrpc:AvatarSetGetResponse>")),
                                  std::chrono::milliseconds(drip ? 1 : 0));
        UnRPC::UnRPC proxy;
        PointAt(proxy, listener.Port());
        UnRPC::unrpc__AvatarSetGetResponse response;
        ASSERT_EQ(proxy.AvatarSetGet(response), 0);
        ASSERT_NE(response.avatarSetNames, nullptr);
        ASSERT_EQ(response.avatarSetNames->stringSet.size(), 2u);
        EXPECT_EQ(std::wstring(response.avatarSetNames->stringSet[0]), L"Fjell_\u00c4\u20ac\U0001F43A");
        EXPECT_EQ(std::wstring(response.avatarSetNames->stringSet[1]), L"Bad\x1a(\x1a\x1a\x1a");
        EXPECT_EQ(proxy.InvalidBytes, 4u);
    }
}
