/*
 * Joins several skinned meshes into one destination mesh with a single level of detail. compose
 * resets the destination from the reference mesh, takes each source through a skeleton check, a
 * merge of bounds and an append of its first level of detail, and finally builds edges and shadow
 * flags over the whole. Chunks keep vertices with bone numbers local to their bone maps, while
 * mVertices holds the same vertices in the same order with skeleton bone numbers, for the edge
 * builder. Chunk, vertex and index numbers move by the counts already merged, so everything must
 * be appended in source order and without gaps.
 */
#include "player/appearance/ARVMeshCompositor.h"

#include "events/ARVEventManager.h"
#include "platform/engine/CoreEvents.h"
#include "platform/engine/UnArchive.h"
#include "platform/engine/UnMeshAssets.h"
#include "player/appearance/BodySet.h"
#include "player/appearance/CompositorError.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace
{
    // Vertex influences are bytes: a bone past 255 cannot be one.
    constexpr std::size_t MaxInfluenceBones = 256;

    // A stored radius wins. Without one, a valid box supplies the length of its extent, which
    // reaches its corners; with neither, the stored value is returned as it is.
    float SphereRadius(const USkeletalMesh& aMesh)
    {
        if (aMesh.BoundsSphereRadius > 0.0f || !aMesh.Bounds.IsValid)
            return aMesh.BoundsSphereRadius;
        return aMesh.Bounds.GetExtent().Size();
    }

    float Distance(const FVector& aA, const FVector& aB)
    {
        return (aA - aB).Size();
    }

    std::wstring PathOf(const USkeletalMesh* aMesh)
    {
        return aMesh != nullptr ? aMesh->GetPathName() : std::wstring(L"(null)");
    }

    // Turns a chunk's local bone number into the skeleton's: with a bone map of 7, 12, 30, local
    // bone 1 is bone 12. The narrowing keeps the value because copyChunk first refuses map entries
    // of 256 and more.
    std::uint8_t MapBone(const FSkelMeshChunk& aChunk, std::uint8_t aBone, const USkeletalMesh& aSource)
    {
        if (aBone >= aChunk.BoneMap.size())
            throw compositor_error(L"Mesh Composition: Vertex bone [" + std::to_wstring(aBone) +
                                   L"] outside the chunk's bone map in [" + PathOf(&aSource) + L"]");
        return static_cast<std::uint8_t>(aChunk.BoneMap[aBone]);
    }
}

// Marks each face on an open edge, then spreads the mark over shared edges until a pass changes
// nothing, so a whole connected piece is marked once it has one open edge. With edges (0,1), (1,2)
// and (2,none), the first pass marks face 2, the second face 1, the third face 0, and the fourth
// ends the loop.
void FloodShadowFlags(const std::vector<FMeshEdge>& aEdges, std::vector<std::uint8_t>& aFlags)
{
    auto marked = [&aFlags](std::int32_t aFace) {
        return aFace >= 0 && static_cast<std::size_t>(aFace) < aFlags.size() && aFlags[static_cast<std::size_t>(aFace)] != 0;
    };
    // Returns true only for a face that was unmarked until now. Faces out of range give false, so
    // they cannot keep the loop running.
    auto mark = [&aFlags](std::int32_t aFace) {
        if (aFace < 0 || static_cast<std::size_t>(aFace) >= aFlags.size() || aFlags[static_cast<std::size_t>(aFace)] != 0)
            return false;
        aFlags[static_cast<std::size_t>(aFace)] = 1;
        return true;
    };
    for (bool changed = true; changed;)
    {
        changed = false;
        for (const FMeshEdge& edge : aEdges)
        {
            const std::int32_t a = edge.Faces[0];
            const std::int32_t b = edge.Faces[1];
            if (b == -1)
                changed = mark(a) || changed;
            else if (marked(a) != marked(b))
                changed = mark(marked(a) ? b : a) || changed;
        }
    }
}

ARVMeshCompositor::ARVMeshCompositor(USkeletalMesh* aDestination, USkeletalMesh* aReference)
    : mReference(aReference), mDestination(aDestination), mConnected(true)
{
    ARVEventManager::GetInstance().Connect(this, &ARVMeshCompositor::serializeReferences);
    // The sockets are objects of the reference mesh; handing them over here,
    // on the game thread, keeps compose away from what the collector reads.
    if (mDestination != nullptr && mReference != nullptr)
        mDestination->Sockets = mReference->Sockets;
}

