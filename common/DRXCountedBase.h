// Intrusive reference counting: DRX::CountedBaseTempl and DRX::RefCountedObj.
//
// A counted object starts at 0; the first handle brings it to 1 and the
// release that leaves 0 or less deletes it through its virtual destructor.
// The default traits count with plain integers (single-threaded use: property
// values, cooked elements, options); objects that cross threads (worker
// jobs) use AtomicCountTypeTraits.
#pragma once

#include "platform/server/ReferenceCount.h"

#include <atomic>

namespace DRX
{
    namespace Detail
    {
        // Plain increments and decrements; not thread-safe.
        template <class Count, class Value>
        struct DefaultCountTypeTraits
        {
            using StorageType = Count;
            static void increment(StorageType& aCount) { ++aCount; }
            static Value decrement(StorageType& aCount) { return --aCount; }
            static Value load(const StorageType& aCount) { return aCount; }
        };

        // Interlocked counting for objects shared between threads.
        template <class Count, class Value>
        struct AtomicCountTypeTraits
        {
            using StorageType = std::atomic<Count>;
            static void increment(StorageType& aCount) { aCount.fetch_add(1, std::memory_order_relaxed); }
            static Value decrement(StorageType& aCount) { return aCount.fetch_sub(1, std::memory_order_acq_rel) - 1; }
            static Value load(const StorageType& aCount) { return aCount.load(std::memory_order_acquire); }
        };
    }

    template <class Count = int, class Traits = Detail::DefaultCountTypeTraits<Count, Count>>
    class CountedBaseTempl
    {
    public:
        using TraitsType = Traits;

        CountedBaseTempl() : mCount(0) {}
        CountedBaseTempl(const CountedBaseTempl&) : mCount(0) {}
        CountedBaseTempl& operator=(const CountedBaseTempl&) { return *this; }
        virtual ~CountedBaseTempl() = default;

        void addRef() const { Traits::increment(mCount); }
        // Deletes the object when the count drops to 0 or below.
        void release() const
        {
            if (Traits::decrement(mCount) <= 0)
                delete this;
        }
        Count refCount() const { return Traits::load(mCount); }

    private:
        mutable typename Traits::StorageType mCount;
    };

    // The counted base of single-threaded objects.
    using CountedBase = CountedBaseTempl<int, Detail::DefaultCountTypeTraits<int, int>>;
    // The counted base of objects handed between threads.
    using AtomicCountedBase = CountedBaseTempl<int, Detail::AtomicCountTypeTraits<int, int>>;

    // A handle holding one reference on a counted object (or nothing): the
    // server platform's handle serves both. T is any class with addRef() and
    // release() const: a class with a count policy of its own (an atomic count
    // whose last release hands the object to a deferred deletion instead of
    // deleting it) provides both itself.
    template <class T>
    using RefCountedObj = ::SmartPointer<T>;
}
