/*
 * Keeps a map from chunk key to load flags, plus a list of the loaded streaming levels sorted by
 * origin. The load events fill it in a fixed order: OnPreLoadMap empties it,
 * OnPreRemoveAllLevelsFromWorld enters the declared keys with flags 0, and OnPostLoadMap sets the
 * flags, sorts the list and emits GChunkManagerLoaded. Keys come from origins through
 * OriginToChunkKey, and FindChunkLevel goes back through ChunkKeyToOrigin to search the sorted
 * list.
 */
#include "editor/chunks/MapChunkManager.h"

#include "events/ARVEventManager.h"
#include "events/EditorEvents.h"
#include "platform/engine/UnWorld.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace
{
    // Chunk maps are 10000 units square; their origins lie at the centres.
    constexpr double ChunkSize = 10000.0;
    constexpr double HalfChunk = 5000.0;
    constexpr double InverseChunkSize = 0.0001;

    // Drops the fraction toward zero and clamps to plus or minus 2147483647, since casting a
    // double outside the int range is undefined. The negated test also catches NaN, which ends up
    // at the lower limit.
    std::int32_t TruncateToInt(double aValue)
    {
        constexpr double Limit = 2147483647.0;
        if (!(aValue > -Limit))
            return -static_cast<std::int32_t>(Limit);
        if (aValue >= Limit)
            return static_cast<std::int32_t>(Limit);
        return static_cast<std::int32_t>(aValue);
    }

    std::pair<std::int32_t, std::int32_t> TruncatedOrigin(const ULevelStreaming* aLevel)
    {
        return {TruncateToInt(aLevel->Origin.X), TruncateToInt(aLevel->Origin.Y)};
    }

    // The one queued instance: the hub never owns it.
    Event_Editor_ChunkManagerLoaded GChunkManagerLoaded;
}

ChunkKey OriginToChunkKey(const ULevelStreaming& aLevel)
{
    // Origin X -5000, Y 15000 gives key X (15000 - 5000) * 0.0001 = 1 and key Y (-5000 - 5000) *
    // -0.0001 = 1. ChunkKeyToOrigin turns {1, 1} back into -5000, 15000.
    const double iy = TruncateToInt(aLevel.Origin.Y);
    const double ix = TruncateToInt(aLevel.Origin.X);
    return {TruncateToInt((iy - HalfChunk) * InverseChunkSize), TruncateToInt((ix - HalfChunk) * -InverseChunkSize)};
}

std::pair<std::int32_t, std::int32_t> ChunkKeyToOrigin(const ChunkKey& aKey)
{
    return {TruncateToInt(HalfChunk - aKey.Y * ChunkSize), TruncateToInt(aKey.X * ChunkSize + HalfChunk)};
}

void ExtendChunkBounds(const ChunkKey& aKey, ChunkBounds& aBounds)
{
    aBounds.MinX = std::min(aBounds.MinX, aKey.X);
    aBounds.MaxX = std::max(aBounds.MaxX, aKey.X);
    aBounds.MinY = std::min(aBounds.MinY, aKey.Y);
    aBounds.MaxY = std::max(aBounds.MaxY, aKey.Y);
}

MapChunkManager::MapChunkManager()
{
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Connect(this, &MapChunkManager::OnPreLoadMap);
    hub.Connect(this, &MapChunkManager::OnPreRemoveAllLevelsFromWorld);
    hub.Connect(this, &MapChunkManager::OnPostLoadMap);
}

MapChunkManager::~MapChunkManager()
{
    // The connections were made with this object's address, so the same three must be taken back
    // before it goes.
    DRX::EventSignal& hub = ARVEventManager::GetInstance();
    hub.Disconnect(this, &MapChunkManager::OnPreLoadMap);
    hub.Disconnect(this, &MapChunkManager::OnPreRemoveAllLevelsFromWorld);
    hub.Disconnect(this, &MapChunkManager::OnPostLoadMap);
}

