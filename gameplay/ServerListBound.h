// ServerListBound: the bound of a list or map that the server feeds the
// client, one per list (every count from the wire is checked against a sane
// limit). While the list is below its limit there is room for one more;
// past it the entry is dropped, and the drop is logged: the first few, then
// at powers of two, so that a flood cannot flood the log. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class ServerListBound
{
public:
    // aWhat names the list in the log; it must outlive the bound.
    constexpr ServerListBound(const char* aWhat, std::size_t aLimit) : mWhat(aWhat), mLimit(aLimit) {}

    std::size_t limit() const { return mLimit; }
    std::uint64_t dropped() const { return mDropped; }

    // True when a list of aSize takes one more; false (logged) when full.
    bool room(std::size_t aSize);
    // True when aMap holds aKey already (it is replaced, not added) or has room.
    template <class Map, class Key>
    bool roomFor(const Map& aMap, const Key& aKey)
    {
        return aMap.count(aKey) != 0 || room(aMap.size());
    }

private:
    // Drops logged one by one before the powers of two.
    static constexpr std::uint64_t LoggedFirst = 4;
    const char* mWhat;
    std::size_t mLimit;
    std::uint64_t mDropped = 0;
};
