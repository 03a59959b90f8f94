// DRX::BlockPool: recycled heap blocks for the objects the game makes and
// frees by the thousand a frame (queued events, their name maps and entry
// arrays, server-message records, the queues' nodes).
//
// Sizes are rounded up to steps of 32 bytes up to MaxPooledSize; each thread
// keeps the blocks freed on it in one free list per size and hands them out
// again, newest first, so a steady stream of the same objects stops reaching
// the heap once its first frame has been served. A block may be freed on any
// thread: it joins that thread's lists. What a thread keeps is bounded (per
// size and in bytes, see DRXBlockPool.cpp); the rest goes back to the heap,
// and a thread's blocks go back when it ends. Larger blocks are plain heap
// blocks. Under the sanitizers nothing is kept, so they see every block
// freed.
#pragma once

#include <cstddef>
#include <new>

namespace DRX
{
    namespace BlockPool
    {
        inline constexpr std::size_t SizeStep = 32;
        inline constexpr std::size_t MaxPooledSize = 1024;

        // A block of at least aSize bytes, aligned as ::operator new aligns.
        // Throws std::bad_alloc.
        void* allocate(std::size_t aSize);
        // Gives back a block that allocate(aSize) returned, with the same
        // size. Null is ignored.
        void deallocate(void* aBlock, std::size_t aSize) noexcept;

        // Blocks the calling thread keeps for reuse, all sizes.
        std::size_t keptOnThisThread();
    }

    // A standard allocator drawing on BlockPool (containers rebuilt every
    // frame: an event's entry array, a queue's nodes).
    template <class T>
    class PooledAllocator
    {
    public:
        using value_type = T;

        PooledAllocator() noexcept = default;
        template <class U>
        PooledAllocator(const PooledAllocator<U>&) noexcept // NOLINT: rebinding, as std::allocator
        {
        }

        T* allocate(std::size_t aCount)
        {
            if (aCount > static_cast<std::size_t>(-1) / sizeof(T))
                throw std::bad_array_new_length();
            return static_cast<T*>(BlockPool::allocate(aCount * sizeof(T)));
        }
        void deallocate(T* aBlock, std::size_t aCount) noexcept { BlockPool::deallocate(aBlock, aCount * sizeof(T)); }

        template <class U>
        bool operator==(const PooledAllocator<U>&) const noexcept
        {
            return true;
        }
    };
}
