/*
 * Converts addresses between the stored network byte order, host order and text. Text is formatted
 * and parsed in host order, and parse ends in fromHost, so the swap to network order is made
 * there.
 */
#include "platform/server/MercuryAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <charconv>
#include <cstdio>

namespace Mercury
{
    const Address Address::NONE{};

    Address Address::fromHost(std::uint32_t aHostIp, std::uint16_t aHostPort)
    {
        return Address(htonl(aHostIp), htons(aHostPort));
    }

    Address Address::fromSockAddr(const sockaddr_in& aAddress)
    {
        return Address(aAddress.sin_addr.s_addr, aAddress.sin_port);
    }

    void Address::toSockAddr(sockaddr_in& aAddress) const
    {
        // Clears the padding too. The salt has no place in a sockaddr_in, so a round trip through
        // one gives salt 0.
        aAddress = sockaddr_in{};
        aAddress.sin_family = AF_INET;
        aAddress.sin_addr.s_addr = mIp;
        aAddress.sin_port = mPort;
    }

    std::uint16_t Address::hostPort() const
    {
        return ntohs(mPort);
    }

    std::string Address::toString() const
    {
        const std::uint32_t host = ntohl(mIp);
        char text[32];
        std::snprintf(text, sizeof(text), "%d.%d.%d.%d:%d", static_cast<int>(host >> 24), static_cast<int>((host >> 16) & 0xFF),
                      static_cast<int>((host >> 8) & 0xFF), static_cast<int>(host & 0xFF), static_cast<int>(hostPort()));
        return text;
    }

    bool Address::parse(const std::string& aText, Address& aOut)
    {
        const char* cursor = aText.data();
        const char* const end = cursor + aText.size();
        std::uint32_t host = 0;
        for (int part = 0; part < 4; ++part)
        {
            unsigned value = 256;
            // Reading an unsigned takes no sign or leading blank, so "+1" fails, while "010" is
            // read as decimal 10.
            auto [next, error] = std::from_chars(cursor, end, value);
            if (error != std::errc() || value > 255 || next == cursor)
                return false;
            host = (host << 8) | value;
            cursor = next;
            if (part < 3)
            {
                if (cursor == end || *cursor != '.')
                    return false;
                ++cursor;
            }
        }
        unsigned port = 0;
        if (cursor != end)
        {
            if (*cursor != ':')
                return false;
            auto [next, error] = std::from_chars(cursor + 1, end, port);
            if (error != std::errc() || next != end || next == cursor + 1 || port > 0xFFFF)
                return false;
        }
        // Written on success alone; a failed parse leaves aOut as it was.
        aOut = fromHost(host, static_cast<std::uint16_t>(port));
        return true;
    }
}
