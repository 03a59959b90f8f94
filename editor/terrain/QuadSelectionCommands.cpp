// The commands of the quad selection: copy, rotate, flip, clear, select
// all, offset and apply.
#include "editor/terrain/TerrainSelActor.h"

#include "editor/terrain/TerrainAccess.h"
#include "editor/terrain/TerrainQuadMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

namespace
{
    // Displace adds this share of a point's height to the terrain: a point at Z 400 raises the
    // sample under it by 100.
    constexpr float DisplaceShare = 0.25f;
    // A quarter turn in rotator units (65536 a turn).
    constexpr std::int32_t QuarterTurn = 16384;
    constexpr std::int32_t Side = AlphaSamplesPerVertex;

    using FAlphaBlock = std::array<std::uint32_t, AARV_TerrainSelStaticMeshActor::AlphaWordsPerPoint>;

    // Rewrites each point's 16 words: new (r, c) = old (aFrom(r, c)).
    template <class TFrom>
    void RemapAlphaBlocks(std::vector<std::uint32_t>& aAlpha, TFrom&& aFrom)
    {
        constexpr std::size_t words = AARV_TerrainSelStaticMeshActor::AlphaWordsPerPoint;
        // Each block is copied out first because the rewrite happens in place and would otherwise
        // read words it has already replaced. Words past the last full block stay as they are.
        for (std::size_t first = 0; first + words <= aAlpha.size(); first += words)
        {
            FAlphaBlock old;
            std::copy_n(aAlpha.begin() + static_cast<std::ptrdiff_t>(first), words, old.begin());
            for (std::int32_t r = 0; r < Side; ++r)
                for (std::int32_t c = 0; c < Side; ++c)
                {
                    const auto [fromR, fromC] = aFrom(r, c);
                    aAlpha[first + static_cast<std::size_t>(r * Side + c)] = old[static_cast<std::size_t>(fromR * Side + fromC)];
                }
        }
    }

    std::uint64_t PointKey(const FVector& aPoint, std::uint64_t aSeed)
    {
        // Multiplying by an odd constant modulo 2^64 maps different X/Y keys to different
        // products, so nothing of the key is lost before Z is mixed in.
        return QuadKey(aPoint.X, aPoint.Y) * 0x9e3779b97f4a7c15ull ^ (FloatKey(aPoint.Z) + aSeed);
    }

    struct FPointHash
    {
        std::size_t operator()(const FVector& aPoint) const { return static_cast<std::size_t>(PointKey(aPoint, 0)); }
    };
    // Points that compare equal here must also hash alike, or the set would keep both. A change to
    // how coordinates are compared therefore has to be made in PointKey too.
    struct FPointEqual
    {
        bool operator()(const FVector& aLeft, const FVector& aRight) const
        {
            return FloatKey(aLeft.X) == FloatKey(aRight.X) && FloatKey(aLeft.Y) == FloatKey(aRight.Y) &&
                   FloatKey(aLeft.Z) == FloatKey(aRight.Z);
        }
    };
}

FVector AARV_TerrainSelStaticMeshActor::PointsCentre(const std::vector<FVector>& aPoints)
{
    if (aPoints.empty())
        return {};
    const FQuadBox box = FQuadBox::Of(aPoints);
    // X and Y are the middle of the bounding box, but Z is the height of the first point, not a
    // middle height. For X from 200 to 600 the result is 400 * 0.5 + 200 = 400.
    return {(box.MaxX - box.MinX) * 0.5f + box.MinX, (box.MaxY - box.MinY) * 0.5f + box.MinY, aPoints.front().Z};
}

// Makes the copied heights relative to their lowest point: -50, 0 and 150 become 0, 50 and 200.
void AARV_TerrainSelStaticMeshActor::RebaseCopiedHeights()
{
    if (CopiedPoints.empty())
        return;
    const float lowest = FQuadBox::Of(CopiedPoints).MinZ;
    for (FVector& point : CopiedPoints)
        point.Z -= lowest;
}

void AARV_TerrainSelStaticMeshActor::CopySelection()
{
    CopiedPoints = SelectedPoints;
    RebaseCopiedHeights();
    // Taken after the rebase, so that the Z of CopyCenter is measured from the lowest point like
    // the copied heights.
    CopyCenter = PointsCentre(CopiedPoints);
    CopiedAlpha = SelectedAlpha;
    CopiedRotation = SelectionRotation;
    CopiedMirror = SelectionMirror;
    CopiedMeshText = MeshText;
    CopiedLayers = SelectedLayers;
}

