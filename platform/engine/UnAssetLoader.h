// The asset loader: one loader per kind (static meshes, skeletal meshes,
// anim sets, textures, particle systems), each loading an object path once
// and handing out the same object after that. An asset that is missing or
// broken is logged once by path and reason ("Warning: Asset
// Meshes.Rocks.Rock_A not loaded: ...") and replaced by a placeholder object
// of the kind (bPlaceholder set): a unit box mesh, a skeleton-less mesh, an
// empty anim set, a magenta texture, a white sprite. So no caller ever gets
// null for a path.
//
// Meshes, skeletons and animations come from glTF 2.0 binary files (".glb",
// read with tinygltf, their materials' textures from the PNG images inside
// them); world textures and particle sprites from PNG files. Skeletal mesh
// and anim set of one path read the same file. Loaded objects are rooted:
// they live until appResetAssets (a map change keeps them; tests reset); an
// entry whose object the engine destroyed (its exit) is loaded again.
// Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <cstdint>
#include <string>
#include <vector>

class UAnimSet;
class UMaterialInstanceConstant;
class UParticleSystem;
class USkeletalMesh;
class UStaticMesh;
class UTexture2D;

UStaticMesh* appLoadStaticMesh(const FString& aPath);
USkeletalMesh* appLoadSkeletalMesh(const FString& aPath);
UAnimSet* appLoadAnimSet(const FString& aPath);
// A texture of the world (".png" under the content root).
UTexture2D* appLoadWorldTexture(const FString& aPath);
// A particle system: the particle file of that path (UnParticleFile.h), else
// a system drawn as the PNG of that path.
UParticleSystem* appLoadParticleSystem(const FString& aPath);
// A material: an instance drawing the PNG of that path; null (logged once)
// when there is no such texture, so that what wanted it keeps its own.
UMaterialInstanceConstant* appLoadMaterial(const FString& aPath);
// Forgets every loaded asset (they are unrooted and collected).
void appResetAssets();
// The paths that gave placeholders since the last reset (tests read it).
std::vector<FString> appGetPlaceholderPaths();

// What the textures of the world may take, decoded: world textures
// (terrain layers, minimap layers, sprites) and the images of meshes alike.
struct FTextureLimits
{
    // A world texture's largest side, as a mesh image's.
    static constexpr std::size_t MaxPixels = 4096u * 4096u;
    // Eight textures of the largest size: far above the sample world's few
    // megabytes, and low enough that the textures of a hostile map (dozens
    // of 8192 x 8192 layers) are refused before they exhaust memory.
    static constexpr std::size_t MaxWorldBytes = 512u * 1024u * 1024u;
};
// The decoded bytes of the textures loaded since the last reset.
std::size_t appGetTextureBytes();

// glTF reading, apart from the object cache (the fuzz harness calls it):
// parses aBytes as a binary glTF; false with aError on anything it cannot
// use. Limits: FGLTFLimits.
struct FGLTFLimits
{
    // Far above every sample asset, low enough that a hostile file cannot
    // make the loader allocate without bound.
    static constexpr std::size_t MaxFileBytes = 64u * 1024u * 1024u;
    // The vertices and indices of the mesh a file makes (all its meshes'
    // primitives); a refusal names the glTF mesh that passed them. A dense
    // scan of a million vertices fits; every sample part has a few thousand.
    static constexpr std::size_t MaxVertices = 1u << 20;
    static constexpr std::size_t MaxIndices = 3u << 20;
    // Bone indices are 8-bit in the vertex format.
    static constexpr std::size_t MaxBones = 255;
    static constexpr std::size_t MaxAnimations = 64;
    static constexpr std::size_t MaxKeysPerChannel = 1u << 16;
    static constexpr std::size_t MaxImagePixels = 4096u * 4096u;
    // What the images of one file may take once decoded (RGBA8): one
    // largest image, or many small ones; a file of dozens of large images
    // would take gigabytes.
    static constexpr std::size_t MaxImageBytes = MaxImagePixels * 4;
    // The glTF layout nests about six deep (meshes, primitives, attributes);
    // the JSON readers recurse over nesting, so a file nested thousands
    // deep would overflow the stack.
    static constexpr std::size_t MaxJsonDepth = 32;
    // A skeleton of MaxBones joints with their sockets and meshes, many
    // times over.
    static constexpr std::size_t MaxNodes = 4096;
};
