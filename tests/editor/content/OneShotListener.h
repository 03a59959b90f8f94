// A listener of our own on 127.0.0.1 that answers one request with canned
// bytes no content service would send.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace ContentTest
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

    inline std::string Envelope(const std::string& aBody)
    {
        return "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "xmlns:unrpc=\"http://localhost/UnRPC.wsdl\"><SOAP-ENV:Body>" +
               aBody + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    }

    inline std::string Http(const char* aStatus, const std::string& aBody)
    {
        return std::string("HTTP/1.1 ") + aStatus + "\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(aBody.size()) +
               "\r\n\r\n" + aBody;
    }

    inline std::string Fault(const std::string& aDetail)
    {
        return Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Refused</faultstring>" +
                        (aDetail.empty() ? std::string() : "<detail>" + aDetail + "</detail>") + "</SOAP-ENV:Fault>");
    }
}
