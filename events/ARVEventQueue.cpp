/*
 * Pops records one at a time: the drain dispatches and frees each, even when its handler throws,
 * while the destructor only frees them.
 */
#include "events/ARVEventQueue.h"

ARVEventQueue::~ARVEventQueue()
{
    IDispatch* record = nullptr;
    while (mRecords.try_pop(record))
        delete record;
}

ARVEventQueue& ARVEventQueue::GetQueue()
{
    static ARVEventQueue queue;
    return queue;
}

void ARVEventQueue::DispatchEvents(ARVEventQueue& aQueue)
{
    IDispatch* next = nullptr;
    while (aQueue.mRecords.try_pop(next))
    {
        const std::unique_ptr<IDispatch> record(next);
        record->dispatch();
    }
}
