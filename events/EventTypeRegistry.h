// EventTypeRegistry: makes a property-bag event from its class name.
//
// The network receiver, the text-command manager, system options, bindable
// actions and the log-on path know the events they raise only by name. Each
// event family registers its creatable types once at start-up (EventFamily.h:
// one EventTypeRegistry::Register<E> per row); afterwards the registry is only
// read. Names are the class names as written in the program, compared exactly
// (case and every byte count): an unknown name, a name in other letter case
// and the empty name all give null, and the caller decides what follows.
//
// The first registration of a name wins; later ones are ignored silently.
// The registry owns only its entries: an event it creates is the caller's.
// Main thread only, no lock.
#pragma once

#include "events/SubjectEvent.h"

#include <concepts>
#include <map>
#include <string>

class EventTypeRegistry
{
public:
    // Allocates and default-constructs one event (empty tree, null subject);
    // throws std::bad_alloc ("scalable_malloc failed") when memory runs out.
    using Creator = DRX::SubjectEvent<void>* (*)();

    // Built empty by the first call, destroyed at process exit.
    static EventTypeRegistry& GetInstance();

    // Inserts (aName, the creator of E) into aRegistry unless aName is
    // already there.
    template <class E>
        requires std::derived_from<E, DRX::SubjectEvent<void>>
    static void Register(const std::string& aName, EventTypeRegistry& aRegistry);

    // True when the pair was added; false when aName kept its first creator
    // (or aCreator is null, which is never stored).
    bool Insert(const std::string& aName, Creator aCreator);

    // A new event of the class registered under aName, owned by the caller
    // (delete it through the base, or queue it owned); null when aName has
    // no entry. Exceptions of the creator pass through.
    DRX::SubjectEvent<void>* Create(const std::string& aName) const;
    // The creator registered under aName, null when there is none. A found
    // creator stays valid and stays aName's for the process's life, so a
    // caller that creates the same type again and again may keep it.
    Creator Find(const std::string& aName) const;
    bool IsRegistered(const std::string& aName) const;

private:
    std::map<std::string, Creator> mCreators;
};

// The creator of E that the registry stores.
template <class E>
    requires std::derived_from<E, DRX::SubjectEvent<void>>
DRX::SubjectEvent<void>* CreateEventOfType()
{
    return new E;
}

template <class E>
    requires std::derived_from<E, DRX::SubjectEvent<void>>
void EventTypeRegistry::Register(const std::string& aName, EventTypeRegistry& aRegistry)
{
    aRegistry.Insert(aName, &CreateEventOfType<E>);
}
