/*
 * Lays a grid of cubes over a brush model's vertices and cuts the model's faces into them. The
 * grid from over() fixes the minimum corner and the counts; box(), centre() and clip() turn a
 * piece number into space from these two alone, so a piece number has meaning only with the grid
 * it came from.
 */
#include "editor/export/LevelModelPieces.h"

#include <algorithm>

namespace
{
    float axis(const FVector& aV, int aAxis)
    {
        return aAxis == 0 ? aV.X : aAxis == 1 ? aV.Y : aV.Z;
    }

    // The part of aPolygon on the side where coordinate aAxis is at least
    // aBound (aSign 1) or at most aBound (aSign -1).
    std::vector<FVector> keepInside(const std::vector<FVector>& aPolygon, int aAxis, float aBound, float aSign)
    {
        std::vector<FVector> out;
        for (std::size_t i = 0; i < aPolygon.size(); ++i)
        {
            // Walks the edges a to b, the last one closing back to the first vertex. A vertex on
            // the bound counts as inside. Where the signs differ, da - db cannot be zero, and the
            // crossing lies at da / (da - db): distances 2 and -6 give a quarter of the way.
            const FVector& a = aPolygon[i];
            const FVector& b = aPolygon[(i + 1) % aPolygon.size()];
            const float da = aSign * (axis(a, aAxis) - aBound);
            const float db = aSign * (axis(b, aAxis) - aBound);
            if (da >= 0.0f)
                out.push_back(a);
            if ((da >= 0.0f) != (db >= 0.0f))
                out.push_back(a + (b - a) * (da / (da - db)));
        }
        return out;
    }
}

FPieceGrid FPieceGrid::over(const FLevelModel& aModel)
{
    FPieceGrid grid;
    bool any = false;
    FVector max;
    for (const FBspNode& node : aModel.Nodes)
        for (const FVector& v : node.Vertices)
        {
            grid.Min = any ? FVector(std::min(grid.Min.X, v.X), std::min(grid.Min.Y, v.Y), std::min(grid.Min.Z, v.Z)) : v;
            max = any ? FVector(std::max(max.X, v.X), std::max(max.Y, v.Y), std::max(max.Z, v.Z)) : v;
            any = true;
        }
    // Truncation after adding one gives a flat axis one piece, an extent of 12000 three and an
    // extent of exactly 5000 two. Without vertices the counts stay zero, and so does size().
    if (any)
        for (int k = 0; k < 3; ++k)
            grid.Count[static_cast<std::size_t>(k)] =
                static_cast<std::int32_t>((axis(max, k) - axis(grid.Min, k)) / PieceSize + 1.0f);
    return grid;
}

void FPieceGrid::box(std::size_t aIndex, FVector& aMin, FVector& aMax) const
{
    const auto nz = static_cast<std::size_t>(Count[2]);
    const auto ny = static_cast<std::size_t>(Count[1]);
    // Undoes index = (ix * ny + iy) * nz + iz. With counts 2, 3, 4, index 17 gives ix 1, iy 1, iz
    // 1.
    const float ix = static_cast<float>(aIndex / (ny * nz));
    const float iy = static_cast<float>((aIndex / nz) % ny);
    const float iz = static_cast<float>(aIndex % nz);
    aMin = FVector(ix * PieceSize + Min.X - 1.0f, iy * PieceSize + Min.Y - 1.0f, iz * PieceSize + Min.Z - 1.0f);
    aMax = FVector((ix + 1.0f) * PieceSize + Min.X + 1.0f, (iy + 1.0f) * PieceSize + Min.Y + 1.0f,
                   (iz + 1.0f) * PieceSize + Min.Z + 1.0f);
}

FVector FPieceGrid::centre(std::size_t aIndex) const
{
    FVector min;
    FVector max;
    box(aIndex, min, max);
    // The box grows equally on both sides, so its centre is also the cube's.
    return (min + max) * 0.5f;
}

std::vector<std::vector<std::vector<FVector>>> FPieceGrid::clip(const FLevelModel& aModel) const
{
    std::vector<std::vector<std::vector<FVector>>> pieces(size());
    for (const FBspNode& node : aModel.Nodes)
    {
        if (node.Vertices.size() < 3)
            continue;
        for (std::size_t i = 0; i < pieces.size(); ++i)
        {
            FVector min;
            FVector max;
            box(i, min, max);
            // Each box starts from a fresh copy of the whole face, because clipping replaces the
            // polygon.
            std::vector<FVector> polygon = node.Vertices;
            // x and y from below, then from above, then z.
            const struct
            {
                int Axis;
                bool Low;
            } planes[] = {{0, true}, {1, true}, {0, false}, {1, false}, {2, true}, {2, false}};
            // Once fewer than three vertices remain, the other planes are skipped and the face
            // adds nothing to this piece.
            for (const auto& plane : planes)
                if (polygon.size() > 2)
                    polygon = keepInside(polygon, plane.Axis, axis(plane.Low ? min : max, plane.Axis),
                                         plane.Low ? 1.0f : -1.0f);
            if (polygon.size() > 2)
                pieces[i].push_back(std::move(polygon));
        }
    }
    return pieces;
}