void MapChunkManager::OnPreLoadMap(const Event_Editor_PreLoadMap*, void*)
{
    mChunks.clear();
    mLevels.clear();
    mBounds = ChunkBounds();
}

void MapChunkManager::OnPreRemoveAllLevelsFromWorld(const Event_Editor_PreRemoveAllLevelsFromWorld*, void*)
{
    if (GWorld == nullptr || GWorld->GetWorldInfo() == nullptr)
        return;
    for (const ULevelStreaming* level : GWorld->StreamingLevels)
    {
        if (level == nullptr)
            continue;
        const ChunkKey key = OriginToChunkKey(*level);
        // A key already present keeps its flags, because emplace does not overwrite.
        mChunks.emplace(key, 0);
        ExtendChunkBounds(key, mBounds);
    }
}

void MapChunkManager::OnPostLoadMap(const Event_Editor_PostLoadMap*, void*)
{
    if (GWorld == nullptr || GWorld->GetWorldInfo() == nullptr)
        return;
    for (ULevelStreaming* level : GWorld->StreamingLevels)
    {
        // A declared level that did not load is no loaded chunk.
        if (level == nullptr || level->LoadedLevel == nullptr)
            continue;
        mChunks[OriginToChunkKey(*level)] |= ChunkLoaded | NeighboursLoaded;
        mLevels.push_back(level);
    }
    for (auto& [key, flags] : mChunks)
    {
        // Looks at the chunk and its eight neighbours. A key absent from the map, as at the edge
        // of the grid, does not count against it. The pass clears NeighboursLoaded but reads
        // ChunkLoaded alone, so the order of visits does not matter.
        bool allLoaded = true;
        for (std::int32_t i = -1; allLoaded && i <= 1; ++i)
            for (std::int32_t j = -1; allLoaded && j <= 1; ++j)
                if (const auto found = mChunks.find({key.X + i, key.Y + j});
                    found != mChunks.end() && (found->second & ChunkLoaded) == 0)
                    allLoaded = false;
        if (!allLoaded)
            flags &= ~NeighboursLoaded;
    }
    // The binary search in FindChunkLevel needs this order. At equal X and Y the lowest Z comes
    // first.
    std::stable_sort(mLevels.begin(), mLevels.end(), [](const ULevelStreaming* aLeft, const ULevelStreaming* aRight) {
        return std::tie(aLeft->Origin.X, aLeft->Origin.Y, aLeft->Origin.Z) <
               std::tie(aRight->Origin.X, aRight->Origin.Y, aRight->Origin.Z);
    });
    ARVEventManager::GetInstance().Emit(&GChunkManagerLoaded, false);
}

std::int32_t MapChunkManager::GetChunkFlags(const ChunkKey& aKey) const
{
    const auto found = mChunks.find(aKey);
    return found != mChunks.end() ? found->second : 0;
}

ULevelStreaming* MapChunkManager::FindChunkLevel(const ChunkKey& aKey) const
{
    // The match is on the whole-number origin, not on the key: for {0, 0} that is 5000, 5000, so a
    // loaded level at 5200, 5000 has its flags under {0, 0} but is not found here.
    const std::pair<std::int32_t, std::int32_t> origin = ChunkKeyToOrigin(aKey);
    const auto first = std::lower_bound(mLevels.begin(), mLevels.end(), origin,
                                        [](const ULevelStreaming* aLevel, const std::pair<std::int32_t, std::int32_t>& aOrigin) {
                                            return TruncatedOrigin(aLevel) < aOrigin;
                                        });
    return first != mLevels.end() && TruncatedOrigin(*first) == origin ? *first : nullptr;
}

MapChunkManager* FindChunkManager(const UUnrealEdEngine& aEditor)
{
    for (const std::unique_ptr<FEditorExtension>& extension : aEditor.GetExtensions())
        if (auto* manager = dynamic_cast<MapChunkManager*>(extension.get()))
            return manager;
    return nullptr;
}
