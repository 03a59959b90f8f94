/*
 * Turns the current selection into the viewport's context menu in three steps.
 * GatherSelectionFacts walks the selected actors and the content browser's selection once and
 * notes what matters; BuildContextMenu chooses the entries from those facts alone;
 * ContextMenuLabel gives each entry its shown text. The placement submenu rests on one fixed list
 * of factory classes, whose index is also the offset of the command id, so menu and id lookup must
 * use the same list.
 */
#include "editor/EditorContextMenu.h"

#include "editor/EditorCommandIds.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnActorFactory.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "world/ARVActorFactories.h"
#include "world/ARVPrebuild.h"
#include "world/ARVSkyDome.h"
#include "world/ARVRegion.h"
#include "world/CoverPrefabs.h"

#include <algorithm>
#include <cwchar>

namespace
{
    // The ids 20014 ... 20029 the frame routes to the layout submenu.
    constexpr std::size_t MaxCoverLayoutEntries = IDM_COVER_PREFAB_LAST - IDM_COVER_PREFAB_FIRST + 1;

    bool IsPrefabInstance(const AActor& aActor)
    {
        // The stand-in has no prefab instances unless a class of that name is registered.
        const UClass* prefabClass = UClass::StaticFindClass(L"Engine.PrefabInstance");
        return prefabClass != nullptr && aActor.IsA(prefabClass);
    }

    void Item(std::vector<FMenuEntry>& aMenu, std::int32_t aId, const wchar_t* aLabel)
    {
        aMenu.push_back({FMenuEntry::EKind::Item, aId, aLabel, FString(), false});
    }
}

const std::vector<UClass*>& EditorPlacementFactoryClasses()
{
    // Built once, at the first call, and kept for the run, so an index means the same class each
    // time. The classes from the .def file come first, then the three named below; a class
    // inserted earlier shifts the ids of those after it.
    static const std::vector<UClass*> classes = [] {
        RegisterWorldSpecFactories();
        std::vector<UClass*> made;
// The included file expands to one push_back per ARV_SPEC_FACTORY line; only the factory's name is
// used here.
#define ARV_SPEC_FACTORY(Factory, Actor, MenuName) made.push_back(Factory::StaticClass());
#include "world/ARVActorFactories.def"
        made.push_back(UARVActorFactorySpawnSet::StaticClass());
        made.push_back(UARVActorFactoryCoverNode::StaticClass());
        made.push_back(UARVActorFactorySkyDome::StaticClass());
        return made;
    }();
    return classes;
}

UActorFactory* MakePlacementFactory(std::size_t aIndex)
{
    const std::vector<UClass*>& classes = EditorPlacementFactoryClasses();
    // Null past the end is what BuildContextMenu takes as the end of the list.
    return aIndex < classes.size() ? ConstructObject<UActorFactory>(classes[aIndex]) : nullptr;
}

// Makes a factory of each entry in turn just to ask for its actor class. The classes must be
// equal: an actor class derived from a factory's class does not match. The size returned for no
// match makes MakePlacementFactory give null.
std::size_t PlacementFactoryIndexOf(const UClass* aActorClass)
{
    for (std::size_t index = 0; index < EditorPlacementFactoryClasses().size(); ++index)
        if (const UActorFactory* factory = MakePlacementFactory(index);
            factory != nullptr && factory->GetActorClass() == aActorClass)
            return index;
    return EditorPlacementFactoryClasses().size();
}

std::vector<FString> CoverPrefabNamesOf(const std::vector<AStaticMeshActor*>& aMeshes)
{
    std::vector<FString> names;
    for (AStaticMeshActor* mesh : aMeshes)
    {
        CoverPrefabSet set;
        // The null test must stand first, since the key is taken from the mesh itself.
        if (mesh == nullptr || !findCoverPrefabs(getCoverPrefabKey(*mesh), set) || set.CoverNodePrefabs.empty())
            continue;
        for (const CoverPrefab& prefab : set.CoverNodePrefabs)
            names.push_back(prefab.Name);
        // Names of different meshes are never mixed. If the first mesh has no prefabs, the second
        // two and the third four, the result is the second's two names.
        break;
    }
    return names;
}

