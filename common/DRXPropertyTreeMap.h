// The name map that property trees share.
//
// Names are narrow, case-sensitive and unique. Entries sit in one array in
// insertion order. A plain value (a number, a vector, a command pointer:
// trivially copyable, at most 16 bytes) lives inside its entry, tagged with
// its type; a string or a nested tree or list is a counted node the entry
// holds one reference on. No one but the map ever holds its values (a read
// copies the value out), so a set overwrites in place and whoever read the
// old value keeps it. Up to 16 entries are found by scanning a small array
// of their names' 32-bit hash tags kept in the map itself; past that,
// through an open-addressing index of the hashes. Either way a lookup is one
// hash of the name and, nearly always, one name compare. A map is shared by
// every tree handle made from it, counted in SharedCountTable<PropertyMap>;
// the last handle deletes it, which releases every value.
#pragma once

#include "common/DRXBlockPool.h"
#include "common/DRXPropertyTreeNode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace DRX::Detail
{
    // Whether a value of storage type S lives inside its map entry.
    template <class S>
    inline constexpr bool IsInlineProperty = IsRewritableProperty<S> && sizeof(S) <= 16 && alignof(S) <= 8;

    class PropertyMap final
    {
    public:
        // Every event has a map of its own: maps and their entry arrays are
        // recycled blocks (DRX::BlockPool).
        static void* operator new(std::size_t aSize) { return BlockPool::allocate(aSize); }
        static void operator delete(void* aBlock, std::size_t aSize) noexcept { BlockPool::deallocate(aBlock, aSize); }

        // The value of aName when it is stored as type S, else null (absent,
        // or stored under another type: never reinterpreted bytes).
        template <class S>
        const S* findValue(std::string_view aName) const
        {
            return valueOf<S>(findEntry(aName, hashName(aName)));
        }

        // The same, trying the entry at aHint (insertion order) before any
        // hashing: for a reader that knows the names a map was laid out
        // with. Names are unique, so the result is findValue's wherever the
        // name sits (or whatever aHint is).
        template <class S>
        const S* findValueNear(std::size_t aHint, std::string_view aName) const
        {
            if (aHint < mEntries.size() && std::string_view(mEntries[aHint].mName) == aName)
                return valueOf<S>(&mEntries[aHint]);
            return findValue<S>(aName);
        }

        // Stores aValue as type S under aName, replacing the value held
        // there whatever its type: a plain value inside the entry, anything
        // else in a new node. On a throw the map is unchanged.
        template <class S, class T>
        void setValue(std::string_view aName, const T& aValue)
        {
            const std::uint64_t hash = hashName(aName);
            if (Entry* entry = findEntry(aName, hash); entry != nullptr)
            {
                store<S>(*entry, aValue);
                return;
            }
            Entry added(aName);
            store<S>(added, aValue);
            insert(hash, std::move(added));
        }

        // The same for the entry at aIndex (insertion order), whatever its
        // name: for a map laid out from a known list of names. Throws
        // std::out_of_range past the last entry.
        template <class S, class T>
        void setValueAt(std::size_t aIndex, const T& aValue)
        {
            if (aIndex >= mEntries.size())
                throwNoEntry(aIndex);
            store<S>(mEntries[aIndex], aValue);
        }

        // Adds aName as an entry holding no value (it reads as absent):
        // the names of a prototype map, which holds no values. Throws
        // std::invalid_argument when aName is there already.
        void addName(std::string_view aName);

        // Replaces every entry with a copy of aPrototype's (names, tags and
        // index copied, nothing hashed again). aPrototype holds no values
        // (addName only). On a throw the map is unchanged.
        void assignNames(const PropertyMap& aPrototype)
        {
            PropertyMap copy(aPrototype);
            *this = std::move(copy);
        }

        std::size_t size() const { return mEntries.size(); }

        // Room for aCount entries without growing (a decoder that knows how
        // many values it will store). On a throw the map is unchanged.
        void reserve(std::size_t aCount);

    private:
        struct Entry;

        template <class S>
        static const S* valueOf(const Entry* aEntry)
        {
            if (aEntry == nullptr)
                return nullptr;
            if constexpr (IsInlineProperty<S>)
                return aEntry->mType == &PropertyNode::TypeTag<S> ? aEntry->template inlineValue<S>() : nullptr;
            else
                return propertyValueOf<S>(aEntry->mValue.get());
        }

        template <class S, class T>
        static void store(Entry& aEntry, const T& aValue)
        {
            if constexpr (IsInlineProperty<S>)
            {
                aEntry.mValue.reset();
                aEntry.template storeInline<S>(static_cast<S>(aValue));
            }
            else
            {
                aEntry.mValue = makePropertyNode<S>(aValue);
                aEntry.mType = nullptr;
            }
        }
        [[noreturn]] static void throwNoEntry(std::size_t aIndex);

        struct Entry
        {
            explicit Entry(std::string_view aName) : mName(aName) {}

            template <class S>
            const S* inlineValue() const
            {
                return std::launder(reinterpret_cast<const S*>(mInline));
            }
            template <class S>
            void storeInline(const S& aValue)
            {
                ::new (static_cast<void*>(mInline)) S(aValue);
                mType = &PropertyNode::TypeTag<S>;
            }

            String mName;
            // The tag of the plain value in mInline; null when mValue holds
            // the value.
            const void* mType = nullptr;
            alignas(8) unsigned char mInline[16] = {};
            PropertyNode::ValueRef mValue;
        };
        // An index slot: the entry's position + 1 (0: free) and the upper
        // half of its name's hash.
        struct Slot
        {
            std::uint32_t mEntry = 0;
            std::uint32_t mHash = 0;
        };
        // Maps this size or smaller have no index: their tags are scanned.
        static constexpr std::size_t ScannedEntries = 16;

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
            const auto tag = static_cast<std::uint32_t>(aHash >> 32);
            if (mSlots.empty())
            {
                for (std::size_t i = 0; i < mEntries.size(); ++i)
                {
                    if (mTags[i] == tag && std::string_view(mEntries[i].mName) == aName)
                        return &mEntries[i];
                }
                return nullptr;
            }
            const std::size_t mask = mSlots.size() - 1;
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

        void insert(std::uint64_t aHash, Entry aEntry);
        void placeSlot(std::vector<Slot, tbb::scalable_allocator<Slot>>& aSlots, std::uint64_t aHash,
                       std::uint32_t aEntry) const;

        std::vector<Entry, PooledAllocator<Entry>> mEntries;
        // The tags of the entries while there are at most ScannedEntries.
        std::uint32_t mTags[ScannedEntries] = {};
        // Past ScannedEntries: a power of two in size, at most half full;
        // empty before.
        std::vector<Slot, tbb::scalable_allocator<Slot>> mSlots;
    };
}
