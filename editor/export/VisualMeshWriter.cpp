// The writing half of VisualMesh: its preparation and its blocks.
#include "editor/export/VisualMesh.h"

#include "editor/export/ExportBinary.h"
#include "platform/server/BinSection.h"
#include "platform/server/XMLSection.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace
{
    // A format name fills a 64-byte field, zero after the name.
    constexpr std::size_t FormatField = 64;
    // Normals, binormals and tangents within this many radians merge.
    constexpr float MergeAngle = 0.02f;
    // Positions and texture coordinates within this distance merge.
    constexpr float MergeDistance = 0.0001f;

    void appendFormat(std::string& aOut, const char* aName)
    {
        // The name must fit the field, as its length is not checked; the longest passed here has 6
        // characters.
        std::string field(FormatField, '\0');
        std::memcpy(field.data(), aName, std::strlen(aName));
        aOut += field;
    }
    bool closeDirection(const std::array<float, 3>& aA, const std::array<float, 3>& aB)
    {
        // The limit is cos(0.02), about 0.9998. Exact equality is tested first because two zero
        // vectors have a dot product of 0 and would otherwise never count as close, which would
        // keep vertices without normals from merging.
        static const float limit = std::cos(MergeAngle);
        return aA == aB || aA[0] * aB[0] + aA[1] * aB[1] + aA[2] * aB[2] > limit;
    }
    bool closeVertex(const VisualVertex& aA, const VisualVertex& aB)
    {
        for (std::size_t k = 0; k < 3; ++k)
            if (std::fabs(aA.Position[k] - aB.Position[k]) >= MergeDistance)
                return false;
        return closeDirection(aA.Normal, aB.Normal) && closeDirection(aA.Binormal, aB.Binormal) &&
               closeDirection(aA.Tangent, aB.Tangent) && std::fabs(aA.Uv[0] - aB.Uv[0]) < MergeDistance &&
               std::fabs(aA.Uv[1] - aB.Uv[1]) < MergeDistance && aA.NodeIndex == aB.NodeIndex;
    }
    // The casts cut towards zero, so -0.5 and 0.5 share cell 0, while 0.99999 and 1.00001 fall
    // into cells 0 and 1 and are never compared. Different cells can share a key, for example (0,
    // 1024, 0) and (1, 0, 0); that only costs time, as closeVertex still compares the positions.
    std::int64_t cellKey(const VisualVertex& aVertex)
    {
        const auto x = static_cast<std::int64_t>(aVertex.Position[0]);
        const auto y = static_cast<std::int64_t>(aVertex.Position[1]);
        const auto z = static_cast<std::int64_t>(aVertex.Position[2]);
        return (x * 1024 + y) * 1024 + z;
    }
}

// Sorts first, while the triangles' indices still match Vertices, then rebuilds the vertex list by
// walking the sorted triangles. The weld tables keep the old numbers, so adding vertices or
// computing normals has to happen before this. Triangles equal in material and node may change
// their order, as std::sort is not stable.
void VisualMesh::sortTriangles()
{
    std::sort(Triangles.begin(), Triangles.end(), [this](const VisualTriangle& aA, const VisualTriangle& aB) {
        if (aA.MaterialIndex != aB.MaterialIndex)
            return aA.MaterialIndex < aB.MaterialIndex;
        return Vertices[static_cast<std::size_t>(aA.Index[0])].NodeIndex <
               Vertices[static_cast<std::size_t>(aB.Index[0])].NodeIndex;
    });
    if (Triangles.empty())
        return;
    std::vector<VisualVertex> sorted;
    std::vector<std::int32_t> remap(Vertices.size(), -1);
    std::int32_t material = Triangles.front().MaterialIndex;
    for (VisualTriangle& triangle : Triangles)
    {
        if (triangle.MaterialIndex != material)
        {
            // Forgetting the mapping at each new material gives a vertex used by two materials one
            // copy in each, which is what keeps every material's range unbroken.
            std::fill(remap.begin(), remap.end(), -1);
            material = triangle.MaterialIndex;
        }
        for (std::int32_t& index : triangle.Index)
        {
            std::int32_t& target = remap[static_cast<std::size_t>(index)];
            if (target < 0)
            {
                target = static_cast<std::int32_t>(sorted.size());
                sorted.push_back(Vertices[static_cast<std::size_t>(index)]);
            }
            index = target;
        }
    }
    Vertices = std::move(sorted);
}

// Maps each vertex to the first close one kept in its cell. Only kept vertices enter a cell, so a
// target is never itself remapped and chains do not creep: at x = 0, 0.00009 and 0.00018 the
// second joins the first, but the third is compared with the first alone and stays.
void VisualMesh::mergeVertices()
{
    std::unordered_map<std::int64_t, std::vector<std::int32_t>> cells;
    std::vector<std::int32_t> remap(Vertices.size());
    for (std::size_t i = 0; i < Vertices.size(); ++i)
    {
        std::vector<std::int32_t>& cell = cells[cellKey(Vertices[i])];
        const auto found = std::find_if(cell.begin(), cell.end(), [&](std::int32_t aOther) {
            return closeVertex(Vertices[static_cast<std::size_t>(aOther)], Vertices[i]);
        });
        remap[i] = found != cell.end() ? *found : static_cast<std::int32_t>(i);
        if (found == cell.end())
            cell.push_back(static_cast<std::int32_t>(i));
    }
    // Only the indices change here; the joined vertices stay in the list until the next
    // sortTriangles leaves them out.
    for (VisualTriangle& triangle : Triangles)
        for (std::int32_t& index : triangle.Index)
            index = remap[static_cast<std::size_t>(index)];
}

