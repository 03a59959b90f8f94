// Allocation from several threads at once: TBB's scalable allocator, which
// every layer of the program draws from (the global operators call it
// directly), and the engine allocator on top of it (a 16-byte header per
// block), against glibc's malloc, in one run. Each iteration allocates a
// batch of mixed small sizes (as messages, strings and tree nodes are),
// touches each block, and frees the batch; on 1 to 8 threads at once, and
// with the batch freed on another thread than the one that allocated it, as
// a message made on the network thread is freed on the game thread.
// Run: build/bench/bench_common_alloc
#include "bench/BenchSummary.h"
#include "common/FMallocDRX.h"

#include <benchmark/benchmark.h>

#include <tbb/scalable_allocator.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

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

    // Stateless: one for every thread.
    FMallocDRX engineMalloc;

    struct Engine
    {
        static void* allocate(std::size_t aSize) { return engineMalloc.Malloc(aSize); }
        static void release(void* aBlock) { engineMalloc.Free(aBlock); }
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

    // A producer thread allocates batches into a ring of slots; the
    // benchmark thread frees each batch. Items per second: blocks through.
    template <class Allocator>
    void BM_FreeOnAnotherThread(benchmark::State& aState)
    {
        struct Slot
        {
            std::array<void*, batchSize> mBlocks{};
            std::atomic<bool> mFull = false;
        };
        // Eight batches in flight: enough that neither side waits on every one.
        std::array<Slot, 8> ring;
        std::atomic<bool> stop = false;
        std::thread producer([&] {
            for (std::size_t next = 0; !stop.load(std::memory_order_relaxed);)
            {
                Slot& slot = ring[next];
                // Both sides spin rather than yield: a yield on a busy machine
                // gives the core away for a whole time slice.
                if (slot.mFull.load(std::memory_order_acquire))
                    continue;
                for (std::size_t i = 0; i < batchSize; ++i)
                {
                    slot.mBlocks[i] = Allocator::allocate(sizes[i]);
                    std::memset(slot.mBlocks[i], 0, 8);
                }
                slot.mFull.store(true, std::memory_order_release);
                next = (next + 1) % ring.size();
            }
        });
        std::size_t next = 0;
        for (auto _ : aState)
        {
            Slot& slot = ring[next];
            while (!slot.mFull.load(std::memory_order_acquire))
            {
            }
            for (std::size_t i = batchSize; i-- > 0;)
                Allocator::release(slot.mBlocks[i]);
            slot.mFull.store(false, std::memory_order_release);
            next = (next + 1) % ring.size();
        }
        stop.store(true, std::memory_order_relaxed);
        producer.join();
        for (Slot& slot : ring)
            if (slot.mFull.load(std::memory_order_acquire))
                for (void* block : slot.mBlocks)
                    Allocator::release(block);
        aState.SetItemsProcessed(aState.iterations() * static_cast<std::int64_t>(batchSize));
    }
}

BENCHMARK_TEMPLATE(BM_AllocateBatch, Scalable)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK_TEMPLATE(BM_AllocateBatch, Engine)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK_TEMPLATE(BM_AllocateBatch, Glibc)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK_TEMPLATE(BM_FreeOnAnotherThread, Scalable)->UseRealTime();
BENCHMARK_TEMPLATE(BM_FreeOnAnotherThread, Engine)->UseRealTime();
BENCHMARK_TEMPLATE(BM_FreeOnAnotherThread, Glibc)->UseRealTime();

int main(int aArgc, char** aArgv)
{
    return ArvBench::runWithSummary(aArgc, aArgv, [](const ArvBench::SummaryReporter& aReport) {
        for (const std::string threads : {"1", "2", "4", "8"})
        {
            const std::string suffix = "/real_time/threads:" + threads;
            const std::string label = ", " + threads + (threads == "1" ? " thread" : " threads");
            aReport.compare("scalable / glibc" + label, "BM_AllocateBatch<Scalable>" + suffix,
                            "BM_AllocateBatch<Glibc>" + suffix);
            aReport.compare("engine / glibc" + label, "BM_AllocateBatch<Engine>" + suffix,
                            "BM_AllocateBatch<Glibc>" + suffix);
        }
        aReport.compare("scalable / glibc, freed on another thread", "BM_FreeOnAnotherThread<Scalable>/real_time",
                        "BM_FreeOnAnotherThread<Glibc>/real_time");
        aReport.compare("engine / glibc, freed on another thread", "BM_FreeOnAnotherThread<Engine>/real_time",
                        "BM_FreeOnAnotherThread<Glibc>/real_time");
    });
}
