// The editor's exchange of the world's spawn data with the content service: spawn
// points and point sets are loaded into transient spec actors when a map
// opens and sent back when it is saved.
//
// Loads never remove actors (they are meant for a freshly opened world).
// Ids stay in two namespaces: free spawn points are spawn point records;
// the hidden spawn points a spawn set makes for its points carry point ids
// and are the set's, never saved or deleted as spawn point records.
// A point-set load cut off mid-answer keeps the sets decoded whole; those
// sets are not committed again until the next load, and the user is told
// once. Main thread only; each call frees what it decoded when it ends.
#pragma once

#include "platform/engine/UnMath.h"
#include "platform/engine/Core.h"

#include <cstdint>

class UWorld;

struct FChunkBox
{
    FVector Min;
    FVector Max;
};

namespace SpecCommands
{
    // The box of the world's streaming chunk levels, engine axes times 0.01
    // (all zero without chunk levels).
    FChunkBox GetLoadedChunkBounds(UWorld& aWorld);
    // The world's map name as its chunk maps are named ("wb_" dropped,
    // "Combat_Terrain_Test" as "CombatSim").
    FString GetBaseMapName(const UWorld& aWorld);

    // Engine rotation units of a spawn point's orientation (radians about
    // the vertical axis) and back.
    std::int32_t OrientationToYaw(float aOrientation);
    float YawToOrientation(std::int32_t aYaw);

    bool LoadSpawnPoints(UWorld& aWorld);
    bool LoadPointSets(UWorld& aWorld);
    // True when every request was sent and answered.
    bool SaveSpawnPoints(UWorld& aWorld);
    // True when every pending delete succeeded; only the failed ids stay.
    bool DeletePendingPointSets(UWorld& aWorld);
    // Commits each region that is new or changed since it was loaded (or
    // last committed); read-only sets are never sent. True when every such
    // region was committed; each failed one is logged.
    bool CommitPointSets(UWorld& aWorld);
    bool BrowsePointSet(std::uint64_t aId);

    // Forgets the sets a cut-off load left out of the commits.
    void ResetSession();
    // A set a cut-off load gave: not committed this session.
    bool IsCutOffSet(std::uint64_t aId);
}
