/*
 * Edits a terrain's grid of height samples and ties adjoining terrains together. Heights is a
 * row-major vertex grid: SetHeight writes single samples into it, and UpdatePatches has to follow
 * so that the revision and the lowest and highest heights catch up. SplitAtPatch cuts the height
 * and alpha grids in two through CutGrid and spawns an actor for the far part. LinkNeighbors fills
 * the Neighbors tables by comparing bounds, and Destroyed clears the links between a dying terrain
 * and its neighbours.
 */
#include "platform/engine/UnTerrain.h"

#include "platform/engine/UnLevel.h"

#include <algorithm>
#include <cmath>

// Samples outside the grid are dropped silently. In a grid 5 vertices wide, (2, 3) lands at index
// 3 * 5 + 2 = 17. Neither HeightsRevision nor the height bounds change here, so a batch of calls
// needs just one UpdatePatches at its end.
void ATerrain::SetHeight(std::int32_t aX, std::int32_t aY, std::uint16_t aHeight)
{
    if (aX < 0 || aY < 0 || aX >= NumVerticesX || aY >= NumVerticesY)
        return;
    Heights[static_cast<std::size_t>(aY) * static_cast<std::size_t>(NumVerticesX) + static_cast<std::size_t>(aX)] =
        aHeight;
}

void ATerrain::UpdatePatches(std::int32_t aMinX, std::int32_t aMinY, std::int32_t aMaxX, std::int32_t aMaxY)
{
    // The stand-in draws the terrain as one mesh: any changed patch makes
    // the whole grid new to its caches.
    if (aMaxX < 0 || aMaxY < 0 || aMinX > NumPatchesX() || aMinY > NumPatchesY() || aMinX > aMaxX || aMinY > aMaxY)
        return;
    HeightsRevision = NextHeightsRevision();
    // The bounds the renderer culls by follow the edited heights.
    const auto [low, high] = std::minmax_element(Heights.begin(), Heights.end());
    // An empty grid yields end() for both iterators, which must not be dereferenced; the old
    // bounds then stay.
    if (low != Heights.end())
    {
        mLowestHeight = *low;
        mHighestHeight = *high;
    }
}

// Ascending by Priority; layers of equal priority keep their present order.
void ATerrain::SortLayers()
{
    std::stable_sort(Layers.begin(), Layers.end(),
                     [](const FTerrainLayer& aLeft, const FTerrainLayer& aRight) { return aLeft.Priority < aRight.Priority; });
}

namespace
{
    // The samples of columns aFirstX ... aFirstX + aSizeX - 1 and rows
    // aFirstY ... of a row-major grid aWidth wide.
    template <class T>
    std::vector<T> CutGrid(const std::vector<T>& aGrid, std::int32_t aWidth, std::int32_t aFirstX, std::int32_t aFirstY,
                           std::int32_t aSizeX, std::int32_t aSizeY)
    {
        std::vector<T> cut;
        cut.reserve(static_cast<std::size_t>(aSizeX) * static_cast<std::size_t>(aSizeY));
        for (std::int32_t y = aFirstY; y < aFirstY + aSizeY; ++y)
        {
            // The rectangle must lie inside the grid, as nothing here checks it. Cutting 2 columns
            // from column 3 of row 2 in a grid 5 wide copies indexes 13 and 14.
            const auto row = aGrid.begin() + static_cast<std::ptrdiff_t>(y) * aWidth + aFirstX;
            cut.insert(cut.end(), row, row + aSizeX);
        }
        return cut;
    }
}