ARVMeshCompositor::ARVMeshCompositor(const ARVMeshCompositor& aOther)
    : mSources(aOther.mSources), mReference(aOther.mReference), mDestination(aOther.mDestination),
      mVertices(aOther.mVertices)
{
}

// Disconnects only an object whose mConnected is set; the copy constructor does not call Connect.
ARVMeshCompositor::~ARVMeshCompositor()
{
    if (mConnected)
        ARVEventManager::GetInstance().Disconnect(this, &ARVMeshCompositor::serializeReferences);
}

void ARVMeshCompositor::serializeReferences(const Event_Core_SerializeHook* aEvent, void*)
{
    if (aEvent == nullptr || aEvent->mArchive == nullptr)
        return;
    FArchive& archive = *aEvent->mArchive;
    archive << mDestination;
    archive << mReference;
    for (const Source& source : mSources)
    {
        // The body mesh is const here, so the archive is given local copies of its pointers.
        USkeletalMesh* mesh = source.Mesh->SkeletalMesh;
        archive << mesh;
        for (const FBodyMeshUV& uv : source.Mesh->UVs)
        {
            UObject* material = uv.MaterialOverride;
            archive << material;
        }
    }
}

// Keeps the address of aSource, not a copy, so the body mesh must outlive the compositor. aSlots
// is indexed like the mesh's UVs: element m is the slot for sections with material index m.
void ARVMeshCompositor::addSource(const FBodyMesh& aSource, std::vector<const FBodySlot*> aSlots)
{
    mSources.push_back({&aSource, std::move(aSlots)});
}

// No sources or no destination counts as success and leaves the destination alone. A source
// without a mesh makes the result false, but the others are still merged and finished.
bool ARVMeshCompositor::compose()
{
    if (mSources.empty() || mDestination == nullptr)
        return true;
    // Must be empty at the start, since mergeLOD takes its size as the number of the next vertex.
    mVertices.clear();
    // Without a reference mesh the first source's skeleton becomes the one that all sources are
    // checked against.
    const USkeletalMesh* initial = mReference != nullptr ? mReference : mSources.front().Mesh->SkeletalMesh;
    if (initial != nullptr)
        initialiseFrom(*initial);
    std::size_t merged = 0;
    for (const Source& source : mSources)
        if (mergeSource(source))
            ++merged;
    if (merged > 0)
        finalise();
    return merged == mSources.size();
}

// Replaces what an earlier composition left: the skeleton is copied, and the bounds and the level
// of detail start empty. 256 bones are still accepted, since their numbers 0 to 255 fit the byte
// used for influences and required bones.
void ARVMeshCompositor::initialiseFrom(const USkeletalMesh& aMesh)
{
    if (aMesh.RefSkeleton.size() > MaxInfluenceBones)
        throw compositor_error(L"Mesh Composition: Skeleton of [" + PathOf(&aMesh) + L"] has more than 256 bones");
    USkeletalMesh& destination = *mDestination;
    destination.RefSkeleton = aMesh.RefSkeleton;
    destination.SkeletalDepth = aMesh.SkeletalDepth;
    destination.RefBasesInvMatrix = aMesh.RefBasesInvMatrix;
    destination.Origin = aMesh.Origin;
    destination.RotOrigin = aMesh.RotOrigin;
    // An invalid box and a zero radius tell mergeSource that no source has set the bounds yet.
    destination.Bounds = FBox{};
    destination.BoundsSphereRadius = 0.0f;
    destination.LODModels.assign(1, FStaticLODModel{});
    destination.LODInfo.assign(1, FSkeletalMeshLODInfo{0.0f, 0.02f, {}});
    FStaticLODModel& lod = destination.LODModels.front();
    for (std::size_t bone = 0; bone < destination.RefSkeleton.size(); ++bone)
        lod.RequiredBones.push_back(static_cast<std::uint8_t>(bone));
}

