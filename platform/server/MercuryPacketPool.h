// The process-wide pool of free packet storage, shared by every endpoint
// and both of their threads.
//
// Each thread keeps up to two batches of free blocks of its own, so a take
// or a give that its cache serves touches nothing another thread writes;
// beyond that, blocks move between the thread and the shared pool a batch
// at a time (tbb::concurrent_queue of batches: no locks, one queue
// operation per batch instead of one per packet). A thread's cache goes
// back to the shared pool when the thread ends. Storage is never returned
// to the heap while the process runs; the pool's destruction at process
// exit frees what it holds. Every packet must be released before then:
// packets live in endpoints, bundles and messages, none of which may be a
// static object.
#pragma once

#include <tbb/concurrent_queue.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>

namespace Mercury
{
    class PacketPool
    {
    public:
        // Blocks moved between a thread's cache and the shared pool at once.
        static constexpr std::size_t BatchBlocks = 32;

        static PacketPool& instance();

        // Free storage for one packet (aSize is sizeof(Packet)): from this
        // thread's cache or the pool without waiting, else from the heap.
        void* take(std::size_t aSize);
        void give(void* aStorage) noexcept;

        // Blocks ever allocated from the heap, and blocks free in the shared
        // pool and this thread's cache now (an estimate while other threads
        // work; other threads' caches are not counted).
        std::size_t allocatedCount() const { return mAllocated.load(std::memory_order_relaxed); }
        std::size_t freeCount() const;

        ~PacketPool();

    private:
        struct Batch
        {
            std::array<void*, BatchBlocks> mBlocks{};
            std::size_t mCount = 0;
        };
        struct ThreadCache;

        PacketPool() = default;
        // This thread's cache. The pool is made before the first cache that
        // uses it, and the main thread's cache is destroyed before static
        // objects, so a cache always finds the pool.
        static ThreadCache& threadCache();
        // Moves up to a batch into aCache from the shared pool; false when
        // the pool had none.
        bool refill(ThreadCache& aCache);
        // Hands the newest aCount blocks of aCache to the shared pool.
        void spill(ThreadCache& aCache, std::size_t aCount) noexcept;

        // The global allocator's pages, which sanitizers see (see MercuryNub.h).
        tbb::concurrent_queue<Batch, std::allocator<Batch>> mFree;
        std::atomic<std::size_t> mShared{0};
        std::atomic<std::size_t> mAllocated{0};
    };
}
