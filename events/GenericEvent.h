// DRX::GenericEvent: the base of every property-bag event.
//
// A property-bag event carries its data as named, typed values: it is itself
// a DRX::BasicPropertyTree<NullType>, so code that knows an event type only by
// name (the network receiver, text commands, options, bindable actions) can
// create it (EventTypeRegistry), fill it, and send it under its concrete class
// through the virtual emit and emitImmediate. Copying an event shares its
// property map, as copying any tree does.
//
// Delivery is by the concrete class only: subscribers of GenericEvent,
// SubjectEvent<void> or an intermediate base such as NetworkEvent hear none
// of the events derived from it. Concrete classes are made by EventFamily.h.
#pragma once

#include "common/DRXPropertyTree.h"

#include <cstddef>

namespace DRX
{
    class EventSignal;

    class GenericEvent : public BasicPropertyTree<NullType>
    {
    public:
        GenericEvent() = default;
        GenericEvent(const GenericEvent&) = default;
        GenericEvent& operator=(const GenericEvent&) = default;
        ~GenericEvent() override;

        // Events are made and freed by the thousand a frame (one per server
        // call): their blocks are recycled (DRX::BlockPool). Sized delete is
        // given the concrete class's size through the virtual destructor.
        static void* operator new(std::size_t aSize);
        static void operator delete(void* aBlock, std::size_t aSize) noexcept;

        // "GenericEvent"; only the network event classes answer their own
        // class name. The text is static.
        virtual const char* getTypeName() const;
        // Queues this event for the next broadcast under its concrete class;
        // aOwned hands it to the hub, which deletes it after the broadcast.
        virtual void emit(EventSignal& aHub, bool aOwned) = 0;
        // Delivers this event at once under its concrete class; it stays the
        // caller's.
        virtual void emitImmediate(EventSignal& aHub) = 0;
    };
}
