// The chunk table of the world open in the editor: which chunks the
// persistent map declares, which are loaded, which have every declared
// neighbour loaded too, the grid's bounds, and the world's streaming levels
// in origin order. It learns them from the editor's load notifications
// (PreLoadMap empties it, PreRemoveAllLevelsFromWorld lists the declared
// chunks before a partial load strips them, PostLoadMap marks the loaded
// ones) and queues Event_Editor_ChunkManagerLoaded after each scan.
//
// The editor engine owns one, as an extension made at its Init and
// destroyed at its teardown. The level pointers belong to the world; they
// are held only between one load and the next. Main thread only.
#pragma once

#include "platform/editor/UnEdEngine.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

struct Event_Editor_PostLoadMap;
struct Event_Editor_PreLoadMap;
struct Event_Editor_PreRemoveAllLevelsFromWorld;
class ULevelStreaming;

// Column and row of a chunk; ordered by X, then Y.
struct ChunkKey
{
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend auto operator<=>(const ChunkKey&, const ChunkKey&) = default;
};

struct ChunkBounds
{
    // Past any key a 16-bit chunk index gives, so the first key sets both ends.
    static constexpr std::int32_t ResetExtent = 0x80000;
    std::int32_t MinX = ResetExtent;
    std::int32_t MinY = ResetExtent;
    std::int32_t MaxX = -ResetExtent;
    std::int32_t MaxY = -ResetExtent;
};

constexpr std::int32_t ChunkLoaded = 1;
constexpr std::int32_t NeighboursLoaded = 2;

// The key of a streaming level's Origin, and the truncated origin of a key:
// X runs along the world's Y axis, Y against its X axis.
ChunkKey OriginToChunkKey(const ULevelStreaming& aLevel);
std::pair<std::int32_t, std::int32_t> ChunkKeyToOrigin(const ChunkKey& aKey);
void ExtendChunkBounds(const ChunkKey& aKey, ChunkBounds& aBounds);

class MapChunkManager final : public FEditorExtension
{
public:
    MapChunkManager();
    ~MapChunkManager() override;
    MapChunkManager(const MapChunkManager&) = delete;
    MapChunkManager& operator=(const MapChunkManager&) = delete;

    void OnPreLoadMap(const Event_Editor_PreLoadMap* aEvent, void* aSubject);
    void OnPreRemoveAllLevelsFromWorld(const Event_Editor_PreRemoveAllLevelsFromWorld* aEvent, void* aSubject);
    void OnPostLoadMap(const Event_Editor_PostLoadMap* aEvent, void* aSubject);

    // 0 for a key never seen and for a declared chunk that is not loaded.
    std::int32_t GetChunkFlags(const ChunkKey& aKey) const;
    // The first loaded level of the key's origin; null when none is.
    ULevelStreaming* FindChunkLevel(const ChunkKey& aKey) const;
    const ChunkBounds& GetBounds() const { return mBounds; }
    bool IsEmpty() const { return mChunks.empty(); }

private:
    ChunkBounds mBounds;
    std::map<ChunkKey, std::int32_t> mChunks;
    std::vector<ULevelStreaming*> mLevels;
};

// The editor engine's manager; null outside the editor or before its Init.
MapChunkManager* FindChunkManager(const UUnrealEdEngine& aEditor);
