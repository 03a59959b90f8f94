/*
 * Picks two points, shows the band between them and writes a linear height ramp into the terrains
 * below it. InputKey stores the points and, on Ctrl + left click, gathers the terrains whose
 * bounds meet the band. It reports that click as unhandled so that the stroke goes on to Apply,
 * which reads the end heights, writes the vertices and empties the list. Render draws from the
 * same points, and all three get the band's edges from Across.
 */
#include "editor/terrain/TerrainGradientTool.h"

#include "editor/terrain/TerrainAccess.h"

#include "platform/editor/UnEdDrawInterface.h"
#include "platform/engine/UnTerrain.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace
{
    // Traces for the points' heights run this far up and down.
    constexpr float TraceReach = 262144.0f;
    // Shorter segments have no usable direction; the check keeps Across from dividing by zero.
    constexpr float DirectionTolerance = 1e-8f;

    // The band's half-width across the segment, or false for a segment
    // without length.
    bool Across(const FVector& aStart, const FVector& aEnd, float aRadius, FVector& aWidth)
    {
        // The segment turned by a quarter in X and Y, then scaled to the radius. From (0, 0) to
        // (100, 0) with radius 10 the width is (0, -10), so the band reaches 10 to either side.
        const float nx = aEnd.Y - aStart.Y;
        const float ny = -(aEnd.X - aStart.X);
        const float length = std::hypot(nx, ny);
        if (length < DirectionTolerance)
            return false;
        aWidth = FVector(nx / length * aRadius, ny / length * aRadius, 0.0f);
        return true;
    }

    // Leaves Z out, so the slope of the ground has no effect on which vertices lie in the band.
    float Dot2(const FVector& aLeft, const FVector& aRight)
    {
        return aLeft.X * aRight.X + aLeft.Y * aRight.Y;
    }

    // The raw height under aPoint of the nearest terrain a downward trace
    // hits; false when none is hit or its height cannot be read.
    bool TraceHeight(const std::vector<ATerrain*>& aTerrains, const FVector& aPoint, std::uint16_t& aHeight, bool& bHit)
    {
        const FVector top(aPoint.X, aPoint.Y, TraceReach);
        const FVector bottom(aPoint.X, aPoint.Y, -TraceReach);
        ATerrain* hitTerrain = nullptr;
        float nearest = 0.0f;
        for (ATerrain* terrain : aTerrains)
        {
            FCheckResult hit;
            if (terrain == nullptr || !terrain->LineCheck(top, bottom, hit))
                continue;
            // Time grows from the top of the trace downwards, so the smallest one belongs to the
            // uppermost surface.
            if (hitTerrain == nullptr || hit.Time < nearest)
            {
                hitTerrain = terrain;
                nearest = hit.Time;
            }
        }
        bHit = hitTerrain != nullptr;
        // A miss is not a failure: the result is true with bHit false, and Apply then keeps the
        // height it already had. False is left for a height that cannot be read.
        if (!bHit)
            return true;
        // The cast cuts the fraction off, so the height comes from the vertex at the cell's low
        // corner: 2.9 gives 2.
        const auto x = static_cast<std::int32_t>((aPoint.X - hitTerrain->Location.X) / hitTerrain->DrawScale / hitTerrain->DrawScale3D.X);
        const auto y = static_cast<std::int32_t>((aPoint.Y - hitTerrain->Location.Y) / hitTerrain->DrawScale / hitTerrain->DrawScale3D.Y);
        return TerrainGetHeight(hitTerrain, x, y, aHeight);
    }
}

