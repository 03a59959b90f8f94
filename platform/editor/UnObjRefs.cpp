/*
 * Finds what keeps given objects alive by marking from the root set and noting who reports a
 * target. appObjRefsCommand turns the console text into a package and hands appFindReferrers a
 * test for the objects in it. During the walk RF_Unreachable stands for "not yet reached", and it
 * is cleared from the whole object table at the end. The flag belongs to the collector, so a call
 * during a collection returns an empty list at once.
 */
#include "platform/editor/UnObjRefs.h"

#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPackage.h"

#include <algorithm>
#include <cwctype>
#include <unordered_set>

namespace
{
    // The collector's mark is borrowed for the walk; no object keeps it after.
    struct FUnmarkAll
    {
        // Done in a destructor so that the flags are cleared even when the caller's test or a scan
        // throws.
        ~FUnmarkAll()
        {
            for (std::int32_t i = 0; i < UObject::GetObjectArrayNum(); ++i)
                if (UObject* object = UObject::GetObjectAt(i))
                    object->ClearFlags(RF_Unreachable);
        }
    };

    bool SameText(const FString& aText, const wchar_t* aOther)
    {
        const std::wstring_view other(aOther);
        // The sizes are compared first, which keeps std::equal from reading past the shorter text.
        return aText.size() == other.size() &&
               std::equal(aText.begin(), aText.end(), other.begin(),
                          [](wchar_t aLeft, wchar_t aRight) { return std::towupper(aLeft) == std::towupper(aRight); });
    }

    FString Describe(const UObject& aObject)
    {
        return aObject.GetPathName() + L" (" + aObject.GetClass()->GetName() + L")";
    }
}

std::vector<FObjectReferrer> appFindReferrers(const std::function<bool(const UObject&)>& aIsTarget)
{
    std::vector<FObjectReferrer> found;
    if (UObject::IsGarbageCollecting())
        return found;
    // Declared after the collection check: its destructor would otherwise wipe the marks of a
    // collection in progress.
    const FUnmarkAll unmark;
    std::unordered_set<const UObject*> targets;
    std::vector<UObject*> toScan;
    for (std::int32_t i = 0; i < UObject::GetObjectArrayNum(); ++i)
    {
        UObject* object = UObject::GetObjectAt(i);
        if (object == nullptr)
            continue;
        const bool root = object->HasAnyFlags(RF_RootSet) || UObject::IsInPermanentObjectPool(object);
        // Each object starts as not reached. Roots that are not targets lose the flag again below
        // and start the walk; a target in the root set is noted with a null referrer and is not
        // scanned.
        object->SetFlags(RF_Unreachable);
        if (aIsTarget(*object))
        {
            targets.insert(object);
            if (root)
                found.push_back({nullptr, object});
        }
        else if (root)
        {
            object->ClearFlags(RF_Unreachable);
            toScan.push_back(object);
        }
    }
    // Each scan sees every target as not yet reached, so each holder of a
    // target is named, not only the first.
    std::vector<UObject*> reachedTargets;
    std::vector<UObject*> reported;
    // The list grows while it is walked, so it is indexed: push_back could invalidate an iterator.
    // New objects go to the end, which makes the walk breadth first.
    for (std::size_t i = 0; i < toScan.size(); ++i)
    {
        // When A and B both hold target T, A's scan marks T as reached; setting the flag again
        // lets B's scan report it too. Targets do not enter toScan, so this cannot make the walk
        // go round in circles.
        for (UObject* target : reachedTargets)
            target->SetFlags(RF_Unreachable);
        reachedTargets.clear();
        reported.clear();
        toScan[i]->AddReferencedObjects(reported);
        for (UObject* object : reported)
        {
            if (targets.contains(object))
            {
                found.push_back({toScan[i], object});
                reachedTargets.push_back(object);
            }
            else
                toScan.push_back(object);
        }
    }
    return found;
}

UPackage* appGetObjectPackage(const UObject& aObject)
{
    // Starts at aObject itself, so a level answers with its own Package. The nearest level decides
    // even when its Package is null; there is no fall back to the outermost package then.
    for (const UObject* outer = &aObject; outer != nullptr; outer = outer->GetOuter())
        if (outer->IsA(ULevel::StaticClass()))
            return static_cast<const ULevel*>(outer)->Package;
    return appGetOutermostPackage(&aObject);
}

bool appObjRefsCommand(const std::vector<FString>& aArguments, FOutputDevice& aOut)
{
    FString line;
    for (const FString& argument : aArguments)
        line += L" " + argument;
    FString className;
    FString name;
    // "MapA.TheWorld" splits at 4 into "MapA" and "TheWorld". A missing NAME or dot gives npos,
    // which is refused below before substr is reached. The first dot counts, so "A.B.TheWorld"
    // leaves "B.TheWorld" and is refused.
    const std::size_t dot = Parse(line, L"NAME=", name) ? name.find(L'.') : FString::npos;
    // A world is named by its package: "<package>.TheWorld".
    if (!Parse(line, L"CLASS=", className) || !SameText(className, L"WORLD") || dot == FString::npos ||
        !SameText(name.substr(dot + 1), L"TheWorld"))
    {
        aOut.Log(L"OBJ REFS: give CLASS=WORLD NAME=<package>.TheWorld");
        return false;
    }
    const FString packageName = name.substr(0, dot);
    // An empty name skips the lookup, and dynamic_cast passes null through, so it ends in the same
    // message as an unknown package.
    auto* package = dynamic_cast<UPackage*>(
        packageName.empty() ? nullptr : UObject::StaticFindObject(UPackage::StaticClass(), nullptr, FName(packageName)));
    if (package == nullptr)
    {
        aOut.Log(L"OBJ REFS: there is no package " + packageName);
        return false;
    }
    // The package itself is no target: something that holds only the package is not listed, and
    // the package, once reached, is scanned like other objects and can be named as a referrer.
    const std::vector<FObjectReferrer> referrers = appFindReferrers(
        [package](const UObject& aObject) { return &aObject != package && appGetObjectPackage(aObject) == package; });
    for (const FObjectReferrer& referrer : referrers)
        aOut.Log(referrer.Referrer == nullptr
                     ? L"OBJ REFS: " + Describe(*referrer.Target) + L" is in the root set"
                     : L"OBJ REFS: " + Describe(*referrer.Referrer) + L" refers to " + Describe(*referrer.Target));
    if (referrers.empty())
        aOut.Log(L"OBJ REFS: nothing refers to " + name);
    return true;
}
