/*
 * Binds the shell's menu, toolbar and context menu commands to the functions that carry them out.
 * RegisterEditorShell is the entry: each Bind function adds handlers to the command registry, some
 * with an update function that sets whether the entry is enabled, checked or relabelled. A handler
 * gets the editor engine, the UI and the clicked point in its context, and the code works on the
 * shared GWorld, selection and transactor. Edits to actors open one transaction, record each
 * actor's change, and announce the new selection and world once at the end.
 */
#include "editor/EditorShell.h"

#include "editor/ActorProperties.h"
#include "editor/CacheFontProperties.h"

#include "editor/EditorClasses.h"
#include "editor/EditorCommandIds.h"
#include "editor/EditorContextMenu.h"
#include "editor/EditorCoverCommands.h"
#include "editor/EditorDuplicate.h"
#include "editor/EditorMapCheck.h"
#include "editor/EditorPrebuild.h"
#include "editor/EditorRegistry.h"
#include "editor/EditorUI.h"
#include "editor/LevelThumbnails.h"
#include "editor/TerrainWeld.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnActorFactory.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnFileWrite.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMapFile.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldInfo.h"
#include "world/ARVPrebuild.h"
#include "world/ARVSkyDome.h"

namespace
{
    using FContext = FEditorCommandContext;
    using FState = FEditorCommandState;

    // The scale limits count as never set below this.
    constexpr float UnsetScaleLimit = 1e-8f;

    // A cancelled dialog ends the command without a message. Save falls back to this when the map
    // has no file yet.
    void SaveAs(FContext& aContext)
    {
        FString path;
        if (!aContext.UI.AskMapFile(true, path))
            return;
        std::string error;
        if (!aContext.Editor.SaveMap(appToUTF8(path), error))
            aContext.UI.ShowMessage(L"The map was not saved: " + appFromUTF8(error));
    }

    // Writes map text straight to the chosen file instead of going through the engine's SaveMap.
    // The level is tested before the dialog opens, so without a world the user is not asked for a
    // name.
    void Export(FContext& aContext, bool aSelectedOnly)
    {
        ULevel* level = GWorld != nullptr ? GWorld->GetPersistentLevel() : nullptr;
        FString path;
        if (level == nullptr || !aContext.UI.AskMapFile(true, path))
            return;
        // The selected export shares the prebuild's text, so terrains and the world info are left
        // out even when they are selected; the full export takes the persistent level only.
        const std::string text = aSelectedOnly ? PrebuildText(PrebuildActorsOfSelection(aContext.Editor))
                                               : WriteMapText(ExportLevel(*level, FVector()));
        std::string error;
        if (!appSaveFileReplacing(appToUTF8(path), text, error))
            aContext.UI.ShowMessage(L"The export was not written: " + appFromUTF8(error));
    }

    // Deletes the selected actors as one undo step. The world info and actors marked bNoDelete are
    // passed over and stay selected.
    void DeleteSelection(UUnrealEdEngine& aEditor)
    {
        FScopedTransaction transaction(aEditor.Trans, L"Delete");
        USelection& selection = aEditor.GetSelectedActors();
        for (AActor* actor : selection.GetSelectedOf<AActor>())
        {
            ULevel* level = actor->GetLevel();
            if (level == nullptr || actor == level->GetWorldInfo() || actor->bNoDelete)
                continue;
            // The record is made while the actor is still in its level, and the actor leaves the
            // selection before it is destroyed, so the selection does not keep a destroyed actor.
            aEditor.Trans.RecordDestroy(*actor);
            selection.Deselect(actor);
            level->DestroyActor(actor);
        }
        // Listeners are told once, after the loop, and so see the finished selection instead of a
        // half-deleted one.
        selection.NoteSelectionChange();
        aEditor.NoteWorldChange();
    }

