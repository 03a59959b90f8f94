// The world's mesh assets: static meshes, skeletal meshes with their bind
// skeleton and sockets, animation sequences and the sets that hold them.
//
// They are read from glTF 2.0 binary files by the asset loader
// (UnAssetLoader.h), once per object path, and shared: a component points at
// the one object of a path. An asset that cannot be read is still an object:
// a placeholder (a unit box; no bones, no sequences) with bPlaceholder set,
// so callers never test for null. The geometry the renderer draws lives in an
// immutable FMeshRenderData that the draw list hands to the rendering thread
// by shared pointer; the game thread never changes it after loading.
//
// Units: engine units, engine axes (X forward, Y right, Z up); the loader
// converts from glTF's metres with Y up. Main thread only, but for the
// render data.
#pragma once

#include "platform/engine/UnMath.h"
#include "platform/engine/UnName.h"
#include "platform/engine/UnObject.h"
#include "platform/engine/UnSkeletalMeshLOD.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UAnimNotify;
class UTexture2D;
class UMaterialInstanceConstant;
class UParticleEmitter;

// What a mesh section is drawn with: a base colour and, optionally, the
// base-colour texture (glTF's metallic-roughness base colour, nothing more).
struct FMeshMaterial
{
    FString Name;
    UTexture2D* Texture = nullptr;
    FLinearColor BaseColor{1.0f, 1.0f, 1.0f, 1.0f};
    // The material instance this entry stands for (a composited mesh's
    // group materials); Texture is then the instance's drawn texture.
    UMaterialInstanceConstant* Instance = nullptr;
};

struct FMeshSection
{
    std::uint32_t FirstIndex = 0;
    std::uint32_t NumIndices = 0;
    std::int32_t MaterialIndex = 0;
};

