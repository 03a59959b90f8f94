// Commandlets: editor tools run from the command line without the editor's
// windows ("ARVGame run=BWExport ..."). A commandlet is a class derived
// from UCommandlet; the launch finds it by name in the editor's packages
// ("Editor.<Name>Commandlet", or "<Name>" as a whole class name), makes one
// object and runs its Main with the rest of the command line. Main thread.
#pragma once

#include "platform/engine/UnObject.h"

class UCommandlet : public UObject
{
    DECLARE_CLASS(UCommandlet, UObject, CLASS_Intrinsic | CLASS_Transient, Core)

    // The process's exit code. The base class does nothing and says so.
    virtual int Main(const FString& aParams);
};

// The commandlet class of aName; null when there is none.
UClass* appFindCommandletClass(const FString& aName);
// Runs it: its exit code, or 1 (logged) when there is no such commandlet.
int appRunCommandlet(const FString& aName, const FString& aParams);
