// Placing an actor with a factory, in the engine's placement order: the
// factory's check (unless skipped), the editor's placement at the location
// (one undo step, the editor's random rotation and scale, the new actor
// selected alone), then, in a chunked world, the actor moved into the loaded
// chunk level under it (the moved copy selected and part of the same undo
// step). Actors no map holds (spec actors) stay where they are placed. The
// context menu's "Add ..." entries and "CREATE SPAWNPOINTSET" place through
// it. Main thread only.
#pragma once

#include "platform/engine/UnMath.h"

class AActor;
class FEditorRegistry;
class FEditorUI;
class UActorFactory;
class UUnrealEdEngine;

// The new actor (its chunk level's copy in a chunked world), or null: the
// factory's refusal, or that nothing was placed, shown on aUI.
AActor* PlaceActorWithFactory(UUnrealEdEngine& aEditor, UActorFactory& aFactory, const FVector& aLocation,
                              bool aSkipCanCreate, FEditorUI& aUI);

// The context menu's placement entries through PlaceActorWithFactory.
void BindActorPlacement(FEditorRegistry& aRegistry);
