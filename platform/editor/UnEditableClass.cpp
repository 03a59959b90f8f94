/*
 * Keeps two lists for the life of the program: the registered classes, and the objects changed but
 * not yet saved. MarkObjectModified lists an object and dirties its package; SaveEditedObject runs
 * the class's saver, drops the entry and clears the package's flag once no other listed object
 * shares it. Entries hold raw pointers, so ForgetDestroyed has to run before one is followed.
 */
#include "platform/editor/UnEditableClass.h"

#include "platform/engine/UnPackage.h"

#include <algorithm>

namespace
{
    // A function's static is built at its first use, so a registration made before main still
    // finds the list ready.
    std::vector<FEditableClass>& Classes()
    {
        static std::vector<FEditableClass> classes;
        return classes;
    }

    // Objects changed through the property window and not saved since.
    // Held weakly: a destroyed object (its table slot empty or another's)
    // is dropped when next looked at.
    struct FModified
    {
        const UObject* Object;
        std::int32_t Index;
    };

    std::vector<FModified>& Modified()
    {
        static std::vector<FModified> modified;
        return modified;
    }

    void ForgetDestroyed()
    {
        std::vector<FModified>& modified = Modified();
        // Compares addresses only and reads nothing through the stored pointer, which may already
        // dangle.
        modified.erase(std::remove_if(modified.begin(), modified.end(),
                                      [](const FModified& aEntry) { return UObject::GetObjectAt(aEntry.Index) != aEntry.Object; }),
                       modified.end());
    }

    bool Is(const FModified& aEntry, const UObject& aObject)
    {
        return aEntry.Object == &aObject;
    }
}

void RegisterEditableClass(const FEditableClass& aClass)
{
    std::vector<FEditableClass>& classes = Classes();
    const auto found = std::find_if(classes.begin(), classes.end(),
                                    [&aClass](const FEditableClass& aEntry) { return aEntry.Class == aClass.Class; });
    if (found != classes.end())
        *found = aClass;
    else
        classes.push_back(aClass);
}

// The class chain is the outer loop, so the nearest super class wins whatever the order of
// registration. The result points into the registry's vector: a later registration may move it, so
// use it at once and do not keep it.
const FEditableClass* FindEditableClass(const UObject& aObject)
{
    for (const UClass* current = aObject.GetClass(); current != nullptr; current = current->GetSuperClass())
        for (const FEditableClass& entry : Classes())
            if (entry.Class == current)
                return &entry;
    return nullptr;
}

std::vector<FPropertyRow> DescribeProperties(UObject& aObject)
{
    std::vector<FPropertyRow> rows;
    if (const FEditableClass* editable = FindEditableClass(aObject); editable != nullptr && editable->Describe != nullptr)
        editable->Describe(aObject, rows);
    return rows;
}

UPackage* EditedPackageOf(const UObject& aObject)
{
    const FEditableClass* editable = FindEditableClass(aObject);
    // A registered PackageOf has the last word: its null is passed on, not replaced by the
    // outermost package.
    return editable != nullptr && editable->PackageOf != nullptr ? editable->PackageOf(aObject)
                                                                  : appGetOutermostPackage(&aObject);
}

void MarkObjectModified(UObject& aObject)
{
    // IsObjectModified goes by address alone, so an entry of a destroyed object whose memory
    // aObject now occupies has to go first, or it could pass for aObject's own.
    ForgetDestroyed();
    // One entry for each object, kept at the place of its first change, which gives
    // GetUnsavedAssets its order.
    if (!IsObjectModified(aObject))
        Modified().push_back({&aObject, aObject.GetIndex()});
    if (UPackage* package = EditedPackageOf(aObject))
        package->SetDirtyFlag(true);
}

bool IsObjectModified(const UObject& aObject)
{
    const std::vector<FModified>& modified = Modified();
    return std::any_of(modified.begin(), modified.end(), [&aObject](const FModified& aEntry) { return Is(aEntry, aObject); });
}

std::vector<UObject*> GetUnsavedAssets()
{
    ForgetDestroyed();
    std::vector<UObject*> assets;
    for (const FModified& entry : Modified())
    {
        // Not null: ForgetDestroyed has just left only entries whose slot still holds their
        // object.
        UObject* object = UObject::GetObjectAt(entry.Index);
        const FEditableClass* editable = FindEditableClass(*object);
        if (editable != nullptr && editable->Save != nullptr)
            assets.push_back(object);
    }
    return assets;
}

bool SaveEditedObject(UObject& aObject, std::wstring& aError)
{
    const FEditableClass* editable = FindEditableClass(aObject);
    if (editable == nullptr || editable->Save == nullptr)
    {
        aError = aObject.GetName() + L" has no file of its own to save";
        return false;
    }
    if (!editable->Save(aObject, aError))
        return false;
    // The package test below follows each entry's Object, so the dead ones must be gone by then.
    ForgetDestroyed();
    std::vector<FModified>& modified = Modified();
    modified.erase(std::remove_if(modified.begin(), modified.end(), [&aObject](const FModified& aEntry) { return Is(aEntry, aObject); }),
                   modified.end());
    UPackage* package = EditedPackageOf(aObject);
    // With two changed objects in one package, saving the first finds the second still listed and
    // leaves the flag set; saving the second clears it.
    if (package != nullptr && std::none_of(modified.begin(), modified.end(), [package](const FModified& aOther) {
            return EditedPackageOf(*aOther.Object) == package;
        }))
        package->SetDirtyFlag(false);
    return true;
}
