/*
 * Converts skinned geometry between the drawn form, one flat vertex list, and the LOD form, where
 * each section owns a chunk with its own small bone map, and finds the edges triangles share.
 * appBuildLODModel splits and renumbers the vertices; appBuildSkeletalRenderData lays the chunks
 * out flat again. Both rely on one numbering: a chunk's vertices run on from BaseVertexIndex,
 * rigid ones before soft ones. Indices sit in a container that starts at 16 bits and is widened by
 * its user when a value does not fit.
 */
#include "platform/engine/UnSkeletalMeshLOD.h"

#include "platform/engine/UnMeshAssets.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace
{
    std::uint32_t PackComponent(float aValue)
    {
        const float clamped = std::clamp(aValue, -1.0f, 1.0f);
        // Maps -1 to 0 and 1 to 255. Zero falls on 127.5 and rounds to 128, which unpacks to about
        // 0.004, so a round trip is close but not exact.
        return static_cast<std::uint32_t>(std::lround((clamped + 1.0f) * 127.5f));
    }

    float UnpackComponent(std::uint32_t aByte)
    {
        // The mask drops the higher components, so callers only need to shift the wanted one down.
        return static_cast<float>(aByte & 0xFFu) / 127.5f - 1.0f;
    }

    std::uint8_t WeightByte(float aWeight)
    {
        // Clamping first keeps the result within a byte; 0.25 gives 63.75 and so 64.
        return static_cast<std::uint8_t>(std::lround(std::clamp(aWeight, 0.0f, 1.0f) * 255.0f));
    }
}

FPackedNormal FPackedNormal::Pack(const FVector& aVector)
{
    FPackedNormal packed;
    // The top byte is filled with 0xFF. Unpack ignores it but the comparison operator does not, so
    // a packed vector never equals a default one, whose top byte is 0.
    packed.Vector = PackComponent(aVector.X) | (PackComponent(aVector.Y) << 8) | (PackComponent(aVector.Z) << 16) |
                    (0xFFu << 24);
    return packed;
}

FVector FPackedNormal::Unpack() const
{
    return {UnpackComponent(Vector), UnpackComponent(Vector >> 8), UnpackComponent(Vector >> 16)};
}

bool FMultiSizeIndexContainer::Add(std::uint32_t aValue)
{
    if (mDataTypeSize == 4)
    {
        mIndices32.push_back(aValue);
        return true;
    }
    // 65535 is the last value that fits. For 65536 the container stays as it was, and the caller
    // has to call Widen and add the value again.
    if (aValue > 0xFFFFu)
        return false;
    mIndices16.push_back(static_cast<std::uint16_t>(aValue));
    return true;
}

void FMultiSizeIndexContainer::Widen()
{
    // Needed for more than speed: on a container that is already wide, the copy below would
    // replace its values with the empty 16-bit list.
    if (mDataTypeSize == 4)
        return;
    mIndices32.assign(mIndices16.begin(), mIndices16.end());
    mIndices16.clear();
    mIndices16.shrink_to_fit();
    // Num and Get pick the list by this size, so it changes only after the values have been
    // copied.
    mDataTypeSize = 4;
}

void FMultiSizeIndexContainer::Empty()
{
    mIndices16.clear();
    mIndices32.clear();
    mDataTypeSize = 2;
}

void FMultiSizeIndexContainer::Reserve(std::size_t aCount)
{
    // Room is reserved only in the list now in use, so a reservation made at 16 bits does not
    // carry over a later Widen.
    if (mDataTypeSize == 2)
        mIndices16.reserve(aCount);
    else
        mIndices32.reserve(aCount);
}

FSoftSkinVertex appRigidToSoftVertex(const FRigidSkinVertex& aVertex, std::uint8_t aBone)
{
    FSoftSkinVertex soft;
    soft.Position = aVertex.Position;
    soft.TangentX = aVertex.TangentX;
    soft.TangentY = aVertex.TangentY;
    soft.TangentZ = aVertex.TangentZ;
    soft.U = aVertex.U;
    soft.V = aVertex.V;
    // The bone comes from the argument and not from aVertex.Bone, so a caller can pass either a
    // chunk bone or an already mapped skeleton bone.
    soft.InfluenceBones[0] = aBone;
    soft.InfluenceWeights[0] = 255;
    return soft;
}