bool FModeTool_TerrainGradient::InputKey(const wchar_t* aKey, bool bShift, bool bCtrl, const FVector* aPick,
                                         const std::vector<ATerrain*>& aTerrains, const FTerrainToolSettings& aSettings)
{
    if (aKey == nullptr)
        return false;
    const bool left = std::wcscmp(aKey, L"LeftMouseButton") == 0;
    const bool right = std::wcscmp(aKey, L"RightMouseButton") == 0;
    // Tested before the modifiers, so Escape works with Shift or Ctrl held as well.
    if (std::wcscmp(aKey, L"Escape") == 0)
    {
        bHasStart = false;
        bHasEnd = false;
        bNextIsStart = true;
        return true;
    }
    if (bShift)
    {
        const FVector picked = aPick != nullptr ? *aPick : FVector();
        if (left)
        {
            StartPoint = picked;
            bHasStart = true;
            // A new start drops the old end, so Apply does nothing until an end is picked again.
            bHasEnd = false;
            bNextIsStart = false;
            GradientTerrains.clear();
        }
        else if (right)
        {
            EndPoint = picked;
            bHasEnd = true;
            bNextIsStart = true;
            GradientTerrains.clear();
        }
        return true;
    }
    if (bCtrl && left)
    {
        GradientTerrains.clear();
        FVector width;
        // Without a direction the band shrinks to the points themselves, and the bounds test below
        // still works.
        if (!Across(StartPoint, EndPoint, aSettings.RadiusMin, width))
            width = FVector();
        FBox band;
        for (const FVector& corner : {StartPoint + width, StartPoint - width, EndPoint + width, EndPoint - width})
            band += FVector(corner.X, corner.Y, 0.0f);
        for (ATerrain* terrain : aTerrains)
        {
            if (terrain == nullptr)
                continue;
            const FBox box = terrain->GetBounds();
            // Boxes that merely touch count as overlapping. This is a coarse choice by bounds;
            // Apply tests the single vertices.
            if (box.IsValid && box.Min.X <= band.Max.X && box.Max.X >= band.Min.X && box.Min.Y <= band.Max.Y &&
                box.Max.Y >= band.Min.Y)
                GradientTerrains.push_back(terrain);
        }
    }
    return false;
}

