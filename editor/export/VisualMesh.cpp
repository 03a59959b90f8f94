/*
 * Builds an indexed, welded triangle mesh from convex hulls or from a plain triangle list. Each
 * reader resets the weld tables and the materials, converts engine points to metres with X and Y
 * swapped, and passes the corners through addVertex, which snaps them and reuses equal vertices.
 * One table finds vertices to reuse; the other lists those made from one source point, so that
 * hull normals can be smoothed across them. Both hold indices into Vertices and stay valid only
 * while that list is merely appended to. The bounds are taken last, once the vertices are in.
 */
#include "editor/export/VisualMesh.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Server metres per engine unit.
    constexpr float UnitScale = 0.01f;

    std::array<float, 3> minus(const std::array<float, 3>& aA, const std::array<float, 3>& aB)
    {
        return {aA[0] - aB[0], aA[1] - aB[1], aA[2] - aB[2]};
    }
    float dot(const std::array<float, 3>& aA, const std::array<float, 3>& aB)
    {
        return aA[0] * aB[0] + aA[1] * aB[1] + aA[2] * aB[2];
    }
    std::array<float, 3> cross(const std::array<float, 3>& aA, const std::array<float, 3>& aB)
    {
        return {aA[1] * aB[2] - aA[2] * aB[1], aA[2] * aB[0] - aA[0] * aB[2], aA[0] * aB[1] - aA[1] * aB[0]};
    }
    // Unit length; below 1e-8 squared the zero vector.
    std::array<float, 3> normalised(const std::array<float, 3>& aV)
    {
        // This is the squared length, so the 1e-8 limit means vectors shorter than 0.0001.
        // Returning zero for them avoids dividing by zero and lets callers recognise a side
        // without a direction.
        const float length = dot(aV, aV);
        if (length == 1.0f)
            return aV;
        if (length < 1e-8f)
            return {};
        const float scale = 1.0f / std::sqrt(length);
        return {aV[0] * scale, aV[1] * scale, aV[2] * scale};
    }
}

float VisualMesh::snapped(float aValue)
{
    // Adding half a step and cutting off the remainder rounds to the step: 0.0016 becomes 0.0021,
    // less 0.0001, which is 0.002. The other branch mirrors this for negatives, and zero passes
    // through it as -0.0005 + 0.0005.
    if (aValue > 0.0f)
        return (aValue + 0.0005f) - std::fmod(aValue + 0.0005f, 0.001f);
    return (aValue - 0.0005f) + std::fmod(-(aValue - 0.0005f), 0.001f);
}

std::int32_t VisualMesh::findOrAddMaterial(const VisualMaterial& aMaterial)
{
    const auto found = std::find_if(Materials.begin(), Materials.end(),
                                    [&](const VisualMaterial& aHeld) { return aHeld.sameAs(aMaterial); });
    if (found != Materials.end())
        return static_cast<std::int32_t>(found - Materials.begin());
    Materials.push_back(aMaterial);
    return static_cast<std::int32_t>(Materials.size() - 1);
}

void VisualMesh::addDefaultMaterial()
{
    MaterialSlots.push_back(findOrAddMaterial(VisualMaterial::Default()));
}

void VisualMesh::collectMaterialResources(std::vector<std::string>& aResources) const
{
    for (const VisualMaterial& material : Materials)
        material.collectResources(aResources);
}

