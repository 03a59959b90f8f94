// The endpoint's UDP socket: non-blocking, bound on loopback or a given IPv4
// interface. Owned by the Nub; the network thread reads and writes it, the
// game thread writes only the one-byte interrupt datagram (concurrent sendto
// calls on one socket are safe). Closed only when no thread uses it.
#pragma once

#include "platform/server/MercuryAddress.h"

#include <cstdint>

namespace Mercury
{
    class Endpoint
    {
    public:
        Endpoint() = default;
        Endpoint(const Endpoint&) = delete;
        Endpoint& operator=(const Endpoint&) = delete;
        ~Endpoint() { close(); }

        // Creates the socket and binds it on aInterface (host order IPv4) to
        // the first free port of [aPortLow, aPortHigh] (0 and 0: any port).
        // False, with the socket closed, when that fails.
        bool open(std::uint32_t aInterface, std::uint16_t aPortLow, std::uint16_t aPortHigh);
        void close();
        bool good() const { return mSocket != -1; }
        int fileno() const { return mSocket; }
        // The bound address; NONE when closed.
        const Address& address() const { return mAddress; }

        // One datagram into aBuffer. Returns its full length (more than
        // aCapacity when it was cut short), or -1 with errno set.
        int recvFrom(char* aBuffer, int aCapacity, Address& aSource);
        // Bytes sent, or -1 with errno set.
        int sendTo(const char* aData, int aLength, const Address& aTo);
        // The address aPeer sees datagrams of this socket come from: the bound
        // one, or, bound to every interface, the route's source address with
        // the bound port. NONE when closed or when no route leads to aPeer.
        Address addressTowards(const Address& aPeer) const;

    private:
        int mSocket = -1;
        Address mAddress;
    };
}
