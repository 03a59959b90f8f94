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
            frame->stop = true;
            frame->hubDestroyed = true;
        }
        mDispatchStack.clear();
        for (auto& [type, entry] : mCallbackTable)
        {
            for (const Connection& connection : entry.mEveryone)
                delete connection.mCallback;
            for (auto& [subject, callbacks] : entry.mSubjects)
            {
                for (const Connection& connection : callbacks)
                    delete connection.mCallback;
            }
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
        mTypeCache[typeCacheIndex(aType)] = TypeCacheSlot{&aType, entry};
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
            if (aSubject == nullptr)
                entry.mEveryone.push_back(connection);
            else
                entry.mSubjects[aSubject].push_back(connection);
        }
        catch (...)
        {
            // No empty list or table is left behind.
            if (const auto list = entry.mSubjects.find(aSubject); list != entry.mSubjects.end() && list->second.empty())
                entry.mSubjects.erase(list);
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
        SubjectTable::iterator subject;
        if (aSubject != nullptr)
        {
            subject = entry.mSubjects.find(aSubject);
            if (subject == entry.mSubjects.end())
                return false;
            list = &subject->second;
        }

        const bool removed = RemoveCallback(*list, aProbe);
        if (list->empty())
        {
            // Loops over this list stop after their current callback without
            // touching the list again.
            for (DispatchFrame* frame : mDispatchStack)
            {
                if (frame->list == list)
                    frame->stop = true;
            }
            if (aSubject != nullptr)
                entry.mSubjects.erase(subject);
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
                if (frame->list == &aList && !frame->stop && frame->position > index)
                    --frame->position;
            }
            delete aList[index].mCallback;
            aList.erase(aList.begin() + static_cast<std::ptrdiff_t>(index));
            return true;
        }
        return false;
    }

    bool EventSignal::DispatchList(CallbackList& aList, const void* aSubject, const void* aEvent)
    {
        // Every callback in the list was connected under this event type.
        DispatchFrame frame{&aList, 0};
        mDispatchStack.push_back(&frame);
        struct Pop
        {
            DispatchFrame& frame;
            std::vector<DispatchFrame*>& stack;
            ~Pop()
            {
                if (!frame.hubDestroyed)
                    stack.pop_back();
            }
        } pop{frame, mDispatchStack};
        while (frame.position < aList.size())
        {
            // A copy: the call may grow the list and move its elements.
            const Callback::Target target = aList[frame.position++].mTarget;
            // Invoking the last callback of the list: stop after it, whatever
            // is appended meanwhile.
            frame.stop = frame.position == aList.size();
            target.mInvoke(target.mReceiver, aEvent, aSubject);
            if (frame.hubDestroyed)
                return false;
            if (frame.stop)
                return true;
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
            if (!DispatchList(entry->mEveryone, aSubject, aEvent))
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
        if (const auto subject = entry->mSubjects.find(aSubject); subject != entry->mSubjects.end())
            DispatchList(subject->second, aSubject, aEvent);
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
