// Allocation from several threads at once: TBB's scalable allocator, which
// every layer of the program draws from, against glibc's malloc, in one run.
// Each iteration allocates a batch of mixed small sizes (as messages,
// strings and tree nodes are), touches each block, and frees the batch.
#include <benchmark/benchmark.h>

#include <tbb/scalable_allocator.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace
{
    // 64 blocks of 16 to 1,024 bytes, the sizes of the program's small objects.
    constexpr std::size_t batchSize = 64;

    constexpr std::array<std::size_t, batchSize> makeSizes()
    {
        std::array<std::size_t, batchSize> sizes{};
        std::size_t state = 12345;
        for (std::size_t& size : sizes)
        {
            state = state * 1103515245 + 12345;
            size = 16 + (state >> 8) % 1009;
        }
        return sizes;
    }
    constexpr auto sizes = makeSizes();

    struct Scalable
    {
        static void* allocate(std::size_t aSize) { return scalable_malloc(aSize); }
        static void release(void* aBlock) { scalable_free(aBlock); }
    };

    struct Glibc
    {
        static void* allocate(std::size_t aSize) { return std::malloc(aSize); }
        static void release(void* aBlock) { std::free(aBlock); }
    };

    template <class Allocator>
    void BM_AllocateBatch(benchmark::State& aState)
    {
        std::array<void*, batchSize> blocks{};
        for (auto _ : aState)
        {
            for (std::size_t i = 0; i < batchSize; ++i)
            {
                blocks[i] = Allocator::allocate(sizes[i]);
                std::memset(blocks[i], 0, 8);
            }
            benchmark::DoNotOptimize(blocks.data());
            for (std::size_t i = batchSize; i-- > 0;)
                Allocator::release(blocks[i]);
        }
        aState.SetItemsProcessed(aState.iterations() * static_cast<std::int64_t>(batchSize));
    }
}

BENCHMARK_TEMPLATE(BM_AllocateBatch, Scalable)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK_TEMPLATE(BM_AllocateBatch, Glibc)->ThreadRange(1, 8)->UseRealTime();

BENCHMARK_MAIN();