    // Serves both Select All and Select None: the old selection is cleared either way, and aSelect
    // decides whether the actors are then added. Each actor is compared with the world info of its
    // own level, so no level's world info gets selected.
    void SelectAll(UUnrealEdEngine& aEditor, bool aSelect)
    {
        USelection& selection = aEditor.GetSelectedActors();
        selection.DeselectAll();
        if (aSelect && GWorld != nullptr)
            for (FActorIterator it(*GWorld); it; ++it)
                if (*it != it->GetLevel()->GetWorldInfo())
                    selection.Select(*it);
        selection.NoteSelectionChange();
    }

    // Runs an exec command as if it had been typed, with its output going to the editor log. Any
    // result but Done brings up a message, and the views are refreshed in both cases.
    void RunExec(FContext& aContext, const wchar_t* aCommand)
    {
        FEditorLogDevice log;
        if (aContext.Editor.Exec(aCommand, log) != EExecResult::Done)
            aContext.UI.ShowMessage(FString(aCommand) + L" did not finish; the editor log says why");
        aContext.UI.RefreshViews();
    }

    // The returned function keeps the pointer, not a copy of the text, so aCommand must outlive
    // the binding; pass a string literal. Registration is looked up at each update, so the entry
    // is enabled as soon as the engine knows the command.
    FEditorCommandRegistry::FUpdate WhenExec(const wchar_t* aCommand)
    {
        return [aCommand](const UUnrealEdEngine& aEditor, FState& aState) {
            aState.Enabled = aEditor.Commands.IsRegistered(aCommand);
        };
    }

    // Makes a check mark follow an editor flag, or its opposite when aWhenSet is false. With the
    // flag set and aWhenSet false, true == false leaves the button unpressed; clearing the flag
    // presses it.
    FEditorCommandRegistry::FUpdate Pressed(std::uint32_t aFlag, bool aWhenSet)
    {
        return [aFlag, aWhenSet](const UUnrealEdEngine& aEditor, FState& aState) {
            aState.Checked = aEditor.HasFlag(aFlag) == aWhenSet;
        };
    }

    bool HasSelection(const UUnrealEdEngine& aEditor)
    {
        return aEditor.GetSelectedActors().Num() > 0;
    }

    void BindFiles(FEditorCommandRegistry& aCommands)
    {
        aCommands.Bind(IDM_NEW, [](FContext& aContext) {
            if (GWorld == nullptr)
                return;
            // The selection and the undo history go first, because both can refer to actors that
            // CleanupWorld is about to remove.
            aContext.Editor.GetSelectedActors().DeselectAll();
            aContext.Editor.GetSelectedActors().NoteSelectionChange();
            aContext.Editor.Trans.Reset();
            GWorld->CleanupWorld();
            // The name and the package are cleared as well, so the emptied world is no longer tied
            // to the map it held.
            GWorld->MapName.clear();
            if (ULevel* level = GWorld->GetPersistentLevel())
                level->Package = nullptr;
            aContext.Editor.NoteWorldChange();
            GCallbackEvent->Send(CALLBACK_RefreshLevelViews);
        });
        aCommands.Bind(IDM_OPEN, [](FContext& aContext) {
            FString path;
            if (!aContext.UI.AskMapFile(false, path))
                return;
            // The dialog gives a file path but LoadMap takes a map name. An empty name means the
            // file has none in the package cache, and the load is not tried.
            const FString map = aContext.Editor.PackageCache.MapNameOf(appToUTF8(path));
            std::string error;
            if (map.empty())
                aContext.UI.ShowMessage(L"Maps are opened from the content folder: " + path);
            else if (!aContext.Editor.LoadMap(map, error))
                aContext.UI.ShowMessage(L"The map was not opened: " + appFromUTF8(error));
        });
        aCommands.Bind(IDM_SAVE, [](FContext& aContext) {
            // A world without a file of its own is sent to the Save As dialog instead of failing.
            const std::string file = aContext.Editor.GetMapFile();
            if (file.empty())
                return SaveAs(aContext);
            std::string error;
            if (!aContext.Editor.SaveMap(file, error))
                aContext.UI.ShowMessage(L"The map was not saved: " + appFromUTF8(error));
        });
        aCommands.Bind(IDM_SAVE_AS, &SaveAs);
        aCommands.Bind(IDM_EXPORT_ALL, [](FContext& aContext) { Export(aContext, false); });
        aCommands.Bind(IDM_EXPORT_SELECTED, [](FContext& aContext) { Export(aContext, true); },
                       [](const UUnrealEdEngine& aEditor, FState& aState) { aState.Enabled = HasSelection(aEditor); });
    }

