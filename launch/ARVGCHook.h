// The garbage-collector hook: one engine object, kept in the root set from
// start-up to shut-down, through which game systems outside the object graph
// keep the engine objects they hold alive.
//
// Whenever the hook is serialised, or the collector asks it for its
// referenced objects, it delivers Event_Core_SerializeHook at once; each
// subscriber hands every engine object pointer it holds to the event's
// archive. Main thread only (collection, serialisation and delivery).
#pragma once

#include "platform/engine/UnObject.h"

class UARVGCHook : public UObject
{
    DECLARE_CLASS(UARVGCHook, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    ~UARVGCHook() override;

    // UObject's serialisation, then the event with aArchive.
    void Serialize(FArchive& aArchive) override;
    // Collects the subscribers' objects and appends each one the collector
    // has not reached yet (outside the permanent pool), clearing its mark.
    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};
