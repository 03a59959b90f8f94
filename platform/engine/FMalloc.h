// The engine's allocator interface. The engine reaches its allocator through
// GMalloc for all of its own memory; the game supplies the implementation
// (GCreateMalloc, defined by the launch code, sets GMalloc on first use).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::uint32_t DEFAULT_ALIGNMENT = 8;

class FExec
{
public:
    virtual ~FExec() = default;
    // Runs a console command; true when handled.
    virtual bool Exec(const wchar_t* aCommand) = 0;
};

class FMalloc : public FExec
{
public:
    bool Exec(const wchar_t*) override { return false; }
    virtual void* Malloc(std::size_t aSize, std::uint32_t aAlignment = DEFAULT_ALIGNMENT) = 0;
    virtual void* Realloc(void* aBlock, std::size_t aSize, std::uint32_t aAlignment = DEFAULT_ALIGNMENT) = 0;
    virtual void Free(void* aBlock) = 0;
    // Called once by the creator right after construction.
    virtual void Init() {}
    // True when callable from any thread without an outside lock; otherwise
    // the creator wraps the allocator in a locking proxy.
    virtual bool IsInternallyThreadSafe() const { return false; }
    virtual void GetAllocationInfo(std::size_t& aVirtual, std::size_t& aPhysical)
    {
        aVirtual = 0;
        aPhysical = 0;
    }
};

extern FMalloc* GMalloc;

// Creates the engine allocator when GMalloc is still null.
void GCreateMalloc();

inline void* appMalloc(std::size_t aSize, std::uint32_t aAlignment = DEFAULT_ALIGNMENT)
{
    if (GMalloc == nullptr)
        GCreateMalloc();
    return GMalloc->Malloc(aSize, aAlignment);
}

inline void* appRealloc(void* aBlock, std::size_t aSize, std::uint32_t aAlignment = DEFAULT_ALIGNMENT)
{
    if (GMalloc == nullptr)
        GCreateMalloc();
    return GMalloc->Realloc(aBlock, aSize, aAlignment);
}

inline void appFree(void* aBlock)
{
    if (GMalloc == nullptr)
        GCreateMalloc();
    GMalloc->Free(aBlock);
}
