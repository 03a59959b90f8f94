// UWorld: the engine's world: its persistent level and its streaming levels
// (each placed at its own origin), the actors in them, traces against them,
// and the slot of the world's net driver (ticked once a frame, kept alive by
// the world) with its server clock and the notify that hears what the driver
// reports. GWorld is the current world, null until the engine has one.
//
// A map file (UnMapFile.h) fills a world: LoadMap replaces every actor but
// the local players' controllers with the map's, and loads the streaming
// levels it names that should be loaded. Main thread only.
#pragma once

#include "platform/engine/UnCollision.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnNetDriver.h"
#include "platform/engine/UnObject.h"

#include <cstdint>
#include <vector>

class AWorldInfo;
class ULevelStreaming;

class UWorld : public UObject, public FNetworkNotify
{
    DECLARE_CLASS(UWorld, UObject, CLASS_Transient | CLASS_Intrinsic, Engine)

    // The driver's reports go to the engine log ("DevNet").
    void NotifyReceivedText(UNetConnectionBase* aConnection, const FString& aText) override;
    // Ticks the net driver's dispatch, when there is one.
    void TickNetDriver(float aDeltaTime);
    // Ticks the actors of every loaded level (ULevel::Tick), persistent
    // level first: the game engine's frame, after the net driver.
    void Tick(float aDeltaTime);
    // The server clock of the world's net driver, seconds; 0 without one.
    double GetServerTime() const { return NetDriver != nullptr ? NetDriver->ServerTime() : 0.0; }

    // The persistent level (made on first use) and its world info.
    ULevel* GetPersistentLevel();
    AWorldInfo* GetWorldInfo();
    // The persistent level, then every loaded streaming level, in the order
    // the map names them.
    std::vector<ULevel*> GetLevels();

    // Spawns into the persistent level (ULevel::SpawnActor), then calls the
    // actor's PostBeginPlay.
    AActor* SpawnActor(UClass* aClass, const FName& aName = NAME_None, const FVector& aLocation = FVector(),
                       const FRotator& aRotation = FRotator(), AActor* aOwner = nullptr, bool bRemoteOwned = false);
    template <class T>
    T* SpawnActor(const FName& aName = NAME_None, const FVector& aLocation = FVector(),
                  const FRotator& aRotation = FRotator(), AActor* aOwner = nullptr, bool bRemoteOwned = false)
    {
        return static_cast<T*>(SpawnActor(T::StaticClass(), aName, aLocation, aRotation, aOwner, bRemoteOwned));
    }
    // Destroys an actor of any of the world's levels; false as ULevel's.
    bool DestroyActor(AActor* aActor);

    // The nearest hit of the segment aStart -> aEnd with what aTraceFlags
    // select (UnCollision.h), aSourceActor and its attached parts excepted.
    // True on a hit (aHit filled), false when the line is clear (aHit.Time
    // stays 1). A non-zero aExtent is taken as zero: the stand-in traces lines.
    bool LineTrace(FCheckResult& aHit, AActor* aSourceActor, const FVector& aEnd, const FVector& aStart,
                   std::uint32_t aTraceFlags, const FVector& aExtent = FVector()) const;

    // The free-spot search for a box of half-size aExtent centred at
    // aLocation: lifted out of the terrain or level geometry its lower half
    // reaches into (onto what a line down its axis meets first). True when
    // aLocation is free (changed or not); the stand-in finds no spot where a
    // box stuck sideways would be.
    bool FindSpot(const FVector& aExtent, FVector& aLocation) const;

    // Engine units per second squared, negative (down): the world info's.
    float GetGravityZ() const;

    // Streaming levels named by the loaded map; the world keeps them.
    std::vector<ULevelStreaming*> StreamingLevels;
    // The map loaded last ("Maps/Sample"), empty before the first.
    FString MapName;
    // The map's own name, the last element of MapName, as the world's tools
    // name it: without a leading "wb_" (any case), and "CombatSim" for
    // "Combat_Terrain_Test".
    FString GetBaseMapName() const;

    // Destroys every actor of every level but the local players'
    // controllers, and drops the streaming levels.
    void CleanupWorld();

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;

    UNetDriver* NetDriver = nullptr;

    // Content-service ids of the spawn points and of the ARVSpec regions
    // destroyed since the world was loaded: the editor's commit deletes
    // those records.
    std::vector<std::uint64_t> DeletedSpawnPointIds;
    std::vector<std::uint64_t> DeletedPointSetIds;
};

// A level of a map loaded into the world beside the persistent level, its
// actors placed relative to Origin (the map's coordinates plus Origin).
class ULevelStreaming : public UObject
{
    DECLARE_CLASS(ULevelStreaming, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    // The level's map, as a map name ("Maps/Sample_Hills").
    FString PackageName;
    FVector Origin;
    bool bShouldBeLoaded = true;
    bool bShouldBeVisible = true;
    // The editor shows the level's actors (its level list hides and shows it).
    bool bShouldBeVisibleInEditor = true;
    // Made when loaded; null before and when the file cannot be read.
    ULevel* LoadedLevel = nullptr;
    // Its file was refused: loading it is over, and it stays unloaded.
    bool bLoadFailed = false;
    // The engine's streaming flag word, for the editor's batch builds; not
    // saved with the map.
    std::uint32_t StreamingFlags = 0;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

// The live actors of every loaded level of a world (see GetLevels), each
// once, in level order; actors spawned while iterating may be missed.
class FActorIterator
{
public:
    explicit FActorIterator(UWorld& aWorld);
    explicit operator bool() const { return mLevel < mLevels.size(); }
    AActor* operator*() const;
    AActor* operator->() const { return **this; }
    FActorIterator& operator++();

private:
    void SkipDead();
    std::vector<ULevel*> mLevels;
    std::size_t mLevel = 0;
    std::size_t mActor = 0;
};

extern UWorld* GWorld;
// Line traces run since the start (UWorld::LineTrace): the count the tests
// and benchmarks read to see how many traces a frame costs.
extern std::uint64_t GLineTraceCount;
