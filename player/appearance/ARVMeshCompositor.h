// Joins the skeletal meshes of one appearance into one new skeletal mesh.
//
// The destination takes the reference mesh's skeleton (or the first
// source's, without one) and gets one LOD model; every source adds the
// sections, chunks, vertices and triangles of its first LOD model, each
// section's material number becoming the group of the body slot its UV entry
// names, and the texture coordinates of each chunk moved into that slot's
// rectangle. Then the edges are built and the double-sided shadow flags
// flooded, and the destination's drawn data is rebuilt.
//
// Indices are 16-bit until a vertex number needs more, then the merged
// index lists become 32-bit. A chunk bone map entry above 255 cannot be a
// vertex influence and fails the merge.
//
// Threads: made, given sources and destroyed on the game thread (destroyed
// only through the compositor release); compose runs once, on any one
// thread, and touches only the destination and the compositor.
#pragma once

#include "platform/engine/UnSkeletalMeshLOD.h"

#include <vector>

struct FBodyMesh;
struct FBodySlot;
struct Event_Core_SerializeHook;
class USkeletalMesh;

class ARVMeshCompositor
{
public:
    ARVMeshCompositor(USkeletalMesh* aDestination, USkeletalMesh* aReference);
    // A copy holds the same sources and is not connected to the hub.
    ARVMeshCompositor(const ARVMeshCompositor& aOther);
    ARVMeshCompositor& operator=(const ARVMeshCompositor&) = delete;
    virtual ~ARVMeshCompositor();

    // aSlots[k]: the body slot of aSource's UV entry k (null: none), this
    // appearance's; kept with the source so that compose reads nothing the
    // next appearance's load could rewrite.
    void addSource(const FBodyMesh& aSource, std::vector<const FBodySlot*> aSlots);
    // True when every source was merged; throws compositor_error.
    bool compose();

    const std::vector<FSoftSkinVertex>& vertices() const { return mVertices; }
    std::size_t sourceCount() const { return mSources.size(); }

    void serializeReferences(const Event_Core_SerializeHook* aEvent, void* aSubject);

private:
    void initialiseFrom(const USkeletalMesh& aMesh);
    void checkCompatible(const USkeletalMesh& aSource) const;
    struct Source
    {
        // Not owned (its component outlives the compositor).
        const FBodyMesh* Mesh = nullptr;
        std::vector<const FBodySlot*> Slots;
    };

    bool mergeSource(const Source& aSource);
    void mergeLOD(const Source& aSource);
    void copyChunk(const USkeletalMesh& aMesh, const FSkelMeshChunk& aChunk, const FBodySlot& aSlot);
    void finalise();

    std::vector<Source> mSources;
    USkeletalMesh* mReference;
    USkeletalMesh* mDestination;
    std::vector<FSoftSkinVertex> mVertices;
    bool mConnected = false;
};

// The flood of double-sided shadow flags over aEdges: every triangle joined
// through shared edges to a triangle with an open edge gets 1.
void FloodShadowFlags(const std::vector<FMeshEdge>& aEdges, std::vector<std::uint8_t>& aFlags);
