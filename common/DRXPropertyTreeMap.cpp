#include "common/DRXPropertyTreeMap.h"

#include <stdexcept>
#include <string>

namespace DRX::Detail
{
    void PropertyMap::reserve(std::size_t aCount)
    {
        mEntries.reserve(aCount);
    }

    void PropertyMap::addName(std::string_view aName)
    {
        const std::uint64_t hash = hashName(aName);
        if (findEntry(aName, hash) != nullptr)
            throw std::invalid_argument("property name \"" + std::string(aName) + "\" laid out twice");
        insert(hash, Entry(aName));
    }

    void PropertyMap::throwNoEntry(std::size_t aIndex)
    {
        throw std::out_of_range("no property at position " + std::to_string(aIndex));
    }

    void PropertyMap::insert(std::uint64_t aHash, Entry aEntry)
    {
        if (mEntries.size() == mEntries.capacity())
            mEntries.reserve(mEntries.empty() ? 8 : mEntries.size() * 2);
        const std::size_t count = mEntries.size() + 1;
        // Grow the index first: a throw there leaves the old one whole.
        if (count > ScannedEntries && count * 2 > mSlots.size())
        {
            std::vector<Slot, tbb::scalable_allocator<Slot>> slots(mSlots.empty() ? 4 * ScannedEntries
                                                                                   : mSlots.size() * 2);
            for (std::size_t i = 0; i < mEntries.size(); ++i)
                placeSlot(slots, hashName(mEntries[i].mName), static_cast<std::uint32_t>(i + 1));
            mSlots.swap(slots);
        }
        if (mSlots.empty())
            mTags[mEntries.size()] = static_cast<std::uint32_t>(aHash >> 32);
        else
            placeSlot(mSlots, aHash, static_cast<std::uint32_t>(count));
        mEntries.push_back(std::move(aEntry));
    }

    void PropertyMap::placeSlot(std::vector<Slot, tbb::scalable_allocator<Slot>>& aSlots, std::uint64_t aHash,
                                std::uint32_t aEntry) const
    {
        const std::size_t mask = aSlots.size() - 1;
        std::size_t index = aHash & mask;
        while (aSlots[index].mEntry != 0)
            index = (index + 1) & mask;
        aSlots[index] = Slot{aEntry, static_cast<std::uint32_t>(aHash >> 32)};
    }
}