// Throws unless the source can share the destination's skeleton: the roots must have the same
// name, bones of the same name must have parents of the same name, and the bones named by the
// chunks must have the same numbers in both. Extra source bones are accepted as long as no chunk
// names them.
void ARVMeshCompositor::checkCompatible(const USkeletalMesh& aSource) const
{
    const std::vector<FMeshBone>& source = aSource.RefSkeleton;
    const std::vector<FMeshBone>& destination = mDestination->RefSkeleton;
    auto fail = [&](const std::wstring& aDetail = {}) {
        throw compositor_error(L"Mesh Composition: Incompatible skeletal meshes [" + PathOf(&aSource) + L" - " +
                               PathOf(mDestination) + L"]" + aDetail);
    };
    // Two meshes without bones fit together; a mesh with bones and one without do not.
    if (source.empty() || destination.empty())
    {
        if (source.empty() != destination.empty())
            fail();
        return;
    }
    // Names compare without regard to case: each skeleton's keys once.
    auto keys = [](const std::vector<FMeshBone>& aBones) {
        std::vector<FString> result;
        result.reserve(aBones.size());
        for (const FMeshBone& bone : aBones)
            result.push_back(bone.Name.GetKey());
        return result;
    };
    const std::vector<FString> sourceKeys = keys(source);
    const std::vector<FString> destinationKeys = keys(destination);
    if (sourceKeys[0] != destinationKeys[0])
        fail();
    // Parents are compared by name, not by index, because the two skeletons may number their bones
    // differently. A root or an index out of range gives an empty key.
    auto parentKey = [](const std::vector<FMeshBone>& aBones, const std::vector<FString>& aKeys, std::size_t aBone) {
        const std::int32_t parent = aBones[aBone].ParentIndex;
        return parent >= 0 && static_cast<std::size_t>(parent) < aBones.size() ? aKeys[static_cast<std::size_t>(parent)]
                                                                               : FString();
    };
    // A multimap, because a name may occur more than once; each destination bone of that name then
    // has its parent compared.
    std::unordered_multimap<FString, std::size_t> destinationByKey;
    for (std::size_t j = 0; j < destinationKeys.size(); ++j)
        destinationByKey.emplace(destinationKeys[j], j);
    // Starts at 1 because the roots were compared above. A source bone that the destination lacks
    // has an empty range and passes here.
    for (std::size_t i = 1; i < source.size(); ++i)
    {
        const auto [first, last] = destinationByKey.equal_range(sourceKeys[i]);
        for (auto match = first; match != last; ++match)
            if (parentKey(source, sourceKeys, i) != parentKey(destination, destinationKeys, match->second))
                fail();
    }
    // Vertices keep their bone numbers: each bone they follow must be the
    // reference's bone of that number, or a part made for another skeleton
    // would be drawn on the wrong bones.
    for (const FStaticLODModel& model : aSource.LODModels)
        for (const FSkelMeshChunk& chunk : model.Chunks)
            for (const std::uint16_t bone : chunk.BoneMap)
                if (bone < source.size() && (bone >= destination.size() || sourceKeys[bone] != destinationKeys[bone]))
                    fail(L": its bone [" + source[bone].Name.ToString() + L"] is not the reference skeleton's bone " +
                         std::to_wstring(bone));
}

// The compatibility check comes before any change for this source, so a mesh with the wrong
// skeleton throws before its bounds or vertices are added. A mesh without valid bounds is still
// merged and leaves the bounds as they are.
bool ARVMeshCompositor::mergeSource(const Source& aSource)
{
    const USkeletalMesh* mesh = aSource.Mesh->SkeletalMesh;
    if (mesh == nullptr)
        return false;
    checkCompatible(*mesh);
    USkeletalMesh& destination = *mDestination;
    if (mesh->Bounds.IsValid)
    {
        if (destination.BoundsSphereRadius <= 0.0f || !destination.Bounds.IsValid)
        {
            destination.Bounds = mesh->Bounds;
            destination.BoundsSphereRadius = SphereRadius(*mesh);
        }
        else
        {
            // The old centre has to be read before the box grows. The new radius must reach around
            // both old spheres from the new centre: boxes from -10 to 10 and from 10 to 30 along
            // one axis, each with radius 10, give centre 10 and radius max(10 + 10, 10 + 10) = 20.
            const FVector oldCentre = destination.Bounds.GetCenter();
            const float oldRadius = destination.BoundsSphereRadius;
            destination.Bounds += mesh->Bounds;
            const FVector centre = destination.Bounds.GetCenter();
            destination.BoundsSphereRadius =
                std::max(Distance(centre, oldCentre) + oldRadius, Distance(centre, mesh->Bounds.GetCenter()) + SphereRadius(*mesh));
        }
    }
    mergeLOD(aSource);
    return true;
}

