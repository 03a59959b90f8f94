// Records every delivery of one event type while it lives: all of them, or
// those filed under one entity id.
#pragma once

#include "events/ARVEventManager.h"
#include "events/GenericEvent.h"
#include "events/GameEntitySubject.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace EntityTest
{
    template <class E, class Record = E>
    class EventRecorder
    {
    public:
        using Extract = std::function<Record(const E&)>;

        explicit EventRecorder(Extract aExtract = [](const E& aEvent) { return Record(aEvent); })
            : mExtract(std::move(aExtract))
        {
            ARVEventManager::GetInstance().Connect(this, &EventRecorder::on);
        }
        EventRecorder(std::int32_t aEntityId, Extract aExtract)
            : mExtract(std::move(aExtract)), mSubject(GameEntitySubject::FromEntityId(aEntityId))
        {
            ARVEventManager::GetInstance().Connect(mSubject, this, &EventRecorder::on);
        }
        ~EventRecorder()
        {
            if (mSubject != nullptr)
                ARVEventManager::GetInstance().Disconnect(mSubject, this, &EventRecorder::on);
            else
                ARVEventManager::GetInstance().Disconnect(this, &EventRecorder::on);
        }
        EventRecorder(const EventRecorder&) = delete;
        EventRecorder& operator=(const EventRecorder&) = delete;

        void on(E* aEvent, GameEntitySubject aSubject)
        {
            mRecords.push_back(mExtract(*aEvent));
            mSubjects.push_back(aSubject.entityId());
        }

        std::vector<Record> mRecords;
        // The subject of each delivery, as an entity id.
        std::vector<std::int32_t> mSubjects;

    private:
        Extract mExtract;
        const void* mSubject = nullptr;
    };

    // A record: the event's "PlayerId" (0 when it has none).
    inline std::int32_t PlayerIdOf(const DRX::GenericEvent& aEvent)
    {
        std::int32_t id = 0;
        aEvent.getProperty("PlayerId", id, 0);
        return id;
    }
}
