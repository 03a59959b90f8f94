// A UDP relay on 127.0.0.1 between one client and a server, keeping a copy of
// every datagram it passes both ways: what anyone on the path would see.
// The client sends to address(); the server sees the relay's second socket
// as the client. Its thread stops and is joined at destruction.
#pragma once

#include "platform/server/MercuryAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class UdpRelay
{
public:
    explicit UdpRelay(const Mercury::Address& aServer) : mServer(aServer)
    {
        mClientSide = bound();
        mServerSide = bound();
        mThread = std::thread([this] { run(); });
    }
    ~UdpRelay()
    {
        mStop.store(true);
        mThread.join();
        ::close(mClientSide);
        ::close(mServerSide);
    }
    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;

    // Where the client sends.
    Mercury::Address address() const
    {
        sockaddr_in local{};
        socklen_t length = sizeof(local);
        ::getsockname(mClientSide, reinterpret_cast<sockaddr*>(&local), &length);
        return Mercury::Address::fromSockAddr(local);
    }

    std::vector<std::string> datagrams()
    {
        std::lock_guard lock(mMutex);
        return mDatagrams;
    }
    // The datagrams passed from the client to the server.
    std::vector<std::string> toServer()
    {
        std::lock_guard lock(mMutex);
        return mToServer;
    }
    // Sends aBytes to the server from the client's address as the server
    // sees it: what anyone who can forge that source could send.
    void injectToServer(const std::string& aBytes)
    {
        sockaddr_in to{};
        mServer.toSockAddr(to);
        ::sendto(mServerSide, aBytes.data(), aBytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }

private:
    static int bound()
    {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        return fd;
    }

    void run()
    {
        char buffer[2048];
        while (!mStop.load())
        {
            pollfd waits[2] = {{mClientSide, POLLIN, 0}, {mServerSide, POLLIN, 0}};
            if (::poll(waits, 2, 5) <= 0)
                continue;
            for (int side = 0; side < 2; ++side)
            {
                sockaddr_in from{};
                socklen_t length = sizeof(from);
                const ssize_t got = ::recvfrom(waits[side].fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
                if (got < 0)
                    continue;
                {
                    std::lock_guard lock(mMutex);
                    mDatagrams.emplace_back(buffer, static_cast<std::size_t>(got));
                    if (side == 0)
                        mToServer.emplace_back(buffer, static_cast<std::size_t>(got));
                }
                sockaddr_in to{};
                if (side == 0)
                {
                    mClient = from;
                    mServer.toSockAddr(to);
                }
                else
                {
                    to = mClient;
                }
                ::sendto(side == 0 ? mServerSide : mClientSide, buffer, static_cast<std::size_t>(got), 0,
                         reinterpret_cast<const sockaddr*>(&to), sizeof(to));
            }
        }
    }

    Mercury::Address mServer;
    int mClientSide = -1;
    int mServerSide = -1;
    sockaddr_in mClient{};
    std::atomic<bool> mStop{false};
    std::mutex mMutex;
    std::vector<std::string> mDatagrams;
    std::vector<std::string> mToServer;
    std::thread mThread;
};