    void BindEdit(FEditorCommandRegistry& aCommands)
    {
        // Each entry names the edit it takes back or makes again ("Undo Move Actors").
        for (const bool redo : {false, true})
            aCommands.Bind(
                redo ? IDM_REDO : IDM_UNDO,
                [redo](FContext& aContext) {
                    FString error;
                    UTransactor& trans = aContext.Editor.Trans;
                    // Read before the step runs: Undo and Redo move the transactor's position, and
                    // afterwards the description would belong to a neighbouring edit, not to the
                    // one named in the message.
                    const FString what = redo ? trans.GetRedoDescription() : trans.GetUndoDescription();
                    if (!(redo ? trans.Redo(&aContext.Editor.GetSelectedActors(), error)
                               : trans.Undo(&aContext.Editor.GetSelectedActors(), error)))
                        aContext.UI.ShowMessage((redo ? L"Redo " : L"Undo ") + what + L": " + error);
                    aContext.Editor.NoteWorldChange();
                    GCallbackEvent->Send(CALLBACK_RefreshLevelViews);
                },
                [redo](const UUnrealEdEngine& aEditor, FState& aState) {
                    const UTransactor& trans = aEditor.Trans;
                    aState.Enabled = redo ? trans.CanRedo() : trans.CanUndo();
                    const FString what = redo ? trans.GetRedoDescription() : trans.GetUndoDescription();
                    // With no description the label is the localized word alone, without a
                    // trailing space.
                    aState.Label = Localize(L"UnrealEd", redo ? L"Redo" : L"Undo", L"UnrealEd") +
                                   (what.empty() ? FString() : L" " + what);
                });
        aCommands.Bind(IDM_SELECT_ALL, [](FContext& aContext) { SelectAll(aContext.Editor, true); });
        aCommands.Bind(IDM_SELECT_NONE, [](FContext& aContext) { SelectAll(aContext.Editor, false); });
        aCommands.Bind(IDM_DELETE, [](FContext& aContext) { DeleteSelection(aContext.Editor); },
                       [](const UUnrealEdEngine& aEditor, FState& aState) { aState.Enabled = HasSelection(aEditor); });
        aCommands.Bind(
            IDM_DUPLICATE,
            [](FContext& aContext) {
                const FDuplicateResult result = DuplicateSelection(aContext.Editor);
                if (!result.Message.empty())
                    aContext.UI.ShowMessage(result.Message);
                aContext.UI.RefreshViews();
            },
            [](const UUnrealEdEngine& aEditor, FState& aState) { aState.Enabled = HasSelection(aEditor); });
        // The entries act as a radio group: each compares the one shared WidgetMode with its own
        // mode, so at most one is checked. The captures are written mode = mode because a
        // structured binding cannot be captured by its plain name before C++20.
        for (const auto& [id, mode] : {std::pair{IDM_TOOL_TRANSLATE, EWidgetMode::Translate}, std::pair{IDM_TOOL_ROTATE, EWidgetMode::Rotate},
                                       std::pair{IDM_TOOL_SCALE, EWidgetMode::Scale}})
            aCommands.Bind(
                id, [mode = mode](FContext& aContext) { aContext.Editor.ModeTools.WidgetMode = mode; },
                [mode = mode](const UUnrealEdEngine& aEditor, FState& aState) { aState.Checked = aEditor.ModeTools.WidgetMode == mode; });
    }

