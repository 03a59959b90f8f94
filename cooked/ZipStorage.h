// Detail::ZipStorage: a category's elements in memory over its archive store.
//
// mElements holds one reference on every element it keeps, ordered by key.
// An element comes into it when it arrives (StoreElement, which also writes
// its raw record to the archive) or when a lookup reads it from the archive
// (GetElement), so an archived element is parsed once, not at every lookup.
// Memory is purged of elements nobody else holds, but only when a store
// finds more than PurgeThreshold elements; the archive keeps them.
//
// Category 0 has text keys: the map keeps its own copy of each key's text,
// and the element (CoverNodeUserCacheData) reads and writes its own data.
// Main thread only.
#pragma once

#include "common/DRXCountedBase.h"
#include "cooked/CookedElementBase.h"
#include "cooked/ZipStorageBase.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cwchar>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace Detail
{
    // The purge starts above this many elements in memory.
    inline constexpr std::size_t PurgeThreshold = 100;

    // "_" followed by the key: the decimal text of a number, or the text.
    inline std::wstring ElementEntryName(std::int32_t aKey)
    {
        return L"_" + std::to_wstring(aKey);
    }
    inline std::wstring ElementEntryName(const wchar_t* aKey)
    {
        return L"_" + std::wstring(aKey != nullptr ? aKey : L"");
    }

    // Whether elements of the class stay in memory once read or stored; a
    // class that only acts when it loads (and keeps nothing) says false with
    // a static KeptInMemory member, so every lookup loads it again.
    template <class Element>
    constexpr bool IsKeptInMemory()
    {
        if constexpr (requires { Element::KeptInMemory; })
            return Element::KeptInMemory;
        else
            return true;
    }

    template <int N, class Key, class Element, class Ref>
    class ZipStorage : public ZipStorageBase
    {
    public:
        static constexpr bool IsTextKey = std::is_same_v<Key, const wchar_t*>;
        using MapKey = std::conditional_t<IsTextKey, std::wstring, Key>;

        using ZipStorageBase::ZipStorageBase;

        // From memory, else from the archive (and then kept in memory); an
        // empty handle when neither holds the key.
        Ref GetElement(Key aKey)
        {
            if (const auto found = mElements.find(mapKey(aKey)); found != mElements.end())
                return found->second;
            Ref element;
            if (LoadElement(aKey, element) && mLoaded && IsKeptInMemory<Element>())
                mElements.insert_or_assign(mapKey(aKey), element);
            return element;
        }

        // A new element read from the archive entry of aKey into aElement;
        // false when no archive has a non-empty entry. The element is given
        // whatever its load reports; a failed load is not kept in memory.
        bool LoadElement(Key aKey, Ref& aElement)
        {
            mLoaded = false;
            std::stringstream record(std::ios::in | std::ios::out | std::ios::binary);
            if (!ReadFileToStream(record, ElementEntryName(aKey)))
                return false;
            aElement = Ref(new Element);
            record.seekg(0);
            if constexpr (std::is_base_of_v<CookedElementBase, Element>)
                mLoaded = aElement->load(record);
            else
                mLoaded = aElement->read(record);
            return true;
        }

        // Purges, writes the element's record as the entry of aKey and keeps
        // the element in memory when the record is not empty. The archive
        // write's result.
        bool StoreElement(const Ref& aElement, Key aKey)
        {
            PurgeUnreferenced();
            std::string bytes;
            if constexpr (std::is_base_of_v<CookedElementBase, Element>)
            {
                bytes = CookedElementBase::takeSource(*aElement);
            }
            else
            {
                std::ostringstream record(std::ios::out | std::ios::binary);
                aElement->write(record);
                bytes = std::move(record).str();
            }
            if (!bytes.empty() && IsKeptInMemory<Element>())
                InsertElement(aKey, aElement);
            return MoveStreamToFile(ElementEntryName(aKey), std::move(bytes));
        }

        // Keeps aElement under aKey, replacing (and releasing) what was there.
        bool InsertElement(Key aKey, const Ref& aElement)
        {
            mElements.insert_or_assign(mapKey(aKey), aElement);
            return true;
        }

        // Above PurgeThreshold elements: erases every element nothing else
        // holds, in key order. The number erased.
        std::size_t PurgeUnreferenced()
        {
            // A class that is never purged would cost a walk of every element
            // at each store past the threshold: a whole exchange quadratic.
            if constexpr (requires { Element::NeverPurged; })
                return 0;
            if (mElements.size() <= PurgeThreshold)
                return 0;
            std::size_t purged = 0;
            for (auto each = mElements.begin(); each != mElements.end();)
            {
                if (isUnreferenced(*each->second))
                {
                    each = mElements.erase(each);
                    ++purged;
                }
                else
                {
                    ++each;
                }
            }
            return purged;
        }

        void RemoveElement(Key aKey)
        {
            mElements.erase(mapKey(aKey));
            RemoveFile(ElementEntryName(aKey));
        }

        // Memory and every archive entry, "MetaData" included.
        bool RemoveAllElements()
        {
            // Moved out first: an element's destructor never sees a half-cleared map.
            std::map<MapKey, Ref> gone;
            gone.swap(mElements);
            gone.clear();
            return RemoveAllFiles();
        }

        // The keys of every archived element (duplicates across archives
        // kept); entries that are not "_" and a decimal number are left out.
        void GetElementKeys(std::vector<std::int32_t>& aKeys) const
            requires(!IsTextKey)
        {
            std::vector<std::wstring> names;
            GetElementNames(names);
            for (const std::wstring& name : names)
            {
                if (name.size() < 2 || name[0] != L'_')
                    continue;
                wchar_t* end = nullptr;
                errno = 0;
                const long long value = std::wcstoll(name.c_str() + 1, &end, 10);
                if (errno != 0 || end == name.c_str() + 1 || *end != L'\0' || value < INT32_MIN || value > INT32_MAX)
                    continue;
                aKeys.push_back(static_cast<std::int32_t>(value));
            }
        }

        std::size_t GetElementCount() const { return mElements.size(); }
        bool HoldsInMemory(Key aKey) const { return mElements.count(mapKey(aKey)) != 0; }

    protected:
        static MapKey mapKey(Key aKey)
        {
            if constexpr (IsTextKey)
                return std::wstring(aKey != nullptr ? aKey : L"");
            else
                return aKey;
        }
        static bool isUnreferenced(const Element& aElement)
        {
            if constexpr (std::is_base_of_v<CookedElementBase, Element>)
                return aElement.isUnreferenced();
            else
                return aElement.refCount() <= 1;
        }

        std::map<MapKey, Ref> mElements;

    private:
        // Whether the last LoadElement's load succeeded.
        bool mLoaded = false;
    };
}