// Turns the points a quarter about the middle of their bounding box, then the alpha samples inside
// each point's block, then the recorded yaw. With a box from 0 to 200 on both axes, the point (0,
// 0) has dx = dy = -100 and moves to (200, 0).
void AARV_TerrainSelStaticMeshActor::RotateSelection()
{
    const FQuadBox box = FQuadBox::Of(SelectedPoints);
    const float cx = (box.MaxX + box.MinX) * 0.5f;
    const float cy = (box.MaxY + box.MinY) * 0.5f;
    // A quarter turn is exact: (dx, dy) becomes (-dy, dx), so four turns
    // give the points back unchanged.
    for (FVector& point : SelectedPoints)
    {
        const float dx = point.X - cx;
        const float dy = point.Y - cy;
        point.X = cx - dy;
        point.Y = cy + dx;
    }
    // Columns run along X and rows along Y, so this is the same turn as that of the points: the
    // new sample (0, 0) comes from the last row of column 0, that is, from low X and high Y.
    RemapAlphaBlocks(SelectedAlpha, [](std::int32_t aR, std::int32_t aC) { return std::pair{Side - 1 - aC, aR}; });
    // Yaw goes 0, 16384, 32768, 49152. The last is 270 degrees, so the fourth turn starts over
    // from the default rotation instead of reaching 65536. The 64-bit product keeps a large yaw
    // from overflowing.
    if (static_cast<std::int64_t>(SelectionRotation.Yaw) * 360 / 65536 >= 270)
        SelectionRotation = FRotator();
    else
        SelectionRotation.Yaw += QuarterTurn;
    RebuildWithSourceScale();
}

// Mirrors X about the middle of the box, which leaves the box itself unchanged: between 0 and 300,
// a point at 100 goes to 200. The order of the points is kept, so each alpha block still belongs
// to its point. A second flip restores points, alpha and mirror sign.
void AARV_TerrainSelStaticMeshActor::FlipSelectionX()
{
    const FQuadBox box = FQuadBox::Of(SelectedPoints);
    const float cx = (box.MaxX + box.MinX) * 0.5f;
    for (FVector& point : SelectedPoints)
        point.X = cx - point.X + cx;
    RemapAlphaBlocks(SelectedAlpha, [](std::int32_t aR, std::int32_t aC) { return std::pair{aR, Side - 1 - aC}; });
    SelectionMirror.X = -SelectionMirror.X;
    RebuildWithSourceScale();
}

void AARV_TerrainSelStaticMeshActor::FlipSelectionY()
{
    const FQuadBox box = FQuadBox::Of(SelectedPoints);
    const float cy = (box.MaxY + box.MinY) * 0.5f;
    for (FVector& point : SelectedPoints)
        point.Y = cy - point.Y + cy;
    // Rows run along Y, so mirroring Y reverses the rows and keeps the columns.
    RemapAlphaBlocks(SelectedAlpha, [](std::int32_t aR, std::int32_t aC) { return std::pair{Side - 1 - aR, aC}; });
    SelectionMirror.Y = -SelectionMirror.Y;
    RebuildWithSourceScale();
}

// Empties the selection only. The copied points, alpha, layers and mesh text stay, so an earlier
// copy outlives it.
void AARV_TerrainSelStaticMeshActor::ClearSelection()
{
    SelectedLayers.clear();
    SelectedPoints.clear();
    SelectedAlpha.clear();
    MeshText.clear();
    SelectedMeshes.clear();
    RebuildWithSourceScale();
}

void AARV_TerrainSelStaticMeshActor::SelectAllQuads(ATerrain& aTerrain)
{
    SelectQuads(aTerrain, 0, 0, aTerrain.NumPatchesX(), aTerrain.NumPatchesY());
}

