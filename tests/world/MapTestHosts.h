// Stand-ins for what the map manager and the minimap read of the entities
// and the world.
#pragma once

#include "world/MapManager.h"
#include "world/Minimap.h"

#include <map>

// Lookups by entity id answer from maps that a test fills. An id without an entry gives an empty
// optional, so a test describes an unknown entity by leaving it out and needs no marker value.
class TestMapHost final : public MapManagerHost
{
public:
    std::optional<std::int32_t> localPlayerEntityId() override { return mPlayerId; }
    std::optional<FVector> localPlayerLocation() override { return mPlayerLocation; }
    std::optional<std::uint64_t> interactionFlags(std::int32_t aEntityId) override
    {
        const auto found = mFlags.find(aEntityId);
        return found != mFlags.end() ? std::optional<std::uint64_t>(found->second) : std::nullopt;
    }
    std::optional<FVector> entityLocation(std::int32_t aEntityId) override
    {
        const auto found = mLocations.find(aEntityId);
        return found != mLocations.end() ? std::optional<FVector>(found->second) : std::nullopt;
    }
    std::int32_t currentWorldId() override { return mWorldId; }
    float deltaSeconds() override { return mDelta; }

    std::optional<std::int32_t> mPlayerId;
    std::optional<FVector> mPlayerLocation;
    // Kept apart from the locations, so an entity can have flags and no location, or the reverse.
    std::map<std::int32_t, std::uint64_t> mFlags;
    std::map<std::int32_t, FVector> mLocations;
    std::int32_t mWorldId = 3;
    float mDelta = 0.0f;
};

// A test changes the public fields between calls, and the next question the minimap asks gets the
// new answer. The trace is also recorded, so a test can check how often it ran and from where.
class TestMinimapHost final : public MinimapHost
{
public:
    std::optional<FVector> localPlayerLocation() override { return mPlayerLocation; }
    std::optional<float> traceUp(const FVector& aStart, float aTopZ) override
    {
        ++mTraces;
        mTraceStart = aStart;
        mTraceTop = aTopZ;
        return mCeiling;
    }
    bool hasWorld() override { return true; }
    std::vector<ULevelStreaming*> streamingLevels() override { return mLevels; }
    UMinimapInfo* minimapInfoOf(ULevelStreaming& aLevel) override
    {
        const auto found = mInfos.find(&aLevel);
        return found != mInfos.end() ? found->second : nullptr;
    }
    float worldFrameSeconds() override { return mFrameSeconds; }
    UTexture2D* missingTexture() override { return mMissing; }

    std::optional<FVector> mPlayerLocation;
    // Empty stands for a trace that hits nothing, which the minimap takes as open sky.
    std::optional<float> mCeiling;
    int mTraces = 0;
    FVector mTraceStart;
    float mTraceTop = 0.0f;
    std::vector<ULevelStreaming*> mLevels;
    // A level without an entry here yields a null info, a different case from an info whose layer
    // list is empty.
    std::map<ULevelStreaming*, UMinimapInfo*> mInfos;
    float mFrameSeconds = 0.0f;
    UTexture2D* mMissing = nullptr;
};
