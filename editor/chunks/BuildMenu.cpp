#include "editor/chunks/BuildMenu.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorRegistry.h"
#include "editor/EditorUI.h"
#include "editor/chunks/ChunkLevels.h"
#include "editor/chunks/ChunkRefactor.h"
#include "editor/chunks/ChunkSave.h"
#include "editor/chunks/LevelBuilder.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnBrush.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnChunkGrid.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnLocalize.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnWorld.h"

#include <cwctype>

namespace
{
    using FContext = FEditorCommandContext;

    const FString DefinePaths = L"DEFINEPATHS REVIEWPATHS=1 SHOWMAPCHECK=0";
    const FString BuildCover = L"BUILDCOVER FROMDEFINEPATHS=0";
    const FString BuildCombatZones = L"BUILDCOMBATZONES FROMDEFINEPATHS=0";
    const FString BuildLighting = L"BUILDLIGHTING";

    // Only a chunked world: refactoring marks the world chunked, which a
    // build of a plain map must not do.
    void Refactor(UUnrealEdEngine& aEditor)
    {
        RefactorLevelChunksIfChunked(aEditor);
    }

    bool AnyLevelHidden()
    {
        return GWorld != nullptr && VisibleLevels(*GWorld).size() != GWorld->GetLevels().size();
    }

    // False when levels are hidden and the user would rather not build.
    bool ConfirmHiddenLevels(FContext& aContext)
    {
        return !AnyLevelHidden() ||
               aContext.UI.AskYesNo(Localize(L"UnrealEd", L"HiddenLevelsContinueWithBuildQ", L"UnrealEd"));
    }

    void Build(const std::initializer_list<FString>& aCommands)
    {
        for (const FString& command : aCommands)
            GLevelBuilder().Run(*GWorld, command);
    }

    void RebuildGeometry(UUnrealEdEngine& aEditor, const wchar_t* aCommand)
    {
        FEditorLogDevice log;
        aEditor.Exec(aCommand, log);
    }

    void MapChunks(FContext& aContext)
    {
        FString prefix = GWorld->GetBaseMapName();
        if (!aContext.UI.AskText(Localize(L"UnrealEd", L"MapFilePrefix", L"UnrealEd"),
                                 Localize(L"UnrealEd", L"MapPrefix", L"UnrealEd"), prefix) ||
            prefix.empty())
            return;
        if (const char* problem = FObjectPath::ElementProblem(FChunkGrid::MapName(prefix, 0, 0)))
        {
            aContext.UI.ShowMessage(L"No chunk maps can be named after '" + prefix + L"': " + appFromUTF8(problem));
            return;
        }
        RefactorLevelChunks(aContext.Editor, prefix, GetWorldFolder(prefix));
        std::filesystem::path file;
        std::string error;
        bool saved = FObjectPath::ResolveSplit(GetWorldFolder(prefix) + L"/" + prefix, L'/',
                                               appToUTF8(appMapExtension()).c_str(), file, error);
        if (saved)
        {
            std::error_code folderError;
            std::filesystem::create_directories(file.parent_path(), folderError);
            saved = aContext.Editor.SaveMap(file.string(), error);
        }
        if (!saved)
        {
            aContext.UI.ShowMessage(L"The world was not saved: " + appFromUTF8(error));
            return;
        }
        if (SaveWorldLevelsAndSpecs(aContext.Editor, &aContext.UI, false, false, true).Errors.empty())
            GCallbackEvent->Send(CALLBACK_RefreshLevelViews);
    }

    void MenuBuild(FContext& aContext, const FEditorCommandRegistry::FExecute& aShellEntry)
    {
        UUnrealEdEngine& editor = aContext.Editor;
        if (GWorld == nullptr)
            return;
        bool markModified = true;
        switch (aContext.Id)
        {
        case IDM_BUILD_GEOMETRY:
            Refactor(editor);
            RebuildGeometry(editor, L"MAP REBUILD");
            markModified = false;
            break;
        case IDM_BUILD_VISIBLE_GEOMETRY:
            Refactor(editor);
            RebuildGeometry(editor, L"MAP REBUILD ALLVISIBLE");
            break;
        case IDM_BUILD_LIGHTING:
            Refactor(editor);
            Build({BuildLighting});
            break;
        case IDM_BUILD_PATHS:
            if (!ConfirmHiddenLevels(aContext))
                return;
            Build({DefinePaths, BuildCover, BuildCombatZones});
            break;
        case IDM_BUILD_MAP_CHUNKS:
            MapChunks(aContext);
            break;
        case IDM_BUILD_COVER:
            if (!ConfirmHiddenLevels(aContext))
                return;
            Refactor(editor);
            Build({BuildCover, BuildCombatZones});
            break;
        case IDM_BUILD_ALL:
            if (!ConfirmHiddenLevels(aContext))
                return;
            Refactor(editor);
            RebuildGeometry(editor, L"MAP REBUILD ALLVISIBLE");
            Build({BuildLighting, DefinePaths, BuildCover});
            break;
        default:
            if (aShellEntry)
                aShellEntry(aContext);
            markModified = false;
            break;
        }
        if (markModified)
            if (ULevel* persistent = GWorld->GetPersistentLevel(); persistent != nullptr && persistent->Package != nullptr)
                persistent->Package->SetDirtyFlag(true);
        GCallbackEvent->Send(CALLBACK_MapChange);
        aContext.UI.RefreshViews();
    }
}

bool RebuildGeometryCommand(const std::vector<FString>& aArguments, FOutputDevice& aOut)
{
    if (GWorld == nullptr)
    {
        aOut.Log(L"MAP REBUILD: there is no world");
        return false;
    }
    const bool visibleOnly = !aArguments.empty() && aArguments[0].size() == 10 &&
                             std::equal(aArguments[0].begin(), aArguments[0].end(), L"ALLVISIBLE",
                                        [](wchar_t aA, wchar_t aB) { return static_cast<wchar_t>(std::towupper(aA)) == aB; });
    std::size_t nodes = 0;
    const std::vector<ULevel*> levels = visibleOnly ? VisibleLevels(*GWorld) : GWorld->GetLevels();
    for (ULevel* level : levels)
        nodes += appRebuildLevelModel(*level);
    aOut.Log(L"MAP REBUILD: " + std::to_wstring(nodes) + L" node(s) in " + std::to_wstring(levels.size()) + L" level(s)");
    return true;
}

void BindBuildMenu(FEditorRegistry& aRegistry)
{
    aRegistry.RegisterExec(L"MAP REBUILD", &RebuildGeometryCommand);
    FEditorCommandRegistry& commands = aRegistry.Commands;
    for (std::int32_t id = IDM_BUILD_GEOMETRY; id <= IDM_BUILD_ALL; ++id)
        commands.Bind(id, [shellEntry = commands.GetHandler(id)](FContext& aContext) { MenuBuild(aContext, shellEntry); });
}
