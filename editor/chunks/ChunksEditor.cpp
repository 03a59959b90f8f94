/*
 * Connects the chunk tools to the editor: engine extensions, the hook for the end of an actor
 * drag, batch runs, exec commands and menu commands. Several menu commands wrap the handler bound
 * before them, running it alone in an ordinary world and adding chunk work, or refusing, in a
 * chunked one. RegisterChunksEditor must therefore run after the shell has bound its own handlers,
 * as a handler bound later would replace the wrapper.
 */
#include "editor/chunks/ChunksEditor.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorRegistry.h"
#include "editor/EditorUI.h"
#include "editor/chunks/BuildMenu.h"
#include "editor/chunks/ChunkLevels.h"
#include "editor/chunks/ChunkMapLoad.h"
#include "editor/chunks/ChunkRefactor.h"
#include "editor/chunks/ChunkSave.h"
#include "editor/chunks/CreateCommand.h"
#include "editor/chunks/MapChunkManager.h"
#include "editor/chunks/MapLoadCommand.h"
#include "editor/chunks/TerrainSplit.h"
#include "editor/chunks/WorldBrowserRuns.h"
#include "editor/chunks/WxNewTerrainWizard.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdViewportClient.h"
#include "platform/editor/UnSelection.h"
#include "platform/editor/UnTransaction.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnLocalize.h"

namespace
{
    using FContext = FEditorCommandContext;
    using FExecute = FEditorCommandRegistry::FExecute;

    // The engine is left unnamed because the manager is built without it; the parameter is there
    // to match the factory signature.
    std::unique_ptr<FEditorExtension> MakeChunkManager(UUnrealEdEngine&)
    {
        return std::make_unique<MapChunkManager>();
    }

    std::unique_ptr<FEditorExtension> MakeMapLoadHooks(UUnrealEdEngine& aEditor)
    {
        return std::make_unique<FChunkMapLoadHooks>(aEditor);
    }

    // A chunked world saves its chunk maps with it (actors re-homed first);
    // any other world saves as the shell does.
    void BindChunkedWorldCommands(FEditorCommandRegistry& aCommands)
    {
        // The capture copies the shell's handler before Bind replaces it. Looking it up when the
        // command runs would find this lambda and recurse. It may be empty, hence the test before
        // the call.
        aCommands.Bind(IDM_SAVE, [shellSave = aCommands.GetHandler(IDM_SAVE)](FContext& aContext) {
            if (!IsChunkedWorld())
            {
                if (shellSave)
                    shellSave(aContext);
                return;
            }
            // The flags read: include the persistent map, write unchanged maps as well, do not
            // skip the re-homing.
            SaveWorldLevelsAndSpecs(aContext.Editor, &aContext.UI, true, false, false);
            aContext.UI.RefreshViews();
        });
        aCommands.Bind(IDM_SAVE_AS, [shellSaveAs = aCommands.GetHandler(IDM_SAVE_AS)](FContext& aContext) {
            if (IsChunkedWorld())
                aContext.UI.ShowMessage(Localize(L"UnrealEd", L"ARV_Warn_NoChunkedSaveAs", L"UnrealEd"));
            else if (shellSaveAs)
                shellSaveAs(aContext);
        });
        // The actors a prebuild is made of go to their chunks.
        aCommands.Bind(IDM_CREATE_PREBUILD, [shellCreate = aCommands.GetHandler(IDM_CREATE_PREBUILD)](FContext& aContext) {
            if (shellCreate)
                shellCreate(aContext);
            // Works on the selection as the shell's handler leaves it, so the prebuild is made
            // before any actor is replaced by its copy in a chunk.
            if (IsChunkedWorld())
                MoveSelectedActorsToChunkLevels(aContext.Editor);
        });
        // A placed prebuild's actors go to the chunks that hold them, as a
        // placed actor does (the export writes only chunk levels' actors),
        // in the placement's undo step.
        aCommands.Bind(IDM_ADD_PREBUILD, [shellAdd = aCommands.GetHandler(IDM_ADD_PREBUILD)](FContext& aContext) {
            if (!shellAdd)
                return;
            if (!IsChunkedWorld())
            {
                shellAdd(aContext);
                return;
            }
            // Opened before the shell's placement and held to the end of the handler, so the
            // placement and the moves that follow are undone together.
            FScopedTransaction transaction(aContext.Editor.Trans, L"AddPrebuild");
            shellAdd(aContext);
            MoveSelectedActorsToChunkLevels(aContext.Editor);
            // The selection now holds the moved copies and the actors that stayed. Those outside
            // the persistent level are recorded as spawned while the transaction is still open.
            for (AActor* actor : aContext.Editor.GetSelectedActors().GetSelectedOf<AActor>())
                if (actor->GetLevel() != GWorld->GetPersistentLevel())
                    aContext.Editor.Trans.RecordSpawn(*actor);
            aContext.UI.RefreshViews();
        });
        aCommands.Bind(IDM_NEW_TERRAIN, [](FContext& aContext) { RunNewTerrainWizard(aContext); });
        // The menu's split asks its questions in the frame.
        aCommands.Bind(IDM_SPLIT_TERRAIN, [](FContext& aContext) {
            // Set only around the Exec, which reaches SplitTerrainCommand through the registration
            // below. Clearing it afterwards keeps a split started elsewhere from asking its
            // questions in this frame.
            SetTerrainSplitUI(&aContext.UI);
            FEditorLogDevice log;
            aContext.Editor.Exec(L"MAP SPLIT_TO_10x10", log);
            SetTerrainSplitUI(nullptr);
            aContext.UI.RefreshViews();
        });
    }
}

void RegisterChunksEditor(FEditorRegistry& aRegistry)
{
    // Once per program: the engine keeps its factories for every Init.
    static const bool registered = [] {
        UUnrealEdEngine::RegisterExtension(&MakeChunkManager);
        UUnrealEdEngine::RegisterExtension(&MakeMapLoadHooks);
        return true;
    }();
    static_cast<void>(registered);
    // Runs when a drag ends; the count of re-homed actors is not needed here and is dropped.
    FEditorViewportClient::SetActorDragEndHook([](UUnrealEdEngine& aEditor, const std::vector<AActor*>& aMoved) {
        RehomeDraggedActors(aEditor, aMoved);
    });
    aRegistry.RegisterBatchRun(L"LOADPARTIALMAP", &RunWorldBrowserEdit);
    aRegistry.RegisterBatchRun(L"CREATESHIPMAP", &RunWorldBrowserBuildShip);
    aRegistry.RegisterBatchRun(L"SORTLAYERS", &RunWorldBrowserSortLayers);
    aRegistry.RegisterBatchRun(L"BWEXPORT", &RunWorldBrowserExport);
    aRegistry.RegisterBatchRun(L"BUILDLIGHTING", &RunWorldBrowserBuildLighting);
    aRegistry.RegisterCommandletMain(L"Editor.CreateMapsCommandlet", [](const FString&) {
        UUnrealEdEngine* editor = GetEditorEngine();
        // Without an editor engine the commandlet returns 1 and creates nothing.
        return editor != nullptr ? RunCreateMapsCommandlet(*editor) : 1;
    });
    aRegistry.RegisterExec(L"MAP SPLIT_TO_10x10", &SplitTerrainCommand);
    aRegistry.RegisterExec(L"MAP LOAD", &MapLoadCommand);
    aRegistry.RegisterExec(L"CREATE", &CreateCommand);
    // Captures the handlers found in the registry at this moment, so the shell's must already be
    // there.
    BindChunkedWorldCommands(aRegistry.Commands);
    BindBuildMenu(aRegistry);
}
