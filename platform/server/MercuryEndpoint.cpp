#include "platform/server/MercuryEndpoint.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace Mercury
{
    namespace
    {
        // Socket buffers large enough for a full window of 2048 packets in
        // flight on loopback; the kernel caps the request at its own maximum.
        constexpr int SOCKET_BUFFER_BYTES = 4 * 1024 * 1024;
    }

    bool Endpoint::open(std::uint32_t aInterface, std::uint16_t aPortLow, std::uint16_t aPortHigh)
    {
        close();
        mSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (mSocket == -1)
            return false;
        const int bufferBytes = SOCKET_BUFFER_BYTES;
        ::setsockopt(mSocket, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof(bufferBytes));
        ::setsockopt(mSocket, SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof(bufferBytes));

        const unsigned low = aPortLow;
        const unsigned high = aPortHigh < aPortLow ? aPortLow : aPortHigh;
        bool bound = false;
        for (unsigned port = low; port <= high && !bound; ++port)
        {
            sockaddr_in address{};
            Address::fromHost(aInterface, static_cast<std::uint16_t>(port)).toSockAddr(address);
            bound = ::bind(mSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        }
        sockaddr_in local{};
        socklen_t length = sizeof(local);
        if (!bound || ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        {
            close();
            return false;
        }
        mAddress = Address::fromSockAddr(local);
        return true;
    }

    void Endpoint::close()
    {
        if (mSocket != -1)
            ::close(mSocket);
        mSocket = -1;
        mAddress = Address::NONE;
    }

    int Endpoint::recvFrom(char* aBuffer, int aCapacity, Address& aSource)
    {
        sockaddr_in source{};
        socklen_t length = sizeof(source);
        const ssize_t got = ::recvfrom(mSocket, aBuffer, static_cast<std::size_t>(aCapacity), MSG_TRUNC,
                                       reinterpret_cast<sockaddr*>(&source), &length);
        if (got < 0)
            return -1;
        aSource = Address::fromSockAddr(source);
        return static_cast<int>(got);
    }

    Address Endpoint::addressTowards(const Address& aPeer) const
    {
        if (mSocket == -1)
            return Address::NONE;
        if (mAddress.ip() != 0)
            return mAddress;
        // A connected datagram socket learns the route's source address
        // without sending anything.
        const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (probe == -1)
            return Address::NONE;
        sockaddr_in peer{};
        aPeer.toSockAddr(peer);
        if (peer.sin_port == 0)
            peer.sin_port = htons(9);
        sockaddr_in local{};
        socklen_t length = sizeof(local);
        const bool found = ::connect(probe, reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) == 0 &&
                           ::getsockname(probe, reinterpret_cast<sockaddr*>(&local), &length) == 0;
        ::close(probe);
        if (!found || local.sin_addr.s_addr == 0)
            return Address::NONE;
        return Address(local.sin_addr.s_addr, mAddress.port());
    }

    int Endpoint::sendTo(const char* aData, int aLength, const Address& aTo)
    {
        sockaddr_in to{};
        aTo.toSockAddr(to);
        const ssize_t sent = ::sendto(mSocket, aData, static_cast<std::size_t>(aLength), MSG_NOSIGNAL,
                                      reinterpret_cast<const sockaddr*>(&to), sizeof(to));
        return sent < 0 ? -1 : static_cast<int>(sent);
    }
}
