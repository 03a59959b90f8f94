#include "platform/server/MercuryExpectedPeers.h"

#include <algorithm>

namespace Mercury
{
    void ExpectedPeers::noteSentTo(const Address& aTo, std::uint64_t aNow)
    {
        auto found = mLastSent.find(aTo);
        if (found != mLastSent.end())
        {
            found->second = aNow;
            return;
        }
        if (mLastSent.size() >= MAX_PEERS)
        {
            std::erase_if(mLastSent, [&](const auto& aEntry) { return aNow - aEntry.second > mLifetime; });
            if (mLastSent.size() >= MAX_PEERS)
                mLastSent.erase(std::min_element(mLastSent.begin(), mLastSent.end(),
                                                 [](const auto& aA, const auto& aB) { return aA.second < aB.second; }));
        }
        mLastSent.emplace(aTo, aNow);
    }

    bool ExpectedPeers::isExpected(const Address& aFrom, std::uint64_t aNow) const
    {
        auto found = mLastSent.find(aFrom);
        return found != mLastSent.end() && aNow - found->second <= mLifetime;
    }
}
