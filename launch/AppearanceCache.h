// The composed meshes of character appearances, by appearance hash (the MD5
// text of a body set and its components), so that a second character of the
// same look reuses the mesh instead of composing it again.
//
// The cache does not keep its meshes alive: the garbage collector owns them,
// and purgeCollected, the collector's post-collection callback in slot 2,
// drops every mesh the collection is about to destroy. A map unload forgets
// everything. One per process, created on first use and never destroyed.
//
// Threads: find and add run on the compositing tasks' worker threads,
// onMapUnloaded and purgeCollected on the main thread; a read-write lock
// serialises them. A mesh found is only safe to use until the next collection
// unless its user reports it to the garbage-collector hook.
#pragma once

#include "events/WorldEvents.h"

#include <map>
#include <shared_mutex>
#include <string>

class UObject;

class AppearanceCache
{
public:
    static AppearanceCache& instance();

    // The mesh of aHash, or null; always null in the editor while no
    // play-in-editor world runs.
    UObject* find(const std::string& aHash) const;
    // Stores aMesh under aHash; a mesh already stored under it stays.
    void add(const std::string& aHash, UObject* aMesh);

    void onMapUnloaded(const Event_Map_Unloaded* aEvent, void* aSubject);
    // Removes the meshes the collector has marked for destruction.
    static void purgeCollected();

private:
    AppearanceCache();

    mutable std::shared_mutex mLock;
    std::map<std::string, UObject*> mEntries;
};
