// The class templates that make up a cooked-data category.
//
// LibCategory<LibCategoryKey<N, Key, Element, Detail::ZipStorage, Source>>
// is category N: its source (Detail::ServerSource for 1-20,
// Detail::ClientSource for 0) over Detail::ZipStorage (element map) over
// Detail::ZipStorageBase (archives). LibCategoryBase is what the registry
// holds and deletes. Main thread only.
#pragma once

#include "common/DRXCountedBase.h"
#include "events/CacheEvents.h"

#include <cstdint>

template <int N, class Key, class Element, template <int, class, class, class> class Storage,
          template <int, class, class, class, class, class, class> class Source>
struct LibCategoryKey
{
    static constexpr int Id = N;
    using KeyType = Key;
    using ElementType = Element;
    using RefType = DRX::RefCountedObj<Element>;
    using StorageType = Storage<N, Key, Element, RefType>;
    using SourceType = Source<N, Key, Element, RefType, StorageType, Event_Cache_ElementReady<Key, Element>,
                              Event_Cache_ElementError<Key, Element>>;
};

class LibCategoryBase
{
public:
    explicit LibCategoryBase(int aCategoryId) : mCategoryId(aCategoryId) {}
    virtual ~LibCategoryBase() = default;
    LibCategoryBase(const LibCategoryBase&) = delete;
    LibCategoryBase& operator=(const LibCategoryBase&) = delete;

    int getCategoryId() const { return mCategoryId; }

protected:
    int mCategoryId;
};

template <class K>
class LibCategory final : public LibCategoryBase, public K::SourceType
{
public:
    using KeyDescriptor = K;

    template <class... Args>
    explicit LibCategory(Args&&... aArgs) : LibCategoryBase(K::Id), K::SourceType(static_cast<Args&&>(aArgs)...)
    {
    }
};
