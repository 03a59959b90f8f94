/*
 * Cuts 16-byte aligned blocks out of larger scalable_malloc allocations. Malloc writes the header
 * that Free and StoredSize read back, so these accept only pointers that Malloc or Realloc
 * returned. Realloc is composed of the other three.
 */
#include "common/FMallocDRX.h"

#include "platform/engine/Core.h"

#include <tbb/scalable_allocator.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
    constexpr std::size_t HeaderBytes = 2 * sizeof(std::size_t);
    // Header plus the worst-case distance to the next 16-byte boundary.
    constexpr std::size_t ExtraBytes = HeaderBytes + 16;

    std::size_t* Header(void* aBlock)
    {
        return static_cast<std::size_t*>(aBlock) - 2;
    }

    void CheckAlignment(std::uint32_t aAlignment)
    {
        if (aAlignment != DEFAULT_ALIGNMENT)
            appFailAssert("Alignment == DEFAULT_ALIGNMENT && \"Alignment currently unsupported in Ansi Malloc\"",
                          __FILE__, __LINE__);
    }
}

void* FMallocDRX::Malloc(std::size_t aSize, std::uint32_t aAlignment)
{
    CheckAlignment(aAlignment);
    void* raw = scalable_malloc(aSize + ExtraBytes);
    if (raw == nullptr)
    {
        // Recorded like any failed check; there is no block to return.
        appFailAssert("Ptr", __FILE__, __LINE__);
        return nullptr;
    }
    // Adding 31 and clearing the low four bits leaves room for the header on 64-bit: raw 0x1008
    // gives 0x1027, then block 0x1020, with the header at 0x1010.
    const auto start = reinterpret_cast<std::uintptr_t>(raw) + HeaderBytes + 15;
    void* block = reinterpret_cast<void*>(start & ~static_cast<std::uintptr_t>(15));
    Header(block)[0] = aSize;
    Header(block)[1] = reinterpret_cast<std::uintptr_t>(raw);
    return block;
}

void* FMallocDRX::Realloc(void* aBlock, std::size_t aSize, std::uint32_t aAlignment)
{
    CheckAlignment(aAlignment);
    // Tested before the size, so a null block with size 0 still goes to Malloc and gets a block.
    if (aBlock == nullptr)
        return Malloc(aSize, aAlignment);
    if (aSize == 0)
    {
        Free(aBlock);
        return nullptr;
    }
    void* moved = Malloc(aSize, aAlignment);
    if (moved == nullptr)
        return nullptr; // the old block stays valid
    // Growing 40 bytes to 100 copies 40 and leaves the rest unset; shrinking 100 to 40 also copies
    // 40.
    std::memcpy(moved, aBlock, std::min(StoredSize(aBlock), aSize));
    Free(aBlock);
    return moved;
}

void FMallocDRX::Free(void* aBlock)
{
    if (aBlock == nullptr)
        return;
    // The allocator must get its own raw pointer back; the block lies at least 16 bytes past it.
    scalable_free(reinterpret_cast<void*>(Header(aBlock)[1]));
}

std::size_t FMallocDRX::StoredSize(const void* aBlock)
{
    return Header(const_cast<void*>(aBlock))[0];
}