// Writes the heights of the current selection back to its source terrain by way of the paste code.
// The copy buffer serves as scratch space for this, so its points, its centre and the options are
// saved first and put back at the end.
void AARV_TerrainSelStaticMeshActor::OffsetSelection()
{
    if (SourceTerrain == nullptr || CopiedPoints.empty())
        return;
    const std::vector<FVector> keptPoints = CopiedPoints;
    const FVector keptCenter = CopyCenter;
    const std::uint32_t keptOptions = QuadSelOptions;
    CopiedPoints = SelectedPoints;
    RebaseCopiedHeights();
    // Only the points are swapped in. CopiedAlpha and CopiedLayers still hold the user's earlier
    // copy, so both options must be off during the paste.
    QuadSelOptions = (QuadSelOptions | QSO_Height) & ~(QSO_Alpha | QSO_Layer);
    CopyCenter = PointsCentre(CopiedPoints);
    ATerrain& source = *SourceTerrain;
    // The centre as a quad index on the source: the distance from its origin divided by both
    // scales, the fraction dropped. A distance of 850 with DrawScale 2 and DrawScale3D.X 50 gives
    // 8.
    const auto b = static_cast<std::int32_t>((CopyCenter.X - source.Location.X) / source.DrawScale / source.DrawScale3D.X);
    const auto c = static_cast<std::int32_t>((CopyCenter.Y - source.Location.Y) / source.DrawScale / source.DrawScale3D.Y);
    // Offset is a stroke of its own: what an earlier paste wrote must not
    // keep it from writing, nor keep the next stroke from writing.
    PastedTerrains.clear();
    PasteSelection(source, b, c, b, c, 1.0f, QSPM_Replace);
    PastedTerrains.clear();
    CopiedPoints = keptPoints;
    CopyCenter = keptCenter;
    constexpr std::uint32_t restored = QSO_Height | QSO_Alpha | QSO_Layer;
    // Puts back just the three bits changed above and leaves the other options as they now stand.
    QuadSelOptions = (QuadSelOptions & ~restored) | (keptOptions & restored);
}

void AARV_TerrainSelStaticMeshActor::ApplySelection(const std::vector<ATerrain*>& aTerrains, std::int32_t aMode)
{
    if (SelectedPoints.empty())
        return;
    const FQuadBox box = FQuadBox::Of(SelectedPoints);
    // Distinct points by hash: quads share their corners, and a whole
    // terrain's selection holds four points per quad.
    std::unordered_set<FVector, FPointHash, FPointEqual> seen;
    std::vector<FVector> points;
    // Displace adds to the sample it finds, so a corner shared by four quads would be raised four
    // times without this filter. The vector keeps the points in selection order, which iterating
    // the set would not.
    for (const FVector& point : SelectedPoints)
        if (seen.insert(point).second)
            points.push_back(point);
    for (ATerrain* terrain : aTerrains)
    {
        // At least one quad and a height for every vertex are needed, because the index computed
        // below goes straight into the height array.
        if (terrain == nullptr || terrain->NumVerticesX < 2 || terrain->NumVerticesY < 2 ||
            terrain->Heights.size() !=
                static_cast<std::size_t>(terrain->NumVerticesX) * static_cast<std::size_t>(terrain->NumVerticesY))
            continue;
        const float cellX = terrain->DrawScale3D.X * terrain->DrawScale;
        const float cellY = terrain->DrawScale3D.Y * terrain->DrawScale;
        const float maxX = terrain->Location.X + static_cast<float>(terrain->NumPatchesX()) * cellX;
        const float maxY = terrain->Location.Y + static_cast<float>(terrain->NumPatchesY()) * cellY;
        if (box.MaxX < terrain->Location.X || box.MinX > maxX || box.MaxY < terrain->Location.Y || box.MinY > maxY)
            continue;
        // The changes collect in a copy that is handed over in one SetHeights call after the last
        // point.
        std::vector<std::uint16_t> heights = terrain->Heights;
        for (const FVector& point : points)
        {
            if (point.X < terrain->Location.X || point.X > maxX || point.Y < terrain->Location.Y || point.Y > maxY)
                continue;
            // The fraction is dropped, so a point belongs to the vertex at or below it: 250 units
            // in with cells of 100 gives column 2. The clamp keeps a point on the far edge within
            // the last column.
            const std::int32_t i = std::clamp(static_cast<std::int32_t>((point.X - terrain->Location.X) / cellX), 0,
                                              terrain->NumVerticesX - 1);
            const std::int32_t j = std::clamp(static_cast<std::int32_t>((point.Y - terrain->Location.Y) / cellY), 0,
                                              terrain->NumVerticesY - 1);
            std::uint16_t& sample = heights[static_cast<std::size_t>(j) * static_cast<std::size_t>(terrain->NumVerticesX) +
                                            static_cast<std::size_t>(i)];
            const float now = static_cast<float>(sample);
            // The mode picks the new sample. Displace adds to the present height, Combine takes
            // the higher of the two and so never lowers the terrain, and any other mode
            // overwrites.
            float value = point.Z + HeightZero;
            if (aMode == QSPM_Displace)
                value = now + point.Z * DisplaceShare;
            else if (aMode == QSPM_Combine)
                value = std::max(now, point.Z + HeightZero);
            // The clamp has to come before the cast, since converting a float outside the 16-bit
            // range is undefined.
            sample = static_cast<std::uint16_t>(std::trunc(std::clamp(value, 0.0f, 65535.0f)));
        }
        terrain->SetHeights(terrain->NumVerticesX, terrain->NumVerticesY, std::move(heights));
    }
}
