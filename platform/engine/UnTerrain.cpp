/*
 * Turns a grid of 16-bit samples into world geometry: vertex positions, surface heights, bounds
 * and segment hits derive from the samples, Location and the draw scales. SetHeights installs a
 * grid together with its revision and height extremes; GetBounds reads those extremes, and
 * LineCheck uses the bounds to reject segments before testing cells. Map import fills the grid and
 * the layers from key-value lines, where a layer setting applies to the layer read last, so export
 * writes each layer ahead of its settings. Material resources pair a terrain with a layer mask and
 * leave their key to an installed callback.
 */
#include "platform/engine/UnTerrain.h"

#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnTexture.h"

#include <algorithm>
#include <cmath>

FTerrainMaterialKeyUpdate GUpdateTerrainMaterialKey = nullptr;

std::uint64_t FTerrainMaterialMask::Limited() const
{
    if (NumBits <= 0)
        return 0;
    // Shifting a 64-bit value by 64 is undefined in C++, so a full-width mask returns before the
    // shift.
    if (NumBits >= 64)
        return BitMask;
    // With NumBits = 3 the subtraction gives binary 111, so a BitMask of 1101 becomes 0101.
    return BitMask & ((std::uint64_t{1} << NumBits) - 1);
}

FTerrainMaterialResource::FTerrainMaterialResource(ATerrain* aTerrain, const FTerrainMaterialMask& aMask)
    : mTerrain(aTerrain), mMask(aMask)
{
    // The callback runs here with terrain and mask set but the layer copy still empty; the layers
    // are then reachable through GetTerrain.
    UpdateKey();
}

void FTerrainMaterialResource::SetTerrain(ATerrain* aTerrain)
{
    mTerrain = aTerrain;
    UpdateKey();
}

void FTerrainMaterialResource::PostCheckLayers()
{
    UpdateKey();
}

void FTerrainMaterialResource::RefreshLayerData()
{
    // The copy is a snapshot: later changes to the terrain's layers show only after another call,
    // and without a terrain the previous copy stays.
    if (mTerrain != nullptr)
        mLayers = mTerrain->Layers;
}

void FTerrainMaterialResource::UpdateKey()
{
    // Without a callback the key keeps its last value, which is empty for a new resource.
    if (GUpdateTerrainMaterialKey != nullptr)
        GUpdateTerrainMaterialKey(*this);
}

namespace
{
    // Height sample 32768 is the actor's height; 128 samples per DrawScale3D.Z unit.
    constexpr float HeightZero = 32768.0f;
    constexpr float SamplesPerUnit = 128.0f;

    // Segment against triangle (Moeller-Trumbore); the hit's fraction of the
    // segment, or a negative value.
    float SegmentTriangle(const FVector& aStart, const FVector& aDelta, const FVector& aA, const FVector& aB,
                          const FVector& aC, FVector& aNormal)
    {
        // Two edges from aA span the triangle. The hit point is aA + u * edge1 + v * edge2, inside
        // when u and v are not negative and their sum is at most 1; t is its fraction along
        // aDelta.
        const FVector edge1 = aB - aA;
        const FVector edge2 = aC - aA;
        const FVector p = aDelta ^ edge2;
        const float determinant = edge1 | p;
        // Near zero the segment runs parallel to the triangle's plane or the triangle has no area,
        // and the division below would blow up. The absolute value lets both faces be hit.
        if (std::fabs(determinant) < 1e-12f)
            return -1.0f;
        const float inverse = 1.0f / determinant;
        const FVector s = aStart - aA;
        const float u = (s | p) * inverse;
        if (u < 0.0f || u > 1.0f)
            return -1.0f;
        const FVector q = s ^ edge1;
        const float v = (aDelta | q) * inverse;
        if (v < 0.0f || u + v > 1.0f)
            return -1.0f;
        const float t = (edge2 | q) * inverse;
        if (t < 0.0f || t > 1.0f)
            return -1.0f;
        aNormal = (edge1 ^ edge2).SafeNormal();
        // The winding decides which way the cross product points, so it is flipped where needed to
        // face against the segment.
        if ((aNormal | aDelta) > 0.0f)
            aNormal = -aNormal;
        return t;
    }
}

float appSegmentTriangle(const FVector& aStart, const FVector& aDelta, const FVector& aA, const FVector& aB,
                         const FVector& aC, FVector& aNormal)
{
    return SegmentTriangle(aStart, aDelta, aA, aB, aC, aNormal);
}

