// Script events: functions of a class's script that native code calls by
// name (the engine finds the function on the object and processes it with a
// parameter block). The stand-in runs no script: the game registers the body
// of each event for a class, and a call looks the name up along the object's
// class chain, the most derived class first. Main thread only.
#pragma once

#include "platform/engine/UnMath.h"
#include "platform/engine/UnName.h"

class AActor;
class UClass;
class UObject;

// The parameter block: each event reads the fields it declares and may
// leave a result.
struct FScriptEventParms
{
    FString Text;            // a sound event path or sound name
    AActor* Target = nullptr; // a source or target actor
    FString ParameterName;
    float Value = 0.0f;
    FVector Location;
    bool bFlag = false;
    UObject* ReturnValue = nullptr;
};

using FScriptEventFunction = void (*)(UObject& aSelf, FScriptEventParms& aParms);

// A later registration of the same class and name replaces the earlier.
void RegisterScriptEvent(const UClass* aClass, const FName& aName, FScriptEventFunction aFunction);
// False (nothing run) for a null object or when no class of its chain has
// the event.
bool CallScriptEvent(UObject* aObject, const FName& aName, FScriptEventParms& aParms);
