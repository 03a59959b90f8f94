// The addresses an endpoint takes off-channel packets from: those it sent to
// lately (requests and their replies, log-on exchanges). Anything else that
// is not a channel's peer is dropped unread. Network side only.
#pragma once

#include "platform/server/MercuryAddress.h"

#include <cstdint>
#include <map>

namespace Mercury
{
    class ExpectedPeers
    {
    public:
        // Peers remembered at once; past that the least recently used goes.
        static constexpr std::size_t MAX_PEERS = 1024;

        // aLifetime: how long after the last send an address stays expected.
        explicit ExpectedPeers(std::uint64_t aLifetime) : mLifetime(aLifetime) {}

        void noteSentTo(const Address& aTo, std::uint64_t aNow);
        bool isExpected(const Address& aFrom, std::uint64_t aNow) const;
        std::size_t size() const { return mLastSent.size(); }

    private:
        std::uint64_t mLifetime;
        std::map<Address, std::uint64_t> mLastSent;
    };
}