void VisualMesh::save(XMLSection& aVisual, const DataSection* aPrevious, BinSection& aPrimitives, XMLSection& aDump,
                      bool aUseIdentifier, const BWResource* aResources)
{
    const std::string prefix = aUseIdentifier ? Identifier + "." : std::string();
    // The first sort lays the vertices out by material. Merging ignores materials and can join
    // copies across them, so the second sort separates them again, drops the unused ones and
    // restores the contiguous ranges the group records below rely on.
    sortTriangles();
    mergeVertices();
    sortTriangles();

    // Exactly 65536 vertices still fit 16 bits, as the highest index is then 65535.
    const bool wide = !Triangles.empty() && Vertices.size() > MaxShortVertices;
    std::string indices;
    appendFormat(indices, wide ? "list32" : "list");
    ExportAppendI32(indices, static_cast<std::int32_t>(Triangles.size() * 3));
    // Collected apart because the records follow the indices in the block, while their count
    // precedes them and is known only after this pass.
    std::string groups;
    std::int32_t groupCount = 0;
    aDump.delChildren();
    XMLSection& faces = aDump.newSection("faces");
    for (std::size_t first = 0; first < Triangles.size();)
    {
        std::size_t end = first;
        std::int32_t low = Triangles[first].Index[0];
        std::int32_t high = low;
        // The triangle at first matches itself, so end moves on by at least one and the outer loop
        // terminates.
        for (; end < Triangles.size() && Triangles[end].MaterialIndex == Triangles[first].MaterialIndex; ++end)
            for (const std::int32_t index : Triangles[end].Index)
            {
                low = std::min(low, index);
                high = std::max(high, index);
            }
        // A record holds the first index, the triangle count, the lowest vertex and the vertex
        // count. If 2 triangles of one material precede 3 of the next, the second record starts at
        // index 6 with count 3; vertices 4 to 9 give it 4 and 6.
        for (const std::int32_t value : {static_cast<std::int32_t>(3 * first), static_cast<std::int32_t>(end - first),
                                         low, high - low + 1})
            ExportAppendI32(groups, value);
        ++groupCount;
        const auto material = static_cast<std::size_t>(Triangles[first].MaterialIndex);
        // A negative material index becomes a huge value in the cast and fails this test, so it
        // marks nothing.
        if (material < Materials.size())
            Materials[material].bInUse = true;
        first = end;
    }
    ExportAppendI32(indices, groupCount);
    for (const VisualTriangle& triangle : Triangles)
    {
        for (const std::int32_t index : triangle.Index)
        {
            if (wide)
                ExportAppendU32(indices, static_cast<std::uint32_t>(index));
            else
                ExportAppendU16(indices, static_cast<std::uint16_t>(index));
        }
        faces.newSection("face").setVector3(static_cast<float>(triangle.Index[0]),
                                            static_cast<float>(triangle.Index[1]),
                                            static_cast<float>(triangle.Index[2]));
    }
    indices += groups;
    aPrimitives.setBlock(prefix + "indices", std::move(indices));

    std::string vertices;
    appendFormat(vertices, "xyznuv");
    ExportAppendI32(vertices, static_cast<std::int32_t>(Vertices.size()));
    XMLSection& dumpVertices = aDump.newSection("vertices");
    for (const VisualVertex& vertex : Vertices)
    {
        // Each vertex takes 8 floats, 32 bytes. Position and normal swap y and z alike, so that
        // they stay on the same axes; the dump below uses the same order for the position.
        for (const float value : {vertex.Position[0], vertex.Position[2], vertex.Position[1], vertex.Normal[0],
                                  vertex.Normal[2], vertex.Normal[1], vertex.Uv[0], vertex.Uv[1]})
            ExportAppendF32(vertices, value);
        dumpVertices.newSection("vertex").setVector3(vertex.Position[0], vertex.Position[2], vertex.Position[1]);
        dumpVertices.newSection("uvs").setString(XMLSection::formatFloat(vertex.Uv[0]) + " " +
                                                 XMLSection::formatFloat(vertex.Uv[1]));
    }
    aPrimitives.setBlock(prefix + "vertices", std::move(vertices));

    XMLSection& renderSet = aVisual.newSection("renderSet");
    renderSet.writeString("treatAsWorldSpaceObject", "false");
    renderSet.writeString("node", Identifier);
    XMLSection& geometry = renderSet.newSection("geometry");
    // These names must match the ones given to setBlock above, since they are how the geometry
    // refers to its blocks.
    geometry.writeString("vertices", prefix + "vertices");
    geometry.writeString("primitive", prefix + "indices");
    int group = 0;
    // Materials are visited in ascending index, the order the triangles were sorted in, so group
    // numbers follow the records of the index block: with materials 0 and 2 in use, they become
    // groups 0 and 1. Skinning 0 adds no suffix, so a previous group is sought under the plain
    // identifier.
    for (const VisualMaterial& material : Materials)
        if (material.bInUse)
            material.writePrimitiveGroup(geometry, aPrevious, group++, 0, false, aResources);
}
