// DRX::SubjectEvent<void>: a property-bag event with an untyped subject.
//
// Every concrete property-bag event derives from it, directly or through
// NetworkEvent. The subject is not owned: an incoming network event carries
// the sending entity's id as the subject value (GameEntitySubject), an
// outgoing one its target entity, or null for the local player. Queued by
// emit, an event with a subject reaches the subject-less subscribers of its
// class and then those of the subject; without a subject only the former.
#pragma once

#include "events/GenericEvent.h"

namespace DRX
{
    template <class S>
    class SubjectEvent;

    template <>
    class SubjectEvent<void> : public GenericEvent
    {
    public:
        SubjectEvent() = default;
        SubjectEvent(const SubjectEvent&) = default;
        SubjectEvent& operator=(const SubjectEvent&) = default;
        ~SubjectEvent() override;

        // Null when the event has none; set by whoever fills the event.
        const void* mSubject = nullptr;
    };
}
