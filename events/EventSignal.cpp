#include "events/EventSignal.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace DRX
{
    EventSignal::EventSignal()
    {
        // Nesting rarely goes deeper; growth past it allocates once.
        mDispatchStack.reserve(16);
        mQueuedEvents.reserve(64);
    }

    EventSignal::~EventSignal()
    {
        // Loops still running return as soon as their callback does.
        for (DispatchFrame* frame : mDispatchStack)
        {
            frame->flags = DispatchFrame::Stop | DispatchFrame::HubDestroyed;
        }
        mDispatchStack.clear();
        for (auto& [type, entry] : mCallbackTable)
        {
            for (const Connection& connection : entry.mEveryone)
                delete connection.mCallback;
            entry.mSubjects.forEach([](CallbackList& aCallbacks) {
                for (const Connection& connection : aCallbacks)
                    delete connection.mCallback;
            });
        }
        mCallbackTable.clear();
        for (const EmitInfo& record : mQueuedEvents)
            record.dropEvent();
        mQueuedEvents.clear();
    }

    EventSignal::TypeEntry* EventSignal::findTypeSlow(const std::type_info& aType)
    {
        const auto type = mCallbackTable.find(EventTypeKey(aType));
        TypeEntry* entry = type == mCallbackTable.end() ? nullptr : &type->second;
        TypeCacheSlot slot{&aType, entry, {}};
        if (entry != nullptr && entry->mEveryone.size() == 1)
            slot.mSole = entry->mEveryone.front().mTarget;
        mTypeCache[typeCacheIndex(aType)] = slot;
        return entry;
    }

    void EventSignal::Connect(const void* aSubject, Callback* aCallback)
    {
        std::unique_ptr<Callback> owned(aCallback);
        const EventTypeKey key(aCallback->eventType());
        auto [type, added] = mCallbackTable.try_emplace(key);
        if (added)
            clearTypeCache();
        TypeEntry& entry = type->second;
        try
        {
            const Connection connection{aCallback, aCallback->target()};
            ++mListEdits;
            forgetEntry(&entry);
            if (aSubject == nullptr)
                entry.mEveryone.push_back(connection);
            else
                entry.mSubjects.obtain(aSubject).push_back(connection);
        }
        catch (...)
        {
            // No empty list or table is left behind.
            if (const CallbackList* list = entry.mSubjects.find(aSubject); list != nullptr && list->empty())
                entry.mSubjects.erase(aSubject);
            if (entry.empty())
            {
                mCallbackTable.erase(type);
                clearTypeCache();
            }
            throw;
        }
        owned.release();
    }

    bool EventSignal::Disconnect(const void* aSubject, const Callback& aProbe)
    {
        const auto type = mCallbackTable.find(EventTypeKey(aProbe.eventType()));
        if (type == mCallbackTable.end())
            return false;
        TypeEntry& entry = type->second;
        CallbackList* list = &entry.mEveryone;
        if (aSubject != nullptr)
        {
            list = entry.mSubjects.find(aSubject);
            if (list == nullptr)
                return false;
        }

        // Before the callback goes: no slot may keep its target.
        forgetEntry(&entry);
        const bool removed = RemoveCallback(*list, aProbe);
        if (list->empty())
        {
            // Loops over this list stop after their current callback without
            // touching the list again.
            for (DispatchFrame* frame : mDispatchStack)
            {
                if (frame->list == list)
                    frame->flags |= DispatchFrame::Stop;
            }
            if (aSubject != nullptr)
                entry.mSubjects.erase(aSubject);
            if (entry.empty())
            {
                mCallbackTable.erase(type);
                clearTypeCache();
            }
        }
        return removed;
    }

    bool EventSignal::RemoveCallback(CallbackList& aList, const Callback& aProbe)
    {
        for (std::size_t index = 0; index < aList.size(); ++index)
        {
            if (!aProbe.equals(*aList[index].mCallback))
                continue;
            // A loop past the removed callback keeps its place; one at it
            // goes on with the next.
            for (DispatchFrame* frame : mDispatchStack)
            {
                if (frame->list == &aList && (frame->flags & DispatchFrame::Stop) == 0 &&
                    frame->offset > index * sizeof(Connection))
                    frame->offset -= sizeof(Connection);
            }
            ++mListEdits;
            delete aList[index].mCallback;
            aList.erase(aList.begin() + static_cast<std::ptrdiff_t>(index));
            return true;
        }
        return false;
    }

    bool EventSignal::DispatchList(CallbackList& aList, const void* aSubject, const void* aEvent,
                                   bool aNothingAfter)
    {
        // Every callback in the list was connected under this event type.
        // The frame only serves the callbacks after the running one, so a
        // last callback with nothing after it runs without one: whatever it
        // does to the list or the hub, no one looks at them again.
        if (aNothingAfter && aList.size() == 1)
        {
            const Callback::Target target = aList.front().mTarget;
            target.mInvoke(target.mReceiver, aEvent, aSubject);
            return true;
        }
        DispatchFrame frame{&aList, 0};
        mDispatchStack.push_back(&frame);
        bool popped = false;
        struct Pop
        {
            DispatchFrame& frame;
            const bool& popped;
            std::vector<DispatchFrame*>& stack;
            ~Pop()
            {
                if ((frame.flags & DispatchFrame::HubDestroyed) == 0 && !popped)
                    stack.pop_back();
            }
        } pop{frame, popped, mDispatchStack};
        // Pointers rather than sizes (the list's elements are not a power of
        // two in size), kept in registers while no callback edits a list.
        const Connection* first = aList.data();
        const Connection* at = first;
        const Connection* end = std::to_address(aList.cend());
        while (at < end)
        {
            // A copy: the call may grow the list and move its elements.
            const Callback::Target target = at->mTarget;
            ++at;
            frame.offset = static_cast<std::size_t>(reinterpret_cast<const char*>(at) -
                                                    reinterpret_cast<const char*>(first));
            if (at == end)
            {
                if (aNothingAfter)
                {
                    // Nested loops have popped their frames: this one is on top.
                    mDispatchStack.pop_back();
                    popped = true;
                    target.mInvoke(target.mReceiver, aEvent, aSubject);
                    return true;
                }
                // Invoking the last callback of the list: stop after it,
                // whatever is appended meanwhile.
                frame.flags |= DispatchFrame::Stop;
            }
            const std::uint64_t edits = mListEdits;
            target.mInvoke(target.mReceiver, aEvent, aSubject);
            if (frame.flags != 0)
                return (frame.flags & DispatchFrame::HubDestroyed) == 0;
            if (mListEdits != edits)
            {
                first = aList.data();
                at = reinterpret_cast<const Connection*>(reinterpret_cast<const char*>(first) + frame.offset);
                end = std::to_address(aList.cend());
            }
        }
        return true;
    }

    void EventSignal::EmitImmediate(const void* aSubject, const void* aEvent, const std::type_info&,
                                    const std::type_info& aEventType)
    {
        TypeEntry* entry = findType(aEventType);
        if (entry == nullptr)
            return;
        if (!entry->mEveryone.empty())
        {
            if (!DispatchList(entry->mEveryone, aSubject, aEvent, aSubject == nullptr))
                return;
            if (aSubject == nullptr)
                return;
            // Callbacks of the first group may have changed the table.
            entry = findType(aEventType);
            if (entry == nullptr)
                return;
        }
        else if (aSubject == nullptr)
        {
            return;
        }
        if (CallbackList* subject = entry->mSubjects.find(aSubject))
            DispatchList(*subject, aSubject, aEvent, true);
    }

    void EventSignal::reserveQueueSlot()
    {
        if (mQueuedEvents.size() == mQueuedEvents.capacity())
            mQueuedEvents.reserve(std::max<std::size_t>(64, 2 * mQueuedEvents.capacity()));
    }

    int EventSignal::BroadCastEvents()
    {
        if (mQueuedEvents.empty())
            return 0;
        std::vector<EmitInfo> batch;
        batch.swap(mQueuedEvents);
        const int count = static_cast<int>(batch.size());

        // Records not yet delivered when a handler throws are dropped with
        // their owned events.
        std::size_t next = 0;
        struct DropRest
        {
            std::vector<EmitInfo>& batch;
            std::size_t& next;
            ~DropRest()
            {
                for (; next < batch.size(); ++next)
                    batch[next].dropEvent();
            }
        } dropRest{batch, next};

        while (next < batch.size())
        {
            const EmitInfo& record = batch[next++];
            // The delivered record's event goes after delivery, also when a
            // handler throws.
            struct DropDelivered
            {
                const EmitInfo& record;
                ~DropDelivered() { record.dropEvent(); }
            } dropDelivered{record};
            EmitImmediate(record.mSubject, record.mEvent, *record.mSubjectType, *record.mEventType);
        }

        // Keep the larger storage for the next frame, so the steady state
        // does not allocate.
        if (mQueuedEvents.empty() && batch.capacity() > mQueuedEvents.capacity())
        {
            batch.clear();
            batch.swap(mQueuedEvents);
        }
        return count;
    }

    bool EventSignal::IsHeard(const std::type_info& aEventType) const
    {
        const auto entry = mCallbackTable.find(EventTypeKey(aEventType));
        return entry != mCallbackTable.end() && !entry->second.empty();
    }
}