// One vertex of either mesh kind. Static meshes leave the bone fields zero.
struct FMeshVertex
{
    FVector Position;
    FVector Normal{0.0f, 0.0f, 1.0f};
    float U = 0.0f;
    float V = 0.0f;
    std::uint8_t BoneIndices[4] = {0, 0, 0, 0};
    // Sum to 1 on skinned meshes.
    float BoneWeights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// The geometry as the rendering thread reads it: triangles (three indices
// each) in sections. Immutable once made.
struct FMeshRenderData
{
    std::string Name;
    std::vector<FMeshVertex> Vertices;
    std::vector<std::uint32_t> Indices;
    std::vector<FMeshSection> Sections;
    bool bSkinned = false;
};

// A convex collision hull of a static mesh: a mesh of the asset whose name
// starts with "UCX_" (never drawn). Points in mesh space, engine units;
// faces three point indices each.
struct FKConvexElem
{
    std::vector<FVector> VertexData;
    std::vector<std::int32_t> FaceTriData;
};

class UStaticMesh : public UObject
{
    DECLARE_CLASS(UStaticMesh, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    // The object path it was loaded from (what maps and body sets name).
    FString SourcePath;
    std::shared_ptr<const FMeshRenderData> RenderData;
    std::vector<FMeshMaterial> Materials;
    // Of the vertices, mesh space.
    FBox Bounds;
    // The asset could not be read: this is the stand-in box.
    bool bPlaceholder = false;
    // What the server collides with; empty when the asset has none.
    std::vector<FKConvexElem> CollisionHulls;
    // The asset's collision boxes, spheres and capsules ("UBX_", "USP_",
    // "UCP_" meshes), which the server cannot take.
    std::int32_t SimpleCollisionElements = 0;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

// A bone of the bind pose: its transform relative to its parent (or to the
// mesh when it is the root, ParentIndex -1). Parents come before children.
struct FMeshBone
{
    FName Name;
    std::int32_t ParentIndex = -1;
    FQuat Orientation;
    FVector Position;
    FVector Scale{1.0f, 1.0f, 1.0f};
};

// One bone's local transform in a pose, as the animation nodes pass it:
// no name, so a pose is copied and mixed without touching the heap.
struct FBoneAtom
{
    FQuat Orientation;
    FVector Position;
    FVector Scale{1.0f, 1.0f, 1.0f};

    FBoneAtom() = default;
    // The bind pose of a bone.
    FBoneAtom(const FMeshBone& aBone) // NOLINT: a bind pose converts where a pose starts
        : Orientation(aBone.Orientation), Position(aBone.Position), Scale(aBone.Scale)
    {
    }
};

// A named place on a bone where other components are attached.
class USkeletalMeshSocket : public UObject
{
    DECLARE_CLASS(USkeletalMeshSocket, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    FName SocketName;
    FName BoneName;
    // Relative to the bone.
    FVector RelativeLocation;
    FRotator RelativeRotation;
    FVector RelativeScale{1.0f, 1.0f, 1.0f};
};

class USkeletalMesh : public UObject
{
    DECLARE_CLASS(USkeletalMesh, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    // The object path it was loaded from (what maps and body sets name).
    FString SourcePath;
    std::shared_ptr<const FMeshRenderData> RenderData;
    std::vector<FMeshMaterial> Materials;
    std::vector<FMeshBone> RefSkeleton;
    // Mesh space to each bone's space in the bind pose.
    std::vector<FMatrix> RefBasesInvMatrix;
    std::vector<USkeletalMeshSocket*> Sockets;
    // Of the bind-pose vertices, mesh space.
    FBox Bounds;
    bool bPlaceholder = false;

    // The editable geometry: the LOD models (the first is the one drawn) with
    // their settings, and what skeleton-wide data merging carries over.
    std::vector<FStaticLODModel> LODModels;
    std::vector<FSkeletalMeshLODInfo> LODInfo;
    std::int32_t SkeletalDepth = 0;
    FVector Origin;
    FRotator RotOrigin;
    // Of the bounding sphere around the box's centre; 0 while unknown.
    float BoundsSphereRadius = 0.0f;

    // Builds RenderData again from the first LOD model (after the LOD data
    // changed); keeps it when there is none.
    void PostEditChange();
    // The skeleton's depth: the most bones on a path from the root.
    static std::int32_t ComputeSkeletalDepth(const std::vector<FMeshBone>& aSkeleton);

    // The bone's index, or -1 (NAME_None included).
    std::int32_t MatchRefBone(const FName& aBoneName) const;
    // The socket of that name (case ignored, as names are), or null.
    USkeletalMeshSocket* FindSocket(const FName& aSocketName) const;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

// The keys of one bone over a sequence: times in seconds, ascending. An
// empty key list keeps the bind pose's value; one key holds it throughout.
struct FRawAnimTrack
{
    std::vector<float> PosTimes;
    std::vector<FVector> PosKeys;
    std::vector<float> RotTimes;
    std::vector<FQuat> RotKeys;
    std::vector<float> ScaleTimes;
    std::vector<FVector> ScaleKeys;
};

// A point of a sequence's time line where a notify fires when playback
// passes it.
struct FAnimNotifyEvent
{
    float Time = 0.0f;
    UAnimNotify* Notify = nullptr;
    FName Comment;
};

class UAnimSequence : public UObject
{
    DECLARE_CLASS(UAnimSequence, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    FName SequenceName;
    // Seconds.
    float SequenceLength = 0.0f;
    float RateScale = 1.0f;
    // Engine units that one play at rate 1 covers (the scale-by-speed node
    // divides by it); 0: not given.
    float SpeedReference = 0.0f;
    // The animation's own priority: the higher wins on a sequence player.
    std::int32_t AnimPriority = 0;
    // Tracks by bone name; a bone without a track keeps its bind pose.
    std::vector<FName> TrackBoneNames;
    std::vector<FRawAnimTrack> Tracks;
    std::vector<FAnimNotifyEvent> Notifies;

    // The bone's local transform at aTime (clamped to the sequence), from its
    // track or, without one, aBindPose.
    FMeshBone SampleBone(std::int32_t aTrackIndex, float aTime, const FMeshBone& aBindPose) const;
    // The same for a pose's atom.
    FBoneAtom SampleAtom(std::int32_t aTrackIndex, float aTime, const FBoneAtom& aBindPose) const;
    std::int32_t FindTrack(const FName& aBoneName) const;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

class UAnimSet : public UObject
{
    DECLARE_CLASS(UAnimSet, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    // The object path it was loaded from (what maps and body sets name).
    FString SourcePath;
    std::vector<UAnimSequence*> Sequences;
    bool bPlaceholder = false;
    // The full path name of the mesh the editor's viewer last showed it on.
    FString PreviewSkelMeshName;

    UAnimSequence* FindAnimSequence(const FName& aSequenceName) const;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};

// A particle system template: its emitters (UnParticles.h), read from a
// particle file; a system without one is a texture drawn as one
// camera-facing sprite.
class UParticleSystem : public UObject
{
    DECLARE_CLASS(UParticleSystem, UObject, CLASS_Intrinsic | CLASS_Transient, Engine)

    // The object path it was loaded from (what maps and body sets name).
    FString SourcePath;
    UTexture2D* Sprite = nullptr;
    // Engine units, edge length of the square sprite.
    float SpriteSize = 32.0f;
    FLinearColor Color{1.0f, 1.0f, 1.0f, 1.0f};
    bool bPlaceholder = false;
    std::vector<UParticleEmitter*> Emitters;
    // Game addition: the system's sound event and its two offsets, seconds
    // (a negative sound offset starts the emitters that much later, a
    // negative start offset everything).
    FString SoundEventName;
    float SoundOffset = 0.0f;
    float StartOffset = 0.0f;

    void AddReferencedObjects(std::vector<UObject*>& aObjects) override;
};