    void BindBuildAndTools(FEditorCommandRegistry& aCommands)
    {
        for (const auto& [id, visible] : {std::pair{IDM_HIDE_LEVELS, false}, std::pair{IDM_UNHIDE_LEVELS, true}})
            aCommands.Bind(id, [visible = visible](FContext& aContext) {
                // The level views are redrawn only when some level really changed; the editor's
                // own views are refreshed regardless.
                if (GWorld != nullptr && SetAllLevelsVisible(*GWorld, visible) > 0)
                    GCallbackEvent->Send(CALLBACK_RefreshLevelViews);
                aContext.UI.RefreshViews();
            });
        aCommands.Bind(IDM_BUILD_THUMBNAILS, [](FContext& aContext) { BuildThumbnails(aContext.Editor); });
        // Only sends the map change event; the world itself is not touched.
        aCommands.Bind(IDM_SIGNAL_WORLD_DIRTY, [](FContext&) { GCallbackEvent->Send(CALLBACK_MapChange); });
        // Goes through the exec command, so the menu entry and the typed words share one handler.
        // The entry is enabled only while those words are registered with the engine, and the same
        // holds for the split command below.
        aCommands.Bind(IDM_WELD_ALL_TERRAIN, [](FContext& aContext) { RunExec(aContext, L"MAP WELD"); },
                       WhenExec(L"MAP WELD"));
        aCommands.Bind(IDM_SPLIT_TERRAIN, [](FContext& aContext) { RunExec(aContext, L"MAP SPLIT_TO_10x10"); },
                       WhenExec(L"MAP SPLIT_TO_10x10"));
    }

    void BindToolbar(FEditorCommandRegistry& aCommands)
    {
        // The follow-terrain tool is pressed while actors do not follow.
        aCommands.Bind(IDM_MESH_FOLLOW_TERRAIN,
                       [](FContext& aContext) {
                           aContext.Editor.SetFlag(EDITORFLAG_FollowTerrain, !aContext.Editor.HasFlag(EDITORFLAG_FollowTerrain));
                       },
                       Pressed(EDITORFLAG_FollowTerrain, false));
        aCommands.Bind(IDM_RANDOM_ROTATE,
                       [](FContext& aContext) {
                           aContext.Editor.SetFlag(EDITORFLAG_RandomRotation, !aContext.Editor.HasFlag(EDITORFLAG_RandomRotation));
                       },
                       Pressed(EDITORFLAG_RandomRotation, true));
        // Not a plain flag flip like the two above: switching must also make sure that the scale
        // limits are usable, which ToggleRandomScale does.
        aCommands.Bind(IDM_RANDOM_SCALE, [](FContext& aContext) { ToggleRandomScale(aContext.Editor); },
                       Pressed(EDITORFLAG_RandomScale, true));
    }

