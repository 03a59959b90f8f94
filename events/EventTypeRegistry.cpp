/*
 * Maps event class names to creator functions; Create resolves its name through Find, and no
 * lookup adds an entry to the map.
 */
#include "events/EventTypeRegistry.h"

EventTypeRegistry& EventTypeRegistry::GetInstance()
{
    static EventTypeRegistry registry;
    return registry;
}

bool EventTypeRegistry::Insert(const std::string& aName, Creator aCreator)
{
    if (aCreator == nullptr)
        return false;
    // try_emplace leaves an existing entry untouched, so a second Insert of the same name returns
    // false and Find still gives the first creator.
    return mCreators.try_emplace(aName, aCreator).second;
}

DRX::SubjectEvent<void>* EventTypeRegistry::Create(const std::string& aName) const
{
    const Creator creator = Find(aName);
    return creator == nullptr ? nullptr : creator();
}

EventTypeRegistry::Creator EventTypeRegistry::Find(const std::string& aName) const
{
    const auto entry = mCreators.find(aName);
    return entry == mCreators.end() ? nullptr : entry->second;
}

bool EventTypeRegistry::IsRegistered(const std::string& aName) const
{
    return mCreators.contains(aName);
}
