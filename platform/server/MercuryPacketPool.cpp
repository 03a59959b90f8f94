#include "platform/server/MercuryPacketPool.h"

#include "platform/server/MercuryPacket.h"

#include <new>

namespace Mercury
{
    PacketPool& PacketPool::instance()
    {
        static PacketPool pool;
        return pool;
    }

    void* PacketPool::take(std::size_t aSize)
    {
        // Packet is final: every block has its size.
        void* storage = nullptr;
        if (mFree.try_pop(storage))
            return storage;
        storage = ::operator new(aSize);
        mAllocated.fetch_add(1, std::memory_order_relaxed);
        return storage;
    }

    void PacketPool::give(void* aStorage) noexcept
    {
        if (aStorage != nullptr)
            mFree.push(aStorage);
    }

    std::size_t PacketPool::freeCount() const
    {
        const auto size = mFree.unsafe_size();
        return size;
    }

    PacketPool::~PacketPool()
    {
        void* storage = nullptr;
        while (mFree.try_pop(storage))
            ::operator delete(storage);
    }

    void* Packet::operator new(std::size_t aSize)
    {
        return PacketPool::instance().take(aSize);
    }

    void Packet::operator delete(void* aStorage) noexcept
    {
        PacketPool::instance().give(aStorage);
    }
}