bool ATerrain::SetHeights(std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint16_t> aHeights)
{
    // The lower limit of 2 guarantees at least one cell, and also a non-empty vector for the
    // minmax_element results dereferenced below.
    if (aSizeX < 2 || aSizeY < 2 || aSizeX > MaxVerticesPerSide || aSizeY > MaxVerticesPerSide ||
        aHeights.size() != static_cast<std::size_t>(aSizeX) * static_cast<std::size_t>(aSizeY))
        return false;
    NumVerticesX = aSizeX;
    NumVerticesY = aSizeY;
    Heights = std::move(aHeights);
    HeightsRevision = NextHeightsRevision();
    const auto [low, high] = std::minmax_element(Heights.begin(), Heights.end());
    mLowestHeight = *low;
    mHighestHeight = *high;
    return true;
}

std::uint64_t ATerrain::NextHeightsRevision()
{
    // One counter serves all terrains, so two grids never share a revision even across actors. The
    // first value handed out is 1, which leaves 0 for no grid.
    static std::uint64_t revisions = 0;
    return ++revisions;
}

std::uint16_t ATerrain::GetHeight(std::int32_t aX, std::int32_t aY) const
{
    if (NumVerticesX <= 0 || NumVerticesY <= 0)
        return static_cast<std::uint16_t>(HeightZero);
    // Coordinates past a border read the nearest edge sample: in a grid 5 wide, x = 7 reads column
    // 4.
    const std::int32_t x = std::clamp(aX, 0, NumVerticesX - 1);
    const std::int32_t y = std::clamp(aY, 0, NumVerticesY - 1);
    return Heights[static_cast<std::size_t>(y) * static_cast<std::size_t>(NumVerticesX) + static_cast<std::size_t>(x)];
}

FVector ATerrain::GetVertexLocation(std::int32_t aX, std::int32_t aY) const
{
    // Sample 33024 lies 256 above the zero level, which gives 2; with DrawScale3D.Z = 256 and
    // DrawScale = 1 the vertex stands 512 units above the actor. Outside the grid the height is
    // the edge's, while X and Y keep going outward.
    const float height = (static_cast<float>(GetHeight(aX, aY)) - HeightZero) / SamplesPerUnit;
    return Location + FVector(static_cast<float>(aX) * DrawScale3D.X * DrawScale,
                              static_cast<float>(aY) * DrawScale3D.Y * DrawScale, height * DrawScale3D.Z * DrawScale);
}

bool ATerrain::GetHeightAt(float aX, float aY, float& aOutZ) const
{
    if (NumVerticesX < 2 || NumVerticesY < 2)
        return false;
    const float cellX = DrawScale3D.X * DrawScale;
    const float cellY = DrawScale3D.Y * DrawScale;
    if (cellX <= 0.0f || cellY <= 0.0f)
        return false;
    const float gx = (aX - Location.X) / cellX;
    const float gy = (aY - Location.Y) / cellY;
    if (gx < 0.0f || gy < 0.0f || gx > static_cast<float>(NumVerticesX - 1) || gy > static_cast<float>(NumVerticesY - 1))
        return false;
    // A point on the far border belongs to the last cell: with 5 columns, gx = 4 gives x = 3 and
    // fx = 1, so x + 1 stays inside the grid.
    const std::int32_t x = std::min(static_cast<std::int32_t>(gx), NumVerticesX - 2);
    const std::int32_t y = std::min(static_cast<std::int32_t>(gy), NumVerticesY - 2);
    const float fx = gx - static_cast<float>(x);
    const float fy = gy - static_cast<float>(y);
    // Each triangle is a plane through three corners, reached by walking one cell side and then
    // the diagonal. With z00 = 0, 10 at (x+1, y), z11 = 30, fx = 0.75 and fy = 0.25, the height is
    // 10 * 0.5 + 30 * 0.25 = 12.5.
    const float z00 = GetVertexLocation(x, y).Z;
    const float z11 = GetVertexLocation(x + 1, y + 1).Z;
    // The two triangles of the cell split along (x, y) - (x+1, y+1).
    if (fx >= fy)
        aOutZ = z00 + (GetVertexLocation(x + 1, y).Z - z00) * (fx - fy) + (z11 - z00) * fy;
    else
        aOutZ = z00 + (GetVertexLocation(x, y + 1).Z - z00) * (fy - fx) + (z11 - z00) * fx;
    return true;
}

