// Saving chunked worlds: the persistent map and each loaded chunk map as
// their own files, actors re-homed into their chunks first, written as the
// editor's map saves write them (its MapExportOptions), then
// Event_Editor_PostSaveWorld, on which the content service's code commits
// the world's spawn points and point sets. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <string>
#include <vector>

class FEditorUI;
class ULevelStreaming;
class UUnrealEdEngine;
class UWorld;

// The content service's loads for the world browser's runs, which send no
// map-load event of their own before their chunks are there; the content
// folder installs its implementation. Without one nothing is loaded. (Saves
// reach the service through Event_Editor_PostSaveWorld, as every map save.)
class FChunkServiceHooks
{
public:
    virtual ~FChunkServiceHooks() = default;
    virtual void LoadSpawnPoints(UWorld& aWorld) = 0;
    virtual void LoadPointSets(UWorld& aWorld) = 0;
};
// Not owned; null removes the hooks.
void SetChunkServiceHooks(FChunkServiceHooks* aHooks);
FChunkServiceHooks* GetChunkServiceHooks();
// The loads after a map load: spawn points, then point sets (or the
// reverse, as the edit run asks).
void LoadWorldSpecs(UWorld& aWorld, bool aPointSetsFirst);

// A chunk map of the world's own grid left the world (emptied): its file
// goes at the next write of the persistent map, which then no longer names
// it, so that placing in its area or a world browser run does not read its
// old actors back. Other levels are not noted.
void NoteChunkLeftWorld(const FString& aPackage);
// Removes the files of the noted chunks of the current world that are not
// in it again (those back in it are forgotten); each failure in aErrors.
// After each write of its persistent map.
void RemoveLeftChunkFiles(std::vector<std::string>& aErrors);
// A map read: the noted chunks keep their files.
void ForgetLeftChunks();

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
    std::vector<std::string> Errors;  // each map that failed
    std::string SpecReport;           // what the content service did not get, or empty
};

// Writes the list's maps (with aOnlyChanged, only those whose package
// changed) without the actors the editor's map saves leave out, then sends
// Event_Editor_PostSaveWorld (bSaved: no map failed), whatever the outcome.
FWorldSaveResult SaveWorlds(UUnrealEdEngine& aEditor, const FWorldSaveList& aList, bool aOnlyChanged);
// The current world (with aIncludePersistent) and every loaded streaming
// level; unless aSkipRefactoring, a chunked world's actors are re-homed
// first, and aUI (when given) is told "ActorsMovedMustRebuildLighting" when
// any moved. Failures are shown on aUI, or logged without one.
FWorldSaveResult SaveWorldLevelsAndSpecs(UUnrealEdEngine& aEditor, FEditorUI* aUI, bool aIncludePersistent,
                                         bool aOnlyChanged, bool aSkipRefactoring);
