/*
 * Samples animation keys into bone poses, finds bones, sockets, tracks and sequences by name, and
 * reports the objects that mesh, animation and particle assets hold. Sampling runs from SampleBone
 * through SampleAtom, which finds the surrounding keys per channel, blends them and falls back to
 * the bind pose where a channel has no usable keys. The lookups are linear scans in which the
 * first match wins. The AddReferencedObjects overrides call Super first and then append their own
 * pointers to the caller's list.
 */
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnParticles.h"

#include "platform/engine/Core.h"
#include "platform/engine/UnAnimNode.h"
#include "platform/engine/UnTexture.h"

#include <algorithm>

namespace
{
    // Materials are held by value in the mesh, so their object pointers are reported through the
    // mesh that owns them.
    void AddMaterialReferences(const std::vector<FMeshMaterial>& aMaterials, std::vector<UObject*>& aObjects)
    {
        for (const FMeshMaterial& material : aMaterials)
        {
            UObject::AddReferencedObject(aObjects, material.Texture);
            UObject::AddReferencedObject(aObjects, material.Instance);
        }
    }

    // The index of the last key at or before aTime (0 when aTime lies before
    // the first) and the fraction toward the next key.
    std::size_t FindKey(const std::vector<float>& aTimes, float aTime, float& aAlpha)
    {
        aAlpha = 0.0f;
        // Also covers a single key, which holds for any time. An empty list gives 0 too, so
        // callers check for keys before they index.
        if (aTimes.size() < 2 || aTime <= aTimes.front())
            return 0;
        if (aTime >= aTimes.back())
            return aTimes.size() - 1;
        // Times must ascend. The two checks above leave a time strictly inside, so next is neither
        // the first key nor the end, and index + 1 is valid. With times 0, 0.5, 1 and aTime 0.75,
        // next is key 2, index is 1 and the fraction 0.5. Of equal times inside the list, the last
        // key is taken.
        const auto next = std::upper_bound(aTimes.begin(), aTimes.end(), aTime);
        const std::size_t index = static_cast<std::size_t>(next - aTimes.begin()) - 1;
        const float span = aTimes[index + 1] - aTimes[index];
        aAlpha = span > 0.0f ? (aTime - aTimes[index]) / span : 0.0f;
        return index;
    }

    FVector SampleVector(const std::vector<float>& aTimes, const std::vector<FVector>& aKeys, float aTime,
                         const FVector& aDefault)
    {
        // Keys and times are parallel lists; a channel with unequal counts is treated as having no
        // keys.
        if (aKeys.empty() || aKeys.size() != aTimes.size())
            return aDefault;
        float alpha = 0.0f;
        const std::size_t index = FindKey(aTimes, aTime, alpha);
        if (alpha <= 0.0f || index + 1 >= aKeys.size())
            return aKeys[index];
        return aKeys[index] + (aKeys[index + 1] - aKeys[index]) * alpha;
    }
}

void UStaticMesh::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddMaterialReferences(Materials, aObjects);
}

// Gives -1 for no match and for the None name, which is refused before the search.
std::int32_t USkeletalMesh::MatchRefBone(const FName& aBoneName) const
{
    if (aBoneName.IsNone())
        return -1;
    for (std::size_t index = 0; index < RefSkeleton.size(); ++index)
    {
        if (RefSkeleton[index].Name == aBoneName)
            return static_cast<std::int32_t>(index);
    }
    return -1;
}

USkeletalMeshSocket* USkeletalMesh::FindSocket(const FName& aSocketName) const
{
    if (aSocketName.IsNone())
        return nullptr;
    for (USkeletalMeshSocket* socket : Sockets)
    {
        if (socket != nullptr && socket->SocketName == aSocketName)
            return socket;
    }
    return nullptr;
}

void USkeletalMesh::PostEditChange()
{
    // Without a LOD model there is nothing to build from, and the present RenderData stays.
    // Otherwise it is rebuilt from the first LOD alone.
    if (LODModels.empty())
        return;
    RenderData = appBuildSkeletalRenderData(LODModels.front(), appToUTF8(GetPathName()));
}

