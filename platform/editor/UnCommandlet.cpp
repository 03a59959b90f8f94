/*
 * Finds a commandlet class by its short name, constructs one object of it and returns the exit
 * code of its Main. A failed lookup, a failed construction and the base class's own Main all give
 * 1.
 */
#include "platform/editor/UnCommandlet.h"

#include "platform/engine/UnLog.h"

int UCommandlet::Main(const FString& aParams)
{
    static_cast<void>(aParams);
    debugf("Error", "The commandlet %s has no work in this program", appToUTF8(GetClass()->GetName()).c_str());
    return 1;
}

UClass* appFindCommandletClass(const FString& aName)
{
    if (aName.empty())
        return nullptr;
    // The package order decides between equal names, and within a package the suffixed name is
    // tried first. A class that matches by name but does not derive from UCommandlet is passed
    // over and the search goes on.
    for (const wchar_t* package : {L"Editor.", L"UnrealEd.", L"Core."})
    {
        for (const FString& name : {aName + L"Commandlet", aName})
        {
            UClass* found = UClass::StaticFindClass(package + name);
            if (found != nullptr && found->IsChildOf(UCommandlet::StaticClass()))
                return found;
        }
    }
    return nullptr;
}

int appRunCommandlet(const FString& aName, const FString& aParams)
{
    UClass* commandletClass = appFindCommandletClass(aName);
    if (commandletClass == nullptr)
    {
        debugf("Error", "No commandlet named %s", appToUTF8(aName).c_str());
        return 1;
    }
    auto* commandlet = ConstructObject<UCommandlet>(commandletClass);
    if (commandlet == nullptr)
        return 1;
    // Rooted while Main runs, so a garbage collection during its work cannot destroy the object.
    commandlet->AddToRoot();
    debugf("Init", "Running commandlet %s", appToUTF8(commandletClass->GetName()).c_str());
    const int code = commandlet->Main(aParams);
    commandlet->RemoveFromRoot();
    return code;
}
