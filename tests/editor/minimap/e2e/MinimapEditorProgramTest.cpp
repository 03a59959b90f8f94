// The editor minimap as a designer meets it, under Xvfb: ARVGame's editor
// opens the chunked sample world (a copy of the content), the Build menu's
// "Build Thumbnails" renders every auto-generated layer through the batch
// dialog and writes the pictures and thumbnails, the View menu's minimap
// browser and level minimap show them as pages docked in the frame
// (screenshots against references), the entries of the pages' menu bars
// act, closing the minimap browser closes its layer dialogs, the layer
// dialog's Replace gives its layer a new picture, and the saved
// chunk maps name their pictures.
#include "editor/EditorCommandIds.h"
#include "editor/WxBrowser.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxHeaders.h"
#include "editor/WxLevelViewport.h"
#include "editor/WxUnrealEdApp.h"
#include "editor/minimap/MinimapBrowser.h"
#include "editor/minimap/MinimapEditor.h"
#include "editor/minimap/WxLevelMinimap.h"
#include "editor/minimap/WxMinimapBrowser.h"
#include "editor/minimap/WxMinimapDialog.h"
#include "world/MinimapInfo.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEdHitProxy.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "tests/editor/EditorProgramSupport.h"
#include "tests/editor/EditorScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
    namespace fs = std::filesystem;

    // Each name is the stem of that chunk's files: "ChunkedSample-00000000" gives "_Layer0.png",
    // "_th.bmp" and ".umap" files in the world's folder. The first entry is also the tile whose
    // thumbnail the update checks overwrite.
    const char* const Chunks[] = {"ChunkedSample-00000000", "ChunkedSample-0000ffff", "ChunkedSample-ffff0000",
                                  "ChunkedSample-ffffffff"};

    // Script steps return only whether they are done, so they leave their results in these
    // globals. The test sets the two folders before it starts the editor and reads the rest after
    // the editor has ended. The flags start false, so a step that never ran fails its expectation
    // instead of passing unnoticed.
    fs::path GContent;
    fs::path GShotFolder;
    std::vector<std::string> GShots;
    std::vector<std::string> GFailures;
    bool GBrowserShown = false;
    bool GOverviewShown = false;
    // The level is remembered by package name, not by index, so that it can be looked up afresh
    // after Replace and for the second dialog.
    FString GReplacedLevel;
    // Kept only to compare addresses with the layer's later picture; it is never dereferenced.
    // Null means the layer had no picture before Replace.
    const UTexture2D* GPictureBefore = nullptr;
    bool GReplaceClicked = false;
    bool GPictureReplaced = false;
    // The level minimap page's commands, each by its effect.
    bool GFixMeLeftSelection = false;
    bool GSelectAllSelected = false;
    bool GUpdateRebuilt = false;
    bool GHiddenUpdateWaited = false;
    bool GShownAgainRebuilt = false;
    bool GPageReopened = false;
    bool GDialogPlaceKept = false;
    bool GBrowserMenuZoomed = false;
    bool GBrowserMenuReset = false;
    bool GDialogsOpened = false;
    bool GDialogsClosedWithPage = false;
    // The layer dialog's property grid and its actor inputs.
    WxMinimapDialog* GDialog = nullptr;
    // Separate from GFailures so that the test can report these with a "layer dialog: " prefix.
    std::vector<std::string> GDialogFailures;

    // Built from GContent at each call, so it names the right folder only once the test has set
    // that.
    fs::path World()
    {
        return GContent / "Maps" / "ChunkedSample";
    }

    // Serves twice: as the script step that holds the run until the thumbnail build has finished,
    // and as an expectation after it. One missing file of any chunk makes it false. It looks at
    // existence only, not at what the pictures show.
    bool PicturesWritten()
    {
        for (const char* chunk : Chunks)
            if (!fs::exists(World() / (std::string(chunk) + "_Layer0.png")) ||
                !fs::exists(World() / (std::string(chunk) + "_th.bmp")))
                return false;
        return true;
    }

    using FScript = EditorTest::FEditorScript;

    // Makes a step that queues a menu command on the frame. Because the event is posted, its
    // handler runs after the step has returned, so the effect has to be awaited by a later step
    // and cannot be checked in this one.
    FScript::FStep Send(int aId)
    {
        return [aId](WxEditorFrame& aFrame) {
            wxCommandEvent command(wxEVT_MENU, aId);
            wxPostEvent(&aFrame, command);
            return true;
        };
    }

    constexpr auto Wait = &FScript::Wait;

    // The frame with the page aClassName docked in it, once it is shown.
    FScript::FStep Shot(const std::string& aName, const char* aClassName)
    {
        // The name is copied into the step, but the class name is held as a bare pointer. It must
        // therefore outlive the whole script, as the pages' ClassName constants do.
        return [aName, aClassName](WxEditorFrame& aFrame) {
            WxBrowser* page = aFrame.GetBrowserDock().FindBrowser(aClassName);
            if (page == nullptr || !page->IsBrowserShown())
                return false;
            // Lets waiting paint events run first, so the picture shows the page as drawn. The
            // argument makes a nested call return quietly when a yield is already under way.
            wxTheApp->Yield(true);
            std::string error;
            if (!aFrame.SaveScreenshot(GShotFolder / (aName + ".png"), error))
                GFailures.push_back("screenshot " + aName + ": " + error);
            // Noted even when saving failed, so the comparison with the references still covers
            // this picture. The flag set next therefore says that the page was shown, not that its
            // picture was saved.
            GShots.push_back(aName);
            (aName == "minimap_browser" ? GBrowserShown : GOverviewShown) = true;
            return true;
        };
    }

    // Null when the page is not in the dock as well as when it has another type. The pointer must
    // not be used after the page has been closed.
    WxLevelMinimap* LevelMinimapPage(WxEditorFrame& aFrame)
    {
        return dynamic_cast<WxLevelMinimap*>(aFrame.GetBrowserDock().FindBrowser(WxLevelMinimap::ClassName));
    }

    // Unlike Send, this handles the command before it returns, so callers can check the effect on
    // the next line. It goes straight to the page's handler without its menu bar, which also lets
    // it reach a page that is hidden behind another.
    void RunPageCommand(wxWindow& aPage, int aId)
    {
        wxCommandEvent command(wxEVT_MENU, aId);
        command.SetEventObject(&aPage);
        aPage.GetEventHandler()->ProcessEvent(command);
    }

    // The page's menu bar entry aId chosen.
    void ChooseEntry(WxBrowser& aPage, int aId)
    {
        // A missing bar or entry is noted and the script goes on; the caller's own flag then tells
        // whether the effect came about.
        if (aPage.GetMenuBar() == nullptr || !aPage.GetMenuBar()->Choose(aId))
            GFailures.push_back("no menu bar entry " + std::to_string(aId));
    }

    // Finds the dialogs by their title. Only shown windows count, because a closed one can stay in
    // the toolkit's list until it is really deleted.
    std::size_t OpenLayerDialogs()
    {
        std::size_t count = 0;
        for (wxWindow* top : wxTopLevelWindows)
            if (top->GetLabel() == wxT("Minimap Layer") && top->IsShown())
                ++count;
        return count;
    }

    // Leaves out the world info actor of each actor's level, so the count can be compared with the
    // size of the selection after "select all".
    std::size_t SelectableActors()
    {
        std::size_t count = 0;
        for (FActorIterator it(*GWorld); it; ++it)
            if (*it != it->GetLevel()->GetWorldInfo())
                ++count;
        return count;
    }

    // The first chunk's thumbnail replaced by one of a single colour.
    void WriteThumbnail(const wxColour& aColour)
    {
        // Changes only the file on disk. The page's picture keeps the old colour until it is
        // rebuilt, and that difference is how the update checks tell a rebuilt page from a waiting
        // one. BMP keeps the colour exactly, so it can be compared with ==.
        wxImage image(64, 64);
        image.SetRGB(wxRect(0, 0, 64, 64), aColour.Red(), aColour.Green(), aColour.Blue());
        image.SaveFile(wxString::FromUTF8((World() / (std::string(Chunks[0]) + "_th.bmp")).string()), wxBITMAP_TYPE_BMP);
    }

    // The overview picture's colour in the middle of the first chunk's tile.
    wxColour FirstTileColour(WxLevelMinimap& aPage)
    {
        const FLevelOverviewLayout& layout = aPage.picture().layout();
        const wxBitmap& bitmap = aPage.picture().bitmap();
        // Package names may carry a path before the chunk's name, hence the match on the ending.
        // Without a valid bitmap no entry matches.
        for (const FLevelOverviewEntry& entry : layout.entries())
            if (appToUTF8(entry.PackageName).ends_with(Chunks[0]) && bitmap.IsOk())
            {
                // The tile position is its top left corner; adding half the tile size to both
                // coordinates samples the centre, away from anything at the tile's edges.
                const auto [x, y] = layout.tileOf(entry);
                const wxImage image = bitmap.ConvertToImage();
                const int half = FLevelOverviewLayout::TileSize / 2;
                return wxColour(image.GetRed(x + half, y + half), image.GetGreen(x + half, y + half),
                                image.GetBlue(x + half, y + half));
            }
        // An invalid colour equals neither red nor blue, so a missing tile fails the caller's
        // check.
        return wxNullColour;
    }

    // The frame with the layer dialog over it, once its preview is drawn.
    FScript::FStep DialogShot()
    {
        return [](WxEditorFrame& aFrame) {
            // Nothing is recorded before the preview exists, so repeating the step adds neither a
            // second failure nor a second screenshot.
            if (GDialog == nullptr || !GDialog->IsShown() || !GDialog->previewPicture().IsOk())
                return false;
            // Must be checked while the dialog is still where it first opened; a later step moves
            // it on purpose. A wrong place is noted, and the screenshot is taken all the same.
            if (GDialog->GetRect() != wxRect(256, 256, 659, 634))
                GDialogFailures.push_back("the first dialog opens at 256, 256 with 659 x 634");
            wxTheApp->Yield(true);
            std::string error;
            if (!aFrame.SaveScreenshot(GShotFolder / "minimap_layer_dialog.png", error))
                GFailures.push_back("screenshot minimap_layer_dialog: " + error);
            GShots.push_back("minimap_layer_dialog");
            return true;
        };
    }

    // Two actors of the world at different heights.
    std::pair<AActor*, AActor*> TwoActors()
    {
        // The first actor found stays fixed and is paired with the next one whose height differs:
        // heights 0, 0, 100 give the first and the third. If no height differs from the first
        // one's, both pointers are null, so callers need test only one.
        AActor* first = nullptr;
        for (FActorIterator it(*GWorld); it; ++it)
            if (*it != it->GetLevel()->GetWorldInfo())
            {
                if (first == nullptr)
                    first = *it;
                else if (it->Location.Z != first->Location.Z)
                    return {first, *it};
            }
        return {nullptr, nullptr};
    }

    // The button aButton of the actor input of the grid's property aName,
    // clicked as the mouse would.
    bool ClickHeightButton(wxPropertyGrid& aGrid, const wxString& aName, int aButton)
    {
        // The grid creates the editor controls only for the selected property, so selecting it has
        // to come before asking for its buttons. False means that the property has no editor with
        // exactly two buttons.
        aGrid.SelectProperty(aName, true);
        auto* buttons = dynamic_cast<wxPGMultiButton*>(aGrid.GetEditorControlSecondary());
        if (buttons == nullptr || buttons->GetCount() != 2)
            return false;
        wxWindow* button = buttons->GetButton(aButton);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        return true;
    }

    // Typing past the world's heights is clamped and shown clamped; the
    // selection button takes the selected actor's height (nothing without
    // one); the pick button takes the actor clicked next in the level viewport,
    // without selecting it.
    FScript::FStep LayerPropertySteps()
    {
        return [](WxEditorFrame& aFrame) {
            const auto fail = [](const std::string& aWhat) { GDialogFailures.push_back(aWhat); };
            const UMinimapLayer* layer = GDialog != nullptr ? GDialog->layerInfo() : nullptr;
            // The two names promise no order: the first may well be the higher one. The checks
            // need only that the heights differ, so that taking the wrong actor's height shows.
            const auto [low, high] = TwoActors();
            if (layer == nullptr || low == nullptr)
            {
                fail("no layer or no two actors of different heights");
                return true;
            }
            wxPropertyGrid& grid = GDialog->properties();
            // ChangePropertyValue goes through the grid's validation and change events as an edit
            // by the user does. 300000 must come back as 262144 in both the layer and the grid,
            // since a clamp on one side alone would leave them apart.
            grid.ChangePropertyValue(wxT("CameraHeight"), 300000.0);
            if (layer->CameraHeight != 262144.0f || grid.GetPropertyValue(wxT("CameraHeight")).GetDouble() != 262144.0)
                fail("CameraHeight 300000 is kept and shown as 262144");
            // Every ordered comparison with NaN is false, so a plain range check can let it
            // through. The expected value is still the 262144 kept from the edit before.
            grid.ChangePropertyValue(wxT("CameraHeight"), std::nan(""));
            if (layer->CameraHeight != 262144.0f || grid.GetPropertyValue(wxT("CameraHeight")).GetDouble() != 262144.0)
                fail("a camera height that is not a number is refused and the kept one shown");

            USelection& selection = aFrame.GetEditor().GetSelectedActors();
            selection.DeselectAll();
            selection.NoteSelectionChange();
            if (!ClickHeightButton(grid, wxT("ClipPlaneHeight"), WxMinimapUseActorZInput::SelectionButton))
                fail("ClipPlaneHeight has no actor input");
            const float clip = layer->Height;
            if (clip != grid.GetPropertyValue(wxT("ClipPlaneHeight")).GetDouble())
                fail("the grid shows the clip plane height");
            selection.Select(low);
            selection.NoteSelectionChange();
            ClickHeightButton(grid, wxT("ClipPlaneHeight"), WxMinimapUseActorZInput::SelectionButton);
            if (layer->Height != low->Location.Z)
                fail("the selection button takes the selected actor's height");

            // The first press starts a pick and the second ends it, which leaves no pick under way
            // before the real one starts below.
            ClickHeightButton(grid, wxT("CameraHeight"), WxMinimapUseActorZInput::PickButton);
            ClickHeightButton(grid, wxT("CameraHeight"), WxMinimapUseActorZInput::PickButton);
            if (GDialog->isPicking())
                fail("the pick button pressed again ends the pick");
            if (!ClickHeightButton(grid, wxT("CameraHeight"), WxMinimapUseActorZInput::PickButton) ||
                !GDialog->isPicking())
                fail("the pick button starts a pick");
            // A level viewport click on the other actor, through the current
            // mode as the viewport's click goes: picked, not selected.
            const std::vector<AActor*> before = selection.GetSelectedOf<AActor>();
            // Stands for what the viewport finds under the mouse. The selection holds the other
            // actor at this point, so if the click selected this one, the comparison with the
            // earlier selection would show it.
            HActor proxy(high);
            const FViewportClick click;
            // Fetched only after the pick has started, because the pick puts its own mode in
            // place. The condition below tests in order: a mode exists, it is the pick mode, it
            // reports the click as handled, and the selection is as before.
            FEdMode* mode = aFrame.GetEditor().ModeTools.GetCurrentMode();
            if (mode == nullptr || mode->GetID() != MinimapActorPick::ModeId ||
                !mode->HandleClick(aFrame.GetLevelViewport()->GetClient(), &proxy, click) ||
                selection.GetSelectedOf<AActor>() != before)
                fail("the pick mode takes the viewport's click and selects nothing");
            if (aFrame.GetEditor().ModeTools.GetCurrentModeID() != EM_Default)
                fail("the mode before the pick is back");
            if (GDialog->isPicking() || layer->CameraHeight != high->Location.Z ||
                grid.GetPropertyValue(wxT("CameraHeight")).GetDouble() != high->Location.Z)
                fail("the picked actor's height is the camera height");
            // Leaves the steps that follow an empty selection.
            selection.DeselectAll();
            selection.NoteSelectionChange();
            return true;
        };
    }

    // F5's update rebuilds a shown page at once and a hidden one once it
    // is shown again; Ctrl+A selects every actor; the debug command
    // changes nothing.
    std::vector<FScript::FStep> PageCommandSteps()
    {
        return {
            [](WxEditorFrame& aFrame) {
                WxLevelMinimap* page = LevelMinimapPage(aFrame);
                if (page == nullptr)
                {
                    GFailures.push_back("no level minimap page");
                    return true;
                }
                USelection& selection = aFrame.GetEditor().GetSelectedActors();
                // Starting from nothing selected makes anything the debug command selects visible
                // in the check after it.
                selection.DeselectAll();
                RunPageCommand(*page, WxLevelMinimap::IdFixMe);
                GFixMeLeftSelection = selection.GetSelectedOf<AActor>().empty();
                ChooseEntry(*page, WxLevelMinimap::IdSelectAllActors);
                // Without the test for more than zero, a world without actors would pass as 0 ==
                // 0.
                GSelectAllSelected = SelectableActors() > 0 &&
                                     selection.GetSelectedOf<AActor>().size() == SelectableActors();
                selection.DeselectAll();

                WriteThumbnail(*wxRED);
                ChooseEntry(*page, WxLevelMinimap::IdUpdate);
                GUpdateRebuilt = FirstTileColour(*page) == *wxRED;

                // Showing the other page hides this one. The file then turns blue while the
                // picture must stay red with the update pending; after the page is shown again the
                // same tile must be blue and nothing pending.
                aFrame.GetBrowserDock().ShowBrowser(WxMinimapBrowser::ClassName);
                WriteThumbnail(*wxBLUE);
                RunPageCommand(*page, WxLevelMinimap::IdUpdate);
                GHiddenUpdateWaited = page->isUpdatePending() && FirstTileColour(*page) == *wxRED;
                aFrame.GetBrowserDock().ShowBrowser(WxLevelMinimap::ClassName);
                GShownAgainRebuilt = !page->isUpdatePending() && FirstTileColour(*page) == *wxBLUE;

                // A closed page is made anew when it is shown again.
                WxBrowserDock& dock = aFrame.GetBrowserDock();
                // The order of the chain matters: the first close succeeds, the page is then gone
                // from the dock, a second close reports that there was nothing to close, and
                // showing makes a page again. The page pointer from above is stale from here on.
                GPageReopened = dock.CloseBrowser(WxLevelMinimap::ClassName) &&
                                dock.FindBrowser(WxLevelMinimap::ClassName) == nullptr &&
                                !dock.CloseBrowser(WxLevelMinimap::ClassName) &&
                                dock.ShowBrowser(WxLevelMinimap::ClassName) != nullptr &&
                                dock.FindBrowser(WxLevelMinimap::ClassName)->IsBrowserShown();
                return true;
            },
            // The minimap browser's View menu fits and resets its grid.
            [](WxEditorFrame& aFrame) {
                WxBrowser* page = aFrame.GetBrowserDock().ShowBrowser(WxMinimapBrowser::ClassName);
                MinimapBrowser* model = FindMinimapBrowser(aFrame.GetEditor());
                if (page == nullptr || model == nullptr)
                {
                    GFailures.push_back("no minimap browser page");
                    return true;
                }
                // Starts from the smallest zoom, so fitting all levels has to raise it for the
                // check to pass.
                while (model->view().Zoom > FMinimapGridView::MinZoom)
                    model->view().zoomOut();
                ChooseEntry(*page, WxMinimapBrowser::IdZoomAll);
                GBrowserMenuZoomed = model->view().Zoom > FMinimapGridView::MinZoom;
                // Reset as the bar's popup delivers a choice: to the bar.
                wxCommandEvent reset(wxEVT_MENU, WxMinimapBrowser::IdReset);
                page->GetMenuBar()->GetEventHandler()->ProcessEvent(reset);
                GBrowserMenuReset = model->view().Zoom == 128.0f;
                ChooseEntry(*page, WxBrowser::IdRefreshBrowser);
                // Regression: closing the page left its layer dialogs open.
                // Two layer dialogs, then the page closed under them.
                for (int dialog = 0; dialog < 2; ++dialog)
                    (new WxMinimapDialog(&aFrame, model->levels(), model->levels()[0].packageName(), 0))->Show();
                // Exactly two are expected, so the dialogs of the earlier steps must have been
                // closed by now. The count is taken before the page closes, since otherwise
                // finding none afterwards would prove nothing.
                GDialogsOpened = OpenLayerDialogs() == 2;
                aFrame.GetBrowserDock().CloseBrowser(WxMinimapBrowser::ClassName);
                return true;
            },
            Wait(2),
            [](WxEditorFrame&) {
                GDialogsClosedWithPage = OpenLayerDialogs() == 0;
                return true;
            },
        };
    }

    // Only builds the list; each step gets the frame when it runs. The order carries meaning:
    // pictures are built before the pages show them, the screenshots come before thumbnails are
    // overwritten with plain colours, and saving follows Replace so that the maps name the final
    // pictures.
    void Script(WxEditorFrame& aFrame)
    {
        std::vector<FScript::FStep> steps{
            [](WxEditorFrame& aCurrent) {
                // Commands wait until the viewport exists, is attached and has drawn ten frames,
                // so the build does not start on an editor that is still opening.
                FViewport* viewport = FViewport::Get();
                return aCurrent.GetLevelViewport()->IsAttached() && viewport != nullptr &&
                       viewport->GetFramesDrawn() >= 10;
            },
            Send(IDM_BUILD_THUMBNAILS),
            [](WxEditorFrame&) { return PicturesWritten(); },
            Send(IDM_MINIMAP_BROWSER), Wait(4), Shot("minimap_browser", WxMinimapBrowser::ClassName),
            Send(IDM_LEVEL_MINIMAP), Wait(4), Shot("level_minimap", WxLevelMinimap::ClassName),
            // The layer dialog on the first chunk's layer: Replace makes a new picture.
            [](WxEditorFrame& aCurrent) {
                MinimapBrowser* browser = FindMinimapBrowser(aCurrent.GetEditor());
                if (browser == nullptr || browser->levels().size() == 0)
                {
                    GFailures.push_back("no minimap levels");
                    return true;
                }
                browser->selectLevel(0);
                GReplacedLevel = browser->levels()[0].packageName();
                const UMinimapLayer* layer = browser->levels()[0].getLayerInfo(0);
                GPictureBefore = layer != nullptr ? layer->Texture : nullptr;
                GDialog = new WxMinimapDialog(&aCurrent, browser->levels(), GReplacedLevel, 0);
                GDialog->Show();
                return true;
            },
            Wait(8), DialogShot(), LayerPropertySteps(),
            [](WxEditorFrame&) {
                // Searches the direct children of every window with the dialog's title and clicks
                // the first "Replace" button. The flag is set once the handler has returned;
                // without a button the step is not done.
                for (wxWindow* top : wxTopLevelWindows)
                    if (top->GetLabel() == wxT("Minimap Layer"))
                        for (wxWindow* child : top->GetChildren())
                            if (auto* button = dynamic_cast<wxButton*>(child); button != nullptr && button->GetLabel() == wxT("Replace"))
                            {
                                wxCommandEvent click(wxEVT_BUTTON, button->GetId());
                                click.SetEventObject(button);
                                button->GetEventHandler()->ProcessEvent(click);
                                GReplaceClicked = true;
                                return true;
                            }
                return false;
            },
            [](WxEditorFrame& aCurrent) {
                // Everything is looked up again by name instead of being kept from the earlier
                // step. The step is done only when the layer has a picture at another address than
                // before.
                MinimapBrowser* browser = FindMinimapBrowser(aCurrent.GetEditor());
                const std::int32_t index = browser != nullptr ? browser->levels().find(GReplacedLevel) : -1;
                const UMinimapLayer* layer =
                    index >= 0 ? browser->levels()[static_cast<std::size_t>(index)].getLayerInfo(0) : nullptr;
                GPictureReplaced = layer != nullptr && layer->Texture != nullptr && layer->Texture != GPictureBefore;
                return GPictureReplaced;
            },
            // The next layer dialog opens where the last one closed.
            [](WxEditorFrame&) {
                // A place and size unlike the first dialog's 256, 256 and 659 x 634, so a next
                // dialog that opened at the default would fail the check.
                GDialog->SetSize(wxRect(300, 200, 700, 650));
                GDialog->Close();
                // The dialog may be destroyed after closing, so the global must not go on pointing
                // at it.
                GDialog = nullptr;
                return true;
            },
            Wait(2),
            [](WxEditorFrame& aCurrent) {
                auto* dialog =
                    new WxMinimapDialog(&aCurrent, FindMinimapBrowser(aCurrent.GetEditor())->levels(), GReplacedLevel, 0);
                dialog->Show();
                GDialogPlaceKept = dialog->GetRect() == wxRect(300, 200, 700, 650);
                dialog->Close();
                return true;
            },
            Send(IDM_SAVE), Wait(4),
        };
        // These run after the save, so the replaced thumbnail colours and the extra dialogs play
        // no part in it.
        for (FScript::FStep& step : PageCommandSteps())
            steps.push_back(std::move(step));
        // Has to stay last: closing the frame ends the editor, and no step could run after it.
        steps.push_back([](WxEditorFrame& aCurrent) {
            aCurrent.Close();
            return true;
        });
        FScript::Start(aFrame, std::move(steps), [](const std::string& aWhat) { GFailures.push_back(aWhat); }, 150);
    }

    std::string ReadFile(const fs::path& aFile)
    {
        // A file that cannot be opened reads as an empty string, so the search in it fails and the
        // test reports the chunk.
        std::ifstream stream(aFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), {});
    }
}

