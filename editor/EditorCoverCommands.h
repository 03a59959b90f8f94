// The context menu's cover-node commands on static mesh actors: cover-node
// actors attached to a mesh as its components (and the mesh's layout stored
// under the user's name), detached into actors again, reattached, deleted,
// and cached layouts applied. Each runs in one transaction. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <cstdint>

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
// 20014 + n: the shared layout n applied to each selected mesh at that
// layout's own index in its cache entry; meshes without layouts are passed over.
void ApplySharedCoverLayout(UUnrealEdEngine& aEditor, std::size_t aEntry);
