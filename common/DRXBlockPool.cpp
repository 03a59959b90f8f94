#include "common/DRXBlockPool.h"

#include <array>
#include <cstdint>
#include <utility>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DRX_KEEP_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define DRX_KEEP_BLOCKS 0
#endif
#endif
#ifndef DRX_KEEP_BLOCKS
#define DRX_KEEP_BLOCKS 1
#endif

namespace DRX::BlockPool
{
    namespace
    {
        constexpr std::size_t SizeClasses = MaxPooledSize / SizeStep;
        // Per thread: enough for a frame that updates ten thousand entities
        // (an event, its map, its entries and a record each), and no more
        // than a few megabytes once the burst is over.
        constexpr std::size_t MaxBlocksPerSize = 16384;
        constexpr std::size_t MaxKeptBytes = std::size_t{16} << 20;

        struct FreeBlock
        {
            FreeBlock* mNext;
        };

        // Trivially destructible, so it stays usable for blocks freed after
        // the thread's destructors ran (Drain marks it closed first).
        struct FreeLists
        {
            std::array<FreeBlock*, SizeClasses> mHeads{};
            std::array<std::uint32_t, SizeClasses> mCounts{};
            std::size_t mBytes = 0;
            bool mClosed = false;
        };
        thread_local FreeLists tFreeLists;

        // Gives the thread's blocks back to the heap when it ends.
        struct Drain
        {
            ~Drain()
            {
                tFreeLists.mClosed = true;
                for (FreeBlock*& head : tFreeLists.mHeads)
                {
                    while (head != nullptr)
                        ::operator delete(std::exchange(head, head->mNext));
                }
                tFreeLists.mCounts.fill(0);
                tFreeLists.mBytes = 0;
            }
        };

        // Registers the drain with the first block this thread keeps.
        void keepDrained()
        {
            thread_local Drain drain;
            (void)drain;
        }

        std::size_t sizeClassOf(std::size_t aSize)
        {
            return aSize == 0 ? 0 : (aSize + SizeStep - 1) / SizeStep - 1;
        }
    }

    void* allocate(std::size_t aSize)
    {
        if (!DRX_KEEP_BLOCKS || aSize > MaxPooledSize)
            return ::operator new(aSize);
        const std::size_t sizeClass = sizeClassOf(aSize);
        FreeLists& lists = tFreeLists;
        if (FreeBlock* block = lists.mHeads[sizeClass])
        {
            lists.mHeads[sizeClass] = block->mNext;
            --lists.mCounts[sizeClass];
            lists.mBytes -= (sizeClass + 1) * SizeStep;
            return block;
        }
        return ::operator new((sizeClass + 1) * SizeStep);
    }

    void deallocate(void* aBlock, std::size_t aSize) noexcept
    {
        if (aBlock == nullptr)
            return;
        if (!DRX_KEEP_BLOCKS || aSize > MaxPooledSize)
        {
            ::operator delete(aBlock);
            return;
        }
        const std::size_t sizeClass = sizeClassOf(aSize);
        const std::size_t bytes = (sizeClass + 1) * SizeStep;
        FreeLists& lists = tFreeLists;
        if (lists.mClosed || lists.mCounts[sizeClass] >= MaxBlocksPerSize || lists.mBytes + bytes > MaxKeptBytes)
        {
            ::operator delete(aBlock);
            return;
        }
        keepDrained();
        lists.mHeads[sizeClass] = ::new (aBlock) FreeBlock{lists.mHeads[sizeClass]};
        ++lists.mCounts[sizeClass];
        lists.mBytes += bytes;
    }

    std::size_t keptOnThisThread()
    {
        std::size_t kept = 0;
        for (const std::uint32_t count : tFreeLists.mCounts)
            kept += count;
        return kept;
    }
}