TEST(MinimapEditorProgram, BuildThumbnailsRendersTheLayersAndTheWindowsShowThem)
{
    const EditorTest::FEditorRun run = EditorTest::MakeEditorRun("minimap_editor");
    // Must come before the run, since the steps build their paths from these two.
    GContent = run.Content;
    GShotFolder = run.Shots;
    // An expectation, not an assertion: after a bad exit code the failures collected by the steps
    // are still reported, and they usually say more.
    EXPECT_EQ(EditorTest::RunEditorProgram(run, &Script, {"Maps/ChunkedSample/ChunkedSample"}), 0);

    for (const std::string& failure : GFailures)
        ADD_FAILURE() << failure;
    EXPECT_TRUE(PicturesWritten()) << "every chunk's layer and thumbnail";
    EXPECT_TRUE(GBrowserShown);
    EXPECT_TRUE(GOverviewShown);
    EXPECT_TRUE(GReplaceClicked) << "the layer dialog opened";
    EXPECT_TRUE(GPictureReplaced) << "Replace made the layer a new picture";
    for (const std::string& failure : GDialogFailures)
        ADD_FAILURE() << "layer dialog: " << failure;
    EXPECT_TRUE(GFixMeLeftSelection) << "the debug command selects nothing";
    EXPECT_TRUE(GSelectAllSelected) << "Ctrl+A's command selects every actor";
    EXPECT_TRUE(GUpdateRebuilt) << "the update reads the thumbnails again";
    EXPECT_TRUE(GHiddenUpdateWaited) << "a hidden page's update waits";
    EXPECT_TRUE(GShownAgainRebuilt) << "showing the page runs the waiting update";
    EXPECT_TRUE(GPageReopened) << "a closed page is shown again";
    EXPECT_TRUE(GBrowserMenuZoomed) << "the browser's View menu fits all levels";
    EXPECT_TRUE(GBrowserMenuReset) << "the browser's View menu resets the zoom";
    EXPECT_TRUE(GDialogsOpened) << "two layer dialogs open";
    EXPECT_TRUE(GDialogsClosedWithPage) << "closing the minimap browser closes its layer dialogs";
    EXPECT_TRUE(GDialogPlaceKept) << "a layer dialog opens where the last one closed";
    for (const char* chunk : Chunks)
    {
        // The text searched for ends in a comma, so the picture's name has to end right after
        // "_Layer0". For the first chunk it is
        // "MinimapLayer=(Texture=Maps.ChunkedSample.ChunkedSample-00000000_Layer0,".
        const std::string map = ReadFile(World() / (std::string(chunk) + ".umap"));
        EXPECT_NE(map.find("MinimapLayer=(Texture=Maps.ChunkedSample." + std::string(chunk) + "_Layer0,"),
                  std::string::npos)
            << chunk << ":\n" << map;
    }
    EditorTest::ExpectShotsMatch(run, GShots, fs::path(ARV_TEST_SOURCE_DIR) / "reference");
    // After a failure the run's folder stays, with its content copy and screenshots, for a look at
    // what went wrong.
    if (!HasFailure())
        fs::remove_all(run.Root);
}
