// The process-wide pool of free packet storage, shared by every endpoint
// and both of their threads (tbb::concurrent_queue: no locks).
//
// Storage is never returned to the heap while the process runs; the pool's
// destruction at process exit frees what it holds. Every packet must be
// released before then: packets live in endpoints, bundles and messages,
// none of which may be a static object.
#pragma once

#include <tbb/concurrent_queue.h>

#include <atomic>
#include <cstddef>
#include <memory>

namespace Mercury
{
    class PacketPool
    {
    public:
        static PacketPool& instance();

        // Free storage for one packet (aSize is sizeof(Packet)): from the pool
        // without waiting, else from the heap.
        void* take(std::size_t aSize);
        void give(void* aStorage) noexcept;

        // Blocks ever allocated from the heap, and blocks free in the pool now
        // (an estimate while other threads work).
        std::size_t allocatedCount() const { return mAllocated.load(std::memory_order_relaxed); }
        std::size_t freeCount() const;

        ~PacketPool();

    private:
        PacketPool() = default;

        // The global allocator's pages, which sanitizers see (see MercuryNub.h).
        tbb::concurrent_queue<void*, std::allocator<void*>> mFree;
        std::atomic<std::size_t> mAllocated{0};
    };
}