// Appends the source's first level of detail; further levels are not read. A source without any
// leaves the destination unchanged, though mergeSource still counts it as merged.
void ARVMeshCompositor::mergeLOD(const Source& aSource)
{
    const USkeletalMesh& mesh = *aSource.Mesh->SkeletalMesh;
    if (mesh.LODModels.empty() || mDestination->LODModels.empty())
        return;
    const FStaticLODModel& source = mesh.LODModels.front();
    FStaticLODModel& destination = mDestination->LODModels.front();
    // The three offsets are taken before anything is appended. If 4 chunks, 1000 vertices and 3000
    // indices are already there, the source's chunk 1 becomes chunk 5, its vertex 20 becomes 1020
    // and its index position 60 becomes 3060.
    const std::size_t firstChunk = destination.Chunks.size();
    const std::uint32_t firstVertex = static_cast<std::uint32_t>(mVertices.size());
    const std::uint32_t firstIndex = static_cast<std::uint32_t>(destination.IndexBuffer.Num());

    // The slot of the first section naming each chunk.
    std::vector<const FBodySlot*> chunkSlot(source.Chunks.size(), nullptr);
    for (const FSkelMeshSection& section : source.Sections)
    {
        // The section's material index picks the UV entry and, by the same number, the body slot;
        // the slot's group index then becomes the material index of the merged section.
        const std::size_t m = section.MaterialIndex;
        if (m >= aSource.Mesh->UVs.size())
            throw compositor_error(L"Mesh Composition: UV index [" + std::to_wstring(m) +
                                   L"] not defined in component for [" + PathOf(&mesh) + L"]");
        const FBodySlot* slot = m < aSource.Slots.size() ? aSource.Slots[m] : nullptr;
        if (slot == nullptr)
            throw compositor_error(L"Mesh Composition: UV index [" + std::to_wstring(m) +
                                   L"] has no body slot in component for [" + PathOf(&mesh) + L"]");
        if (section.ChunkIndex >= source.Chunks.size())
            throw compositor_error(L"Mesh Composition: Section chunk [" + std::to_wstring(section.ChunkIndex) +
                                   L"] not defined in [" + PathOf(&mesh) + L"]");
        FSkelMeshSection merged;
        merged.MaterialIndex = static_cast<std::uint16_t>(slot->GroupIndex);
        merged.ChunkIndex = static_cast<std::uint16_t>(section.ChunkIndex + firstChunk);
        merged.BaseIndex = firstIndex + section.BaseIndex;
        merged.NumTriangles = section.NumTriangles;
        destination.Sections.push_back(merged);
        // Several sections may share a chunk, but its vertices are copied once, so the first
        // section's slot decides their texture coordinates.
        if (chunkSlot[section.ChunkIndex] == nullptr)
            chunkSlot[section.ChunkIndex] = slot;
    }
    // In source order, so chunk numbers and vertex numbers move by one
    // offset each; a chunk no section names keeps its coordinates.
    static const FBodySlot whole = [] {
        // A rectangle over the full 0 to 1 range: width and height are 1 and the offset 0, so
        // copyChunk leaves the coordinates unchanged.
        FBodySlot slot;
        slot.Right = 1.0f;
        slot.Bottom = 1.0f;
        return slot;
    }();
    for (std::size_t chunk = 0; chunk < source.Chunks.size(); ++chunk)
        copyChunk(mesh, source.Chunks[chunk], chunkSlot[chunk] != nullptr ? *chunkSlot[chunk] : whole);

    // A union in order of first appearance; the bone numbers need no change, since checkCompatible
    // made sure that the chunks' bones have the same numbers in both skeletons.
    for (std::uint16_t bone : source.ActiveBoneIndices)
        if (std::find(destination.ActiveBoneIndices.begin(), destination.ActiveBoneIndices.end(), bone) ==
            destination.ActiveBoneIndices.end())
            destination.ActiveBoneIndices.push_back(bone);
    for (std::uint8_t bone : source.RequiredBones)
        if (std::find(destination.RequiredBones.begin(), destination.RequiredBones.end(), bone) ==
            destination.RequiredBones.end())
            destination.RequiredBones.push_back(bone);

    destination.IndexBuffer.Reserve(destination.IndexBuffer.Num() + source.IndexBuffer.Num());
    destination.ShadowIndices.Reserve(destination.ShadowIndices.Num() + source.IndexBuffer.Num());
    for (std::size_t i = 0; i < source.IndexBuffer.Num(); ++i)
    {
        // The sum is kept in 32 bits: with 65,000 vertices before it, index 600 becomes 65,600,
        // which Add refuses while the list is still 16-bit.
        const std::uint32_t value = source.IndexBuffer.Get(i) + firstVertex;
        if (!destination.IndexBuffer.Add(value))
        {
            // Past 65,535: both lists become 32-bit instead of wrapping.
            destination.IndexBuffer.Widen();
            destination.ShadowIndices.Widen();
            destination.IndexBuffer.Add(value);
        }
        // The shadow list takes the same values in the same order and is widened together with the
        // index list, so the two stay parallel.
        destination.ShadowIndices.Add(value);
    }
}

