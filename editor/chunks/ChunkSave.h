// Saving chunked worlds: the persistent map and each loaded chunk map as
// their own files, actors re-homed into their chunks first, then the
// world's spawn points and point sets committed to the content service
// through the hooks the service installs. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <string>
#include <vector>

class FEditorUI;
class ULevelStreaming;
class UUnrealEdEngine;
class UWorld;

// What the content service does for chunked worlds; the content folder
// installs its implementation. Without one nothing is loaded or committed.
class FChunkServiceHooks
{
public:
    virtual ~FChunkServiceHooks() = default;
    virtual void LoadSpawnPoints(UWorld& aWorld) = 0;
    virtual void LoadPointSets(UWorld& aWorld) = 0;
    // False with aError when the service refused the commit.
    virtual bool SaveSpawnPoints(UWorld& aWorld, std::string& aError) = 0;
    virtual bool CommitPointSets(UWorld& aWorld, std::string& aError) = 0;
};
// Not owned; null removes the hooks.
void SetChunkServiceHooks(FChunkServiceHooks* aHooks);
FChunkServiceHooks* GetChunkServiceHooks();
// The loads after a map load: spawn points, then point sets (or the
// reverse, as the edit run asks).
void LoadWorldSpecs(UWorld& aWorld, bool aPointSetsFirst);

// The maps a save writes: the persistent map (its file the world's map
// file) and loaded streaming levels.
struct FWorldSaveList
{
    bool bPersistent = false;
    std::vector<ULevelStreaming*> Levels;
};

struct FWorldSaveResult
{
    bool bSaved = false;              // any map written
    std::vector<std::string> Errors;  // each map or commit that failed
};

// Writes the list's maps (with aOnlyChanged, only those whose package
// changed), then commits spawn points and point sets.
FWorldSaveResult SaveWorlds(UUnrealEdEngine& aEditor, const FWorldSaveList& aList, bool aOnlyChanged);
// The current world (with aIncludePersistent) and every loaded streaming
// level; unless aSkipRefactoring, a chunked world's actors are re-homed
// first, and aUI (when given) is told "ActorsMovedMustRebuildLighting" when
// any moved. Failures are shown on aUI, or logged without one.
FWorldSaveResult SaveWorldLevelsAndSpecs(UUnrealEdEngine& aEditor, FEditorUI* aUI, bool aIncludePersistent,
                                         bool aOnlyChanged, bool aSkipRefactoring);
