// The callback lists of one event type's subjects, as the hub keeps them.
//
// Every entity event is delivered to one subject's list, so the look-up by
// the subject's address is on the hub's hottest path: an open-addressing
// table (a power of two of slots, at most half full, probed linearly, an
// erased slot filled again by shifting its followers back) needs no division
// and no node to chase. Each list lives in a block of its own: it stays
// where it is while the table grows or other subjects come and go, since a
// running delivery holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace DRX
{
    template <class List>
    class SubjectLists
    {
    public:
        // aSubject's list; null when it has none.
        List* find(const void* aSubject) const
        {
            if (mUsed == 0)
                return nullptr;
            const Slot& slot = mSlots[indexOf(aSubject)];
            return slot.mSubject == aSubject ? slot.mList.get() : nullptr;
        }

        // aSubject's list, made empty when it has none (never the null
        // subject). Throws std::bad_alloc with the table unchanged.
        List& obtain(const void* aSubject)
        {
            if (List* list = find(aSubject))
                return *list;
            auto list = std::make_unique<List>();
            if ((mUsed + 1) * 2 > mSlots.size())
                grow();
            Slot& slot = mSlots[indexOf(aSubject)];
            slot.mSubject = aSubject;
            slot.mList = std::move(list);
            ++mUsed;
            return *slot.mList;
        }

        // Destroys aSubject's list, if any.
        void erase(const void* aSubject)
        {
            if (find(aSubject) == nullptr)
                return;
            const std::size_t mask = mSlots.size() - 1;
            std::size_t hole = indexOf(aSubject);
            std::unique_ptr<List> gone = std::move(mSlots[hole].mList);
            mSlots[hole].mSubject = nullptr;
            --mUsed;
            // Followers that could not sit at or before the hole move back
            // into it, so that no probe stops short of its subject.
            for (std::size_t next = (hole + 1) & mask; mSlots[next].mSubject != nullptr; next = (next + 1) & mask)
            {
                const std::size_t home = hashOf(mSlots[next].mSubject) & mask;
                if (((next - home) & mask) >= ((next - hole) & mask))
                {
                    mSlots[hole] = std::move(mSlots[next]);
                    mSlots[next].mSubject = nullptr;
                    hole = next;
                }
            }
        }

        bool empty() const { return mUsed == 0; }

        template <class F>
        void forEach(F aVisit)
        {
            for (Slot& slot : mSlots)
            {
                if (slot.mSubject != nullptr)
                    aVisit(*slot.mList);
            }
        }

    private:
        struct Slot
        {
            const void* mSubject = nullptr;
            std::unique_ptr<List> mList;
        };

        static std::size_t hashOf(const void* aSubject)
        {
            // Entity subjects are small numbers and objects are aligned:
            // every bit reaches the low ones the mask keeps.
            auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(aSubject));
            bits ^= bits >> 33;
            bits *= 0xFF51AFD7ED558CCDull;
            return static_cast<std::size_t>(bits ^ (bits >> 29));
        }
        // aSubject's slot, or the free one where it would go.
        std::size_t indexOf(const void* aSubject) const
        {
            const std::size_t mask = mSlots.size() - 1;
            std::size_t index = hashOf(aSubject) & mask;
            while (mSlots[index].mSubject != nullptr && mSlots[index].mSubject != aSubject)
                index = (index + 1) & mask;
            return index;
        }
        void grow()
        {
            std::vector<Slot> slots(mSlots.empty() ? 8 : mSlots.size() * 2);
            slots.swap(mSlots);
            for (Slot& old : slots)
            {
                if (old.mSubject != nullptr)
                    mSlots[indexOf(old.mSubject)] = std::move(old);
            }
        }

        std::vector<Slot> mSlots;
        std::size_t mUsed = 0;
    };
}