FSelectionFacts GatherSelectionFacts(const UUnrealEdEngine& aEditor)
{
    FSelectionFacts facts;
    std::vector<AStaticMeshActor*> meshes;
    for (AActor* actor : aEditor.GetSelectedActors().GetSelectedOf<AActor>())
    {
        facts.bAnySelected = true;
        // Overwritten at each step, so it ends as the last actor in the selection's order.
        facts.LastActor = actor;
        facts.bRegionSelected = facts.bRegionSelected || actor->IsA(AARVRegion::StaticClass());
        facts.bPrefabInstanceSelected = facts.bPrefabInstanceSelected || IsPrefabInstance(*actor);
        if (actor->IsA(AStaticMeshActor::StaticClass()))
        {
            facts.bStaticMeshSelected = true;
            meshes.push_back(static_cast<AStaticMeshActor*>(actor));
        }
    }
    // These two flags describe the last actor only, while the prefab names below may come from
    // another selected mesh.
    if (facts.LastActor != nullptr && facts.LastActor->IsA(AStaticMeshActor::StaticClass()))
    {
        const auto* last = static_cast<const AStaticMeshActor*>(facts.LastActor);
        facts.bLastHasCoverNodes = std::any_of(last->CoverNodeComponents.begin(), last->CoverNodeComponents.end(),
                                               [](const auto* aComponent) { return aComponent != nullptr; });
        facts.bLastHasDetachedCoverNodes = !last->DetachedCoverNodeNames.empty();
    }
    facts.CoverPrefabNames = CoverPrefabNamesOf(meshes);
    // The ids 20014 to 20029 make room for 16 names. With 20 prefabs the last four are dropped; a
    // seventeenth entry would get 20030, which is IDM_SELECT_PLACEBENCH.
    if (facts.CoverPrefabNames.size() > MaxCoverLayoutEntries)
        facts.CoverPrefabNames.resize(MaxCoverLayoutEntries);
    // Comes from the content browser, not the level, so a prebuild can be offered with no actor
    // selected. The first one found is taken.
    for (UObject* object : aEditor.BrowserSelection)
        if (object != nullptr && object->IsA(UARVPrebuild::StaticClass()))
        {
            facts.Prebuild = static_cast<UARVPrebuild*>(object);
            break;
        }
    return facts;
}

