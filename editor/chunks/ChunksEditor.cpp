#include "editor/chunks/ChunksEditor.h"

#include "editor/EditorRegistry.h"
#include "editor/chunks/MapChunkManager.h"
#include "editor/chunks/WorldBrowserRuns.h"
#include "platform/editor/UnEdEngine.h"

namespace
{
    std::unique_ptr<FEditorExtension> MakeChunkManager(UUnrealEdEngine&)
    {
        return std::make_unique<MapChunkManager>();
    }
}

void RegisterChunksEditor(FEditorRegistry& aRegistry)
{
    // Once per program: the engine keeps its factories for every Init.
    static const bool registered = [] {
        UUnrealEdEngine::RegisterExtension(&MakeChunkManager);
        return true;
    }();
    static_cast<void>(registered);
    aRegistry.RegisterBatchRun(L"LOADPARTIALMAP", &RunWorldBrowserEdit);
    aRegistry.RegisterBatchRun(L"CREATESHIPMAP", &RunWorldBrowserBuildShip);
    aRegistry.RegisterBatchRun(L"SORTLAYERS", &RunWorldBrowserSortLayers);
    aRegistry.RegisterBatchRun(L"BWEXPORT", &RunWorldBrowserExport);
    aRegistry.RegisterBatchRun(L"BUILDLIGHTING", &RunWorldBrowserBuildLighting);
    aRegistry.RegisterCommandletMain(L"Editor.CreateMapsCommandlet", [](const FString&) {
        UUnrealEdEngine* editor = GetEditorEngine();
        return editor != nullptr ? RunCreateMapsCommandlet(*editor) : 1;
    });
}
