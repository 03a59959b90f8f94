/*
 * Shapes terrain under a brush dab by moving each vertex part of the way to a goal height.
 * Smoothing and flattening differ only in that goal, which each hands to a common routine as a
 * callback. The routine weighs the vertices, gathers the new heights and then writes them through
 * the shared-vertex setter, which reports the touched terrains to the caller.
 */
#include "editor/terrain/TerrainBasicTools.h"

#include "editor/terrain/TerrainAccess.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float FullStrength = 100.0f;

    // Calls aPull(x, y, weight, current) for every readable vertex of the
    // dab's rectangle under the brush; aPull gives the new height.
    template <class TPull>
    void PullHeights(ATerrain& aTerrain, const FTerrainPaintDab& aDab, std::vector<ATerrain*>& aWritten, TPull&& aPull)
    {
        struct FWrite
        {
            std::int32_t X;
            std::int32_t Y;
            float Value;
        };
        // Every new height comes from the heights as they were before this
        // tick: writing as it goes would let a smoothed vertex feed the next.
        std::vector<FWrite> writes;
        for (std::int32_t y = aDab.MinY0; y <= aDab.MaxY0; ++y)
            for (std::int32_t x = aDab.MinX0; x <= aDab.MaxX0; ++x)
            {
                // Measured in vertices, so the dab's centre and radii are in grid units too.
                const float distance = std::hypot(static_cast<float>(x) - aDab.LocalX, static_cast<float>(y) - aDab.LocalY);
                const float weight = TerrainBrushFalloff(distance, aDab.MinRadius, aDab.MaxRadius);
                std::uint16_t current = 0;
                if (weight <= 0.0f || !TerrainGetHeight(&aTerrain, x, y, current))
                    continue;
                writes.push_back({x, y, aPull(x, y, weight, static_cast<float>(current))});
            }
        // Values are held to the 16-bit range before rounding. The dab's rectangle may run past
        // this terrain, so a write can land in a neighbour.
        for (const FWrite& write : writes)
            TerrainSetHeight(&aTerrain, write.X, write.Y,
                             static_cast<std::int64_t>(std::lround(std::clamp(write.Value, 0.0f, 65535.0f))), &aWritten);
    }
}

float TerrainPullShare(float aWeight, float aStrength, float aDeltaTime)
{
    // Weight 0.5 at strength 50 over 0.1 seconds gives 0.5 * 0.5 * 0.1 * 4 = 0.1. The cap at 1
    // keeps a long tick from overshooting the goal: full weight and strength for 0.5 seconds would
    // give 2.
    return std::clamp(aWeight * aStrength / FullStrength * aDeltaTime * TerrainPullPerSecond, 0.0f, 1.0f);
}

void TerrainSmooth(ATerrain& aTerrain, const FTerrainPaintDab& aDab, float aStrength, float aDeltaTime,
                   std::vector<ATerrain*>& aWritten)
{
    PullHeights(aTerrain, aDab, aWritten, [&](std::int32_t aX, std::int32_t aY, float aWeight, float aCurrent) {
        float sum = 0.0f;
        int count = 0;
        for (std::int32_t dy = -1; dy <= 1; ++dy)
            for (std::int32_t dx = -1; dx <= 1; ++dx)
            {
                std::uint16_t around = 0;
                // The vertex itself is left out of the mean, and neighbours that lie on no terrain
                // are not counted, so the mean at an outer border rests on fewer samples.
                if ((dx != 0 || dy != 0) && TerrainGetHeight(&aTerrain, aX + dx, aY + dy, around))
                {
                    sum += static_cast<float>(around);
                    ++count;
                }
            }
        if (count == 0)
            return aCurrent;
        // A height of 100 with a mean of 200 and a share of 0.1 becomes 110.
        return aCurrent + (sum / static_cast<float>(count) - aCurrent) * TerrainPullShare(aWeight, aStrength, aDeltaTime);
    });
}

void TerrainFlatten(ATerrain& aTerrain, const FTerrainPaintDab& aDab, std::uint16_t aTarget, float aStrength, float aDeltaTime,
                    std::vector<ATerrain*>& aWritten)
{
    PullHeights(aTerrain, aDab, aWritten, [&](std::int32_t, std::int32_t, float aWeight, float aCurrent) {
        // The gap is signed, so vertices above the target sink and those below it rise.
        return aCurrent + (static_cast<float>(aTarget) - aCurrent) * TerrainPullShare(aWeight, aStrength, aDeltaTime);
    });
}
