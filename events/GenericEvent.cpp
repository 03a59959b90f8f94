/*
 * Routes the memory of property-bag events through BlockPool and supplies the base destructor and
 * default type name.
 */
#include "events/GenericEvent.h"

#include "common/DRXBlockPool.h"

namespace DRX
{
    GenericEvent::~GenericEvent() = default;

    void* GenericEvent::operator new(std::size_t aSize)
    {
        // Derived events inherit this operator, so aSize can exceed sizeof(GenericEvent).
        return BlockPool::allocate(aSize);
    }

    void GenericEvent::operator delete(void* aBlock, std::size_t aSize) noexcept
    {
        BlockPool::deallocate(aBlock, aSize);
    }

    const char* GenericEvent::getTypeName() const
    {
        return "GenericEvent";
    }
}