// Needs facts from GatherSelectionFacts, which has already cut the prefab names to the id range.
// Every BeginSubmenu pushed here is closed by its own EndSubmenu.
std::vector<FMenuEntry> BuildContextMenu(const FSelectionFacts& aFacts)
{
    using EKind = FMenuEntry::EKind;
    std::vector<FMenuEntry> menu;
    Item(menu, IDM_PASTE_HERE, L"PasteHere");
    if (aFacts.bAnySelected)
        Item(menu, IDM_CREATE_PREBUILD, L"CreatePrebuild");
    if (aFacts.Prebuild != nullptr)
        Item(menu, IDM_ADD_PREBUILD, L"AddPrebuild");
    if (aFacts.bAnySelected)
    {
        menu.push_back({EKind::Separator, 0, FString(), FString(), false});
        Item(menu, IDM_SELECT_NONE, L"SelectNone");
        Item(menu, IDM_DELETE, L"Delete");
    }
    Item(menu, IDM_DESELECT_LEVELS, L"DeselectLevels");
    menu.push_back({EKind::BeginSubmenu, 0, L"AddActor", FString(), false});
    // Stops at the end of the list or of the id range, whichever comes first: 10100 to 10131 allow
    // 32 factories.
    for (std::size_t index = 0; IDM_PLACE_ACTOR_FIRST + static_cast<std::int32_t>(index) <= IDM_PLACE_ACTOR_LAST; ++index)
    {
        const UActorFactory* factory = MakePlacementFactory(index);
        if (factory == nullptr)
            break;
        // Plain, because the factory's menu name is shown as it is and not looked up as a key.
        menu.push_back({EKind::Item, IDM_PLACE_ACTOR_FIRST + static_cast<std::int32_t>(index), factory->GetMenuName(),
                        FString(), true});
    }
    menu.push_back({EKind::EndSubmenu, 0, FString(), FString(), false});
    if (aFacts.bRegionSelected)
        Item(menu, IDM_SELECT_PLACEBENCH, L"SelectPlacebench");
    if (aFacts.bStaticMeshSelected)
    {
        menu.push_back({EKind::BeginSubmenu, 0, L"Convert", FString(), false});
        Item(menu, IDM_CONVERT_TO_MOVER, L"ConvertStaticMeshToMover");
        Item(menu, IDM_CONVERT_TO_SKY_DOME, L"ConvertStaticMeshToSkyDome");
        menu.push_back({EKind::EndSubmenu, 0, FString(), FString(), false});
    }
    if (aFacts.bAnySelected)
        Item(menu, IDM_PREFAB_CREATE, L"Prefab_Create");
    // Convert above needs a static mesh anywhere in the selection, but the cover-node entries need
    // it to be the last actor. A mesh followed by a light therefore gets Convert and no cover-node
    // entries.
    const bool meshLast = aFacts.LastActor != nullptr && aFacts.LastActor->IsA(AStaticMeshActor::StaticClass());
    if (meshLast && !aFacts.bPrefabInstanceSelected)
    {
        Item(menu, IDM_ADD_COVER_NODE_TO_MESH, L"AddCoverNodeToMesh");
        // Reattaching is offered only when the mesh has no attached cover nodes but still has
        // names of detached ones.
        if (aFacts.bLastHasCoverNodes)
        {
            Item(menu, IDM_REMOVE_COVER_NODE_FROM_MESH, L"RemoveCoverNodeFromMesh");
            Item(menu, IDM_DELETE_COVER_NODE_FROM_MESH, L"DeleteCoverNodeFromMesh");
        }
        else if (aFacts.bLastHasDetachedCoverNodes)
            Item(menu, IDM_REATTACH_COVER_NODES, L"ReattachCoverNodes");
        if (!aFacts.CoverPrefabNames.empty())
        {
            menu.push_back({EKind::Separator, 0, FString(), FString(), false});
            menu.push_back({EKind::BeginSubmenu, IDM_LOAD_COVER_NODE_FROM_PREFAB, L"LoadCoverNodeFromPrefab", FString(), false});
            // The id carries the prefab's index: the third name, index 2, is sent as 20016.
            for (std::size_t index = 0; index < aFacts.CoverPrefabNames.size(); ++index)
                menu.push_back({EKind::Item, IDM_COVER_PREFAB_FIRST + static_cast<std::int32_t>(index),
                                aFacts.CoverPrefabNames[index], FString(), true});
            menu.push_back({EKind::EndSubmenu, 0, FString(), FString(), false});
        }
    }
    if (aFacts.bPrefabInstanceSelected)
        Item(menu, IDM_ADD_COVER_NODE_TO_PREFAB_INSTANCE, L"AddCoverNodeToPrefabInstance");
    return menu;
}

// Pass the facts the menu was built from, as the prebuild's name is read from them.
FString ContextMenuLabel(const FMenuEntry& aEntry, const FSelectionFacts& aFacts)
{
    if (aEntry.bPlainText)
        return aEntry.Label;
    FString text = Localize(L"UnrealEd", aEntry.Label.c_str(), L"UnrealEd");
    if (aEntry.Id == IDM_ADD_PREBUILD && aFacts.Prebuild != nullptr)
    {
        // The text is a format with one "%s": the prebuild's name.
        const std::size_t at = text.find(L"%s");
        // A localised text without "%s" is shown unchanged; replace at npos would throw.
        if (at != FString::npos)
            text.replace(at, 2, aFacts.Prebuild->GetName());
    }
    return text;
}
