#include "common/DRXScalableMalloc.h"

#include <tbb/scalable_allocator.h>

namespace DRX
{
    void* scalableMallocOrThrow(std::size_t aSize)
    {
        void* block = scalable_malloc(aSize);
        if (block == nullptr)
            throw ScalableAllocFailure();
        return block;
    }
}
