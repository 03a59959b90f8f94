// The one heap of the program: TBB's scalable allocator.
//
// Every layer (the global operators, the engine allocator, the library's
// containers through tbb::scalable_allocator) draws from it; memory is always
// released through the layer that allocated it.
#pragma once

#include <cstddef>
#include <new>

namespace DRX
{
    // What every exhausted allocation throws: a std::bad_alloc whose text is
    // "scalable_malloc failed".
    class ScalableAllocFailure : public std::bad_alloc
    {
    public:
        const char* what() const noexcept override { return "scalable_malloc failed"; }
    };

    // scalable_malloc that throws ScalableAllocFailure instead of returning
    // null: no new-handler, no retry.
    void* scalableMallocOrThrow(std::size_t aSize);
}