FMeshVertex appSkinVertexToMeshVertex(const FSoftSkinVertex& aVertex, const std::vector<std::uint16_t>& aBoneMap)
{
    FMeshVertex vertex;
    vertex.Position = aVertex.Position;
    vertex.Normal = aVertex.TangentZ.Unpack();
    vertex.U = aVertex.U;
    vertex.V = aVertex.V;
    for (int influence = 0; influence < 4; ++influence)
    {
        // An empty map means the vertex already holds skeleton bones, so the number passes
        // through. With a filled map, a number beyond its end falls back to bone 0.
        const std::uint8_t bone = aVertex.InfluenceBones[influence];
        // Bone maps past 255 never reach here: merging refuses them.
        vertex.BoneIndices[influence] =
            static_cast<std::uint8_t>(bone < aBoneMap.size() ? aBoneMap[bone] : (aBoneMap.empty() ? bone : 0));
        vertex.BoneWeights[influence] = static_cast<float>(aVertex.InfluenceWeights[influence]) / 255.0f;
    }
    return vertex;
}

// Each section is handled in two passes over its indices: the first collects the vertices it uses,
// the second writes the indices in the new numbering. On failure aModel keeps the sections
// finished so far, so it should be used only after true.
bool appBuildLODModel(const FMeshRenderData& aData, FStaticLODModel& aModel, std::string& aError)
{
    aModel = FStaticLODModel{};
    for (const FMeshSection& section : aData.Sections)
    {
        // Checked before any index is read. A section with no indices passes and gets an empty
        // chunk, so section and chunk numbers stay the same.
        if (section.FirstIndex + section.NumIndices > aData.Indices.size() || section.NumIndices % 3 != 0)
        {
            aError = "a section lies outside the index list";
            return false;
        }
        FSkelMeshChunk chunk;
        chunk.BaseVertexIndex = aModel.NumVertices;
        // The section's vertices: skeleton bones to chunk bones, rigid first.
        std::map<std::uint32_t, std::uint32_t> localOf;
        std::vector<std::uint32_t> used;
        for (std::uint32_t i = 0; i < section.NumIndices; ++i)
        {
            const std::uint32_t index = aData.Indices[section.FirstIndex + i];
            if (index >= aData.Vertices.size())
            {
                aError = "an index names no vertex";
                return false;
            }
            // Only the first sight of a vertex lists it, so indices 7, 3, 7, 9 give 7, 3, 9. The 0
            // is a placeholder until the final number is known.
            if (localOf.emplace(index, 0).second)
                used.push_back(index);
        }
        // Gives a bone its number in the chunk, adding it to the map on first use. Bone numbers
        // come in as bytes, so there are at most 256 entries and a position always fits in a byte.
        auto chunkBone = [&chunk](std::uint8_t aBone) {
            const auto found = std::find(chunk.BoneMap.begin(), chunk.BoneMap.end(), aBone);
            if (found != chunk.BoneMap.end())
                return static_cast<std::uint8_t>(found - chunk.BoneMap.begin());
            chunk.BoneMap.push_back(aBone);
            return static_cast<std::uint8_t>(chunk.BoneMap.size() - 1);
        };
        // A vertex whose last three weights are not positive is rigid whatever its first weight,
        // so one with no weights at all follows its first bone fully.
        auto isRigid = [](const FMeshVertex& aVertex) {
            return aVertex.BoneWeights[0] >= 0.999f || (aVertex.BoneWeights[1] <= 0.0f && aVertex.BoneWeights[2] <= 0.0f &&
                                                        aVertex.BoneWeights[3] <= 0.0f);
        };
        // Rigid vertices must come first because the numbers given below assume it. If 7 is soft
        // and 3 and 9 are rigid, the order becomes 3, 9, 7, and with a base of 100 they get 100,
        // 101 and 102.
        std::stable_partition(used.begin(), used.end(),
                              [&](std::uint32_t aIndex) { return isRigid(aData.Vertices[aIndex]); });
        for (std::uint32_t index : used)
        {
            const FMeshVertex& source = aData.Vertices[index];
            const FPackedNormal normal = FPackedNormal::Pack(source.Normal);
            // Taken before the vertex is stored, when the two counts add up to its own position.
            localOf[index] = chunk.BaseVertexIndex + static_cast<std::uint32_t>(chunk.RigidVertices.size() +
                                                                                 chunk.SoftVertices.size());
            if (isRigid(source))
            {
                FRigidSkinVertex vertex{source.Position, {}, {}, normal, source.U, source.V, chunkBone(source.BoneIndices[0])};
                chunk.RigidVertices.push_back(vertex);
                continue;
            }
            FSoftSkinVertex vertex;
            vertex.Position = source.Position;
            vertex.TangentZ = normal;
            vertex.U = source.U;
            vertex.V = source.V;
            int influences = 0;
            for (int k = 0; k < 4; ++k)
            {
                // Slots of zero weight are mapped too, so their bones also enter the bone map and
                // the model's active bones.
                vertex.InfluenceBones[k] = chunkBone(source.BoneIndices[k]);
                vertex.InfluenceWeights[k] = WeightByte(source.BoneWeights[k]);
                influences += source.BoneWeights[k] > 0.0f ? 1 : 0;
            }
            chunk.MaxBoneInfluences = std::max(chunk.MaxBoneInfluences, influences);
            chunk.SoftVertices.push_back(vertex);
        }
        // GetNumVertices adds these counts, not the list sizes, so they must be set before
        // NumVertices is advanced below.
        chunk.NumRigidVertices = static_cast<std::int32_t>(chunk.RigidVertices.size());
        chunk.NumSoftVertices = static_cast<std::int32_t>(chunk.SoftVertices.size());
        for (std::uint16_t bone : chunk.BoneMap)
            if (std::find(aModel.ActiveBoneIndices.begin(), aModel.ActiveBoneIndices.end(), bone) ==
                aModel.ActiveBoneIndices.end())
                aModel.ActiveBoneIndices.push_back(bone);
        FSkelMeshSection lodSection;
        lodSection.MaterialIndex = static_cast<std::uint16_t>(std::max(0, section.MaterialIndex));
        // The chunk number and BaseIndex are read from the current sizes, so both must be taken
        // before this section's chunk and indices are added.
        lodSection.ChunkIndex = static_cast<std::uint16_t>(aModel.Chunks.size());
        lodSection.BaseIndex = static_cast<std::uint32_t>(aModel.IndexBuffer.Num());
        lodSection.NumTriangles = section.NumIndices / 3;
        aModel.NumVertices += static_cast<std::uint32_t>(chunk.GetNumVertices());
        for (std::uint32_t i = 0; i < section.NumIndices; ++i)
        {
            const std::uint32_t value = localOf[aData.Indices[section.FirstIndex + i]];
            // Widening keeps the indices already written, and the second Add cannot fail at 32
            // bits.
            if (!aModel.IndexBuffer.Add(value))
            {
                aModel.IndexBuffer.Widen();
                aModel.IndexBuffer.Add(value);
            }
        }
        aModel.Sections.push_back(lodSection);
        aModel.Chunks.push_back(std::move(chunk));
    }
    std::sort(aModel.ActiveBoneIndices.begin(), aModel.ActiveBoneIndices.end());
    // The map entries were made from bytes, so narrowing them loses nothing, and the list takes
    // over the ascending order.
    for (std::uint16_t bone : aModel.ActiveBoneIndices)
        aModel.RequiredBones.push_back(static_cast<std::uint8_t>(bone));
    // Shadows start with the same triangles, none marked double-sided. Edges stays empty here.
    aModel.ShadowIndices = aModel.IndexBuffer;
    aModel.ShadowTriangleDoubleSided.assign(aModel.IndexBuffer.Num() / 3, 0);
    return true;
}

