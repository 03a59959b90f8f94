/*
 * Closes the seams between terrains by copying border heights from one to the other. WeldTerrains
 * compares the bounds of each ordered pair and calls WeldLine for every edge that coincides;
 * WeldLine uses SampleAt to match vertices by world position, so the two grids may differ in cell
 * size and offset. Heights are changed in place while the loop runs, so the actor order affects
 * the result.
 */
#include "editor/TerrainWeld.h"

#include "platform/engine/UnTerrain.h"
#include "platform/engine/UnWorld.h"

#include <cmath>
#include <vector>

namespace
{
    constexpr float Tolerance = 1e-8f;

    // Serves for world positions as well as grid indices. From 1 upward neighbouring floats lie
    // further apart than the tolerance, so there it amounts to exact equality.
    bool Same(float aLeft, float aRight)
    {
        return std::fabs(aLeft - aRight) <= Tolerance;
    }

    // The grid index along aTerrain's axis of world coordinate aValue, or -1
    // when it falls between samples or outside.
    std::int32_t SampleAt(const ATerrain& aTerrain, bool aAlongX, float aValue)
    {
        const float origin = aAlongX ? aTerrain.Location.X : aTerrain.Location.Y;
        const float cell = (aAlongX ? aTerrain.DrawScale3D.X : aTerrain.DrawScale3D.Y) * aTerrain.DrawScale;
        const std::int32_t count = aAlongX ? aTerrain.NumVerticesX : aTerrain.NumVerticesY;
        if (cell <= 0.0f)
            return -1;
        // With the origin at 0 and cells of 256, 512 gives index 2, while 600 gives about 2.34 and
        // so -1.
        const float at = (aValue - origin) / cell;
        const float nearest = std::round(at);
        if (!Same(at, nearest) || nearest < 0.0f || nearest >= static_cast<float>(count))
            return -1;
        return static_cast<std::int32_t>(nearest);
    }

    // Copies aFrom's samples into aInto along the line where aInto's column
    // (aVertical) or row aIntoLine meets aFrom's line aFromLine.
    std::size_t WeldLine(ATerrain& aInto, std::int32_t aIntoLine, const ATerrain& aFrom, std::int32_t aFromLine,
                         bool aVertical)
    {
        std::size_t changed = 0;
        // Start values beyond any index, so the first changed sample sets both ends of the range.
        std::int32_t low = 1 << 30, high = -1;
        const std::int32_t count = aVertical ? aInto.NumVerticesY : aInto.NumVerticesX;
        for (std::int32_t index = 0; index < count; ++index)
        {
            const FVector point = aVertical ? aInto.GetVertexLocation(aIntoLine, index) : aInto.GetVertexLocation(index, aIntoLine);
            // The line's own direction is looked up: Y for a column, X for a row. A vertex beyond
            // the neighbour's edge or between two of its samples gets -1 and keeps its height.
            const std::int32_t other = SampleAt(aFrom, !aVertical, aVertical ? point.Y : point.X);
            if (other < 0)
                continue;
            const std::uint16_t theirs = aVertical ? aFrom.GetHeight(aFromLine, other) : aFrom.GetHeight(other, aFromLine);
            const std::uint16_t mine = aVertical ? aInto.GetHeight(aIntoLine, index) : aInto.GetHeight(index, aIntoLine);
            // Equal heights are skipped, so they neither count as changes nor widen the range to
            // update.
            if (std::fabs(static_cast<float>(theirs) - static_cast<float>(mine)) <= Tolerance)
                continue;
            if (aVertical)
                aInto.SetHeight(aIntoLine, index, theirs);
            else
                aInto.SetHeight(index, aIntoLine, theirs);
            low = std::min(low, index);
            high = std::max(high, index);
            ++changed;
        }
        if (changed > 0)
        {
            if (aVertical)
                aInto.UpdatePatches(aIntoLine - 1, low - 1, aIntoLine, high);
            else
                aInto.UpdatePatches(low - 1, aIntoLine - 1, high, aIntoLine);
        }
        return changed;
    }
}

std::size_t WeldTerrains(UWorld& aWorld)
{
    std::vector<ATerrain*> terrains;
    for (FActorIterator it(aWorld); it; ++it)
        if (it->IsA(ATerrain::StaticClass()) && static_cast<ATerrain*>(*it)->NumVerticesX > 1)
            terrains.push_back(static_cast<ATerrain*>(*it));
    std::size_t changed = 0;
    for (ATerrain* terrain : terrains)
    {
        const FBox box = terrain->GetBounds();
        // Each pair is visited from both sides, but the first visit already makes the heights
        // equal. If A precedes B with heights 100 and 200, A takes 200, and B then finds nothing
        // to change.
        for (const ATerrain* other : terrains)
        {
            if (other == terrain)
                continue;
            const FBox side = other->GetBounds();
            // Vertical edges: my west or east column against their east or west one.
            if (Same(box.Min.X, side.Max.X))
                changed += WeldLine(*terrain, 0, *other, other->NumVerticesX - 1, true);
            // Only one coordinate is compared, so terrains far apart along the edge can pass this
            // test; SampleAt then matches no vertex and nothing changes.
            if (Same(box.Max.X, side.Min.X))
                changed += WeldLine(*terrain, terrain->NumVerticesX - 1, *other, 0, true);
            if (Same(box.Min.Y, side.Max.Y))
                changed += WeldLine(*terrain, 0, *other, other->NumVerticesY - 1, false);
            if (Same(box.Max.Y, side.Min.Y))
                changed += WeldLine(*terrain, terrain->NumVerticesY - 1, *other, 0, false);
        }
    }
    return changed;
}
