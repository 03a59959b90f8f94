// Cover prefabs: the cover-node components of one static mesh at one tilt,
// saved so that every other placement of that mesh can carry the same cover.
// They live in category 0 of the cooked-data cache (the client's own cover
// data), one element per key, each element holding one prefab per user.
//
// The element's bytes, little-endian, packed:
//   int32 state (1; 2 is read as 1), int32 prefab count, then per prefab
//   int32 node count, int32 name length (UTF-16 code units), the name, and
//   per node 4 floats (x, y, z, width), 2 bytes (height, quality) and the
//   float yaw: 22 bytes a node.
// Reading checks every count against the bytes that remain and against
// CoverPrefabLimits; a stream that breaks off or overruns them gives no
// prefabs and a reason. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class AActor;
class AStaticMeshActor;

struct CoverPrefabNode
{
    float x = 0.0f; // offset from the actor, engine units, in its unrotated frame
    float y = 0.0f;
    float z = 0.0f;
    float width = 0.0f;
    float yaw = 0.0f; // radians, relative to the actor
    std::uint8_t height = 0;
    std::uint8_t quality = 0;
};

struct CoverPrefab
{
    FString Name; // the user who saved it
    std::vector<CoverPrefabNode> Nodes;
};

struct CoverPrefabSet
{
    std::int32_t state = 1; // 1: holds prefabs
    std::vector<CoverPrefab> CoverNodePrefabs;
};

struct CoverPrefabLimits
{
    static constexpr std::size_t NodeBytes = 22;
    // Far above what designers save: a prefab per user, a few dozen nodes a
    // mesh, user names of a few dozen characters.
    static constexpr std::size_t MaxPrefabs = 1024;
    static constexpr std::size_t MaxNodes = 4096;
    static constexpr std::size_t MaxNameLength = 256;
};

std::string encodeCoverPrefabs(const CoverPrefabSet& aSet);
// False with aError (aOut emptied) for a stream that is cut short, holds a
// count beyond the limits, or has an unknown state.
bool decodeCoverPrefabs(std::string_view aBytes, CoverPrefabSet& aOut, std::string& aError);

// "<mesh name><pitch><roll>": the tilt in whole degrees, offset by -15 and
// truncated to a multiple of 30 (yaw is not part of it): "Rock01-15-15".
FString getCoverPrefabKey(const AStaticMeshActor& aActor);

// The element of aKey from the cover-node category (memory first, then its
// archives); false when the category or the element is missing or its bytes
// are refused (logged with the key).
bool findCoverPrefabs(const FString& aKey, CoverPrefabSet& aOut);
// Writes the set as the element of aKey; the archive write's result.
bool storeCoverPrefabs(const CoverPrefabSet& aSet, const FString& aKey);

// The editor's prefab operations on static-mesh actors (their menus belong
// to the editor). The prefab's user is the account the program runs under
// (coverPrefabUserName).
FString coverPrefabUserName();
// Saves the actor's cover-node components as aUser's prefab of its key,
// replacing that user's earlier one (names compared without case); the
// storage write's result.
bool saveCoverPrefab(AStaticMeshActor& aActor, const FString& aUser);
// Replaces the actor's cover-node components with those of prefab aIndex of
// its key. Nothing without an element; an index outside the element's
// prefabs fails the check and changes nothing.
void applyCoverPrefab(AStaticMeshActor& aActor, std::int32_t aIndex);
// Prefab 0 on every static-mesh actor of the selection, in its order.
void applyCoverPrefabToSelection(const std::vector<AActor*>& aSelection);
// The prefab names of the first actor's key that every other actor's key
// also holds, in the first element's order.
std::vector<FString> listCoverPrefabNames(const std::vector<AStaticMeshActor*>& aActors);
// CoverNodeComponents becomes every cover-node component of the actor, in
// component order.
void rebuildCoverComponentList(AStaticMeshActor& aActor);
// Takes every component of CoverNodeComponents off the actor and empties it.
void removeCoverComponents(AStaticMeshActor& aActor);