std::shared_ptr<FMeshRenderData> appBuildSkeletalRenderData(const FStaticLODModel& aModel, const std::string& aName)
{
    auto data = std::make_shared<FMeshRenderData>();
    data->Name = aName;
    data->bSkinned = true;
    data->Vertices.resize(aModel.NumVertices);
    for (const FSkelMeshChunk& chunk : aModel.Chunks)
    {
        std::uint32_t next = chunk.BaseVertexIndex;
        for (const FRigidSkinVertex& rigid : chunk.RigidVertices)
        {
            // Guards against a NumVertices smaller than the chunks' contents; the surplus vertices
            // are dropped.
            if (next >= data->Vertices.size())
                break;
            data->Vertices[next++] = appSkinVertexToMeshVertex(appRigidToSoftVertex(rigid, rigid.Bone), chunk.BoneMap);
        }
        for (const FSoftSkinVertex& soft : chunk.SoftVertices)
        {
            if (next >= data->Vertices.size())
                break;
            data->Vertices[next++] = appSkinVertexToMeshVertex(soft, chunk.BoneMap);
        }
    }
    data->Indices.reserve(aModel.IndexBuffer.Num());
    // Sections of one material (a composited body's parts on one atlas)
    // follow each other in the index list, so the renderer draws them as one
    // range; the sections of each material keep their order.
    std::vector<const FSkelMeshSection*> sections;
    for (const FSkelMeshSection& section : aModel.Sections)
        sections.push_back(&section);
    std::stable_sort(sections.begin(), sections.end(), [](const FSkelMeshSection* aA, const FSkelMeshSection* aB) {
        return aA->MaterialIndex < aB->MaterialIndex;
    });
    // Compares addresses, so it holds when sorting moved nothing, that is, when the material
    // numbers never fall from one section to the next.
    const bool grouped = std::equal(sections.begin(), sections.end(), aModel.Sections.begin(),
                                    [](const FSkelMeshSection* aSorted, const FSkelMeshSection& aOriginal) {
                                        return aSorted == &aOriginal;
                                    });
    if (grouped)
    {
        // The list is copied whole, so each BaseIndex stays valid as it is.
        for (std::size_t i = 0; i < aModel.IndexBuffer.Num(); ++i)
            data->Indices.push_back(aModel.IndexBuffer.Get(i));
        for (const FSkelMeshSection& section : aModel.Sections)
            data->Sections.push_back({section.BaseIndex, section.NumTriangles * 3, section.MaterialIndex});
        return data;
    }
    const std::size_t total = aModel.IndexBuffer.Num();
    for (const FSkelMeshSection* section : sections)
    {
        // A section past the list's end keeps what lies inside it.
        const std::size_t first = std::min<std::size_t>(section->BaseIndex, total);
        // The count is widened before the multiplication so that a large NumTriangles does not
        // wrap at 32 bits where size_t is wider.
        const std::size_t end = std::min<std::size_t>(first + std::size_t{section->NumTriangles} * 3, total);
        // The new start is the output size before this section's indices go in. Sections of 6, 3
        // and 3 indices with materials 0, 1, 0 come out as first, third, second, starting at 0, 6
        // and 9.
        data->Sections.push_back({static_cast<std::uint32_t>(data->Indices.size()),
                                  static_cast<std::uint32_t>(end - first), section->MaterialIndex});
        for (std::size_t i = first; i < end; ++i)
            data->Indices.push_back(aModel.IndexBuffer.Get(i));
    }
    return data;
}

