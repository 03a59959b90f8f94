// The viewport's context menu for the current selection, as entries: the
// engine's own and the game's, each shown only when the selection calls
// for it. The wx menu is built from these entries anew at each right
// click; the entries' ids go to the frame's event table. Main thread only.
#pragma once

#include "editor/EditorMenus.h"
#include "platform/engine/Core.h"

#include <cstdint>
#include <vector>

class AActor;
class AStaticMeshActor;
class UARVPrebuild;
class UUnrealEdEngine;

// What the menu notes of the selection while it walks it.
struct FSelectionFacts
{
    bool bAnySelected = false;
    AActor* LastActor = nullptr;
    bool bRegionSelected = false;
    bool bPrefabInstanceSelected = false;
    bool bStaticMeshSelected = false;
    // Facts of the last actor when it is a static mesh actor.
    bool bLastHasCoverNodes = false;
    bool bLastHasDetachedCoverNodes = false;
    // The cover-node prefab names of the first selected mesh whose cache
    // entry holds prefabs, in prefab order: entry n applies prefab n (at
    // most 16 shown).
    std::vector<FString> CoverPrefabNames;
    // The content browser's selected prebuild; null: none.
    UARVPrebuild* Prebuild = nullptr;
};

FSelectionFacts GatherSelectionFacts(const UUnrealEdEngine& aEditor);
// The prefab names of the first of aMeshes whose cover cache entry holds
// prefabs, in prefab order; meshes without prefabs are passed over.
std::vector<FString> CoverPrefabNamesOf(const std::vector<AStaticMeshActor*>& aMeshes);

// The actor factory classes the placement submenu offers, in the order of
// their ids from IDM_PLACE_ACTOR_FIRST.
const std::vector<class UClass*>& EditorPlacementFactoryClasses();
// A factory of entry aIndex (a new object, not rooted); null past the list.
class UActorFactory* MakePlacementFactory(std::size_t aIndex);
// The entry whose factory places aActorClass; the list's size when none does.
std::size_t PlacementFactoryIndexOf(const class UClass* aActorClass);

// The menu, in order. The label of 20078 is the localised "AddPrebuild"
// format with the prebuild's name put in.
std::vector<FMenuEntry> BuildContextMenu(const FSelectionFacts& aFacts);
// The shown label of an entry (localised unless plain).
FString ContextMenuLabel(const FMenuEntry& aEntry, const FSelectionFacts& aFacts);
