// Event families: how lists of property-bag event types become classes,
// emission instances and registry entries.
//
// The program has hundreds of property-bag event types (network, command,
// action, editor, user-interface, property events). None adds data or
// behaviour of its own: each is a class that sends itself under its own type.
// So each family keeps its types once, as rows of a list file, and every use
// is produced from those rows by the macros below. Nothing is hand-copied.
//
// 1. The list: a file "<Family>.def" of rows, one macro call per type. The
//    row macros are the family's own; every includer defines them before the
//    include, and the file undefines them at its end:
//
//        // events/ExampleEvents.def
//        //   EXAMPLE_EVENT(Name)        created by name: registered at start-up
//        //   EXAMPLE_EVENT_CODE(Name)   constructed in code only
//        EXAMPLE_EVENT(Event_Example_Started)
//        EXAMPLE_EVENT(Event_Example_Stopped)
//        EXAMPLE_EVENT_CODE(Event_Example_Internal)
//        #undef EXAMPLE_EVENT
//        #undef EXAMPLE_EVENT_CODE
//
//    Rows name classes without qualification; expand them in the namespace
//    the classes belong to (the global one for every family so far).
//
// 2. The classes, in the family's header:
//
//        #define EXAMPLE_EVENT(Name) ARV_DECLARE_EVENT(Name)
//        #define EXAMPLE_EVENT_CODE(Name) ARV_DECLARE_EVENT(Name)
//        #include "events/ExampleEvents.def"
//
// 3. Their operations (destructor, emit, emitImmediate, and so the virtual
//    table and type record, emitted once) and the registration, in its source:
//
//        #define EXAMPLE_EVENT(Name) ARV_DEFINE_EVENT(Name)
//        #define EXAMPLE_EVENT_CODE(Name) ARV_DEFINE_EVENT(Name)
//        #include "events/ExampleEvents.def"
//
//        void RegisterExampleEvents(EventTypeRegistry& aRegistry)
//        {
//        #define EXAMPLE_EVENT(Name) ARV_REGISTER_EVENT(Name, aRegistry)
//        #define EXAMPLE_EVENT_CODE(Name)
//        #include "events/ExampleEvents.def"
//        }
//
// events/FrameworkEvents.def, .h and .cpp are a real family of this shape.
//
// Variants: ARV_DECLARE_EVENT_OF(Name, Base) derives from an intermediate base
// (which itself derives from DRX::SubjectEvent<void>, e.g. NetworkEvent);
// ARV_DECLARE_NAMED_EVENT_OF(Name, Base) with ARV_DEFINE_NAMED_EVENT(Name)
// also makes getTypeName answer "Name" (the network classes). A hand-written
// intermediate base that is queued as itself implements its emit and
// emitImmediate with DRX::queueAs and DRX::deliverAs.
//
// What the rows get: emit(hub, owned) queues the event as its own class with
// its own subject (record subject type void, NoSubject when null);
// emitImmediate(hub) delivers it at once as its own class with subject type
// void; a queued owned event is deleted through its virtual destructor. The
// queued record's per-type delivery and deletion and the creator
// (CreateEventOfType<Name>) are template instances made from the same row.
#pragma once

#include "events/EventSignal.h"
#include "events/EventTypeRegistry.h"
#include "events/SubjectEvent.h"

#include <typeinfo>

namespace DRX
{
    // Queues aEvent on aHub as an E, with the event's own subject.
    template <class E>
    void queueAs(E& aEvent, EventSignal& aHub, bool aOwned)
    {
        aHub.Emit<E>(&aEvent, aEvent.mSubject, aOwned);
    }

    // Delivers aEvent at once as an E; the subject type passed is void, also
    // when the subject is null.
    template <class E>
    void deliverAs(E& aEvent, EventSignal& aHub)
    {
        aHub.EmitImmediate(aEvent.mSubject, &aEvent, typeid(void), typeid(E));
    }
}

#define ARV_DECLARE_EVENT_OF(Name, Base)                                   \
    class Name final : public Base                                         \
    {                                                                      \
    public:                                                                \
        ~Name() override;                                                  \
        void emit(::DRX::EventSignal& aHub, bool aOwned) override;         \
        void emitImmediate(::DRX::EventSignal& aHub) override;             \
    };

#define ARV_DECLARE_EVENT(Name) ARV_DECLARE_EVENT_OF(Name, ::DRX::SubjectEvent<void>)

#define ARV_DECLARE_NAMED_EVENT_OF(Name, Base)                             \
    class Name final : public Base                                         \
    {                                                                      \
    public:                                                                \
        ~Name() override;                                                  \
        const char* getTypeName() const override;                          \
        void emit(::DRX::EventSignal& aHub, bool aOwned) override;         \
        void emitImmediate(::DRX::EventSignal& aHub) override;             \
    };

#define ARV_DEFINE_EVENT(Name)                                                                         \
    Name::~Name() = default;                                                                           \
    void Name::emit(::DRX::EventSignal& aHub, bool aOwned) { ::DRX::queueAs(*this, aHub, aOwned); }    \
    void Name::emitImmediate(::DRX::EventSignal& aHub) { ::DRX::deliverAs(*this, aHub); }

#define ARV_DEFINE_NAMED_EVENT(Name)                                       \
    ARV_DEFINE_EVENT(Name)                                                 \
    const char* Name::getTypeName() const { return #Name; }

#define ARV_REGISTER_EVENT(Name, Registry) ::EventTypeRegistry::Register<Name>(#Name, Registry);
