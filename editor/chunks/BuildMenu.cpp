/*
 * Turns a Build menu command into a run of build steps on GWorld. BindBuildMenu puts MenuBuild in
 * front of the handler each menu id already has; MenuBuild chooses the steps for the id, and
 * FBuildRun carries them out one by one, asking the progress dialog before each. Geometry steps go
 * out through the editor's Exec as "MAP REBUILD" commands, the text RebuildGeometryCommand is
 * registered for, while the other steps go to the level builder. The work after the switch
 * (closing the dialog, redrawing, marking the map dirty, the summary and the map check) is steered
 * by flags the cases set.
 */
#include "editor/chunks/BuildMenu.h"

#include "editor/EditorCommandIds.h"
#include "editor/EditorMapCheck.h"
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

    // Each of these texts serves twice: it is the command given to the level builder, and the line
    // the user reads in the progress dialog and the summary.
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

    // Compares counts only, so it relies on VisibleLevels returning a subset of GetLevels. No
    // world counts as nothing hidden.
    bool AnyLevelHidden()
    {
        return GWorld != nullptr && VisibleLevels(*GWorld).size() != GWorld->GetLevels().size();
    }

    // False when levels are hidden and the user would rather not build.
    bool ConfirmHiddenLevels(FContext& aContext)
    {
        // The question comes up only when a level is hidden; with all levels shown the build goes
        // ahead unasked.
        return !AnyLevelHidden() ||
               aContext.UI.AskYesNo(Localize(L"UnrealEd", L"HiddenLevelsContinueWithBuildQ", L"UnrealEd"));
    }

    void RebuildGeometry(UUnrealEdEngine& aEditor, const wchar_t* aCommand)
    {
        FEditorLogDevice log;
        aEditor.Exec(aCommand, log);
    }

    // The name of the world's package, which names its chunk maps.
    FString WorldPackageName()
    {
        // GWorld must be set: MenuBuild has checked it before MapChunks gets here. A world whose
        // persistent level has no package yet falls back to its base map name.
        const ULevel* persistent = GWorld->GetPersistentLevel();
        return persistent != nullptr && persistent->Package != nullptr ? persistent->Package->GetName()
                                                                       : GWorld->GetBaseMapName();
    }

    // One build run: its steps in the progress dialog, between which Cancel
    // is heard, and what ran for the summary at its end.
    class FBuildRun
    {
    public:
        // Holds the context by reference, so a run must not outlive the menu command it was made
        // for.
        FBuildRun(FContext& aContext, const FString& aTitle) : mContext(aContext), mTitle(aTitle) {}

        // Runs the steps in order, each only while the build is not
        // cancelled; false once it was.
        bool Steps(UUnrealEdEngine& aEditor, const std::initializer_list<FString>& aSteps)
        {
            for (const FString& step : aSteps)
            {
                // Cancelling lasts for the whole run: once set, a later Steps call on the same
                // object does nothing either.
                if (mCancelled)
                    return false;
                if (!mContext.UI.UpdateProgress(step, mDone, mDone + static_cast<std::int32_t>(aSteps.size())))
                {
                    // Cancel takes effect between steps only; a step that has begun runs to its
                    // end, and what earlier steps built stays built.
                    mCancelled = true;
                    return false;
                }
                // The prefix test catches both "MAP REBUILD" and "MAP REBUILD ALLVISIBLE"; any
                // other text is taken for a level builder command.
                if (step.starts_with(L"MAP REBUILD"))
                    RebuildGeometry(aEditor, step.c_str());
                else
                    GLevelBuilder().Run(*GWorld, step);
                // Noted after the step has returned, so the step at which the user cancelled is
                // not listed as built.
                mRan.push_back(step);
                ++mDone;
            }
            return true;
        }
        bool Cancelled() const { return mCancelled; }
        FString Summary() const
        {
            // With title T, a Build All cancelled before its second step gives "T: cancelled;
            // built:" and one line, "MAP REBUILD ALLVISIBLE"; cancelled before the first it gives
            // "T: cancelled; nothing was built."
            FString text = mTitle + (mCancelled ? L": cancelled" : L": done");
            text += mRan.empty() ? L"; nothing was built." : L"; built:";
            for (const FString& step : mRan)
                text += L"\n  " + step;
            return text;
        }

    private:
        FContext& mContext;
        FString mTitle;
        std::vector<FString> mRan;
        std::int32_t mDone = 0;
        bool mCancelled = false;
    };

    // Moves the world to chunk maps under a prefix the user gives, then saves the persistent map
    // and after it the other levels. The refactoring comes first because it changes which
    // streaming levels the persistent map has to name.
    void MapChunks(FContext& aContext)
    {
        FString prefix = WorldPackageName();
        // The box opens with the current package name and writes the answer back into prefix.
        // Cancelling or an empty answer leaves before the world is touched.
        if (!aContext.UI.AskText(Localize(L"UnrealEd", L"MapFilePrefix", L"UnrealEd"),
                                 Localize(L"UnrealEd", L"MapPrefix", L"UnrealEd"), prefix) ||
            prefix.empty())
            return;
        // Chunk (0, 0) stands in for all chunk names here, so that an unusable prefix is reported
        // before any actor has moved.
        if (const char* problem = FObjectPath::ElementProblem(FChunkGrid::MapName(prefix, 0, 0)))
        {
            aContext.UI.ShowMessage(L"No chunk maps can be named after '" + prefix + L"': " + appFromUTF8(problem));
            return;
        }
        RefactorLevelChunks(aContext.Editor, prefix, GetWorldFolder(prefix));
        std::filesystem::path file;
        std::string error;
        // The persistent map lies in the folder of its own name: prefix "Town" gives the map path,
        // then "/Town/Town" and the map extension.
        bool saved = FObjectPath::ResolveSplit(GetWorldFolder(prefix) + L"/" + prefix, L'/',
                                               appToUTF8(appMapExtension()).c_str(), file, error);
        if (saved)
        {
            // The folder's error code is not read; whether the map was saved is decided by SaveMap
            // alone.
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
        {
            GCallbackEvent->Send(CALLBACK_RefreshLevelViews);
            aContext.UI.RestartAutoSave();
        }
    }

    // Gives the localisation key of an id's title. Null means that MenuBuild shows neither
    // progress dialog nor summary, which is so for Map Chunks and the shell's own entries.
    const wchar_t* TitleOf(std::int32_t aId)
    {
        switch (aId)
        {
        case IDM_BUILD_GEOMETRY:
            return L"Geometry";
        case IDM_BUILD_VISIBLE_GEOMETRY:
            return L"BuildVisibleGeometry";
        case IDM_BUILD_LIGHTING:
            return L"Lighting";
        case IDM_BUILD_PATHS:
            return L"AIPaths";
        case IDM_BUILD_COVER:
            return L"Cover";
        case IDM_BUILD_ALL:
            return L"BuildAll";
        default:
            return nullptr;
        }
    }

    void MenuBuild(FContext& aContext, const FEditorCommandRegistry::FExecute& aShellEntry)
    {
        UUnrealEdEngine& editor = aContext.Editor;
        if (GWorld == nullptr)
            return;
        const wchar_t* titleKey = TitleOf(aContext.Id);
        // The menu's label without its accelerator mark.
        FString title = titleKey != nullptr ? Localize(L"UnrealEd", titleKey, L"UnrealEd") : FString();
        std::erase(title, L'&');
        FBuildRun run(aContext, title);
        // Paired with EndProgress below under the same condition. The cases therefore leave with
        // break, not return, even when the user declines: a return would leave the dialog open.
        if (titleKey != nullptr)
            aContext.UI.BeginProgress(title);
        bool markModified = true;
        bool refused = false;
        bool summarise = titleKey != nullptr;
        switch (aContext.Id)
        {
        case IDM_BUILD_GEOMETRY:
            Refactor(editor);
            run.Steps(editor, {L"MAP REBUILD"});
            markModified = false;
            summarise = false;
            break;
        case IDM_BUILD_VISIBLE_GEOMETRY:
            Refactor(editor);
            run.Steps(editor, {L"MAP REBUILD ALLVISIBLE"});
            summarise = false;
            break;
        case IDM_BUILD_LIGHTING:
        {
            FLightingOptions options;
            if (!aContext.UI.AskLightingOptions(options))
            {
                summarise = false;
                break;
            }
            // Refactoring moves actors to the chunk level of their position, which is just what
            // this option rules out.
            if (!options.bKeepActorsInTheirLevels)
                Refactor(editor);
            run.Steps(editor, {BuildLighting});
            break;
        }
        case IDM_BUILD_PATHS:
            refused = !ConfirmHiddenLevels(aContext);
            if (!refused)
                run.Steps(editor, {DefinePaths, BuildCover, BuildCombatZones});
            break;
        case IDM_BUILD_MAP_CHUNKS:
            MapChunks(aContext);
            break;
        case IDM_BUILD_COVER:
            refused = !ConfirmHiddenLevels(aContext);
            if (refused)
                break;
            Refactor(editor);
            run.Steps(editor, {BuildCover, BuildCombatZones});
            break;
        case IDM_BUILD_ALL:
            refused = !ConfirmHiddenLevels(aContext);
            if (refused)
                break;
            Refactor(editor);
            // "MAP REBUILD ALLVISIBLE" builds the visible levels' BSP too, so
            // there is no separate BSP step. No combat zones here.
            run.Steps(editor, {L"MAP REBUILD ALLVISIBLE", BuildLighting, DefinePaths, BuildCover});
            break;
        default:
            // An id may have had no handler when the menu was bound, and calling an empty
            // std::function throws.
            if (aShellEntry)
                aShellEntry(aContext);
            markModified = false;
            break;
        }
        if (titleKey != nullptr)
            aContext.UI.EndProgress();
        aContext.UI.RefreshViews();
        if (!refused)
        {
            if (markModified)
                if (ULevel* persistent = GWorld->GetPersistentLevel(); persistent != nullptr && persistent->Package != nullptr)
                    persistent->Package->SetDirtyFlag(true);
            GCallbackEvent->Send(CALLBACK_MapChange);
            if (summarise)
                aContext.UI.ShowMessage(run.Summary());
            // After a cancelled run the world is only partly built, so no map check is offered.
            if (!run.Cancelled())
                OfferMapCheck(aContext.UI, CheckMapForErrors(*GWorld));
        }
        // Reached on every path past the world test, also after a refusal or a cancel.
        aContext.UI.RestartAutoSave();
    }
}

