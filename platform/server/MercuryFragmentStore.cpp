/*
 * Gathers fragments under their source address and first sequence number until each slot of the
 * range is filled, then hands the packets over in sequence order.
 */
#include "platform/server/MercuryFragmentStore.h"

#include <algorithm>

namespace Mercury
{
    void FragmentStore::expire(std::uint64_t aNow, std::uint64_t aLifetime)
    {
        std::erase_if(mPartials, [&](const auto& aEntry) { return aNow - aEntry.second.started > aLifetime; });
        // Stops one below the limit, because add() inserts a new bundle right after: 256 held
        // become 255, then 256 again.
        while (mPartials.size() >= MAX_PARTIAL_BUNDLES)
        {
            auto oldest = std::min_element(mPartials.begin(), mPartials.end(), [](const auto& aA, const auto& aB) {
                return aA.second.started < aB.second.started;
            });
            mPartials.erase(oldest);
            ++mBrokenChains;
        }
    }

    std::vector<PacketPtr> FragmentStore::add(const Address& aFrom, const PacketPtr& aPacket, std::uint64_t aNow,
                                              std::uint64_t aLifetime)
    {
        const Key key{aFrom, aPacket->mFragBegin};
        auto found = mPartials.find(key);
        if (found != mPartials.end() && found->second.last != aPacket->mFragEnd)
        {
            mPartials.erase(found);
            found = mPartials.end();
            ++mBrokenChains;
        }
        if (found == mPartials.end())
        {
            expire(aNow, aLifetime);
            Partial partial;
            partial.last = aPacket->mFragEnd;
            // One slot per sequence number of the range: fragments 10 to 13 are a distance of 3
            // apart and need 4 slots.
            partial.pieces.resize(seqDistance(aPacket->mFragBegin, aPacket->mFragEnd) + 1);
            partial.started = aNow;
            found = mPartials.emplace(key, std::move(partial)).first;
        }
        Partial& partial = found->second;
        PacketPtr& slot = partial.pieces[seqDistance(aPacket->mFragBegin, aPacket->mSeq)];
        // A duplicate finds its slot taken and is not counted, so received stays equal to the
        // number of filled slots.
        if (!slot)
        {
            slot = aPacket;
            ++partial.received;
        }
        if (partial.received < static_cast<int>(partial.pieces.size()))
            return {};
        std::vector<PacketPtr> complete = std::move(partial.pieces);
        mPartials.erase(found);
        return complete;
    }
}
