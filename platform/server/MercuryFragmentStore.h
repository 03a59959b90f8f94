// Partly received fragmented bundles from sources without a channel (once-off
// reliable fragments, which may arrive in any order). Network side only.
//
// Bounded: at most MAX_PARTIAL_BUNDLES at once (the oldest goes first), and
// a bundle still incomplete after the lifetime it is given is dropped.
#pragma once

#include "platform/server/MercuryAddress.h"
#include "platform/server/MercuryPacket.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Mercury
{
    class FragmentStore
    {
    public:
        // Off-channel fragmented bundles in reassembly at once; a client
        // rarely has one, a server one per client logging on.
        static constexpr std::size_t MAX_PARTIAL_BUNDLES = 256;

        // Adds a fragment (its sequence and fragment range parsed and checked).
        // Returns the bundle's packets in order once the last one is in, else
        // nothing. A fragment whose range disagrees with the bundle's earlier
        // fragments restarts that bundle (counted in brokenChains()).
        std::vector<PacketPtr> add(const Address& aFrom, const PacketPtr& aPacket, std::uint64_t aNow,
                                   std::uint64_t aLifetime);
        void clear() { mPartials.clear(); }
        std::size_t size() const { return mPartials.size(); }
        std::uint64_t brokenChains() const { return mBrokenChains; }

    private:
        struct Partial
        {
            SeqNum last = SEQ_NULL;
            std::vector<PacketPtr> pieces;
            int received = 0;
            std::uint64_t started = 0;
        };
        using Key = std::pair<Address, SeqNum>;

        void expire(std::uint64_t aNow, std::uint64_t aLifetime);

        std::map<Key, Partial> mPartials;
        std::uint64_t mBrokenChains = 0;
    };
}
