// A transport address: IPv4 address and UDP port, both in network byte
// order as the socket calls give them, and a salt that the wire never
// carries (kept for the platform's address records, always compared).
#pragma once

#include <compare>
#include <cstdint>
#include <string>

struct sockaddr_in;

namespace Mercury
{
    class Address
    {
    public:
        Address() = default;
        Address(std::uint32_t aIp, std::uint16_t aPort, std::uint16_t aSalt = 0) : mIp(aIp), mPort(aPort), mSalt(aSalt) {}

        // From host-order parts: Address::fromHost(0x7F000001, 20013).
        static Address fromHost(std::uint32_t aHostIp, std::uint16_t aHostPort);
        static Address fromSockAddr(const sockaddr_in& aAddress);
        void toSockAddr(sockaddr_in& aAddress) const;

        // "%d.%d.%d.%d:%d", the port in host order.
        std::string toString() const;
        // Parses "a.b.c.d:port" (port optional, then 0); false on anything else.
        static bool parse(const std::string& aText, Address& aOut);

        bool isNone() const { return mIp == 0 && mPort == 0; }

        std::uint32_t ip() const { return mIp; }
        std::uint16_t port() const { return mPort; }
        std::uint16_t salt() const { return mSalt; }
        std::uint16_t hostPort() const;

        friend auto operator<=>(const Address&, const Address&) = default;

        // The zero address: unconnected.
        static const Address NONE;

    private:
        std::uint32_t mIp = 0;
        std::uint16_t mPort = 0;
        std::uint16_t mSalt = 0;
    };
}
