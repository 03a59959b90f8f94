// ARVGame's editor on a copy of the chunked sample world, its spec from
// arv-contentservice on loopback, under Xvfb: File > Export > Spawn Points
// and Cover Nodes answered through their save dialogs write their files; the
// View menu's cover-node item hides the cover nodes; the scene manager
// filtered by a point id lists that point and, picked, selects its set; the
// context menu's "SelectPlacebench" makes the content tool show the set.
#include "editor/EditorCommandIds.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxHeaders.h"
#include "editor/WxLevelViewport.h"
#include "editor/content/ContentServiceProxy.h"
#include "editor/scene/WxSceneManager.h"
#include "editor/spec/CoverShowFlag.h"
#include "editor/spec/SpecCsvExport.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdViewportClient.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnMsgBox.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "tests/editor/EditorProgramSupport.h"
#include "tests/editor/EditorScript.h"
#include "tests/tools/contentservice/ContentServiceProcess.h"
#include "world/ARVSpecActors.h"
#include "world/ARVSpecCoverNode.h"

#include <gtest/gtest.h>

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;
    using FScript = EditorTest::FEditorScript;

    // The script is handed to the editor program as a plain function, so its steps and the test
    // body exchange data through these globals. The test sets GOut before the run and reads the
    // others after it.
    fs::path GOut;
    std::vector<std::string> GFailures;
    std::vector<std::string> GShown;
    // File name -> rows it should hold, from the world the export saw.
    std::map<std::string, std::size_t> GExpectedSpawnFiles;
    // The result flags start false and the counts and ids start at zero, so a step that never ran
    // or never succeeded shows up as a failed expectation at the end.
    bool GCoverHidden = false;
    bool GCoverShownAgain = false;
    std::size_t GFilteredSpawnPoints = 0;
    std::int32_t GFilteredPointId = 0;
    bool GSetSelected = false;
    bool GGridShowsRows = false;
    std::uint64_t GBrowseAsked = 0;
    std::uint64_t GBrowsed = 0;

    void Fail(const std::string& aWhat);

    // Posts the command instead of running it, so the step returns before the handler starts. An
    // export handler blocks in its modal dialog, and the next step has to run while that dialog is
    // open. wxPostEvent queues a clone, so the local event may go out of scope.
    FScript::FStep Send(int aId)
    {
        return [aId](WxEditorFrame& aFrame) {
            wxCommandEvent command(wxEVT_MENU, aId);
            wxPostEvent(&aFrame, command);
            return true;
        };
    }

    // The toolkit's file dialog is no top-level window of its own: the
    // modal-dialog hook tells the script which one is shown.
    class FModalFileDialogs final : public wxModalDialogHook
    {
    public:
        wxFileDialog* Shown = nullptr;

    protected:
        int Enter(wxDialog* aDialog) override
        {
            if (auto* files = dynamic_cast<wxFileDialog*>(aDialog))
                Shown = files;
            // wxID_NONE lets the dialog open normally; any other value would be taken as its
            // answer without showing it.
            return wxID_NONE;
        }
        void Exit(wxDialog* aDialog) override
        {
            // Cleared as the dialog closes, so no later step or Fail() call uses a pointer to a
            // finished dialog.
            if (aDialog == Shown)
                Shown = nullptr;
        }
    };
    FModalFileDialogs GFileDialogs;

    // Records the text and returns without throwing, so the calling step decides how to go on. The
    // script also receives it as its failure callback.
    void Fail(const std::string& aWhat)
    {
        GFailures.push_back(aWhat);
        // A dialog left open would keep the failed run from closing.
        if (GFileDialogs.Shown != nullptr)
            GFileDialogs.Shown->EndModal(wxID_CANCEL);
    }

    // The shown modal save dialog answered with aFile, as a designer would:
    // the name typed, then OK once the dialog has moved to the file's folder
    // (the toolkit changes folders on a later turn of its loop).
    FScript::FStep AnswerSaveDialog(const fs::path& aFile)
    {
        // A step that returns false is run again, and typed lives in the closure so it survives
        // between those tries. Each call of AnswerSaveDialog makes a fresh closure, so the second
        // export's dialog starts untyped.
        return [aFile, typed = false](WxEditorFrame&) mutable {
            wxFileDialog* dialog = GFileDialogs.Shown;
            // The export command was only posted, so the dialog may not be open yet on the first
            // tries.
            if (dialog == nullptr || !dialog->IsShown())
                return false;
            const wxString path = wxString::FromUTF8(aFile.string());
            if (!typed)
            {
                dialog->SetPath(path);
                typed = true;
                return false;
            }
            // Confirming before the dialog reports the full path could hand the export a name in
            // the wrong folder.
            if (dialog->GetPath() != path)
                return false;
            dialog->EndModal(wxID_OK);
            return true;
        };
    }

    std::vector<AARVSpecSpawnPoint*> SpawnPoints()
    {
        std::vector<AARVSpecSpawnPoint*> points;
        for (FActorIterator it(*GWorld); it; ++it)
            if (it->IsA(AARVSpecSpawnPoint::StaticClass()))
                points.push_back(static_cast<AARVSpecSpawnPoint*>(*it));
        return points;
    }

    // The files the spawn-point export should write for the world as it is: one per set with spawn points.
    bool NoteExpectedSpawnFiles(WxEditorFrame&)
    {
        FSpecSetMap sets;
        // A single map collects from every level, so a set whose actors are spread over several
        // levels counts as one group and one file.
        for (ULevel* level : GWorld->GetLevels())
            CollectSpecActorsBySet(*level, sets);
        for (const FSpecSetMap::FGroup& group : sets.Groups)
        {
            FString rows;
            const int count = AppendSpawnPointRows(group.Actors, rows);
            FString file;
            FString error;
            // Groups without a spawn point and names the exporter refuses are left out. Only the
            // row count is kept; the row text is discarded.
            if (count > 0 && SpecCsvFileName((GOut / "spawns.csv").wstring(), group.Name, file, error))
                GExpectedSpawnFiles[fs::path(file).filename().string()] = static_cast<std::size_t>(count);
        }
        if (GExpectedSpawnFiles.empty())
            Fail("the world holds no spawn point to export");
        return true;
    }

    bool PlaceCoverNode(WxEditorFrame&)
    {
        // The test expects exactly one row in cover.csv, which relies on this being the only cover
        // node in the world. It must therefore be placed before the cover export.
        if (GWorld->SpawnActor<AARVSpecCoverNode>(NAME_None, FVector{2500.0f, 1500.0f, 0.0f}) == nullptr)
            Fail("no cover node was placed");
        return true;
    }

    // Requires the actor's own hidden state and the viewport's show flag to agree: with aHidden
    // true, bHidden must be set and the SHOW_CoverNodes bit clear. Only the first cover node found
    // is examined, and a world without one gives false.
    bool CoverHidden(WxEditorFrame& aFrame, bool aHidden)
    {
        const std::uint64_t flags = aFrame.GetLevelViewport()->GetClient().ShowFlags;
        for (FActorIterator it(*GWorld); it; ++it)
            if (it->IsA(AARVSpecCoverNode::StaticClass()))
                return it->bHidden == aHidden && ((flags & SHOW_CoverNodes) == 0) == aHidden;
        return false;
    }

    // Returns null until the posted menu command has opened the window; the steps below answer
    // that with false and are tried again.
    WxSceneManager* FindSceneManager()
    {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* manager = dynamic_cast<WxSceneManager*>(top); manager != nullptr && manager->IsShown())
                return manager;
        return nullptr;
    }

    // Types a set point's id into the identifier box and presses Enter there.
    bool FilterById(WxEditorFrame&)
    {
        WxSceneManager* manager = FindSceneManager();
        if (manager == nullptr)
            return false;
        const std::vector<AARVSpecSpawnPoint*> points = SpawnPoints();
        // The point must belong to a set, because the next step expects picking it to select that
        // set.
        const auto setPoint = std::ranges::find_if(points, [](const AARVSpecSpawnPoint* aPoint) { return aPoint->OwningSpawnSet != nullptr; });
        if (setPoint == points.end())
        {
            Fail("no spawn set point to filter for");
            // Returns true after a failure, since trying again would only record the same failure
            // repeatedly.
            return true;
        }
        GFilteredPointId = (*setPoint)->PointId;
        auto* box = dynamic_cast<wxTextCtrl*>(manager->FindWindow(WxSceneManager::IdPlacebenchIdBox));
        if (box == nullptr)
        {
            Fail("the scene manager has no identifier box");
            return true;
        }
        // The id is typed as unsigned, so a stored -1 would be entered as 4294967295.
        box->SetValue(wxString::Format("%u", static_cast<unsigned>(GFilteredPointId)));
        wxCommandEvent enter(wxEVT_TEXT_ENTER, box->GetId());
        enter.SetEventObject(box);
        // SetValue does not raise the Enter event, so it is sent by hand. ProcessEvent runs the
        // handler before returning, so the filter has been applied when the next step looks at the
        // rows.
        box->GetEventHandler()->ProcessEvent(enter);
        return true;
    }

    // Checks the filtered rows, then picks the spawn point's row. The early return comes before
    // any counting, so a retry cannot inflate GFilteredSpawnPoints.
    bool PickFilteredPoint(WxEditorFrame& aFrame)
    {
        WxSceneManager* manager = FindSceneManager();
        if (manager == nullptr)
            return false;
        AARVSpecSpawnPoint* picked = nullptr;
        std::size_t pickedRow = 0;
        const auto& rows = manager->GetModel().GetRows();
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (rows[row].Actor->IsA(AARVSpecSpawnPoint::StaticClass()))
            {
                // Rows may hold other kinds of actor, so only spawn points are counted; the test
                // wants exactly one. pickedRow is an index into the model's rows, which is what
                // SelectGridActors takes.
                ++GFilteredSpawnPoints;
                picked = static_cast<AARVSpecSpawnPoint*>(rows[row].Actor);
                pickedRow = row;
            }
        for (wxWindow* child : manager->GetChildren())
            if (auto* grid = dynamic_cast<wxListCtrl*>(child))
                GGridShowsRows = static_cast<std::size_t>(grid->GetItemCount()) == rows.size();
        if (picked == nullptr)
            return true;
        manager->GetModel().SelectGridActors({pickedRow});
        const std::vector<UObject*> selected = aFrame.GetEditor().GetSelectedActors().GetSelected();
        // The selection must be the owning set and nothing else; the picked point being selected
        // alongside it would fail the comparison.
        GSetSelected = selected == std::vector<UObject*>{picked->OwningSpawnSet};
        // Closed last, because rows refers into this window's model.
        manager->Close();
        return true;
    }

    bool SelectRegionAndBrowse(WxEditorFrame& aFrame)
    {
        USelection& selection = aFrame.GetEditor().GetSelectedActors();
        // Drops the set selected by the previous step, so the region is the only selection the
        // command can act on.
        selection.DeselectAll();
        // Takes the first region with a nonzero id, as zero is the value GBrowseAsked keeps when
        // none is found.
        for (FActorIterator it(*GWorld); it; ++it)
            if (it->IsA(AARVSpecRegion::StaticClass()) && static_cast<AARVSpecRegion*>(*it)->getSpecId() != 0)
            {
                GBrowseAsked = static_cast<AARVSpecRegion*>(*it)->getSpecId();
                selection.Select(*it);
                break;
            }
        selection.NoteSelectionChange();
        // Run directly instead of posted, because the query below needs the command to have taken
        // effect.
        aFrame.RunCommand(IDM_SELECT_PLACEBENCH);
        FContentServiceScope scope;
        UnRPC::unrpc__PointSetGetSelectionResponse response;
        // Zero means the call succeeded. The selection may still be absent or marked invalid, and
        // then GBrowsed stays 0 and differs from the id asked for.
        if (GContentServiceProxy.PointSetGetSelection(response) == 0 && response.selection != nullptr &&
            response.selection->valid)
            GBrowsed = response.selection->pointSetId;
        return true;
    }

    void Script(WxEditorFrame& aFrame)
    {
        // Both the message observer and the dialog hook have to be in place before the first
        // export step, or its dialog would go unseen and the script would wait for it in vain.
        GMessageBoxObserver = [](const std::string& aText) { GShown.push_back(aText); };
        GFileDialogs.Register();
        // The order carries state: expected files are noted before the export, the cover node is
        // placed before its export and the flag toggles, and filtering precedes picking. The first
        // step holds everything back until the level viewport is attached and ten frames are
        // drawn.
        std::vector<FScript::FStep> steps{
            [](WxEditorFrame& aCurrent) {
                FViewport* viewport = FViewport::Get();
                return aCurrent.GetLevelViewport()->IsAttached() && viewport != nullptr && viewport->GetFramesDrawn() >= 10;
            },
            &NoteExpectedSpawnFiles,
            Send(IDM_EXPORT_SPAWN_POINTS), AnswerSaveDialog(GOut / "spawns.csv"),
            &PlaceCoverNode,
            Send(IDM_EXPORT_COVER_NODES), AnswerSaveDialog(GOut / "cover"),
            Send(IDM_COVER_NODE_SHOW_FLAG),
            [](WxEditorFrame& aCurrent) { return GCoverHidden = CoverHidden(aCurrent, true); },
            Send(IDM_COVER_NODE_SHOW_FLAG),
            [](WxEditorFrame& aCurrent) { return GCoverShownAgain = CoverHidden(aCurrent, false); },
            Send(IDM_SCENE_MANAGER), &FilterById, &PickFilteredPoint,
            &SelectRegionAndBrowse,
            [](WxEditorFrame& aCurrent) {
                // Closing the frame ends the editor program, which lets RunEditorProgram return to
                // the test.
                aCurrent.Close();
                return true;
            },
        };
        FScript::Start(aFrame, std::move(steps), &Fail, 100);
    }

    std::string ReadFile(const fs::path& aFile)
    {
        std::ifstream in(aFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
}

TEST(SpecEditorEndToEnd, TheFileMenuExportsTheSceneManagerFindsAndTheContentToolShows)
{
    // The run works on a copy of the content: the committed sample stays as it is.
    const EditorTest::FEditorRun run = EditorTest::MakeEditorRun("spec_e2e");
    GOut = run.Root / "out";
    fs::create_directories(run.User / "Config");
    fs::create_directories(GOut);
    // Declared in the test body, so the service outlives the editor run. It must start before the
    // configuration is written, because its port is known only then.
    ContentServiceProcess service;
    ASSERT_TRUE(service.start(ARV_CONTENTSERVICE_PROGRAM, std::string(ARV_CONTENT_DIR) + "/ContentService",
                              (run.Root / "service").string()));
    // The temporary stream closes at the end of the statement, so the settings are on disk before
    // the editor starts and reads them.
    std::ofstream(run.User / "Config" / "ARVEngine.ini")
        << "[ContentService]\nPort=" << service.port()
        << "\nConnectTimeoutSeconds=2\nSendTimeoutSeconds=5\nReceiveTimeoutSeconds=10\n";

    EXPECT_EQ(EditorTest::RunEditorProgram(run, &Script, {"Maps/ChunkedSample/ChunkedSample"}), 0);
    // The observer is global and would otherwise stay installed for later code in the process.
    GMessageBoxObserver = nullptr;

    for (const std::string& failure : GFailures)
        ADD_FAILURE() << failure;
    // The whole run is expected to pass without a message box, so each one shown counts as a
    // failure and its text is reported.
    for (const std::string& shown : GShown)
        ADD_FAILURE() << "shown: " << shown;

    // One file per spawn set, each its header and a row per spawn point; the cover nodes in one file.
    std::map<std::string, std::size_t> written;
    for (const fs::directory_entry& entry : fs::directory_iterator(GOut))
    {
        const std::string text = ReadFile(entry.path());
        // Every line ends in a newline, so the header is taken off: four newlines mean three rows.
        // An empty file wraps to the largest size_t and so cannot match an expected count.
        written[entry.path().filename().string()] = static_cast<std::size_t>(std::ranges::count(text, '\n')) - 1;
        EXPECT_EQ(text.rfind(entry.path().filename() == "cover.csv" ? "CoverNodeXPosition," : "SpawnPointXPosition,", 0), 0u)
            << entry.path();
    }
    std::map<std::string, std::size_t> expected = GExpectedSpawnFiles;
    expected["cover.csv"] = 1;
    // Comparing whole maps catches missing files, extra files and wrong row counts together.
    EXPECT_EQ(written, expected);

    EXPECT_TRUE(GCoverHidden) << "the View menu's item cleared the flag and hid the cover nodes";
    EXPECT_TRUE(GCoverShownAgain);
    EXPECT_EQ(GFilteredSpawnPoints, 1u) << "only the spawn point of id " << GFilteredPointId;
    EXPECT_TRUE(GGridShowsRows) << "the window's grid shows the filtered rows";
    EXPECT_TRUE(GSetSelected) << "the picked spawn point selected its set";
    // Needed beside the next check: if no region were found, both ids would be 0 and would compare
    // equal.
    EXPECT_NE(GBrowseAsked, 0u) << "the world has a spec region with an id";
    EXPECT_EQ(GBrowsed, GBrowseAsked) << "the content tool shows the selected region's point set";
    // After a failure the run folder stays, with the written files and the configuration in it.
    if (!HasFailure())
        fs::remove_all(run.Root);
}