    void BindContextMenu(FEditorCommandRegistry& aCommands)
    {
        aCommands.Bind(IDM_CREATE_PREBUILD, [](FContext& aContext) {
            FString package, group, name;
            if (!aContext.UI.AskPackageGroupName(package, group, name))
                return;
            FString message;
            // A null result is the only failure sign, and the message then holds the reason to
            // show.
            if (CreatePrebuild(aContext.Editor, package, group, name, message) == nullptr)
                aContext.UI.ShowMessage(message);
            aContext.UI.RefreshViews();
        });
        aCommands.Bind(IDM_ADD_PREBUILD, [](FContext& aContext) {
            // The facts are gathered again when the command runs, so the prebuild is the one
            // selected at that moment, not one remembered from when the menu opened.
            const FSelectionFacts facts = GatherSelectionFacts(aContext.Editor);
            if (facts.Prebuild == nullptr)
                return;
            std::string error;
            // A count of 0 is not an error by itself, since a prebuild's text may hold no actors;
            // the message appears only when an error text came with it.
            if (AddPrebuild(aContext.Editor, *facts.Prebuild, aContext.ClickLocation, error) == 0 && !error.empty())
                aContext.UI.ShowMessage(L"The prebuild was not placed: " + appFromUTF8(error));
            aContext.UI.RefreshViews();
        });
        aCommands.Bind(IDM_ADD_COVER_NODE_TO_MESH, [](FContext& aContext) { AttachSelectedCoverNodes(aContext.Editor); });
        aCommands.Bind(IDM_REMOVE_COVER_NODE_FROM_MESH, [](FContext& aContext) { DetachCoverNodes(aContext.Editor); });
        aCommands.Bind(IDM_DELETE_COVER_NODE_FROM_MESH, [](FContext& aContext) { DeleteCoverNodes(aContext.Editor); });
        aCommands.Bind(IDM_REATTACH_COVER_NODES, [](FContext& aContext) { ReattachCoverNodes(aContext.Editor); });
        // One handler serves the whole id range, and the distance from the first id is the
        // zero-based prefab index: IDM_COVER_PREFAB_FIRST + 2 applies prefab 2. The ids must
        // therefore stay contiguous and in the order of the prefabs.
        aCommands.BindRange(IDM_COVER_PREFAB_FIRST, IDM_COVER_PREFAB_LAST, [](FContext& aContext) {
            ApplyCoverNodePrefabCommand(aContext.Editor, aContext.Id - IDM_COVER_PREFAB_FIRST);
        });
        aCommands.BindRange(IDM_PLACE_ACTOR_FIRST, IDM_PLACE_ACTOR_LAST, [](FContext& aContext) {
            // The same id arithmetic picks the factory. The cast cannot wrap, because the range
            // binding passes no id below IDM_PLACE_ACTOR_FIRST.
            UActorFactory* factory = MakePlacementFactory(static_cast<std::size_t>(aContext.Id - IDM_PLACE_ACTOR_FIRST));
            if (factory == nullptr)
                return;
            FString error;
            // Asked before placing so that the factory's own reason can be shown; a failure inside
            // PlaceActor leaves only the general message that points to the log.
            if (!factory->CanCreateActor(error))
                aContext.UI.ShowMessage(error);
            else if (aContext.Editor.PlaceActor(*factory, aContext.ClickLocation) == nullptr)
                aContext.UI.ShowMessage(factory->GetMenuName() + L" placed nothing; the editor log says why");
        });
        aCommands.Bind(IDM_CONVERT_TO_SKY_DOME, [](FContext& aContext) {
            ConvertSelectionToSkyDome(aContext.Editor);
            aContext.UI.RefreshViews();
        });
    }

    // The handler behind MAP WELD. It takes no arguments, and finding nothing to weld counts as
    // success; only a missing world returns false.
    bool WeldCommand(const std::vector<FString>&, FOutputDevice& aOut)
    {
        if (GWorld == nullptr)
        {
            aOut.Log(L"MAP WELD: there is no world");
            return false;
        }
        const std::size_t changed = WeldTerrains(*GWorld);
        aOut.Log(L"MAP WELD: " + std::to_wstring(changed) + L" height sample(s) welded");
        // The world is marked as changed only when a height sample moved, so welding terrains that
        // already match does not dirty the map. The engine is tested for null because the command
        // itself needs only a world.
        if (UUnrealEdEngine* editor = GetEditorEngine(); editor != nullptr && changed > 0)
            editor->NoteWorldChange();
        return true;
    }
}

// Returns how many levels changed state, so 0 tells the caller that no redraw is needed.
std::size_t SetAllLevelsVisible(UWorld& aWorld, bool aVisible)
{
    std::size_t changed = 0;
    // The persistent level stores the opposite sense, hidden instead of visible, so equal values
    // mean that a change is due: bHiddenInEditor true with aVisible true flips to false and counts
    // 1.
    if (ULevel* persistent = aWorld.GetPersistentLevel(); persistent != nullptr && persistent->bHiddenInEditor == aVisible)
    {
        persistent->bHiddenInEditor = !aVisible;
        ++changed;
    }
    // Streaming levels that are not loaded are skipped and keep their visibility setting.
    for (ULevelStreaming* streaming : aWorld.StreamingLevels)
        if (streaming != nullptr && streaming->LoadedLevel != nullptr && streaming->bShouldBeVisibleInEditor != aVisible)
        {
            streaming->bShouldBeVisibleInEditor = aVisible;
            ++changed;
        }
    return changed;
}

