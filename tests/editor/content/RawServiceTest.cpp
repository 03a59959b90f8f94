// The client's HTTP as a listener of our own sees it, and canned answers no
// content service would send.
#include "editor/content/ContentServiceProxy.h"
#include "platform/engine/UnMsgBox.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // Accepts one connection on 127.0.0.1, reads the request whole and
    // sends aAnswer.
    class FOneShotListener
    {
    public:
        // With aDrip, the answer goes one byte at a time, aDrip apart.
        explicit FOneShotListener(std::string aAnswer, std::chrono::milliseconds aDrip = {})
            : mAnswer(std::move(aAnswer)), mDrip(aDrip)
        {
            mSocket = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof(address);
            if (bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(mSocket, 1) != 0 ||
                getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
                return;
            mPort = ntohs(address.sin_port);
            mThread = std::thread([this] { serve(); });
        }

        ~FOneShotListener()
        {
            if (mThread.joinable())
                mThread.join();
            close(mSocket);
        }

        int Port() const { return mPort; }
        // Bytes of the answer sent; read after the call returned.
        std::size_t Sent()
        {
            if (mThread.joinable())
                mThread.join();
            return mSent;
        }
        // The request as received; read after the call returned.
        const std::string& Request()
        {
            if (mThread.joinable())
                mThread.join();
            return mRequest;
        }

    private:
        void serve()
        {
            const int connection = accept(mSocket, nullptr, nullptr);
            if (connection < 0)
                return;
            char buffer[4096];
            std::size_t wanted = std::string::npos;
            while (wanted == std::string::npos || mRequest.size() < wanted)
            {
                const ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
                if (got <= 0)
                    break;
                mRequest.append(buffer, static_cast<std::size_t>(got));
                const std::size_t end = mRequest.find("\r\n\r\n");
                const std::size_t field = mRequest.find("Content-Length: ");
                if (end != std::string::npos && field != std::string::npos)
                    wanted = end + 4 + std::stoul(mRequest.substr(field + 16));
            }
            if (mDrip.count() == 0)
                mSent = static_cast<std::size_t>(std::max<ssize_t>(0, send(connection, mAnswer.data(), mAnswer.size(), MSG_NOSIGNAL)));
            else
                for (; mSent < mAnswer.size() && send(connection, &mAnswer[mSent], 1, MSG_NOSIGNAL) == 1; ++mSent)
                    std::this_thread::sleep_for(mDrip);
            // Held open until the client closes it (or its time-out passed
            // long since): a client waiting for more sees no end of file.
            timeval wait{3, 0};
            setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
            while (recv(connection, buffer, sizeof(buffer), 0) > 0)
                ;
            close(connection);
        }

        std::string mAnswer;
        std::chrono::milliseconds mDrip;
        std::size_t mSent = 0;
        std::string mRequest;
        int mSocket = -1;
        int mPort = 0;
        std::thread mThread;
    };

    void PointAt(UnRPC::UnRPC& aProxy, int aPort, int aTransferTimeout = 120)
    {
        UnRPC::FContentServiceSettings settings;
        settings.Port = aPort;
        settings.ReceiveTimeout = 1;
        settings.TransferTimeout = aTransferTimeout;
        std::string error;
        ASSERT_TRUE(aProxy.Configure(settings, error)) << error;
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
    static std::vector<std::string> shown;
    shown.clear();
    const FMessageBoxObserver before = GMessageBoxObserver;
    GMessageBoxObserver = [](const std::string& aText) { shown.push_back(aText); };
    UnRPC::unrpc__SpawnPointCreates creates;
    UnRPC::unrpc__SpawnPointCreateResponse response;
    EXPECT_NE(GContentServiceProxy.SpawnPointCreate(&creates, response), 0);
    ReportContentServiceFault(false);
    GMessageBoxObserver = before;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().rfind("The content service did not answer", 0), 0u) << shown.front();
}

namespace
{
    std::string Envelope(const std::string& aBody)
    {
        return "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "xmlns:unrpc=\"http://localhost/UnRPC.wsdl\"><SOAP-ENV:Body>" +
               aBody + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    }

    std::string Http(const char* aStatus, const std::string& aBody)
    {
        return std::string("HTTP/1.1 ") + aStatus + "\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(aBody.size()) +
               "\r\n\r\n" + aBody;
    }

    std::string Fault(const std::string& aDetail)
    {
        return Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Refused</faultstring>" +
                        (aDetail.empty() ? std::string() : "<detail>" + aDetail + "</detail>") + "</SOAP-ENV:Fault>");
    }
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
        static std::vector<std::string> shown;
        shown.clear();
        const FMessageBoxObserver before = GMessageBoxObserver;
        GMessageBoxObserver = [](const std::string& aText) { shown.push_back(aText); };
        std::wstring name = L"Marsh_Hunter";
        UnRPC::unrpc__AvatarSetGetDetailResponse response;
        EXPECT_NE(GContentServiceProxy.AvatarSetGetDetail(name.data(), response), 0);
        ReportContentServiceFault(false);
        GMessageBoxObserver = before;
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
