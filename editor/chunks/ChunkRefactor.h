// Keeping a chunked world's actors in their chunks: moving actors into the
// chunk level that holds them (world-wide actors into the persistent
// level), refactoring a whole world, re-homing the selection after a paste
// or a drag. Terrains are never moved. Main thread only.
#pragma once

#include "platform/engine/Core.h"

#include <utility>
#include <vector>

class AActor;
class UUnrealEdEngine;

// Each moved original with the copy that took its place in its chunk.
using FMovedActors = std::vector<std::pair<AActor*, AActor*>>;

// Moves each actor whose target level (GetChunkLevelForActor) is loaded and
// not its own: consecutive actors of one (source, target) pair move as one
// group, as a copy in the target made from its map properties, the original
// destroyed. The moved copies (and the actors that stayed) become the
// selection. Returns the number of actors the last group moved, 0 when no
// group formed. Inside an open transaction each move is recorded (the
// original's destruction, the copy's spawn), so one undo takes it back.
// aMoved (when given) receives each original with its copy.
std::size_t MoveActorsToChunkLevels(UUnrealEdEngine& aEditor, const std::vector<AActor*>& aActors,
                                    const FString& aPrefix, const FString& aFolder, FMovedActors* aMoved = nullptr);
// The selection made aBefore again, each moved original replaced by its
// copy; actors gone since are left out.
void RestoreSelection(UUnrealEdEngine& aEditor, const std::vector<AActor*>& aBefore, const FMovedActors& aMoved);
// The end of a widget drag of aMoved in a chunked world: each chunkable
// actor that is not world-wide and stands on a terrain of a loaded level
// goes to the chunk that now holds it (inside the drag's transaction), the
// selection kept with the copies. The number moved.
std::size_t RehomeDraggedActors(UUnrealEdEngine& aEditor, const std::vector<AActor*>& aMoved);
// The selected chunkable actors, moved as above with the world's map name
// as prefix and its folder.
std::size_t MoveSelectedActorsToChunkLevels(UUnrealEdEngine& aEditor);
// Marks the world chunked, moves every chunkable actor of every level and
// drops the loaded chunk levels left without chunkable actors. Under
// another name than the world's own (aPackageName and aFolder: Map Chunks
// with a new name) it makes a new world: every declared level read, the
// chunk maps of the new name made (empty) for the placed actors, which go
// there with the old streaming levels' terrains, and the old world's levels
// leave the world with their files untouched. The selection is the one from
// before, moved actors replaced by their copies. The count of
// MoveActorsToChunkLevels (under a new name: of every actor moved).
std::size_t RefactorLevelChunks(UUnrealEdEngine& aEditor, const FString& aPackageName, const FString& aFolder);
// RefactorLevelChunks of the world's own map and folder when it is chunked;
// 0 otherwise.
std::size_t RefactorLevelChunksIfChunked(UUnrealEdEngine& aEditor);
// The folder a chunked world's chunk maps lie in: the folder of its map.
FString GetWorldMapFolder();
