#include "net/ARVMessageRecord.h"

#include "common/DRXBlockPool.h"

void* IARVMessage::operator new(std::size_t aSize)
{
    return DRX::BlockPool::allocate(aSize);
}

void IARVMessage::operator delete(void* aBlock, std::size_t aSize) noexcept
{
    DRX::BlockPool::deallocate(aBlock, aSize);
}
