/*
 * Finds or creates top-level packages by name, and follows an object's outers up to the package
 * that holds it.
 */
#include "platform/engine/UnPackage.h"

#include "platform/engine/UnObjectPath.h"

UPackage* UPackage::FindOrCreate(const FString& aName)
{
    if (FObjectPath::ElementProblem(aName) != nullptr)
        return nullptr;
    // The search is not limited to packages, so a name held by another kind of object yields null
    // instead of a second object of that name.
    UObject* found = StaticFindObject(nullptr, nullptr, FName(aName));
    if (found != nullptr)
        return found->IsA(StaticClass()) ? static_cast<UPackage*>(found) : nullptr;
    auto* package = static_cast<UPackage*>(StaticConstructObject(StaticClass(), nullptr, FName(aName), RF_RootSet));
    return package;
}

UPackage* UPackage::ForMap(const FString& aMapName)
{
    const std::size_t slash = aMapName.rfind(L'/');
    UPackage* package = FindOrCreate(slash == FString::npos ? aMapName : aMapName.substr(slash + 1));
    if (package != nullptr)
    {
        package->PackageFlags |= PKG_ContainsMap;
        package->MapName = aMapName;
    }
    return package;
}

UPackage* appGetOutermostPackage(const UObject* aObject)
{
    // Starts at the object itself, so a package without an outer is its own result.
    const UObject* outermost = aObject;
    while (outermost != nullptr && outermost->GetOuter() != nullptr)
        outermost = outermost->GetOuter();
    return outermost != nullptr && outermost->IsA(UPackage::StaticClass())
               ? const_cast<UPackage*>(static_cast<const UPackage*>(outermost))
               : nullptr;
}
