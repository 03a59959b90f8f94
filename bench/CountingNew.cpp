// Counts every allocation of the scalable allocator per thread: the program
// defines the allocator's entry points itself, counts, and forwards to the
// library's. The global operator new (DRXGlobalNew.cpp) and the library's
// containers both end here. Linked only into benchmark programs that report
// allocations and the tests that count them, never into the game.
#include "bench/CountingNew.h"

#include <tbb/scalable_allocator.h>

#include <dlfcn.h>

#include <cstddef>

namespace
{
    thread_local std::uint64_t tAllocations = 0;

    // The library's definition of aName, which the program's hides.
    template <class F>
    F* next(const char* aName)
    {
        return reinterpret_cast<F*>(dlsym(RTLD_NEXT, aName));
    }
}

std::uint64_t ArvBench::allocationsOnThisThread()
{
    return tAllocations;
}

extern "C"
{
    void* scalable_malloc(std::size_t aSize)
    {
        static auto* const forward = next<void*(std::size_t)>("scalable_malloc");
        ++tAllocations;
        return forward(aSize);
    }

    void* scalable_calloc(std::size_t aCount, std::size_t aSize)
    {
        static auto* const forward = next<void*(std::size_t, std::size_t)>("scalable_calloc");
        ++tAllocations;
        return forward(aCount, aSize);
    }

    void* scalable_realloc(void* aBlock, std::size_t aSize)
    {
        static auto* const forward = next<void*(void*, std::size_t)>("scalable_realloc");
        ++tAllocations;
        return forward(aBlock, aSize);
    }

    void* scalable_aligned_malloc(std::size_t aSize, std::size_t aAlignment)
    {
        static auto* const forward = next<void*(std::size_t, std::size_t)>("scalable_aligned_malloc");
        ++tAllocations;
        return forward(aSize, aAlignment);
    }
}
