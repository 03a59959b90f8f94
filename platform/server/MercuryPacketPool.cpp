/*
 * Recycles packet storage in two levels. Packet's operator new and delete lead to take() and
 * give(), which work on the calling thread's cache; refill() and spill() move whole batches
 * between that cache and the shared queue. The heap is asked for a block when both are empty.
 */
#include "platform/server/MercuryPacketPool.h"

#include "platform/server/MercuryPacket.h"

#include <algorithm>
#include <new>

namespace Mercury
{
    struct PacketPool::ThreadCache
    {
        // Hands over all the blocks when the thread ends; otherwise they would be lost with the
        // cache.
        ~ThreadCache() { PacketPool::instance().spill(*this, mCount); }

        std::array<void*, 2 * BatchBlocks> mBlocks{};
        std::size_t mCount = 0;
    };

    PacketPool::ThreadCache& PacketPool::threadCache()
    {
        thread_local ThreadCache cache;
        return cache;
    }

    PacketPool& PacketPool::instance()
    {
        static PacketPool pool;
        return pool;
    }

    void* PacketPool::take(std::size_t aSize)
    {
        // Packet is final: every block has its size.
        ThreadCache& cache = threadCache();
        if (cache.mCount > 0 || refill(cache))
            return cache.mBlocks[--cache.mCount];
        void* storage = ::operator new(aSize);
        mAllocated.fetch_add(1, std::memory_order_relaxed);
        return storage;
    }

    void PacketPool::give(void* aStorage) noexcept
    {
        if (aStorage == nullptr)
            return;
        ThreadCache& cache = threadCache();
        // A full cache of 64 blocks gives up 32 and keeps 32, so a thread that alternates between
        // take and give at the limit does not go to the shared queue each time.
        if (cache.mCount == cache.mBlocks.size())
            spill(cache, BatchBlocks);
        cache.mBlocks[cache.mCount++] = aStorage;
    }

    bool PacketPool::refill(ThreadCache& aCache)
    {
        Batch batch;
        if (!mFree.try_pop(batch))
            return false;
        // Subtracted after the pop, while spill() adds before its push: a batch is counted before
        // another thread can take it, so the unsigned count does not pass below zero.
        mShared.fetch_sub(batch.mCount, std::memory_order_relaxed);
        std::copy_n(batch.mBlocks.begin(), batch.mCount, aCache.mBlocks.begin() + aCache.mCount);
        aCache.mCount += batch.mCount;
        return aCache.mCount > 0;
    }

    void PacketPool::spill(ThreadCache& aCache, std::size_t aCount) noexcept
    {
        while (aCount > 0)
        {
            Batch batch;
            batch.mCount = std::min(aCount, BatchBlocks);
            // Lowered before the copy, so that mCount is the index of the first block to hand
            // over.
            aCache.mCount -= batch.mCount;
            aCount -= batch.mCount;
            std::copy_n(aCache.mBlocks.begin() + aCache.mCount, batch.mCount, batch.mBlocks.begin());
            mShared.fetch_add(batch.mCount, std::memory_order_relaxed);
            mFree.push(batch);
        }
    }

    std::size_t PacketPool::freeCount() const
    {
        return mShared.load(std::memory_order_relaxed) + threadCache().mCount;
    }

    PacketPool::~PacketPool()
    {
        Batch batch;
        // Frees what is in the shared queue; blocks still in a thread's cache or in live packets
        // are not reached from here.
        while (mFree.try_pop(batch))
            for (std::size_t i = 0; i < batch.mCount; ++i)
                ::operator delete(batch.mBlocks[i]);
    }

    void* Packet::operator new(std::size_t aSize)
    {
        return PacketPool::instance().take(aSize);
    }

    void Packet::operator delete(void* aStorage) noexcept
    {
        PacketPool::instance().give(aStorage);
    }
}