FBox ATerrain::GetBounds() const
{
    FBox box;
    if (NumVerticesX < 2 || NumVerticesY < 2)
        return box;
    const float scaleZ = DrawScale3D.Z * DrawScale / SamplesPerUnit;
    // A negative height scale, which HasSaneScale permits, turns the order around: lowZ then lies
    // above highZ.
    const float lowZ = Location.Z + (static_cast<float>(mLowestHeight) - HeightZero) * scaleZ;
    const float highZ = Location.Z + (static_cast<float>(mHighestHeight) - HeightZero) * scaleZ;
    box += FVector(Location.X, Location.Y, lowZ);
    box += FVector(Location.X + static_cast<float>(NumVerticesX - 1) * DrawScale3D.X * DrawScale,
                   Location.Y + static_cast<float>(NumVerticesY - 1) * DrawScale3D.Y * DrawScale, highZ);
    return box;
}

bool ATerrain::LineCheck(const FVector& aStart, const FVector& aEnd, FCheckResult& aHit) const
{
    const FBox bounds = GetBounds();
    if (!bounds.IntersectsSegment(aStart, aEnd))
        return false;
    const float cellX = DrawScale3D.X * DrawScale;
    const float cellY = DrawScale3D.Y * DrawScale;
    // The cell index divides by these sizes and counts upward from Location, so zero or mirrored
    // cells give no hit.
    if (cellX <= 0.0f || cellY <= 0.0f)
        return false;
    // The cells under the segment's horizontal extent only.
    // Clamped while still a float: a far (or not finite) segment end would
    // not fit in an int.
    auto cellRange = [](float aA, float aB, float aOrigin, float aCell, std::int32_t aCount, std::int32_t& aLow,
                        std::int32_t& aHigh) {
        const auto cell = [&](float aAt) {
            // With Location 0, cells of 100 and 5 vertices, a segment from 150 to 900 gives
            // indices 1 and 9, the latter limited to the last cell, 3.
            const float index = std::floor((aAt - aOrigin) / aCell);
            const float last = static_cast<float>(aCount - 2);
            // A NaN index fails the comparison and becomes 0, so the conversion to int gets a
            // value in range.
            return static_cast<std::int32_t>(index >= 0.0f ? std::min(index, last) : 0.0f);
        };
        aLow = cell(std::min(aA, aB));
        aHigh = cell(std::max(aA, aB));
    };
    std::int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    cellRange(aStart.X, aEnd.X, Location.X, cellX, NumVerticesX, x0, x1);
    cellRange(aStart.Y, aEnd.Y, Location.Y, cellY, NumVerticesY, y0, y1);
    const FVector delta = aEnd - aStart;
    // Hits have fractions from 0 to 1, so 2 means none found yet.
    float best = 2.0f;
    FVector bestNormal;
    for (std::int32_t y = y0; y <= y1; ++y)
    {
        for (std::int32_t x = x0; x <= x1; ++x)
        {
            // Corners run a, b, c, d around the cell, and both triangles share the diagonal a to
            // c, the same split GetHeightAt uses, so traces and height queries agree on the
            // surface.
            const FVector a = GetVertexLocation(x, y);
            const FVector b = GetVertexLocation(x + 1, y);
            const FVector c = GetVertexLocation(x + 1, y + 1);
            const FVector d = GetVertexLocation(x, y + 1);
            FVector normal;
            float t = SegmentTriangle(aStart, delta, a, b, c, normal);
            // Cells are visited in grid order, not along the segment, so all in range are tested
            // and the smallest fraction wins. On a tie, as on a shared edge, the first triangle
            // found keeps its normal.
            if (t >= 0.0f && t < best)
            {
                best = t;
                bestNormal = normal;
            }
            t = SegmentTriangle(aStart, delta, a, c, d, normal);
            if (t >= 0.0f && t < best)
            {
                best = t;
                bestNormal = normal;
            }
        }
    }
    if (best > 1.0f)
        return false;
    aHit.Actor = const_cast<ATerrain*>(this);
    aHit.Component = nullptr;
    aHit.Time = best;
    aHit.Location = aStart + delta * best;
    aHit.Normal = bestNormal;
    return true;
}

