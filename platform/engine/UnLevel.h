// ULevel: the actors of a world's map, their spawning, destruction and
// per-frame tick.
//
// Each world has one persistent level, an object inside the world named
// "PersistentLevel", made on first use by GetPersistentLevel and rooted
// until Cleanup. The level keeps every actor of its list alive for the
// collector; a destroyed actor leaves the list and is freed by the next
// collection unless something still reports it. Each level has one
// AWorldInfo actor, which cannot be destroyed: the actor that always exists.
// Actors are objects inside the level, so AActor::GetWorld finds the world
// through their outers. Main thread only.
#pragma once

#include "platform/engine/UnActor.h"
#include "platform/engine/UnBrush.h"

#include <cstdint>
#include <string>
#include <vector>

class AWorldInfo;
class UPackage;
class UWorld;

class ULevel : public UObject
{
    DECLARE_CLASS(ULevel, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    // aWorld's persistent level, made (rooted, with its world info) on first
    // use; null without a world.
    static ULevel* GetPersistentLevel(UWorld* aWorld);
    // The persistent level of GWorld; null while there is no world.
    static ULevel* GetCurrent();
    // A further level of aWorld (a streaming level's), rooted, with its own
    // world info; null when aWorld is null or holds an object of that name.
    static ULevel* CreateLevel(UWorld* aWorld, const FName& aName);

    UWorld* GetWorld() const;

    // Destroys every actor, the world info too, takes the level out of the
    // root set and gives its name up; the next collection frees them all.
    void Cleanup();

    // Spawns an actor of aClass (AActor or derived, not abstract) at
    // aLocation and aRotation. Collision at the spawn point is not simulated,
    // so only a bad class or a taken name fail (null, logged). A remotely
    // owned actor has its two roles swapped: the pawns of server entities
    // become simulated proxies.
    AActor* SpawnActor(UClass* aClass, const FName& aName = NAME_None, const FVector& aLocation = FVector(),
                       const FRotator& aRotation = FRotator(), AActor* aOwner = nullptr, bool bRemoteOwned = false);
    template <class T>
    T* SpawnActor(const FName& aName = NAME_None, const FVector& aLocation = FVector(),
                  const FRotator& aRotation = FRotator(), AActor* aOwner = nullptr, bool bRemoteOwned = false)
    {
        return static_cast<T*>(SpawnActor(T::StaticClass(), aName, aLocation, aRotation, aOwner, bRemoteOwned));
    }

    // Takes a live actor of this level out of its list and calls its
    // Destroyed; false for null, a destroyed actor, another level's actor or
    // the world info. The two options are the engine's (force on a network
    // client, mark the level changed) and change nothing here.
    bool DestroyActor(AActor* aActor, bool bNetForce = false, bool bShouldModifyLevel = true);
    // Moves a live actor of this level to place aIndex of its list (the
    // last place when aIndex is past it), so that an actor made again stands
    // where the one it replaces stood and the map's file keeps its order;
    // false for an actor the list does not hold.
    bool MoveActorTo(AActor* aActor, std::size_t aIndex);

    // Ticks every live actor, in spawn order. Actors spawned during the tick
    // wait for the next one; actors destroyed during it are skipped.
    void Tick(float aDeltaSeconds);

    const std::vector<AActor*>& GetActors() const { return mActors; }
    // The actors of the list that are not pawns, in the same order: traces
    // that skip pawns (the camera's, a pawn's walk) need not visit a crowd.
    const std::vector<AActor*>& GetNonPawnActors() const { return mNonPawnActors; }
    // The package of the map the level was loaded from (UnPackage.h); null
    // for a level made in memory. The level keeps it alive.
    UPackage* Package = nullptr;
    // The map text a save would have written of this level when it was read
    // or last written, with its file's state then (File empty: none kept). A
    // save that would write the same text over that unchanged file, the level
    // not marked changed, leaves the file alone (UnMapFile.h).
    struct FKeptMapForm
    {
        std::string File;
        std::string Text;
        std::uintmax_t Size = 0;
        std::int64_t WriteTime = 0;
    };
    FKeptMapForm KeptMapForm;
    // The persistent level is hidden in the editor's views (a streaming
    // level's own flag is ULevelStreaming::bShouldBeVisibleInEditor).
    bool bHiddenInEditor = false;
    AWorldInfo* GetWorldInfo() const { return mWorldInfo; }

    // Built from the level's brushes by the editor (UnBrush.h); empty until then.
    FLevelModel Model;

    // Whether components moved by a placement change update their collision
    // too (the collision argument of AActor::ForceUpdateComponents).
    bool bUpdateCollisionOnMove = false;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

private:
    std::vector<AActor*> mActors;
    std::vector<AActor*> mNonPawnActors;
    AWorldInfo* mWorldInfo = nullptr;
};