// Rebuilds the levels one after the other and logs the sum of their nodes. Only a missing world
// makes it fail; an empty level list succeeds with "0 node(s) in 0 level(s)".
bool RebuildGeometryCommand(const std::vector<FString>& aArguments, FOutputDevice& aOut)
{
    if (GWorld == nullptr)
    {
        aOut.Log(L"MAP REBUILD: there is no world");
        return false;
    }
    // The length test comes first because std::equal reads as many characters of the literal as
    // the argument has. Only the argument is upper-cased, so "AllVisible" matches, while
    // "ALLVISIBLEX" or another word rebuilds every level.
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

// Call this once, after the shell has bound its own handlers: they are read here, and a handler
// bound later would replace this one instead of being wrapped.
void BindBuildMenu(FEditorRegistry& aRegistry)
{
    aRegistry.RegisterExec(L"MAP REBUILD", &RebuildGeometryCommand);
    FEditorCommandRegistry& commands = aRegistry.Commands;
    // Takes in every id from the first to the last, so the ids must stay consecutive. The capture
    // holds the old handler by value, fetched before Bind puts the new one in its place.
    for (std::int32_t id = IDM_BUILD_GEOMETRY; id <= IDM_BUILD_ALL; ++id)
        commands.Bind(id, [shellEntry = commands.GetHandler(id)](FContext& aContext) { MenuBuild(aContext, shellEntry); });
}
