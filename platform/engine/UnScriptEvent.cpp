/*
 * Keeps one table from a class and an event's name key to a native function. Registration fills
 * it; a call climbs the object's class chain and runs the first entry it finds, so a derived
 * class's body hides its base's.
 */
#include "platform/engine/UnScriptEvent.h"

#include "platform/engine/UnClass.h"
#include "platform/engine/UnObject.h"

#include <map>
#include <utility>

namespace
{

std::map<std::pair<const UClass*, FString>, FScriptEventFunction>& Events()
{
    // Built at the first call, so registrations made during static initialization find a
    // constructed table.
    static std::map<std::pair<const UClass*, FString>, FScriptEventFunction> events;
    return events;
}

} // namespace

void RegisterScriptEvent(const UClass* aClass, const FName& aName, FScriptEventFunction aFunction)
{
    if (aClass != nullptr && aFunction != nullptr)
        Events()[{aClass, aName.GetKey()}] = aFunction;
}

bool CallScriptEvent(UObject* aObject, const FName& aName, FScriptEventParms& aParms)
{
    if (aObject == nullptr)
        return false;
    const FString key = aName.GetKey();
    for (const UClass* type = aObject->GetClass(); type != nullptr; type = type->GetSuperClass())
        if (const auto found = Events().find({type, key}); found != Events().end())
        {
            found->second(*aObject, aParms);
            return true;
        }
    return false;
}