void FModeTool_TerrainGradient::Apply(const std::vector<ATerrain*>& aTerrains, const FTerrainToolSettings& aSettings)
{
    if (aSettings.LayerIndex != -1 || !bHasStart || !bHasEnd)
        return;
    bool hit = false;
    // Seeded with the last known height, which stays in force if the trace hits nothing.
    std::uint16_t height = StartHeight;
    if (!TraceHeight(aTerrains, StartPoint, height, hit))
        return;
    if (hit)
        StartHeight = height;
    height = EndHeight;
    if (!TraceHeight(aTerrains, EndPoint, height, hit))
        return;
    if (hit)
        EndHeight = height;
    FVector width;
    // One place for both points: no ramp to write.
    if (!Across(StartPoint, EndPoint, aSettings.RadiusMin, width))
    {
        GradientTerrains.clear();
        return;
    }
    // The corners run around the rectangle: a and b at the start, c2 and d at the end. The inside
    // test below relies on this order.
    const FVector a = StartPoint - width;
    const FVector b = StartPoint + width;
    const FVector c2 = EndPoint + width;
    const FVector d = EndPoint - width;
    const float dx = EndPoint.X - StartPoint.X;
    const float dy = EndPoint.Y - StartPoint.Y;
    const float lengthSquared = dx * dx + dy * dy;
    for (ATerrain* terrain : GradientTerrains)
    {
        if (terrain == nullptr || terrain->NumVerticesX < 1 || terrain->NumVerticesY < 1)
            continue;
        const float cellX = terrain->DrawScale * terrain->DrawScale3D.X;
        const float cellY = terrain->DrawScale * terrain->DrawScale3D.Y;
        float minX = a.X, maxX = a.X, minY = a.Y, maxY = a.Y;
        for (const FVector& corner : {b, c2, d})
        {
            minX = std::min(minX, corner.X);
            maxX = std::max(maxX, corner.X);
            minY = std::min(minY, corner.Y);
            maxY = std::max(maxY, corner.Y);
        }
        const auto local = [](float aValue, float aOrigin, float aCell, std::int32_t aCount) {
            // Clamped to the grid, so a band reaching past the terrain's edge gives no index
            // outside it. The range only narrows the search.
            return std::clamp(static_cast<std::int32_t>((aValue - aOrigin) / aCell), 0, aCount - 1);
        };
        const std::int32_t x0 = local(minX, terrain->Location.X, cellX, terrain->NumVerticesX);
        const std::int32_t x1 = local(maxX, terrain->Location.X, cellX, terrain->NumVerticesX);
        const std::int32_t y0 = local(minY, terrain->Location.Y, cellY, terrain->NumVerticesY);
        const std::int32_t y1 = local(maxY, terrain->Location.Y, cellY, terrain->NumVerticesY);
        std::vector<ATerrain*> written;
        for (std::int32_t y = y0; y <= y1; ++y)
            for (std::int32_t x = x0; x <= x1; ++x)
            {
                const FVector v = terrain->GetVertexLocation(x, y);
                // Each product checks one side of the rectangle, and a vertex exactly on a side
                // counts as inside. For the band from (0, 0) to (100, 0) with radius 10, (50, 0)
                // passes all four and (50, 15) fails the first.
                const bool inside = Dot2(c2 - d, v - d) >= 0.0f && Dot2(d - a, v - a) >= 0.0f &&
                                    Dot2(d - c2, v - b) >= 0.0f && Dot2(a - d, v - c2) >= 0.0f;
                if (!inside)
                    continue;
                // The vertex's share of the way along the segment. A vertex 25 along a segment of
                // 100 gives 2500 / 10000 = 0.25, so heights 30000 and 34000 give 31000. Across has
                // already ruled out a zero length.
                const float t = std::fabs(((v.Y - StartPoint.Y) * dy + (v.X - StartPoint.X) * dx) / lengthSquared);
                const float value = std::trunc(t * (static_cast<float>(EndHeight) - static_cast<float>(StartHeight)) +
                                               static_cast<float>(StartHeight));
                TerrainSetHeight(terrain, x, y, static_cast<std::int64_t>(std::clamp(value, -1.0f, 65536.0f)), &written);
            }
        // Patches are rebuilt after all vertices are written, not once per vertex, for the
        // terrains TerrainSetHeight reported.
        for (ATerrain* changed : written)
            changed->UpdatePatches(0, 0, changed->NumPatchesX(), changed->NumPatchesY());
        if (std::find(ModifiedTerrains.begin(), ModifiedTerrains.end(), terrain) == ModifiedTerrains.end())
            ModifiedTerrains.push_back(terrain);
    }
    // Later Apply calls of the same stroke find no terrain and write nothing, until the next Ctrl
    // + left click fills the list.
    GradientTerrains.clear();
}

void FModeTool_TerrainGradient::Render(FEditorDrawInterface& aDraw, const FVector* aDown, const FTerrainToolSettings& aSettings) const
{
    // The cursor dot is as large as the points.
    if (aDown != nullptr)
        aDraw.DrawPoint(*aDown, bNextIsStart ? StartColour : EndColour, PointSize, SDPG_Foreground);
    if (!bHasStart)
        return;
    // Until an end is picked the cursor takes its place, so the band follows the mouse as a
    // preview.
    const FVector end = bHasEnd ? EndPoint : (aDown != nullptr ? *aDown : FVector());
    aDraw.DrawPoint(StartPoint, StartColour, PointSize, SDPG_Foreground);
    aDraw.DrawPoint(end, EndColour, PointSize, SDPG_Foreground);
    FVector width;
    if (!Across(StartPoint, end, aSettings.RadiusMin, width))
        return;
    const FVector corners[] = {StartPoint + width, StartPoint - width, end - width, end + width};
    // The modulo joins the last corner back to the first and closes the outline.
    for (int i = 0; i < 4; ++i)
        aDraw.DrawLine(corners[i], corners[(i + 1) % 4], BandColour, SDPG_Foreground);
}