bool ATerrain::ImportProperty(const FString& aKey, const FString& aValue, FString& aError)
{
    if (aKey == L"Heightmap")
    {
        std::string error;
        if (!appLoadTerrainHeights(aValue, *this, error))
        {
            aError = L"terrain heights " + aValue + L" not loaded: " + appFromUTF8(error);
            return false;
        }
        HeightmapPath = aValue;
        // Must follow the load, since it records the revision the grid has now; HeightsEdited then
        // stays false until that revision changes.
        MarkHeightsSaved();
        return true;
    }
    if (aKey == L"Layer")
    {
        FTerrainLayer layer;
        layer.TexturePath = aValue;
        layer.Texture = appLoadWorldTexture(aValue);
        // Each line appends, even for a texture already listed, and the new layer becomes the
        // target of the LayerScale and LayerPriority lines that follow.
        Layers.push_back(layer);
        return true;
    }
    if (aKey == L"LayerScale")
    {
        if (Layers.empty())
        {
            aError = L"LayerScale before any Layer";
            return false;
        }
        if (!MapValue::ParseFloat(aValue, Layers.back().Setup.MappingScale) || Layers.back().Setup.MappingScale <= 0.0f)
        {
            aError = L"bad value '" + aValue + L"' of property 'LayerScale'";
            return false;
        }
        return true;
    }
    if (aKey == L"LayerPriority")
    {
        if (Layers.empty())
        {
            aError = L"LayerPriority before any Layer";
            return false;
        }
        if (!MapValue::ParseInt(aValue, Layers.back().Priority))
        {
            aError = L"bad value '" + aValue + L"' of property 'LayerPriority'";
            return false;
        }
        return true;
    }
    if (!Super::ImportProperty(aKey, aValue, aError))
        return false;
    // Checked once the base class has stored the value, because the limits apply to the product of
    // both properties: DrawScale3D.X = 256 passes with DrawScale = 16 (4096) but not with 32
    // (8192).
    if ((aKey == L"DrawScale" || aKey == L"DrawScale3D") && !HasSaneScale())
    {
        aError = L"bad value '" + aValue + L"' of property '" + aKey + L"': a terrain cell is " +
                 std::to_wstring(static_cast<int>(MinCellSize)) + L" to " + std::to_wstring(static_cast<int>(MaxCellSize)) +
                 L" units a side and its height scale at most " + std::to_wstring(static_cast<int>(MaxHeightScale));
        return false;
    }
    return true;
}

bool ATerrain::HasSaneScale() const
{
    const float cellX = DrawScale3D.X * DrawScale;
    const float cellY = DrawScale3D.Y * DrawScale;
    const float heightScale = DrawScale3D.Z * DrawScale;
    // The height scale may be zero or negative, unlike the cell sides. A NaN fails these
    // comparisons and so is refused too.
    return cellX >= MinCellSize && cellX <= MaxCellSize && cellY >= MinCellSize && cellY <= MaxCellSize &&
           std::fabs(heightScale) <= MaxHeightScale;
}

void ATerrain::ExportProperties(std::vector<std::pair<FString, FString>>& aProperties) const
{
    Super::ExportProperties(aProperties);
    // Only the path goes into the map, not the samples; edited heights have to reach the PNG
    // separately.
    if (!HeightmapPath.empty())
        aProperties.emplace_back(L"Heightmap", HeightmapPath);
    for (const FTerrainLayer& layer : Layers)
    {
        // A layer without a path cannot be named in the map. Its settings are skipped with it, as
        // import would otherwise give them to the layer before.
        if (layer.TexturePath.empty())
            continue;
        aProperties.emplace_back(L"Layer", layer.TexturePath);
        // Defaults are left out because import starts each layer with the same ones, 1 for the
        // scale and 0 for the priority.
        if (layer.Setup.MappingScale != 1.0f)
            aProperties.emplace_back(L"LayerScale", appFromUTF8(MapValue::FormatFloat(layer.Setup.MappingScale)));
        if (layer.Priority != 0)
            aProperties.emplace_back(L"LayerPriority", std::to_wstring(layer.Priority));
    }
}

void ATerrain::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    // The layers hold plain pointers, which the collector learns of through this list.
    for (const FTerrainLayer& layer : Layers)
        AddReferencedObject(aObjects, layer.Texture);
}
