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
// The lock spins: it is held for a probe of a few slots (a grow at most), and
// taking one costs one atomic exchange where a mutex's lock and unlock cost
// two; every event's name map passes here twice. A waiter backs off, then
// yields its core.
// One object and its handles are still used by one thread at a time.
// Tables are made on first use and never destroyed: handles released during
// static destruction still find them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include <tbb/scalable_allocator.h>
#include <tbb/spin_mutex.h>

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
            if (Slot* slot = findSlot(aObject); slot != nullptr && slot->mObject == aObject)
            {
                ++slot->mCount; // a reused address starts again from 0
                return;
            }
            if ((mUsed + 1) * 2 > mSlots.size())
                grow();
            Slot* slot = findSlot(aObject);
            *slot = Slot{aObject, 1};
            ++mUsed;
        }

        // Takes one reference away; true when the count is now below 1 and
        // the caller must destroy the object. Null and unknown addresses are
        // ignored (false).
        bool release(const T* aObject)
        {
            if (aObject == nullptr)
                return false;
            std::lock_guard lock(mLock);
            Slot* slot = findSlot(aObject);
            if (slot == nullptr || slot->mObject != aObject || slot->mCount < 1)
                return false;
            return --slot->mCount < 1;
        }

        // The count of aObject; 0 when unknown or released.
        std::int32_t refCount(const T* aObject) const
        {
            std::lock_guard lock(mLock);
            const Slot* slot = const_cast<SharedCountTable*>(this)->findSlot(aObject);
            return slot == nullptr || slot->mObject != aObject ? 0 : slot->mCount;
        }

        // The number of distinct addresses ever registered.
        std::size_t entryCount() const
        {
            std::lock_guard lock(mLock);
            return mUsed;
        }

    private:
        SharedCountTable() = default;

        // Open addressing on the address (every handle copy and release of
        // every tree counts here): a power of two of slots, at most half
        // full, probed linearly; entries are never removed.
        struct Slot
        {
            const T* mObject = nullptr;
            std::int32_t mCount = 0;
        };

        // aObject's slot, or the free one where it would go; null while the
        // table has no slots.
        Slot* findSlot(const T* aObject)
        {
            if (mSlots.empty())
                return nullptr;
            const std::size_t mask = mSlots.size() - 1;
            for (std::size_t index = hashOf(aObject) & mask;; index = (index + 1) & mask)
            {
                Slot& slot = mSlots[index];
                if (slot.mObject == aObject || slot.mObject == nullptr)
                    return &slot;
            }
        }
        static std::size_t hashOf(const T* aObject)
        {
            // Every bit of the address reaches the low bits the mask keeps
            // (blocks of one size class differ only in a few middle bits).
            auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(aObject));
            bits ^= bits >> 33;
            bits *= 0xFF51AFD7ED558CCDull;
            bits ^= bits >> 33;
            bits *= 0xC4CEB9FE1A85EC53ull;
            return static_cast<std::size_t>(bits ^ (bits >> 33));
        }
        // Doubles the slots (or makes the first 64). On a throw the table is
        // unchanged.
        void grow()
        {
            std::vector<Slot, tbb::scalable_allocator<Slot>> slots(mSlots.empty() ? 64 : mSlots.size() * 2);
            mSlots.swap(slots);
            for (const Slot& old : slots)
            {
                if (old.mObject != nullptr)
                    *findSlot(old.mObject) = old;
            }
        }

        mutable tbb::spin_mutex mLock;
        std::vector<Slot, tbb::scalable_allocator<Slot>> mSlots;
        std::size_t mUsed = 0;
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
