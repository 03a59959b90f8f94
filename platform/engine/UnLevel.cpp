/*
 * Creates levels inside a world and keeps their actors in two lists: all of them, and those that
 * are not pawns. Spawning, destroying and moving an actor update both lists together, so they
 * agree on membership and order. Destruction sets bDeleteMe before it calls Destroyed, and later
 * ticks, cleanups and repeated destroy calls test that flag. A level is rooted when made and
 * reports its actors to the collector, so they live until they leave the list or Cleanup gives the
 * level up.
 */
#include "platform/engine/UnLevel.h"

#include "platform/engine/UnLog.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnSequence.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"

#include <algorithm>

namespace
{
    const wchar_t* const PersistentLevelName = L"PersistentLevel";
}

ULevel* ULevel::GetPersistentLevel(UWorld* aWorld)
{
    if (aWorld == nullptr)
        return nullptr;
    if (UObject* found = StaticFindObject(StaticClass(), aWorld, PersistentLevelName))
        return static_cast<ULevel*>(found);
    auto* level = ConstructObject<ULevel>(StaticClass(), aWorld, PersistentLevelName);
    if (level == nullptr)
        return nullptr;
    level->AddToRoot();
    // DestroyActor compares against this pointer to refuse the world info.
    level->mWorldInfo = level->SpawnActor<AWorldInfo>(L"WorldInfo");
    return level;
}

ULevel* ULevel::CreateLevel(UWorld* aWorld, const FName& aName)
{
    // The null class makes the name search cover objects of any class, not just levels.
    if (aWorld == nullptr || StaticFindObject(nullptr, aWorld, aName) != nullptr)
        return nullptr;
    auto* level = ConstructObject<ULevel>(StaticClass(), aWorld, aName);
    if (level == nullptr)
        return nullptr;
    level->AddToRoot();
    level->mWorldInfo = level->SpawnActor<AWorldInfo>(L"WorldInfo");
    return level;
}

ULevel* ULevel::GetCurrent()
{
    return GetPersistentLevel(GWorld);
}

UWorld* ULevel::GetWorld() const
{
    UObject* outer = GetOuter();
    return outer != nullptr && outer->IsA(UWorld::StaticClass()) ? static_cast<UWorld*>(outer) : nullptr;
}

void ULevel::Cleanup()
{
    // Moved out first: Destroyed may spawn or destroy other actors.
    const std::vector<AActor*> actors = std::move(mActors);
    // With both lists empty, a DestroyActor call made from Destroyed finds nothing and returns
    // false.
    mActors.clear();
    mNonPawnActors.clear();
    for (AActor* actor : actors)
    {
        // An earlier actor's Destroyed may have marked this one already; it must not be told
        // twice.
        if (actor->bDeleteMe)
            continue;
        actor->bDeleteMe = true;
        actor->Destroyed();
    }
    mWorldInfo = nullptr;
    ReleaseGameSequence(this);
    RemoveFromRoot();
    // Its name is given up, as a destroyed actor's is: a map loaded again
    // makes its levels under their names while the collector has not freed
    // these yet.
    Rename(NAME_None);
}

AActor* ULevel::SpawnActor(UClass* aClass, const FName& aName, const FVector& aLocation, const FRotator& aRotation,
                           AActor* aOwner, bool bRemoteOwned)
{
    if (aClass == nullptr || !aClass->IsChildOf(AActor::StaticClass()) || aClass->HasAnyClassFlags(CLASS_Abstract))
    {
        debugf("Warning", "SpawnActor failed: %s is not a class of actors that can be spawned",
               aClass != nullptr ? appToUTF8(aClass->GetPathName()).c_str() : "no class");
        return nullptr;
    }
    // A destroyed actor that the collector has not freed yet gives its name
    // up: a map loaded again names its actors as before.
    if (!aName.IsNone())
    {
        UObject* holder = StaticFindObject(nullptr, this, aName);
        // Only a dying actor loses its name; a live holder keeps it.
        if (holder != nullptr && holder->IsA(AActor::StaticClass()) && static_cast<AActor*>(holder)->IsPendingKill())
            holder->Rename(NAME_None);
    }
    auto* actor = static_cast<AActor*>(StaticConstructObject(aClass, this, aName));
    if (actor == nullptr)
        return nullptr;
    actor->Location = aLocation;
    actor->Rotation = aRotation;
    actor->Owner = aOwner;
    // Swaps whatever roles the new actor was constructed with, so it has to follow construction.
    if (bRemoteOwned)
        std::swap(actor->Role, actor->RemoteRole);
    mActors.push_back(actor);
    if (!actor->IsA(APawn::StaticClass()))
        mNonPawnActors.push_back(actor);
    return actor;
}

bool ULevel::DestroyActor(AActor* aActor, bool, bool)
{
    if (aActor == nullptr || aActor->bDeleteMe || aActor == mWorldInfo)
        return false;
    const auto found = std::find(mActors.begin(), mActors.end(), aActor);
    if (found == mActors.end())
        return false;
    mActors.erase(found);
    if (const auto other = std::find(mNonPawnActors.begin(), mNonPawnActors.end(), aActor);
        other != mNonPawnActors.end())
        mNonPawnActors.erase(other);
    // Set after the actor has left both lists and before Destroyed, so a nested call for the same
    // actor returns false.
    aActor->bDeleteMe = true;
    aActor->Destroyed();
    return true;
}

bool ULevel::MoveActorTo(AActor* aActor, std::size_t aIndex)
{
    const auto found = std::find(mActors.begin(), mActors.end(), aActor);
    if (aActor == nullptr || found == mActors.end())
        return false;
    mActors.erase(found);
    // The index counts places after the removal: in A B C D, moving A to 2 gives B C A D, and
    // moving it to 9 puts it last.
    mActors.insert(mActors.begin() + static_cast<std::ptrdiff_t>(std::min(aIndex, mActors.size())), aActor);
    // Rebuilt whole, because a place in the full list does not tell the place in this shorter one.
    mNonPawnActors.clear();
    for (AActor* actor : mActors)
        if (actor != nullptr && !actor->IsA(APawn::StaticClass()))
            mNonPawnActors.push_back(actor);
    return true;
}

void ULevel::Tick(float aDeltaSeconds)
{
    // A copy, as a Tick that spawns or destroys changes mActors and would invalidate the
    // iteration.
    const std::vector<AActor*> actors = mActors;
    for (AActor* actor : actors)
    {
        if (!actor->bDeleteMe)
            actor->Tick(aDeltaSeconds);
    }
}

void ULevel::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Package);
    for (AActor* actor : mActors)
        AddReferencedObject(aObjects, actor);
}