bool VisualMesh::readCollisionHulls(const std::vector<FKConvexElem>& aHulls)
{
    // Vertices and Triangles are not cleared, so the mesh has to be empty on entry: older vertices
    // would stay, could not weld with new ones and would count in the bounds.
    mWeld.clear();
    mShared.clear();
    Materials.clear();
    MaterialSlots.clear();
    addDefaultMaterial();
    std::int32_t firstPoint = 0;
    for (const FKConvexElem& hull : aHulls)
    {
        const auto points = static_cast<std::int32_t>(hull.VertexData.size());
        // An incomplete last triple is not a face.
        for (std::size_t face = 0; face + 3 <= hull.FaceTriData.size(); face += 3)
        {
            VisualTriangle triangle;
            bool valid = true;
            for (int corner = 0; corner < 3; ++corner)
            {
                const std::int32_t index = hull.FaceTriData[face + static_cast<std::size_t>(corner)];
                if (index < 0 || index >= points)
                {
                    valid = false;
                    break;
                }
                const FVector& point = hull.VertexData[static_cast<std::size_t>(index)];
                // Source indices run on over the hulls: after a first hull of 8 points, point 2 of
                // the second is 10. Without the offset, smoothing would take equal numbers in
                // different hulls for one point.
                addVertex({UnitScale * point.Y, UnitScale * point.X, UnitScale * point.Z}, firstPoint + index, triangle,
                          corner);
            }
            if (valid)
                Triangles.push_back(triangle);
        }
        firstPoint += points;
    }
    // Swapping engine X and Y mirrors the mesh and so flips the facing of its triangles; reversing
    // the corners turns it back. This has to precede computeNormals, which takes a face's
    // direction from its corner order.
    reverseWinding();
    computeNormals();
    return finishStatic();
}

bool VisualMesh::readTriangles(const std::vector<FVector>& aPoints,
                               const std::vector<std::array<std::int32_t, 3>>& aTriangles, const FVector& aOrigin)
{
    mWeld.clear();
    mShared.clear();
    Materials.clear();
    MaterialSlots.clear();
    addDefaultMaterial();
    // Comparisons with NaN are false, so a triangle with such a coordinate is dropped too.
    const auto inRange = [](float aValue) { return aValue > -MaxCoordinate && aValue < MaxCoordinate; };
    for (const auto& corners : aTriangles)
    {
        // The three corners are converted and checked before any is added, so a dropped triangle
        // leaves no stray vertex to widen the bounds.
        std::array<std::array<float, 3>, 3> converted{};
        bool kept = true;
        for (int corner = 0; corner < 3 && kept; ++corner)
        {
            // A negative index turns into a huge unsigned value, so the one comparison below
            // rejects it as well.
            const auto index = static_cast<std::size_t>(corners[static_cast<std::size_t>(corner)]);
            if (index >= aPoints.size())
            {
                kept = false;
                break;
            }
            const FVector& p = aPoints[index];
            auto& out = converted[static_cast<std::size_t>(corner)];
            // The origin is taken off before the range test, so the limit applies to the placed
            // position: 30,000,000 units from the origin along one axis is 300,000 m, and the
            // triangle goes.
            out = {UnitScale * p.Y - UnitScale * aOrigin.Y, UnitScale * p.X - UnitScale * aOrigin.X,
                   UnitScale * p.Z - UnitScale * aOrigin.Z};
            kept = std::all_of(out.begin(), out.end(), inRange);
        }
        if (!kept)
            continue;
        VisualTriangle triangle;
        for (int corner = 0; corner < 3; ++corner)
            addVertex(converted[static_cast<std::size_t>(corner)], corners[static_cast<std::size_t>(corner)], triangle,
                      corner);
        Triangles.push_back(triangle);
    }
    return finishStatic();
}

void VisualMesh::addVertex(const std::array<float, 3>& aPosition, std::int32_t aSourceIndex,
                           VisualTriangle& aTriangle, int aCorner)
{
    VisualVertex vertex;
    vertex.Position = aPosition;
    // Snapping comes before the weld lookup, so points that round to the same millimetre can
    // become one vertex.
    if (Snap)
        for (float& value : vertex.Position)
            value = snapped(value);
    vertex.SourceIndex = aSourceIndex;
    const auto corner = static_cast<std::size_t>(aCorner);
    aTriangle.Index[corner] = findOrAddVertex(vertex);
    aTriangle.SourceIndex[corner] = aSourceIndex;
}