ATerrain* ATerrain::SplitAtPatch(std::int32_t aPatch, bool aAlongX)
{
    const std::int32_t patches = aAlongX ? NumPatchesX() : NumPatchesY();
    ULevel* level = GetLevel();
    // Both halves must keep at least one patch. Returning here, or after a failed spawn, leaves
    // this terrain as it was.
    if (aPatch < 1 || aPatch >= patches || level == nullptr)
        return nullptr;
    const FVector offset = aAlongX ? FVector(static_cast<float>(aPatch) * DrawScale3D.X * DrawScale, 0.0f, 0.0f)
                                   : FVector(0.0f, static_cast<float>(aPatch) * DrawScale3D.Y * DrawScale, 0.0f);
    auto* other = static_cast<ATerrain*>(level->SpawnActor(GetClass(), NAME_None, Location + offset, Rotation));
    if (other == nullptr)
        return nullptr;
    other->DrawScale = DrawScale;
    other->DrawScale3D = DrawScale3D;
    other->Layers = Layers;
    other->MaxTesselationLevel = MaxTesselationLevel;

    // The cut's vertex line belongs to both halves.
    const std::int32_t keepX = aAlongX ? aPatch + 1 : NumVerticesX;
    const std::int32_t keepY = aAlongX ? NumVerticesY : aPatch + 1;
    // With 9 vertices along X and aPatch 3, this terrain keeps columns 0 to 3 (4 of them) and the
    // new one takes 3 to 8 (6 of them): 10 in all, because column 3 is held twice.
    const std::int32_t restX = aAlongX ? NumVerticesX - aPatch : NumVerticesX;
    const std::int32_t restY = aAlongX ? NumVerticesY : NumVerticesY - aPatch;
    const std::int32_t firstX = aAlongX ? aPatch : 0;
    const std::int32_t firstY = aAlongX ? 0 : aPatch;
    // The new terrain is filled first, while Heights and the alpha maps still hold the full grid.
    other->SetHeights(restX, restY, CutGrid(Heights, NumVerticesX, firstX, firstY, restX, restY));
    for (const FAlphaMap& alpha : AlphaMaps)
        other->AlphaMaps.push_back({CutGrid(alpha.Data, NumVerticesX, firstX, firstY, restX, restY)});
    // These cuts use the old NumVerticesX as the row width, so they come before SetHeights is
    // given the smaller size.
    for (FAlphaMap& alpha : AlphaMaps)
        alpha.Data = CutGrid(alpha.Data, NumVerticesX, 0, 0, keepX, keepY);
    SetHeights(keepX, keepY, CutGrid(Heights, NumVerticesX, 0, 0, keepX, keepY));
    other->PostBeginPlay();
    return other;
}

void ATerrain::LinkNeighbors(const std::vector<ATerrain*>& aTerrains)
{
    const auto near = [](float aLeft, float aRight) { return std::fabs(aLeft - aRight) <= NeighborTolerance; };
    for (ATerrain* terrain : aTerrains)
    {
        if (terrain == nullptr)
            continue;
        // Old links go first, so a rerun after terrains moved keeps no stale ones.
        std::fill(std::begin(terrain->Neighbors), std::end(terrain->Neighbors), nullptr);
        const FBox box = terrain->GetBounds();
        for (ATerrain* other : aTerrains)
        {
            if (other == nullptr || other == terrain)
                continue;
            const FBox side = other->GetBounds();
            // Lower X is west and lower Y is north. For a box from X 0 to 1024, a terrain from
            // -1024 to 0 touches on the west.
            const bool west = near(side.Max.X, box.Min.X);
            const bool east = near(side.Min.X, box.Max.X);
            const bool north = near(side.Max.Y, box.Min.Y);
            const bool south = near(side.Min.Y, box.Max.Y);
            const bool sameX = near(side.Min.X, box.Min.X) && near(side.Max.X, box.Max.X);
            const bool sameY = near(side.Min.Y, box.Min.Y) && near(side.Max.Y, box.Max.Y);
            // A side neighbour must match the extent of the shared edge, a corner neighbour need
            // only touch at the corner. Anything else stays at -1 and is not linked.
            int direction = -1;
            if (north && sameX)
                direction = TERRAINNEIGHBOR_North;
            else if (north && east)
                direction = TERRAINNEIGHBOR_NorthEast;
            else if (east && sameY)
                direction = TERRAINNEIGHBOR_East;
            else if (south && east)
                direction = TERRAINNEIGHBOR_SouthEast;
            else if (south && sameX)
                direction = TERRAINNEIGHBOR_South;
            else if (south && west)
                direction = TERRAINNEIGHBOR_SouthWest;
            else if (west && sameY)
                direction = TERRAINNEIGHBOR_West;
            else if (north && west)
                direction = TERRAINNEIGHBOR_NorthWest;
            // The first match in list order keeps the slot. The link back is made when the outer
            // loop reaches the other terrain.
            if (direction >= 0 && terrain->Neighbors[direction] == nullptr)
                terrain->Neighbors[direction] = other;
        }
    }
}

void ATerrain::Destroyed()
{
    for (ATerrain* neighbor : Neighbors)
    {
        if (neighbor == nullptr)
            continue;
        // Taken by reference, so the assignment clears the neighbour's own slot.
        for (ATerrain*& link : neighbor->Neighbors)
            if (link == this)
                link = nullptr;
    }
    std::fill(std::begin(Neighbors), std::end(Neighbors), nullptr);
    Super::Destroyed();
}
