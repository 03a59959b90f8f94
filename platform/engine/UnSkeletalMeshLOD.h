// The level-of-detail data of a skeletal mesh as the engine keeps it for
// editing and merging: sections (what is drawn with which material), chunks
// (runs of vertices with their own small bone map, rigid vertices before
// soft ones), the index list (16-bit while every vertex number fits, else
// 32-bit), the edges and the double-sided shadow flags per triangle.
//
// The drawn geometry (FMeshRenderData) is made from a LOD model by
// appBuildSkeletalRenderData; a skeletal mesh read from a file gets its LOD
// model from its render data through appBuildLODModel.
//
// Vertex influence bones are bytes that index the chunk's bone map; a bone
// map entry is a skeleton bone number. Any thread (no engine objects).
#pragma once

#include "platform/engine/UnMath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FMeshRenderData;

// A unit vector in four bytes: x, y, z mapped from [-1, 1] to [0, 255].
struct FPackedNormal
{
    std::uint32_t Vector = 0x00FF7F7Fu;

    static FPackedNormal Pack(const FVector& aVector);
    FVector Unpack() const;
    bool operator==(const FPackedNormal&) const = default;
};

struct FRigidSkinVertex
{
    FVector Position;
    FPackedNormal TangentX;
    FPackedNormal TangentY;
    FPackedNormal TangentZ;
    float U = 0.0f;
    float V = 0.0f;
    // Into the chunk's bone map.
    std::uint8_t Bone = 0;
};

struct FSoftSkinVertex
{
    FVector Position;
    FPackedNormal TangentX;
    FPackedNormal TangentY;
    FPackedNormal TangentZ;
    float U = 0.0f;
    float V = 0.0f;
    // Into the chunk's bone map (or, in a merged vertex list, skeleton bones).
    std::uint8_t InfluenceBones[4] = {0, 0, 0, 0};
    // Sum to 255.
    std::uint8_t InfluenceWeights[4] = {0, 0, 0, 0};
};

struct FSkelMeshSection
{
    std::uint16_t MaterialIndex = 0;
    std::uint16_t ChunkIndex = 0;
    std::uint32_t BaseIndex = 0;
    std::uint32_t NumTriangles = 0;
};

struct FSkelMeshChunk
{
    std::uint32_t BaseVertexIndex = 0;
    std::vector<FRigidSkinVertex> RigidVertices;
    std::vector<FSoftSkinVertex> SoftVertices;
    // Chunk bone number -> skeleton bone number.
    std::vector<std::uint16_t> BoneMap;
    std::int32_t NumRigidVertices = 0;
    std::int32_t NumSoftVertices = 0;
    std::int32_t MaxBoneInfluences = 1;

    std::int32_t GetNumVertices() const { return NumRigidVertices + NumSoftVertices; }
};

// Indices of 16 or 32 bits. Starts 16-bit; Widen makes it 32-bit keeping
// every value.
class FMultiSizeIndexContainer
{
public:
    std::uint8_t GetDataTypeSize() const { return mDataTypeSize; }
    std::size_t Num() const { return mDataTypeSize == 2 ? mIndices16.size() : mIndices32.size(); }
    std::uint32_t Get(std::size_t aIndex) const
    {
        return mDataTypeSize == 2 ? mIndices16[aIndex] : mIndices32[aIndex];
    }
    // False (nothing added) when aValue does not fit the current size.
    bool Add(std::uint32_t aValue);
    void Widen();
    void Empty();
    void Reserve(std::size_t aCount);
    const std::vector<std::uint16_t>& Indices16() const { return mIndices16; }
    const std::vector<std::uint32_t>& Indices32() const { return mIndices32; }

private:
    std::uint8_t mDataTypeSize = 2;
    std::vector<std::uint16_t> mIndices16;
    std::vector<std::uint32_t> mIndices32;
};

// Two vertex numbers and the triangles on either side; -1 for none.
struct FMeshEdge
{
    std::int32_t Vertices[2] = {-1, -1};
    std::int32_t Faces[2] = {-1, -1};
};

struct FStaticLODModel
{
    std::vector<FSkelMeshSection> Sections;
    std::vector<FSkelMeshChunk> Chunks;
    std::vector<std::uint16_t> ActiveBoneIndices;
    std::vector<std::uint8_t> RequiredBones;
    FMultiSizeIndexContainer IndexBuffer;
    FMultiSizeIndexContainer ShadowIndices;
    std::vector<FMeshEdge> Edges;
    std::vector<std::uint8_t> ShadowTriangleDoubleSided;
    std::uint32_t NumVertices = 0;
};

struct FSkeletalMeshLODInfo
{
    float DisplayFactor = 0.0f;
    float LODHysteresis = 0.02f;
    std::vector<std::int32_t> LODMaterialMap;
};

// A rigid vertex as a soft one: its one influence aBone at full weight.
FSoftSkinVertex appRigidToSoftVertex(const FRigidSkinVertex& aVertex, std::uint8_t aBone);

// A chunk's vertex in the drawn form: bones through the chunk's bone map.
struct FMeshVertex;
FMeshVertex appSkinVertexToMeshVertex(const FSoftSkinVertex& aVertex, const std::vector<std::uint16_t>& aBoneMap);

// The LOD model of drawn geometry: one chunk per section holding that
// section's vertices (a vertex two sections share is copied into both),
// rigid vertices (one influence) first. False with aError when the data
// cannot be one (an index out of range, a bone number above 255).
bool appBuildLODModel(const FMeshRenderData& aData, FStaticLODModel& aModel, std::string& aError);

// The drawn geometry of a LOD model (skinned, bones through the bone maps).
std::shared_ptr<FMeshRenderData> appBuildSkeletalRenderData(const FStaticLODModel& aModel, const std::string& aName);

// The edges of the triangles of aIndices over aVertices: vertices at the same
// position are one; an edge has one or two triangles.
void appBuildSkeletalMeshEdges(const std::vector<FSoftSkinVertex>& aVertices, const FMultiSizeIndexContainer& aIndices,
                               std::vector<FMeshEdge>& aEdges);
