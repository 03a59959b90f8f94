// The name map that property trees share.
//
// Names are narrow, case-sensitive and unique; each holds one reference on
// its value node. Entries sit in one array in insertion order, found through
// an open-addressing index of their names' hashes (read by name on every
// event, so a lookup is one hash of the name and, nearly always, one name
// compare). A map is shared by every tree handle made from it, counted in
// SharedCountTable<PropertyMap>; the last handle deletes it, which releases
// every value.
#pragma once

#include "common/DRXPropertyTreeNode.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace DRX::Detail
{
    class PropertyMap
    {
    public:
        const PropertyNode::PropertyBase* find(std::string_view aName) const
        {
            const Entry* entry = findEntry(aName, hashName(aName));
            return entry == nullptr ? nullptr : entry->mValue.get();
        }

        // Inserts aValue under aName or replaces the value held there,
        // whatever its type. On a throw the map is unchanged.
        void set(std::string_view aName, PropertyNode::ValueRef aValue);

        // Stores aValue as type S under aName: in place when the node held
        // there is a plain S that no one else holds, else in a new node. On a
        // throw the map is unchanged.
        template <class S, class T>
        void setValue(std::string_view aName, const T& aValue)
        {
            const std::uint64_t hash = hashName(aName);
            if (Entry* entry = findEntry(aName, hash))
            {
                if constexpr (IsRewritableProperty<S>)
                {
                    PropertyNode::PropertyBase* node = entry->mValue.get();
                    if (node->holds<S>() && node->refCount() == 1)
                    {
                        static_cast<PropertyNode::Property<S>*>(node)->mutableValue() = static_cast<S>(aValue);
                        return;
                    }
                }
                entry->mValue = makePropertyNode<S>(aValue);
                return;
            }
            insert(aName, hash, makePropertyNode<S>(aValue));
        }

    private:
        struct Entry
        {
            String mName;
            PropertyNode::ValueRef mValue;
        };
        // An index slot: the entry's position + 1 (0: free) and the upper
        // half of its name's hash.
        struct Slot
        {
            std::uint32_t mEntry = 0;
            std::uint32_t mHash = 0;
        };

        static std::uint64_t hashName(std::string_view aName)
        {
            const auto* bytes = reinterpret_cast<const unsigned char*>(aName.data());
            std::size_t size = aName.size();
            std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ (size * 0xFF51AFD7ED558CCDull);
            while (size > 8)
            {
                hash = mix(hash ^ load64(bytes));
                bytes += 8;
                size -= 8;
            }
            std::uint64_t tail = 0;
            if (size >= 4)
                tail = (static_cast<std::uint64_t>(load32(bytes)) << 32) | load32(bytes + size - 4);
            else if (size > 0)
                tail = (static_cast<std::uint64_t>(bytes[0]) << 16) | (static_cast<std::uint64_t>(bytes[size / 2]) << 8)
                    | bytes[size - 1];
            return mix(hash ^ tail);
        }
        static std::uint64_t mix(std::uint64_t aValue)
        {
            aValue *= 0xBF58476D1CE4E5B9ull;
            aValue ^= aValue >> 31;
            aValue *= 0x94D049BB133111EBull;
            return aValue ^ (aValue >> 29);
        }
        static std::uint64_t load64(const unsigned char* aBytes)
        {
            std::uint64_t value = 0;
            __builtin_memcpy(&value, aBytes, sizeof value);
            return value;
        }
        static std::uint32_t load32(const unsigned char* aBytes)
        {
            std::uint32_t value = 0;
            __builtin_memcpy(&value, aBytes, sizeof value);
            return value;
        }

        const Entry* findEntry(std::string_view aName, std::uint64_t aHash) const
        {
            if (mSlots.empty())
                return nullptr;
            const std::size_t mask = mSlots.size() - 1;
            const auto tag = static_cast<std::uint32_t>(aHash >> 32);
            for (std::size_t index = aHash & mask;; index = (index + 1) & mask)
            {
                const Slot& slot = mSlots[index];
                if (slot.mEntry == 0)
                    return nullptr;
                if (slot.mHash == tag)
                {
                    const Entry& entry = mEntries[slot.mEntry - 1];
                    if (std::string_view(entry.mName) == aName)
                        return &entry;
                }
            }
        }
        Entry* findEntry(std::string_view aName, std::uint64_t aHash)
        {
            return const_cast<Entry*>(std::as_const(*this).findEntry(aName, aHash));
        }

        void insert(std::string_view aName, std::uint64_t aHash, PropertyNode::ValueRef aValue);
        void placeSlot(std::vector<Slot, tbb::scalable_allocator<Slot>>& aSlots, std::uint64_t aHash,
                       std::uint32_t aEntry) const;

        std::vector<Entry, tbb::scalable_allocator<Entry>> mEntries;
        // A power of two in size, at most half full.
        std::vector<Slot, tbb::scalable_allocator<Slot>> mSlots;
    };
}
