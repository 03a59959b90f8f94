// Reading glTF 2.0 binary files (".glb") into engine terms, apart from the
// object cache: what the asset loader and the fuzz harness call.
//
// Axes: the asset's front (+Z), up (+Y) and left (+X) become the engine's
// +X, +Z and -Y, and metres become engine units (x 100). Only what the world
// draws is read: triangle primitives (positions, normals, first UV set,
// four joints and weights), the base colour of each material with its
// texture (PNG images held in the file; files outside it are never opened),
// the first skin's joints with their bind pose (the pose the joint nodes are
// in: the file's inverse bind matrices are not read), sockets (a non-joint
// node named "Socket_<name>" under a joint), animations of the joints, and
// a static mesh's collision hulls (meshes named "UCX_<name>", not drawn).
// Every count and offset is checked against the file and FGLTFLimits.
// Any thread (no engine objects are made).
#pragma once

#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnPNG.h"

#include <cstdint>
#include <string>
#include <vector>

struct FGLTFMaterial
{
    std::string Name;
    FLinearColor BaseColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Into FGLTFImport::Images; -1 without a texture.
    std::int32_t Image = -1;
};

struct FGLTFSocket
{
    std::string Name;
    std::int32_t Bone = 0;
    FVector Location;
    FRotator Rotation;
    FVector Scale{1.0f, 1.0f, 1.0f};
};

struct FGLTFAnimation
{
    std::string Name;
    float Length = 0.0f;
    // From the animation's extras ("SpeedReference", "AnimPriority").
    float SpeedReference = 0.0f;
    std::int32_t AnimPriority = 0;
    std::vector<std::string> TrackBones;
    std::vector<FRawAnimTrack> Tracks;
};

struct FGLTFImport
{
    FMeshRenderData Mesh;
    FBox Bounds;
    std::vector<FGLTFMaterial> Materials;
    std::vector<FImageRGBA8> Images;
    // Names of the bones are kept as text here.
    std::vector<FMeshBone> Bones;
    std::vector<std::string> BoneNames;
    std::vector<FGLTFSocket> Sockets;
    std::vector<FGLTFAnimation> Animations;
    // A static read's "UCX_" meshes, placed as their nodes are.
    std::vector<FKConvexElem> Hulls;
    // A static read's "UBX_", "USP_" and "UCP_" meshes (collision boxes,
    // spheres and capsules), never drawn; the server takes none of them.
    std::int32_t SimpleCollisionElements = 0;
};

// Parses a whole .glb file; aSkinned reads the skinned meshes (for a
// skeletal mesh) instead of every mesh of the scene with its node's
// placement (for a static mesh). False with aError when the bytes are not a
// glTF this reader can use.
bool appReadGLTF(const std::uint8_t* aBytes, std::size_t aSize, bool aSkinned, FGLTFImport& aOut,
                 std::string& aError);
