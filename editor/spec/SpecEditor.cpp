#include "editor/spec/SpecEditor.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorRegistry.h"
#include "editor/EditorUI.h"
#include "editor/spec/CoverCsvExport.h"
#include "editor/spec/RegionEditMode.h"
#include "editor/spec/SpecCsvExport.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnWorld.h"

namespace
{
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
        if (GWorld == nullptr || !aContext.UI.AskExportFile(L"Export Spawn Points to CSV", CsvWildcard, path))
            return;
        std::vector<FString> problems;
        const int files = ExportSpawnPoints(*GWorld, path, problems);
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
}

void RegisterSpecEditor(FEditorRegistry& aRegistry)
{
    aRegistry.Commands.Bind(IDM_EXPORT_SPAWN_POINTS, &OnExportSpawnPoints);
    aRegistry.Commands.Bind(IDM_EXPORT_COVER_NODES, &OnExportCoverNodes);
    RegisterRegionEditMode(aRegistry);
}
