// Shared handles whose count lives outside the object: DRX::SharedCountTable
// and SharedRef.
//
// For types that carry no count of their own (property name maps and item
// lists, text-command definitions, combat-queue records), one table per
// pointee type maps an object's address to its number of handles. The first
// handle registers the address with count 1; the release that leaves less
// than 1 deletes the object. The entry is never removed: it stays at 0 and is
// reused with count 1 when a new object is registered at the same address, so
// a table holds one entry per distinct address ever shared.
//
// Threads: a table is shared by every object of its type, whichever thread
// owns it, so each table takes a lock for the count change (never while an
// object is deleted, whose destructor may release handles of the same type).
// One object and its handles are still used by one thread at a time.
// Tables are made on first use and never destroyed: handles released during
// static destruction still find them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <utility>

#include <tbb/scalable_allocator.h>

namespace DRX
{
    template <class T>
    class SharedCountTable
    {
    public:
        static SharedCountTable& GetInstance()
        {
            static SharedCountTable* table = new SharedCountTable;
            return *table;
        }

        // Registers aObject with count 1, or adds one. Null is ignored.
        // Throws std::bad_alloc when a new entry cannot be made; the count is
        // then unchanged.
        void addRef(const T* aObject)
        {
            if (aObject == nullptr)
                return;
            std::lock_guard lock(mLock);
            auto [entry, inserted] = mCounts.try_emplace(aObject, 1);
            if (!inserted)
                ++entry->second; // a reused address starts again from 0
        }

        // Takes one reference away; true when the count is now below 1 and
        // the caller must destroy the object. Null and unknown addresses are
        // ignored (false).
        bool release(const T* aObject)
        {
            if (aObject == nullptr)
                return false;
            std::lock_guard lock(mLock);
            auto entry = mCounts.find(aObject);
            if (entry == mCounts.end() || entry->second < 1)
                return false;
            return --entry->second < 1;
        }

        // The count of aObject; 0 when unknown or released.
        std::int32_t refCount(const T* aObject) const
        {
            std::lock_guard lock(mLock);
            auto entry = mCounts.find(aObject);
            return entry == mCounts.end() ? 0 : entry->second;
        }

        // The number of distinct addresses ever registered.
        std::size_t entryCount() const
        {
            std::lock_guard lock(mLock);
            return mCounts.size();
        }

    private:
        SharedCountTable() = default;

        using Entry = std::pair<const T* const, std::int32_t>;
        mutable std::mutex mLock;
        std::unordered_map<const T*, std::int32_t, std::hash<const T*>, std::equal_to<const T*>,
                           tbb::scalable_allocator<Entry>>
            mCounts;
    };

    // A bare pointer sharing its object through SharedCountTable<T>; the last
    // handle deletes the object (T's destructor runs, virtual when T's is).
    template <class T>
    class SharedRef
    {
    public:
        SharedRef() = default;
        // Registers aObject. When registration throws, the handle holds
        // nothing and the caller still owns aObject.
        SharedRef(T* aObject) // NOLINT: implicit from a new object, like a pointer
        {
            SharedCountTable<T>::GetInstance().addRef(aObject);
            mObject = aObject;
        }
        SharedRef(const SharedRef& aOther) : SharedRef(aOther.mObject) {}
        SharedRef(SharedRef&& aOther) noexcept : mObject(std::exchange(aOther.mObject, nullptr)) {}
        ~SharedRef() { release(mObject); }

        // The source gains its reference before the held one is released, so
        // assigning a handle to itself (or to another handle of the same
        // object) keeps the object alive.
        SharedRef& operator=(const SharedRef& aOther)
        {
            SharedCountTable<T>::GetInstance().addRef(aOther.mObject);
            T* old = std::exchange(mObject, aOther.mObject);
            release(old);
            return *this;
        }
        SharedRef& operator=(SharedRef&& aOther) noexcept
        {
            if (this != &aOther)
                release(std::exchange(mObject, std::exchange(aOther.mObject, nullptr)));
            return *this;
        }

        T* get() const { return mObject; }
        T* operator->() const { return mObject; }
        T& operator*() const { return *mObject; }
        explicit operator bool() const { return mObject != nullptr; }
        bool operator==(const SharedRef& aOther) const { return mObject == aOther.mObject; }

    private:
        static void release(T* aObject)
        {
            if (SharedCountTable<T>::GetInstance().release(aObject))
                delete aObject;
        }

        T* mObject = nullptr;
    };
}

using DRX::SharedRef;