std::int32_t VisualMesh::findOrAddVertex(const VisualVertex& aVertex)
{
    std::set<std::int32_t>& same = mWeld[VisualVertexKey(aVertex)];
    for (const std::int32_t index : same)
    {
        VisualVertex& existing = Vertices[static_cast<std::size_t>(index)];
        // Equal vertices whose masks share no bit stay apart, which keeps a hard edge between
        // them. On a match the masks are joined: a vertex with mask 1 met by mask 3 becomes 3, and
        // from then on accepts mask 2 as well.
        if ((existing.SmoothingMask & aVertex.SmoothingMask) != 0)
        {
            existing.SmoothingMask |= aVertex.SmoothingMask;
            return index;
        }
    }
    const auto index = static_cast<std::int32_t>(Vertices.size());
    Vertices.push_back(aVertex);
    same.insert(index);
    mShared[aVertex.SourceIndex].push_back(index);
    return index;
}

void VisualMesh::reverseWinding()
{
    for (VisualTriangle& triangle : Triangles)
    {
        // Both arrays must swap together, since computeNormals pairs Index[c] with SourceIndex[c].
        std::swap(triangle.Index[1], triangle.Index[2]);
        std::swap(triangle.SourceIndex[1], triangle.SourceIndex[2]);
    }
}

// Sums the directions of the faces around a vertex, each weighted by its angle at that corner,
// then scales the sum to unit length. The weight makes the way a face is cut irrelevant: a square
// halved along its diagonal gives a corner 45 + 45 degrees, as much as the whole square's 90.
void VisualMesh::computeNormals()
{
    for (const VisualTriangle& triangle : Triangles)
    {
        std::array<std::array<float, 3>, 3> p{};
        for (std::size_t c = 0; c < 3; ++c)
            p[c] = Vertices[static_cast<std::size_t>(triangle.Index[c])].Position;
        const std::array<float, 3> face = normalised(cross(minus(p[1], p[0]), minus(p[2], p[0])));
        for (std::size_t c = 0; c < 3; ++c)
        {
            const auto a = normalised(minus(p[(c + 1) % 3], p[c]));
            const auto b = normalised(minus(p[(c + 2) % 3], p[c]));
            const bool degenerate = dot(a, a) == 0.0f || dot(b, b) == 0.0f;
            // Rounding can push the dot product just past 1, where acos gives NaN and would spoil
            // the whole sum, hence the clamp. A side of no length has no angle and weighs nothing.
            const float angle = degenerate ? 0.0f : std::acos(std::clamp(dot(a, b), -1.0f, 1.0f));
            const auto own = triangle.Index[c];
            for (const std::int32_t index : mShared[triangle.SourceIndex[c]])
            {
                VisualVertex& vertex = Vertices[static_cast<std::size_t>(index)];
                // The triangle's own vertex takes the contribution regardless of masks; others
                // made from the same source point take it only when they share a smoothing bit.
                if (index != own && (vertex.SmoothingMask & triangle.SmoothingMask) == 0)
                    continue;
                for (std::size_t k = 0; k < 3; ++k)
                    vertex.Normal[k] += angle * face[k];
            }
        }
    }
    for (VisualVertex& vertex : Vertices)
        vertex.Normal = normalised(vertex.Normal);
}

bool VisualMesh::finishStatic()
{
    if (Vertices.empty())
        return false;
    // Starting from the first vertex discards whatever the bounds held before. Values are snapped
    // here even when Snap is off, so the box lies on the millimetre grid in either case.
    BoundsMin = BoundsMax = {snapped(Vertices[0].Position[0]), snapped(Vertices[0].Position[1]),
                             snapped(Vertices[0].Position[2])};
    for (const VisualVertex& vertex : Vertices)
        for (std::size_t k = 0; k < 3; ++k)
        {
            const float value = snapped(vertex.Position[k]);
            BoundsMin[k] = std::min(BoundsMin[k], value);
            BoundsMax[k] = std::max(BoundsMax[k], value);
        }
    return true;
}
