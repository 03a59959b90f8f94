// Global operator new and delete on the scalable allocator. Linked into every
// program of the project as an object file.
#include "common/DRXScalableMalloc.h"

#include <tbb/scalable_allocator.h>

#include <cstdlib>
#include <new>

// A plain new may not return null, so failure has to leave here as an exception.
void* operator new(std::size_t aSize)
{
    return DRX::scalableMallocOrThrow(aSize);
}

void* operator new[](std::size_t aSize)
{
    return DRX::scalableMallocOrThrow(aSize);
}

void* operator new(std::size_t aSize, const std::nothrow_t&) noexcept
{
    // The nothrow forms hand scalable_malloc's null straight to the caller; an exception could not
    // leave a noexcept function and would end the program.
    return scalable_malloc(aSize);
}

void* operator new[](std::size_t aSize, const std::nothrow_t&) noexcept
{
    return scalable_malloc(aSize);
}

void* operator new(std::size_t aSize, std::align_val_t aAlignment)
{
    void* block = scalable_aligned_malloc(aSize, static_cast<std::size_t>(aAlignment));
    // The aligned call reports failure by returning null, which this form has to turn into an
    // exception.
    if (block == nullptr)
        throw DRX::ScalableAllocFailure();
    return block;
}

void* operator new[](std::size_t aSize, std::align_val_t aAlignment)
{
    return operator new(aSize, aAlignment);
}

void operator delete(void* aBlock) noexcept
{
    // Undoes scalable_malloc; deleting null does nothing.
    scalable_free(aBlock);
}

void operator delete[](void* aBlock) noexcept
{
    scalable_free(aBlock);
}

// The size goes unused, since the allocator finds a block's size from its address.
void operator delete(void* aBlock, std::size_t) noexcept
{
    scalable_free(aBlock);
}

void operator delete[](void* aBlock, std::size_t) noexcept
{
    scalable_free(aBlock);
}

void operator delete(void* aBlock, std::align_val_t) noexcept
{
    // Aligned blocks come from scalable_aligned_malloc and must go back through its own partner,
    // so keep the two pairs matched.
    scalable_aligned_free(aBlock);
}

void operator delete[](void* aBlock, std::align_val_t) noexcept
{
    scalable_aligned_free(aBlock);
}

void operator delete(void* aBlock, std::size_t, std::align_val_t) noexcept
{
    scalable_aligned_free(aBlock);
}

void operator delete[](void* aBlock, std::size_t, std::align_val_t) noexcept
{
    scalable_aligned_free(aBlock);
}
