/*
 * Expands TestEvents.def twice, once to define the event classes and once to register them, and
 * makes the network base travel under its own class.
 */
#include "TestEventFamily.h"

Test_NetworkEvent::~Test_NetworkEvent() = default;

void Test_NetworkEvent::emit(DRX::EventSignal& aHub, bool aOwned)
{
    DRX::queueAs(*this, aHub, aOwned);
}

void Test_NetworkEvent::emitImmediate(DRX::EventSignal& aHub)
{
    DRX::deliverAs(*this, aHub);
}

#define TEST_EVENT(Name) ARV_DEFINE_EVENT(Name)
#define TEST_EVENT_CODE(Name) ARV_DEFINE_EVENT(Name)
#define TEST_EVENT_NAMED(Name) ARV_DEFINE_NAMED_EVENT(Name)
#include "TestEvents.def"

void RegisterTestEvents(EventTypeRegistry& aRegistry)
{
#define TEST_EVENT(Name) ARV_REGISTER_EVENT(Name, aRegistry)
// Expands to nothing: these classes are defined but cannot be created by name.
#define TEST_EVENT_CODE(Name)
#define TEST_EVENT_NAMED(Name) ARV_REGISTER_EVENT(Name, aRegistry)
#include "TestEvents.def"
}
