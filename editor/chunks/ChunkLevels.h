// Chunk levels of a chunked world: finding (and creating from the chunk
// template map) the distance-streamed level of the chunk that holds a
// position, and the level an actor belongs in. A chunk map is named
// FChunkGrid::MapName(prefix, cx, cy) and lies in the world's folder, a map
// folder under the content ("Maps/ChunkedSample"). Main thread only.
#pragma once

#include "platform/engine/Core.h"
#include "platform/engine/UnMath.h"

#include <cstdint>

class AActor;
class ULevel;
class UUnrealEdEngine;

// Streaming distances of chunk levels (engine units): a created chunk is
// seen from its neighbours' centres; the world browser's chunks from two
// chunks further.
constexpr float CreatedChunkDistance = 25000.0f;
constexpr float BrowserChunkDistance = 50000.0f;

// "<MapPath>/<aName>": where a world's persistent map and chunk maps lie.
FString GetWorldFolder(const FString& aName);
// The name chunk maps of aPrefix get: the world's base map name for a
// prefix that begins with "wb_" (any case).
FString ChunkPrefixFor(const FString& aPrefix);

// Whether the world's chunk behaviour is on (the world info's bChunkedWorld).
bool IsChunkedWorld();
// Actors a chunked world keeps in their chunk's level: what a map holds,
// but the world info and what the editor's map saves leave out.
bool IsChunkableActor(const AActor& aActor);
// Chunkable actors that light or fog the whole world: one with a height-fog
// component, or a light component that is neither a point nor a spot light
// (a directional or sky light); the persistent level keeps them. Decided
// by the components' class names (and their base classes' names), so that
// any light class the content adds counts by what it derives from.
bool IsWorldWideActor(const AActor& aActor);
// The first terrain of the world's loaded levels (persistent first, actor
// order) whose X-Y extent, from its location to its patch counts times its
// DrawScale3D, holds aPoint; null when none does.
class ATerrain;
ATerrain* FindTerrainUnder(const FVector& aPoint);

class ULevelStreamingDistance;

// A distance-streamed level of aPackageName appended to the world's list,
// at aOrigin, with a random draw colour; not loaded yet. Null when the
// object cannot be made.
ULevelStreamingDistance* AttachChunkLevel(const FString& aPackageName, const FVector& aOrigin, float aMaxDistance);

// The loaded level of the chunk that holds aPosition. With aCreate, a
// chunk not yet in the world is made: its map copied from the chunk
// template ("ChunkTemplateMap" of UnrealEd.int) unless a file of that name
// exists already (whose edits a copy would lose), attached at aPosition +
// (5000, 5000, 0) and loaded, its terrains moved into the chunk and named
// "Terrain_xxxxyyyyA" on. Null (logged) when it is not there and not to be
// made, the template is missing, the name is refused or the level does not
// load.
ULevel* GetOrCreateChunkLevel(UUnrealEdEngine& aEditor, const FVector& aPosition, const FString& aPrefix,
                              const FString& aFolder, bool aCreate);
// The loaded level of chunk (aX, aY) of aPrefix in aFolder, attached with
// its origin at the chunk's centre when not there yet: its map read when the
// file exists, else started empty (no template terrain: the world brings its
// own ground). Null (logged) when the name is refused or it does not load.
ULevel* GetOrCreateEmptyChunkLevel(UUnrealEdEngine& aEditor, std::int16_t aX, std::int16_t aY, const FString& aPrefix,
                                   const FString& aFolder);
// Its own level outside a chunked world; the persistent level for a world-
// wide actor; else its chunk's loaded level, or null when that is not loaded.
ULevel* GetChunkLevelForActor(UUnrealEdEngine& aEditor, AActor& aActor, const FString& aPrefix,
                              const FString& aFolder);
