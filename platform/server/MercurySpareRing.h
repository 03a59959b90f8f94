// A bounded hand-back of spent objects (bundles, client messages) from the
// side that finishes with them to the side that makes new ones, so a steady
// stream of one-message bundles reuses a few objects instead of allocating
// each one on the game thread and freeing it on the network thread.
//
// One side pushes and one side pops; each side is one thread, or threads
// serialised by one lock (the endpoint's network lock). A full ring refuses
// the object, which its caller then frees; an empty one gives nothing, and
// its caller allocates. What is left at destruction is freed with the ring.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <utility>

namespace Mercury
{
    // T: a movable owning handle (std::unique_ptr, SmartPointer) that is
    // empty by default and once moved from.
    template <class T, std::size_t N>
    class SpareRing
    {
    public:
        SpareRing() = default;
        SpareRing(const SpareRing&) = delete;
        SpareRing& operator=(const SpareRing&) = delete;

        // Takes aObject unless the ring is full (aObject then stays as it was).
        bool push(T& aObject)
        {
            const std::size_t tail = mTail.load(std::memory_order_relaxed);
            if (tail - mHead.load(std::memory_order_acquire) == N)
                return false;
            mSlots[tail % N] = std::move(aObject);
            mTail.store(tail + 1, std::memory_order_release);
            return true;
        }

        // The oldest spare, or an empty handle.
        T pop()
        {
            const std::size_t head = mHead.load(std::memory_order_relaxed);
            if (head == mTail.load(std::memory_order_acquire))
                return T();
            T object = std::move(mSlots[head % N]);
            mHead.store(head + 1, std::memory_order_release);
            return object;
        }

    private:
        std::array<T, N> mSlots{};
        // Apart, so that each side's index stays in its own cache line.
        alignas(64) std::atomic<std::size_t> mHead{0};
        alignas(64) std::atomic<std::size_t> mTail{0};
    };
}