void appBuildSkeletalMeshEdges(const std::vector<FSoftSkinVertex>& aVertices, const FMultiSizeIndexContainer& aIndices,
                               std::vector<FMeshEdge>& aEdges)
{
    aEdges.clear();
    using Key = std::tuple<float, float, float>;
    // Positions are compared exactly, with no tolerance. Vertices split only by texture
    // coordinates or normals therefore count as one.
    auto key = [&aVertices](std::uint32_t aIndex) {
        const FVector& p = aVertices[aIndex].Position;
        return Key{p.X, p.Y, p.Z};
    };
    // An open edge by its end positions (from, to), waiting for the triangle
    // that runs along it the other way.
    std::map<std::pair<Key, Key>, std::vector<std::size_t>> open;
    const std::size_t triangles = aIndices.Num() / 3;
    for (std::size_t face = 0; face < triangles; ++face)
    {
        for (int side = 0; side < 3; ++side)
        {
            const std::uint32_t v0 = aIndices.Get(face * 3 + static_cast<std::size_t>(side));
            const std::uint32_t v1 = aIndices.Get(face * 3 + static_cast<std::size_t>((side + 1) % 3));
            if (v0 >= aVertices.size() || v1 >= aVertices.size())
                continue;
            // Neighbours wound the same way run along their shared edge in opposite directions.
            // Faces (0,1,2) and (2,1,3) share 1-2: face 0 opens it, face 1 finds it from 2 to 1,
            // and the pair yields five edges.
            auto reverse = open.find({key(v1), key(v0)});
            if (reverse != open.end() && !reverse->second.empty())
            {
                aEdges[reverse->second.back()].Faces[1] = static_cast<std::int32_t>(face);
                // A matched edge is closed, so a third triangle on it starts a new edge instead of
                // overwriting Faces[1].
                reverse->second.pop_back();
                continue;
            }
            FMeshEdge edge;
            edge.Vertices[0] = static_cast<std::int32_t>(v0);
            edge.Vertices[1] = static_cast<std::int32_t>(v1);
            edge.Faces[0] = static_cast<std::int32_t>(face);
            // Stores the position the edge is about to take, so this must precede the push_back. A
            // position stays valid when aEdges grows, while a pointer would not.
            open[{key(v0), key(v1)}].push_back(aEdges.size());
            aEdges.push_back(edge);
        }
    }
}
