#include "net/ARVMessageRecord.h"

#include <array>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ARV_RECYCLE_RECORDS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ARV_RECYCLE_RECORDS 0
#endif
#endif
#ifndef ARV_RECYCLE_RECORDS
// Off under the sanitizers, which must see every record freed.
#define ARV_RECYCLE_RECORDS 1
#endif

namespace
{
    // Block sizes in steps of 32 bytes up to MaxPooledSize; larger records
    // (few: whole property sets keep their bytes on the heap anyway) are
    // plain allocations.
    constexpr std::size_t SizeStep = 32;
    constexpr std::size_t MaxPooledSize = 256;
    constexpr std::size_t SizeClasses = MaxPooledSize / SizeStep;
    // Per thread and size: enough for a burst of a few thousand updates
    // between two replays without keeping much memory once it is over.
    constexpr std::size_t RecordBlocks = 4096;

    struct FreeBlock
    {
        FreeBlock* mNext;
    };

    // Trivially destructible, so it stays usable for records deleted after
    // the thread's destructors ran (Drain marks it closed first).
    struct FreeLists
    {
        std::array<FreeBlock*, SizeClasses> mHeads{};
        std::array<std::size_t, SizeClasses> mCounts{};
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
        }
    };

    // Registers the drain on the first thread-local push of this thread.
    void keepDrained()
    {
        thread_local Drain drain;
        (void)drain;
    }

    std::size_t sizeClassOf(std::size_t aSize)
    {
        return (aSize + SizeStep - 1) / SizeStep - 1;
    }
}

void* IARVMessage::operator new(std::size_t aSize)
{
    if (!ARV_RECYCLE_RECORDS || aSize > MaxPooledSize)
        return ::operator new(aSize);
    const std::size_t sizeClass = sizeClassOf(aSize);
    FreeLists& lists = tFreeLists;
    if (FreeBlock* block = lists.mHeads[sizeClass])
    {
        lists.mHeads[sizeClass] = block->mNext;
        --lists.mCounts[sizeClass];
        return block;
    }
    return ::operator new((sizeClass + 1) * SizeStep);
}

void IARVMessage::operator delete(void* aBlock, std::size_t aSize) noexcept
{
    if (aBlock == nullptr)
        return;
    FreeLists& lists = tFreeLists;
    const std::size_t sizeClass = aSize > MaxPooledSize ? 0 : sizeClassOf(aSize);
    if (!ARV_RECYCLE_RECORDS || aSize > MaxPooledSize || lists.mClosed || lists.mCounts[sizeClass] >= RecordBlocks)
    {
        ::operator delete(aBlock);
        return;
    }
    keepDrained();
    auto* block = ::new (aBlock) FreeBlock{lists.mHeads[sizeClass]};
    lists.mHeads[sizeClass] = block;
    ++lists.mCounts[sizeClass];
}
