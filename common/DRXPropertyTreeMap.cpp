#include "common/DRXPropertyTreeMap.h"

namespace DRX::Detail
{
    void PropertyMap::set(std::string_view aName, PropertyNode::ValueRef aValue)
    {
        const std::uint64_t hash = hashName(aName);
        if (Entry* entry = findEntry(aName, hash))
            entry->mValue = std::move(aValue);
        else
            insert(aName, hash, std::move(aValue));
    }

    void PropertyMap::insert(std::string_view aName, std::uint64_t aHash, PropertyNode::ValueRef aValue)
    {
        Entry entry{String(aName), std::move(aValue)};
        if (mEntries.size() == mEntries.capacity())
            mEntries.reserve(mEntries.empty() ? 8 : mEntries.size() * 2);
        // Grow the index first: a throw there leaves the old index whole.
        if ((mEntries.size() + 1) * 2 > mSlots.size())
        {
            std::vector<Slot, tbb::scalable_allocator<Slot>> slots(mSlots.empty() ? 16 : mSlots.size() * 2);
            for (std::size_t i = 0; i < mEntries.size(); ++i)
                placeSlot(slots, hashName(mEntries[i].mName), static_cast<std::uint32_t>(i + 1));
            mSlots.swap(slots);
        }
        mEntries.push_back(std::move(entry));
        placeSlot(mSlots, aHash, static_cast<std::uint32_t>(mEntries.size()));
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
