// The test family's classes (TestEvents.def), made as every family's are.
#pragma once

#include "events/EventFamily.h"

// An intermediate base that is queued as itself, like NetworkEvent.
class Test_NetworkEvent : public DRX::SubjectEvent<void>
{
public:
    ~Test_NetworkEvent() override;
    void emit(DRX::EventSignal& aHub, bool aOwned) override;
    void emitImmediate(DRX::EventSignal& aHub) override;
};

#define TEST_EVENT(Name) ARV_DECLARE_EVENT(Name)
#define TEST_EVENT_CODE(Name) ARV_DECLARE_EVENT(Name)
#define TEST_EVENT_NAMED(Name) ARV_DECLARE_NAMED_EVENT_OF(Name, Test_NetworkEvent)
#include "TestEvents.def"

void RegisterTestEvents(EventTypeRegistry& aRegistry);

// Counts its destructions: proves the records destroy property-bag events
// through the virtual destructor, exactly once.
class Event_Test_Counted final : public DRX::SubjectEvent<void>
{
public:
    static inline int sDestroyed = 0;
    ~Event_Test_Counted() override { ++sDestroyed; }
    void emit(DRX::EventSignal& aHub, bool aOwned) override { DRX::queueAs(*this, aHub, aOwned); }
    void emitImmediate(DRX::EventSignal& aHub) override { DRX::deliverAs(*this, aHub); }
};