// Counts bones on the longest chain from a root, a root being 1 and an empty skeleton 0. Parents
// -1, 0, 1, 0 give depths 1, 2, 3, 2, so 3.
std::int32_t USkeletalMesh::ComputeSkeletalDepth(const std::vector<FMeshBone>& aSkeleton)
{
    std::vector<std::int32_t> depth(aSkeleton.size(), 1);
    std::int32_t deepest = 0;
    for (std::size_t bone = 0; bone < aSkeleton.size(); ++bone)
    {
        const std::int32_t parent = aSkeleton[bone].ParentIndex;
        // One pass is enough because a parent stands before its children. A bone whose parent is
        // negative, itself or a later bone counts as a root.
        if (parent >= 0 && static_cast<std::size_t>(parent) < bone)
            depth[bone] = depth[static_cast<std::size_t>(parent)] + 1;
        deepest = std::max(deepest, depth[bone]);
    }
    return deepest;
}

void USkeletalMesh::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddMaterialReferences(Materials, aObjects);
    for (USkeletalMeshSocket* socket : Sockets)
        AddReferencedObject(aObjects, socket);
}

FMeshBone UAnimSequence::SampleBone(std::int32_t aTrackIndex, float aTime, const FMeshBone& aBindPose) const
{
    // Starts from the bind pose to keep the fields that sampling does not set, such as
    // ParentIndex.
    FMeshBone result = aBindPose;
    const FBoneAtom atom = SampleAtom(aTrackIndex, aTime, aBindPose);
    result.Orientation = atom.Orientation;
    result.Position = atom.Position;
    result.Scale = atom.Scale;
    return result;
}

FBoneAtom UAnimSequence::SampleAtom(std::int32_t aTrackIndex, float aTime, const FBoneAtom& aBindPose) const
{
    // An index of -1, as FindTrack gives for an unknown bone, ends here and leaves the bone in its
    // bind pose.
    if (aTrackIndex < 0 || static_cast<std::size_t>(aTrackIndex) >= Tracks.size())
        return aBindPose;
    const FRawAnimTrack& track = Tracks[static_cast<std::size_t>(aTrackIndex)];
    // Times outside the sequence hold its first or last pose; looping is not done here.
    // SequenceLength must not be negative, as std::clamp needs ordered bounds.
    const float time = std::clamp(aTime, 0.0f, SequenceLength);
    FBoneAtom result = aBindPose;
    result.Position = SampleVector(track.PosTimes, track.PosKeys, time, aBindPose.Position);
    result.Scale = SampleVector(track.ScaleTimes, track.ScaleKeys, time, aBindPose.Scale);
    // The same test and key choice as SampleVector, written out because rotations blend by Slerp
    // rather than along a straight line.
    if (!track.RotKeys.empty() && track.RotKeys.size() == track.RotTimes.size())
    {
        float alpha = 0.0f;
        const std::size_t index = FindKey(track.RotTimes, time, alpha);
        result.Orientation = alpha <= 0.0f || index + 1 >= track.RotKeys.size()
                                 ? track.RotKeys[index]
                                 : FQuat::Slerp(track.RotKeys[index], track.RotKeys[index + 1], alpha);
    }
    return result;
}

// For the result to serve as SampleAtom's track index, TrackBoneNames and Tracks must keep the
// same order.
std::int32_t UAnimSequence::FindTrack(const FName& aBoneName) const
{
    for (std::size_t index = 0; index < TrackBoneNames.size(); ++index)
    {
        if (TrackBoneNames[index] == aBoneName)
            return static_cast<std::int32_t>(index);
    }
    return -1;
}

void UAnimSequence::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    for (const FAnimNotifyEvent& notify : Notifies)
        AddReferencedObject(aObjects, notify.Notify);
}

// Matches the sequence's SequenceName field and skips empty entries; null when none matches.
UAnimSequence* UAnimSet::FindAnimSequence(const FName& aSequenceName) const
{
    for (UAnimSequence* sequence : Sequences)
    {
        if (sequence != nullptr && sequence->SequenceName == aSequenceName)
            return sequence;
    }
    return nullptr;
}

void UAnimSet::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    for (UAnimSequence* sequence : Sequences)
        AddReferencedObject(aObjects, sequence);
}

void UParticleSystem::AddReferencedObjects(std::vector<UObject*>& aObjects)
{
    Super::AddReferencedObjects(aObjects);
    AddReferencedObject(aObjects, Sprite);
    for (UParticleEmitter* emitter : Emitters)
        AddReferencedObject(aObjects, emitter);
}
