// The allocation counter of benchmark programs built with arv_bench's
// COUNT_ALLOCATIONS: every block drawn from the program's one heap, TBB's
// scalable allocator, whether through the global operator new or a
// container's tbb::scalable_allocator, counted per thread.
#pragma once

#include <cstdint>

namespace ArvBench
{
    // Blocks allocated so far on the calling thread (0 under sanitizers,
    // whose allocator serves operator new instead).
    std::uint64_t allocationsOnThisThread();
}
