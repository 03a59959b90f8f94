// The context menu's cover-node commands on static mesh actors: cover-node
// actors attached to a mesh as its components (and the mesh's layout stored
// under the user's name), detached into actors again, reattached, deleted,
// and cached cover-node prefabs applied. Each runs in one transaction. Main
// thread only.
#pragma once

#include "platform/engine/Core.h"

#include <cstdint>

class AActor;
class UUnrealEdEngine;

// The user name layouts are stored under: the letters and digits of the
// account's name.
FString CoverLayoutUserName();

// 20008: every selected cover-node actor becomes a cover-node component of
// the top actor (a static mesh actor; nothing otherwise) and is deleted;
// then the mesh's layout is stored. The number of nodes attached.
std::size_t AttachSelectedCoverNodes(UUnrealEdEngine& aEditor);
// 20010: each selected mesh's cover nodes become cover-node actors (their
// names remembered on the mesh). The number of actors made.
std::size_t DetachCoverNodes(UUnrealEdEngine& aEditor);
// 20013: the top mesh's cover-node components are taken off.
void DeleteCoverNodes(UUnrealEdEngine& aEditor);
// 20012: the top mesh's remembered cover-node actors are attached again
// and deleted. The number attached.
std::size_t ReattachCoverNodes(UUnrealEdEngine& aEditor);
// 20014 + n: prefab n of each selected static mesh's cover cache entry
// applied to it (UUnrealEdEngine::ApplyCoverNodePrefabToSelection).
void ApplyCoverNodePrefabCommand(UUnrealEdEngine& aEditor, std::int32_t aPrefab);
// What the editor engine applies a prefab with (installed by the shell):
// prefab aPrefab of a static mesh actor's cache entry replaces its
// cover-node components. Other actors, and meshes without an entry, are
// left alone; a number outside the entry's prefabs fails its check and
// changes nothing.
void ApplyCoverNodePrefabToActor(UUnrealEdEngine& aEditor, AActor& aActor, std::int32_t aPrefab);
