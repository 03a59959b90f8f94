/*
 * Maps exact text names to native functions and finds the one for an object by building a name for
 * each class up its base chain.
 */
#include "platform/engine/UnNatives.h"

#include "platform/engine/UnActor.h"
#include "platform/engine/UnClass.h"
#include "platform/engine/UnObject.h"

#include <map>

namespace
{
    std::map<std::wstring, FNativeFunction, std::less<>>& Natives()
    {
        // Built on first use, so a table can be registered at any point of start-up.
        static std::map<std::wstring, FNativeFunction, std::less<>> natives;
        return natives;
    }
}

void appRegisterNatives(const FNativeEntry* aTable)
{
    // A null table registers nothing; otherwise the empty name must be there to stop the loop.
    for (const FNativeEntry* entry = aTable; entry != nullptr && entry->Name[0] != L'\0'; ++entry)
        Natives().emplace(entry->Name, entry->Function);
}

FNativeFunction appFindNative(std::wstring_view aName)
{
    const auto found = Natives().find(aName);
    return found != Natives().end() ? found->second : nullptr;
}

std::wstring appNativeName(const UClass& aClass, std::wstring_view aFunction)
{
    // The engine's prefixes: actors are A, every other object U.
    const wchar_t prefix = aClass.IsChildOf(AActor::StaticClass()) ? L'A' : L'U';
    // For UObject, whose class is named "Object", function "Foo" gives "intUObjectexecFoo".
    return L"int" + std::wstring(1, prefix) + aClass.GetName() + L"exec" + std::wstring(aFunction);
}

bool appCallNative(UObject& aContext, std::wstring_view aFunction, FNativeFrame& aStack)
{
    // Nearest class first, so a derived class's native hides its base's.
    for (const UClass* owner = aContext.GetClass(); owner != nullptr; owner = owner->GetSuperClass())
        if (const FNativeFunction native = appFindNative(appNativeName(*owner, aFunction)))
        {
            native(aContext, aStack);
            return true;
        }
    return false;
}
