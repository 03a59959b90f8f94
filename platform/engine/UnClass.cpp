#include "platform/engine/UnClass.h"

#include "platform/engine/UnLog.h"

#include <cwctype>
#include <mutex>

namespace
{
    FString RegistryKey(const FString& aPath)
    {
        FString key = aPath;
        for (wchar_t& character : key)
            character = static_cast<wchar_t>(std::towlower(character));
        return key;
    }

    // Class accessors may run first on any thread; the registry is the one
    // shared structure they touch.
    std::mutex& RegistryLock()
    {
        static std::mutex lock;
        return lock;
    }
}

std::map<FString, std::unique_ptr<UClass>>& UClass::Registry()
{
    // Never destroyed: objects and class accessors may outlive static destruction.
    static auto* registry = new std::map<FString, std::unique_ptr<UClass>>;
    return *registry;
}

UClass::UClass(FString aName, FString aPackage, UClass* aSuper, std::uint32_t aClassFlags, std::size_t aSize,
               std::size_t aAlignment, FConstructor aConstructor)
    : mName(std::move(aName)), mPackage(std::move(aPackage)), mSuper(aSuper), mClassFlags(aClassFlags), mSize(aSize),
      mAlignment(aAlignment), mConstructor(aConstructor)
{
}

UClass* UClass::StaticRegisterNativeClass(const wchar_t* aName, const wchar_t* aPackage, UClass* aSuper,
                                          std::uint32_t aClassFlags, std::size_t aSize, std::size_t aAlignment,
                                          FConstructor aConstructor)
{
    std::lock_guard lock(RegistryLock());
    auto& registry = Registry();
    const FString path = FString(aPackage) + L"." + aName;
    auto& slot = registry[RegistryKey(path)];
    if (slot != nullptr)
    {
        debugf("Warning", "Class %s is registered twice", appToUTF8(path).c_str());
        return nullptr;
    }
    slot.reset(new UClass(aName, aPackage, aSuper, aClassFlags, aSize, aAlignment, aConstructor));
    return slot.get();
}

std::vector<UClass*> UClass::GetRegisteredClasses()
{
    std::vector<UClass*> classes;
    for (const auto& [key, registered] : Registry())
        classes.push_back(registered.get());
    return classes;
}

UClass* UClass::StaticFindClass(const FString& aPath)
{
    std::lock_guard lock(RegistryLock());
    const auto found = Registry().find(RegistryKey(aPath));
    return found != Registry().end() ? found->second.get() : nullptr;
}

bool UClass::IsChildOf(const UClass* aClass) const
{
    for (const UClass* current = this; current != nullptr; current = current->mSuper)
    {
        if (current == aClass)
            return true;
    }
    return false;
}

void UClass::GatherReferences(const UObject& aObject, std::vector<UObject*>& aReferences) const
{
    for (const UClass* current = this; current != nullptr; current = current->mSuper)
    {
        for (const FReferenceReader& reader : current->mReferences)
            aReferences.push_back(reader(aObject));
    }
}
