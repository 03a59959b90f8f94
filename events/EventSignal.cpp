#include "events/EventSignal.h"

#include <algorithm>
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
        for (auto& [type, subjects] : mCallbackTable)
        {
            for (auto& [subject, callbacks] : subjects)
            {
                for (Callback* callback : callbacks)
                    delete callback;
            }
        }
        mCallbackTable.clear();
        for (const EmitInfo& record : mQueuedEvents)
            record.dropEvent();
        mQueuedEvents.clear();
    }

    void EventSignal::Connect(const void* aSubject, Callback* aCallback)
    {
        std::unique_ptr<Callback> owned(aCallback);
        const EventTypeKey key(aCallback->eventType());
        SubjectTable& subjects = mCallbackTable[key];
        try
        {
            subjects[aSubject].push_back(aCallback);
        }
        catch (...)
        {
            // No empty list or table is left behind.
            if (const auto list = subjects.find(aSubject); list != subjects.end() && list->second.empty())
                subjects.erase(list);
            if (subjects.empty())
                mCallbackTable.erase(key);
            throw;
        }
        owned.release();
    }

    bool EventSignal::Disconnect(const void* aSubject, const Callback& aProbe)
    {
        const auto type = mCallbackTable.find(EventTypeKey(aProbe.eventType()));
        if (type == mCallbackTable.end())
            return false;
        const auto subject = type->second.find(aSubject);
        if (subject == type->second.end())
            return false;

        CallbackList& list = subject->second;
        const bool removed = RemoveCallback(list, aProbe);
        if (list.empty())
        {
            // Loops over this list stop after their current callback without
            // touching the list again.
            for (DispatchFrame* frame : mDispatchStack)
            {
                if (frame->list == &list)
                    frame->stop = true;
            }
            type->second.erase(subject);
            if (type->second.empty())
                mCallbackTable.erase(type);
        }
        return removed;
    }

    bool EventSignal::RemoveCallback(CallbackList& aList, const Callback& aProbe)
    {
        for (auto node = aList.begin(); node != aList.end(); ++node)
        {
            if (!aProbe.equals(**node))
                continue;
            const auto next = std::next(node);
            for (DispatchFrame* frame : mDispatchStack)
            {
                if (frame->list == &aList && !frame->stop && frame->position == node)
                    frame->position = next;
            }
            delete *node;
            aList.erase(node);
            return true;
        }
        return false;
    }

    bool EventSignal::DispatchList(CallbackList& aList, const void* aSubject, const void* aEvent,
                                   const std::type_info& aEventType)
    {
        DispatchFrame frame{&aList, aList.begin()};
        while (frame.position != aList.end())
        {
            const Callback* callback = *frame.position;
            ++frame.position;
            if (callback->eventType() != aEventType)
                continue;
            // Invoking the last callback of the list: stop after it, whatever
            // is appended meanwhile.
            frame.stop = frame.position == aList.end();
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
            callback->invoke(aSubject, aEvent);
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
        const EventTypeKey key(aEventType);
        auto type = mCallbackTable.find(key);
        if (type == mCallbackTable.end())
            return;
        if (const auto everyone = type->second.find(nullptr); everyone != type->second.end())
        {
            if (!DispatchList(everyone->second, aSubject, aEvent, aEventType))
                return;
            if (aSubject == nullptr)
                return;
            // Callbacks of the first group may have changed the table.
            type = mCallbackTable.find(key);
            if (type == mCallbackTable.end())
                return;
        }
        else if (aSubject == nullptr)
        {
            return;
        }
        if (const auto subject = type->second.find(aSubject); subject != type->second.end())
            DispatchList(subject->second, aSubject, aEvent, aEventType);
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
}