// Adds one chunk twice over: to the destination with its own bone map and local bone numbers, and
// to mVertices with skeleton bone numbers. Rigid vertices come before soft ones in both.
void ARVMeshCompositor::copyChunk(const USkeletalMesh& aMesh, const FSkelMeshChunk& aChunk, const FBodySlot& aSlot)
{
    // The whole map is checked before the first vertex is copied, because MapBone narrows its
    // entries to a byte.
    for (std::uint16_t bone : aChunk.BoneMap)
        if (bone >= MaxInfluenceBones)
            throw compositor_error(L"Mesh Composition: Bone map entry [" + std::to_wstring(bone) + L"] of [" +
                                   PathOf(&aMesh) + L"] does not fit a vertex influence");
    FStaticLODModel& destination = mDestination->LODModels.front();
    const FBodySlot& slot = aSlot;
    const float width = slot.Right - slot.Left;
    const float height = slot.Bottom - slot.Top;

    FSkelMeshChunk chunk;
    // The first vertex of the new chunk is the number of vertices merged so far; NumVertices is
    // raised only after the chunk is filled.
    chunk.BaseVertexIndex = destination.NumVertices;
    chunk.NumRigidVertices = aChunk.NumRigidVertices;
    chunk.NumSoftVertices = aChunk.NumSoftVertices;
    chunk.MaxBoneInfluences = aChunk.MaxBoneInfluences;
    chunk.BoneMap = aChunk.BoneMap;
    chunk.RigidVertices.reserve(aChunk.RigidVertices.size());
    chunk.SoftVertices.reserve(aChunk.SoftVertices.size());
    mVertices.reserve(mVertices.size() + aChunk.RigidVertices.size() + aChunk.SoftVertices.size());
    // Squeezes the coordinates into the slot's rectangle, as the material's atlas expects: with
    // Left 0.25 and Right 0.75, U 0 becomes 0.25, U 0.2 becomes 0.35 and U 1 becomes 0.75. It is
    // generic, so that rigid and soft vertices share it.
    auto remapped = [&](auto aVertex) {
        aVertex.U = aVertex.U * width + slot.Left;
        aVertex.V = aVertex.V * height + slot.Top;
        return aVertex;
    };
    for (const FRigidSkinVertex& source : aChunk.RigidVertices)
    {
        chunk.RigidVertices.push_back(remapped(source));
        mVertices.push_back(appRigidToSoftVertex(chunk.RigidVertices.back(), MapBone(aChunk, source.Bone, aMesh)));
    }
    for (const FSoftSkinVertex& source : aChunk.SoftVertices)
    {
        FSoftSkinVertex vertex = remapped(source);
        // Stored before the influences are rewritten below: the chunk's copy must keep local
        // numbers, as they are looked up in its bone map.
        chunk.SoftVertices.push_back(vertex);
        for (int influence = 0; influence < 4; ++influence)
        {
            const std::uint8_t bone = source.InfluenceBones[influence];
            // An unused influence may name no bone of the map.
            vertex.InfluenceBones[influence] = source.InfluenceWeights[influence] == 0 && bone >= aChunk.BoneMap.size()
                                                   ? 0
                                                   : MapBone(aChunk, bone, aMesh);
        }
        mVertices.push_back(vertex);
    }
    destination.NumVertices += static_cast<std::uint32_t>(chunk.RigidVertices.size() + chunk.SoftVertices.size());
    destination.Chunks.push_back(std::move(chunk));
}

// Runs once after the last source, because edges and shadow flags are built from the complete
// vertex and index lists; an edge closed by a later triangle would otherwise count as open.
void ARVMeshCompositor::finalise()
{
    for (FStaticLODModel& lod : mDestination->LODModels)
    {
        appBuildSkeletalMeshEdges(mVertices, lod.IndexBuffer, lod.Edges);
        // One flag per triangle, three indices each, all cleared first; FloodShadowFlags needs the
        // edges built just above and sets the flags of open pieces.
        lod.ShadowTriangleDoubleSided.assign(lod.IndexBuffer.Num() / 3, 0);
        FloodShadowFlags(lod.Edges, lod.ShadowTriangleDoubleSided);
    }
    // Last, so that the mesh is told of the change only when its geometry, bounds, edges and flags
    // are in place.
    mDestination->PostEditChange();
}
