// The client's HTTP as a listener of our own sees it, and canned answers no
// content service would send.
#include "editor/content/ContentServiceProxy.h"
#include "platform/engine/UnMsgBox.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
        explicit FOneShotListener(std::string aAnswer) : mAnswer(std::move(aAnswer))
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
            send(connection, mAnswer.data(), mAnswer.size(), MSG_NOSIGNAL);
            // Held open until the client closes it (or its time-out passed
            // long since): a client waiting for more sees no end of file.
            timeval wait{3, 0};
            setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
            while (recv(connection, buffer, sizeof(buffer), 0) > 0)
                ;
            close(connection);
        }

        std::string mAnswer;
        std::string mRequest;
        int mSocket = -1;
        int mPort = 0;
        std::thread mThread;
    };

    void PointAt(UnRPC::UnRPC& aProxy, int aPort)
    {
        UnRPC::FContentServiceSettings settings;
        settings.Port = aPort;
        settings.ReceiveTimeout = 1;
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