void ToggleRandomScale(UUnrealEdEngine& aEditor)
{
    aEditor.SetFlag(EDITORFLAG_RandomScale, !aEditor.HasFlag(EDITORFLAG_RandomScale));
    // Limits never set would scale actors to nothing. A first-axis Min of 0 is below 1e-8, so each
    // axis becomes 1 to 1, which keeps the size until the user enters a range; a Min of 0.5 leaves
    // the limits as they are.
    if (aEditor.RandomLimits.Scale[0].Min < UnsetScaleLimit)
        for (FFloatRange& axis : aEditor.RandomLimits.Scale)
            axis = {1.0f, 1.0f};
}

// Replaces each selected static mesh actor by a sky dome with the same place, rotation, mesh and
// scale. The whole selection is one transaction, and the new domes end up selected in place of the
// meshes. Returns the number of domes made.
std::size_t ConvertSelectionToSkyDome(UUnrealEdEngine& aEditor)
{
    FScopedTransaction transaction(aEditor.Trans, L"ConvertStaticMeshToSkyDome");
    USelection& selection = aEditor.GetSelectedActors();
    std::size_t converted = 0;
    for (AStaticMeshActor* mesh : selection.GetSelectedOf<AStaticMeshActor>())
    {
        ULevel* level = mesh->GetLevel();
        if (level == nullptr)
            continue;
        // Everything the dome needs is copied out now, because the mesh actor and its component
        // must not be read once DestroyActor has run.
        const FVector location = mesh->Location;
        const FRotator rotation = mesh->Rotation;
        const UStaticMeshComponent* from = mesh->StaticMeshComponent;
        UStaticMesh* staticMesh = from != nullptr ? from->StaticMesh : nullptr;
        // An actor without a mesh component still converts, to a dome with no mesh at a scale of
        // 1.
        const FVector scale = from != nullptr ? from->Scale3D : FVector(1.0f, 1.0f, 1.0f);
        aEditor.Trans.RecordDestroy(*mesh);
        selection.Deselect(mesh);
        level->DestroyActor(mesh);
        auto* dome = level->SpawnActor<AARVSkyDomeActor>(NAME_None, location, rotation);
        if (dome == nullptr)
            continue;
        dome->PostBeginPlay();
        if (UARVSkyDomeComponent* component = dome->GetSkyDomeComponent())
        {
            component->SetStaticMesh(staticMesh);
            component->Scale3D = scale;
        }
        // Recorded after the mesh and scale are set, and in the same transaction as the destroyed
        // actor, so a single undo covers both halves of the swap.
        aEditor.Trans.RecordSpawn(*dome);
        selection.Select(dome);
        ++converted;
    }
    selection.NoteSelectionChange();
    aEditor.NoteWorldChange();
    return converted;
}

void RegisterEditorShell(FEditorRegistry& aRegistry)
{
    AddEditorPackageClasses(aRegistry);
    RegisterActorProperties();
    RegisterCacheFontProperties();
    BindFiles(aRegistry.Commands);
    BindEdit(aRegistry.Commands);
    BindBuildAndTools(aRegistry.Commands);
    BindToolbar(aRegistry.Commands);
    BindContextMenu(aRegistry.Commands);
    BindMapCheck(aRegistry);
    // The engine lies on a floor below editor/ and cannot include it, so it is handed the function
    // to call for cover node prefabs.
    UUnrealEdEngine::SetCoverNodePrefabApplier(&ApplyCoverNodePrefabToActor);
    // This only places the handler in the registry; it reaches the engine through InstallExec, so
    // the shell has to be registered before that call.
    aRegistry.RegisterExec(L"MAP WELD", &WeldCommand);
}
