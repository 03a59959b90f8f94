// The editor minimap's list of the world's distance-streamed levels: each
// with its grid position, whether it is loaded and whether its whole 3 x 3
// neighbourhood is. It learns them from the editor's load notifications
// (PreLoadMap empties it, PreRemoveAllLevelsFromWorld records the declared
// chunks before a partial load strips them, PostLoadMap marks the loaded
// ones) and queues Event_Editor_MinimapLevelsUpdated after each update. The
// level references are reported to the collector; a record keeps none once
// its level is unloaded. Main thread only.
#pragma once

#include "editor/chunks/MapChunkManager.h"

#include <cstdint>
#include <vector>

struct Event_Core_SerializeHook;
struct Event_Editor_PostLoadMap;
struct Event_Editor_PreLoadMap;
struct Event_Editor_PreRemoveAllLevelsFromWorld;
class ULevelStreaming;
class ULevelStreamingDistance;
class UMinimapInfo;
class UMinimapLayer;
class UTexture2D;

class MinimapLevel
{
public:
    MinimapLevel(ULevelStreamingDistance* aLevel, bool aLoaded, bool aNeighborsLoaded);

    bool isLoaded() const { return mIsLoaded; }
    bool isNeighborsLoaded() const { return mIsNeighborsLoaded; }
    std::int32_t column() const { return mColumn; }
    std::int32_t row() const { return mRow; }
    ULevelStreamingDistance* streamingLevel() const { return mStreamingLevel; }
    // The package name of its level, kept when the level goes.
    const FString& packageName() const { return mPackageName; }

    // The level's description, made (and its package marked dirty) when its
    // world info has none; null for a level that is not loaded.
    UMinimapInfo* getMinimapInfo() const;
    // The layer at aIndex; null outside the layers or without a description.
    UMinimapLayer* getLayerInfo(std::int32_t aIndex) const;
    // What to draw for the layer: its picture, or the placeholder of a level
    // that is not loaded or a layer without picture.
    UTexture2D* getLayerTexture(std::int32_t aIndex) const;

    // Tells the editor's open transaction that the level's description is
    // about to change (its world info keeps the layer lines for undo).
    void recordChange() const;
    // Makes the rendered pixels layer aIndex's picture and saves it beside
    // the persistent map, named in the layer; false (logged) when the
    // layer is gone, the pixels do not fit or the file is not written.
    bool storeCapture(std::int32_t aIndex, std::int32_t aSizeX, std::int32_t aSizeY,
                      std::vector<std::uint8_t> aPixels) const;

private:
    friend class MinimapLevelCollection;
    ULevelStreamingDistance* mStreamingLevel = nullptr;
    FString mPackageName;
    bool mIsLoaded = false;
    bool mIsNeighborsLoaded = false;
    std::int32_t mColumn = 0;
    std::int32_t mRow = 0;
};

class MinimapLevelCollection
{
public:
    MinimapLevelCollection();
    ~MinimapLevelCollection();
    MinimapLevelCollection(const MinimapLevelCollection&) = delete;
    MinimapLevelCollection& operator=(const MinimapLevelCollection&) = delete;

    std::size_t size() const { return mLevels.size(); }
    const MinimapLevel& operator[](std::size_t aIndex) const { return mLevels[aIndex]; }
    // Minimum column is MinX, minimum row MinY.
    const ChunkBounds& loadedBounds() const { return mLoadedBounds; }
    const ChunkBounds& allBounds() const { return mAllBounds; }
    // The index of the record of aPackageName; -1 when none has it.
    std::int32_t find(const FString& aPackageName) const;
    // Counts the updates, so that a holder of an index sees a reload.
    std::uint32_t generation() const { return mGeneration; }

    // Renders every auto-generated layer of every loaded level with loaded
    // neighbours in one modal batch (the editor's batch dialog).
    void generateAllMinimaps();

    void onPreLoadMap(const Event_Editor_PreLoadMap* aEvent, void* aSubject);
    void onPreRemoveAllLevelsFromWorld(const Event_Editor_PreRemoveAllLevelsFromWorld* aEvent, void* aSubject);
    void onPostLoadMap(const Event_Editor_PostLoadMap* aEvent, void* aSubject);
    void onSerializeHook(const Event_Core_SerializeHook* aEvent, void* aSubject);

private:
    std::vector<MinimapLevel> mLevels;
    ChunkBounds mLoadedBounds;
    ChunkBounds mAllBounds;
    std::uint32_t mGeneration = 0;
};

// The distance-streamed level of aLevel; null for any other kind.
ULevelStreamingDistance* AsDistanceLevel(ULevelStreaming* aLevel);
