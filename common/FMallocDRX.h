// The engine allocator on the scalable allocator.
//
// Block layout: the caller's block is 16-byte aligned; the 16 bytes before it
// hold the requested size and the raw pointer that scalable_malloc returned.
// Each block costs 32 bytes of header and slack. Realloc always moves.
// Stateless and safe to call from any thread.
#pragma once

#include "platform/engine/FMalloc.h"

class FMallocDRX : public FMalloc
{
public:
    void* Malloc(std::size_t aSize, std::uint32_t aAlignment = DEFAULT_ALIGNMENT) override;
    void* Realloc(void* aBlock, std::size_t aSize, std::uint32_t aAlignment = DEFAULT_ALIGNMENT) override;
    void Free(void* aBlock) override;
    bool IsInternallyThreadSafe() const override { return true; }

    // The size stored in a block's header.
    static std::size_t StoredSize(const void* aBlock);
};
