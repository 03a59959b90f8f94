/*
 * Connects editor commands to the CSV exports and the cover-node show flag, and passes the
 * registry on to the scene manager and the region mode. RegisterSpecEditor binds the handlers,
 * which then work on GWorld and on the user interface passed in their context. Both export
 * handlers ask for a path, collect problems in a list and show them together in one message.
 */
#include "editor/spec/SpecEditor.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorRegistry.h"
#include "editor/EditorUI.h"
#include "editor/scene/SceneManagerEditor.h"
#include "editor/spec/CoverCsvExport.h"
#include "editor/spec/CoverShowFlag.h"
#include "editor/spec/RegionEditMode.h"
#include "editor/spec/SpecCsvExport.h"
#include "platform/editor/UnEdViewportClient.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"

namespace
{
    // Pairs of label and pattern, parted by bars.
    const wchar_t* const CsvWildcard = L"CSV (*.csv)|*.csv|All Files|*.*";

    void ReportProblems(FEditorUI& aUI, const std::vector<FString>& aProblems)
    {
        if (aProblems.empty())
            return;
        FString text;
        for (const FString& problem : aProblems)
            text += (text.empty() ? L"" : L"\n") + problem;
        aUI.ShowMessage(text);
    }

    void OnExportSpawnPoints(FEditorCommandContext& aContext)
    {
        FString path;
        // The world is tested first, so no file dialog opens without one; a false answer from the
        // dialog ends the command with nothing written.
        if (GWorld == nullptr || !aContext.UI.AskExportFile(L"Export Spawn Points to CSV", CsvWildcard, path))
            return;
        std::vector<FString> problems;
        const int files = ExportSpawnPoints(*GWorld, path, problems);
        // Zero files with problems listed is already explained; only the silent case needs a
        // message of its own.
        if (files == 0 && problems.empty())
            problems.push_back(L"The loaded levels hold no spawn point; no file was written.");
        debugf("Editor", "Spawn points exported to %d file(s)", files);
        ReportProblems(aContext.UI, problems);
    }

    void OnExportCoverNodes(FEditorCommandContext& aContext)
    {
        FString path;
        if (GWorld == nullptr || !aContext.UI.AskExportFile(L"Export Cover Nodes to CSV", CsvWildcard, path))
            return;
        std::vector<FString> problems;
        ExportCoverNodes(*GWorld, path, problems);
        ReportProblems(aContext.UI, problems);
    }

    // The level viewport's client: the viewport whose View menu is used.
    FEditorViewportClient* LevelViewportClient()
    {
        FViewport* viewport = FViewport::Get();
        // The cast gives null for a null client as for one of another kind, so callers have a
        // single test to make.
        return viewport != nullptr ? dynamic_cast<FEditorViewportClient*>(viewport->GetClient()) : nullptr;
    }

    void OnCoverNodeShowFlag(FEditorCommandContext& aContext)
    {
        FEditorViewportClient* client = LevelViewportClient();
        // The same conditions as Enabled below, tested again because the handler dereferences both
        // pointers.
        if (client == nullptr || GWorld == nullptr)
            return;
        OnToggleCoverNodeShowFlag(client->ShowFlags, *GWorld);
        aContext.UI.RefreshViews();
    }

    void UpdateCoverNodeShowFlag(const UUnrealEdEngine&, FEditorCommandState& aState)
    {
        const FEditorViewportClient* client = LevelViewportClient();
        aState.Enabled = client != nullptr && GWorld != nullptr;
        // Read from the viewport's own flags, so the tick needs no copy that could fall out of
        // step.
        aState.Checked = client != nullptr && (client->ShowFlags & SHOW_CoverNodes) != 0;
    }
}

void RegisterSpecEditor(FEditorRegistry& aRegistry)
{
    aRegistry.Commands.Bind(IDM_EXPORT_SPAWN_POINTS, &OnExportSpawnPoints);
    aRegistry.Commands.Bind(IDM_EXPORT_COVER_NODES, &OnExportCoverNodes);
    aRegistry.Commands.Bind(IDM_COVER_NODE_SHOW_FLAG, &OnCoverNodeShowFlag, &UpdateCoverNodeShowFlag);
    RegisterSceneManager(aRegistry);
    RegisterRegionEditMode(aRegistry);
}
