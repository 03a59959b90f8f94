/*
 * Checks a pool that keeps freed blocks for reuse, separately on each thread and in size steps of
 * 32 bytes. The tests free blocks and see the same addresses come back, compare the count of kept
 * blocks with its limits, and run standard containers on the pooled allocator. In sanitizer builds
 * nothing is kept, and the tests adapt to that.
 */
#include "common/DRXBlockPool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <thread>
#include <utility>
#include <vector>

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr bool Kept = false;
#else
    constexpr bool Kept = true;
#endif

    using DRX::BlockPool::allocate;
    using DRX::BlockPool::deallocate;
    using DRX::BlockPool::keptOnThisThread;

    // Frees every block of aBlocks, then takes as many again: how many of the
    // new ones are blocks freed before.
    std::size_t ReusedAfterFree(std::vector<void*>& aBlocks, std::size_t aSize)
    {
        // aBlocks is overwritten below, so the old addresses are copied first. They are only
        // compared and never dereferenced.
        const std::vector<void*> freed = aBlocks;
        for (void* block : aBlocks)
            deallocate(block, aSize);
        std::size_t reused = 0;
        for (void*& block : aBlocks)
        {
            block = allocate(aSize);
            // Blocks in use have distinct addresses, so each new one matches at most one old
            // address, and a result equal to the number of blocks means that all of them came
            // back.
            for (const void* old : freed)
                reused += old == block ? 1 : 0;
        }
        return reused;
    }
}

TEST(BlockPool, AFreedBlockServesTheNextOfItsSizeWholeAndAligned)
{
    if (!Kept)
        GTEST_SKIP() << "the sanitizers see every block go back to the heap";
    struct Case
    {
        std::size_t mSize;
        std::size_t mAlsoServes; // another size of the same step
    };
    // The steps tested are 1 to 32, 33 to 64, 97 to 128 and 993 to 1024 bytes; each pair lies
    // within one step.
    for (const Case& c : {Case{1, 32}, Case{33, 64}, Case{100, 97}, Case{1024, 993}})
    {
        SCOPED_TRACE(c.mSize);
        std::vector<void*> blocks;
        for (int i = 0; i < 8; ++i)
        {
            blocks.push_back(allocate(c.mSize));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks.back()) % alignof(std::max_align_t), 0u);
            std::memset(blocks.back(), 0xA5, c.mSize);
        }
        EXPECT_EQ(ReusedAfterFree(blocks, c.mSize), blocks.size());
        // Blocks taken for one size are given back under the other, which works only because both
        // round up to the same step.
        EXPECT_EQ(ReusedAfterFree(blocks, c.mAlsoServes), blocks.size()) << "the same step of 32 bytes";
        for (void* block : blocks)
        {
            // For the first case this writes 32 bytes into a block once asked for as 1 byte: a
            // block always has its whole step.
            std::memset(block, 0x5A, c.mAlsoServes);
            deallocate(block, c.mAlsoServes);
        }
    }
    // Larger blocks are the heap's: none is kept.
    const std::size_t before = keptOnThisThread();
    deallocate(allocate(DRX::BlockPool::MaxPooledSize + 1), DRX::BlockPool::MaxPooledSize + 1);
    deallocate(nullptr, 64);
    EXPECT_EQ(keptOnThisThread(), before);
}

TEST(BlockPool, WhatAThreadKeepsIsBoundedAndGoesWithIt)
{
    // On a thread of its own, so that the counts are this test's alone.
    std::size_t keptSmall = 0;
    std::size_t keptLarge = 0;
    std::thread([&] {
        for (const auto& [size, kept] : {std::pair{std::size_t{64}, &keptSmall}, std::pair{std::size_t{1024}, &keptLarge}})
        {
            // 40000 blocks at once exceed both limits: more than 16384 of one size, and about 39
            // MiB at 1024 bytes.
            std::vector<void*> blocks(40000);
            for (void*& block : blocks)
                block = allocate(size);
            // Counted after allocating, as that may take kept blocks. In the second round the
            // 64-byte blocks are still kept, so only the difference belongs to the size under
            // test.
            const std::size_t before = keptOnThisThread();
            for (void* block : blocks)
                deallocate(block, size);
            *kept = keptOnThisThread() - before;
        }
    }).join();
    if (!Kept)
    {
        EXPECT_EQ(keptSmall + keptLarge, 0u);
        return;
    }
    EXPECT_EQ(keptSmall, 16384u) << "at most 16,384 blocks of one size";
    // 16384 * 64 bytes is 1 MiB, which leaves 15 MiB, or 15360 blocks, for the 1024-byte size.
    EXPECT_EQ(keptSmall * 64 + keptLarge * 1024, std::size_t{16} << 20) << "at most 16 MiB on a thread";
}

TEST(BlockPool, ContainersOnThePooledAllocatorHoldTheirValues)
{
    std::deque<int, DRX::PooledAllocator<int>> queue;
    // Repeated so that later rounds can run on blocks the earlier ones gave back.
    for (int frame = 0; frame < 3; ++frame)
    {
        for (int i = 0; i < 1000; ++i)
            queue.push_back(i);
        long sum = 0;
        while (!queue.empty())
        {
            sum += queue.front();
            queue.pop_front();
        }
        // The sum of 0 to 999, which is 499500.
        EXPECT_EQ(sum, 999L * 1000 / 2);
    }
    std::vector<double, DRX::PooledAllocator<double>> values(300, 1.5);
    values.resize(10);
    values.shrink_to_fit();
    EXPECT_EQ(values, (std::vector<double, DRX::PooledAllocator<double>>(10, 1.5)));
}
