#include "launch/ARVGCHook.h"

#include "events/ARVEventManager.h"
#include "launch/ARVSerializeManager.h"
#include "platform/engine/CoreEvents.h"
#include "platform/engine/UnArchive.h"

UARVGCHook::~UARVGCHook()
{
    // The engine destroys the hook only once it is unrooted, or at its exit:
    // either way the slot must not keep pointing at it.
    UARVGCHook** slot = ARVSerializeManager::GetGCHookSlot();
    if (*slot == this)
        *slot = nullptr;
}

void UARVGCHook::Serialize(FArchive& aArchive)
{
    Super::Serialize(aArchive);
    Event_Core_SerializeHook event;
    event.mArchive = &aArchive;
    ARVEventManager::GetInstance().EmitImmediate(&event);
}

void UARVGCHook::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);

    std::vector<UObject*> collected;
    {
        FArchiveObjectReferenceCollector collector(&collected);
        Event_Core_SerializeHook event;
        event.mArchive = &collector;
        ARVEventManager::GetInstance().EmitImmediate(&event);
    }
    for (UObject* object : collected)
    {
        if (!IsInPermanentObjectPool(object))
            AddReferencedObject(aObjects, object);
    }
}
