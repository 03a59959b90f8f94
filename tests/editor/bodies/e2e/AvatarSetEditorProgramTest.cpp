// The avatar-set editor as a designer meets it, under Xvfb: ARVGame's
// editor on the sample map, the toolbar's avatar-set button opens the
// viewer on its Component page with the content service's avatar sets
// listed; choosing the sample female body and applying four of its
// components through the page's controls composes the preview, which
// shows the composed mesh's materials (a screenshot against a reference);
// Save stores the set in the service, which the next viewer lists; the
// content browser's open-editor entry on a body component opens another.
#include "editor/EditorCommandIds.h"
#include "editor/WxContentBrowser.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxHeaders.h"
#include "editor/WxLevelViewport.h"
#include "editor/WxPropertyWindow.h"
#include "editor/bodies/BodyAssetProperties.h"
#include "platform/editor/UnEditableClass.h"
#include "platform/engine/UnPackage.h"
#include "editor/WxUnrealEdApp.h"
#include "editor/bodies/BodyAssets.h"
#include "editor/bodies/WxAnimSetViewer.h"
#include "launch/ARVEditorLaunch.h"
#include "platform/editor/UnEdEngine.h"
#include "launch/ARVLaunch.h"
#include "platform/engine/UnActorComponent.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnMeshAssets.h"
#include "platform/engine/UnViewport.h"
#include "player/appearance/BodySet.h"
#include "tests/editor/EditorScript.h"
#include "tests/tools/autoplay/ScreenshotComparison.h"
#include "tests/tools/contentservice/ContentServiceProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
    namespace fs = std::filesystem;
    using FScript = EditorTest::FEditorScript;

    // The script steps run inside ARVMain, where they only record what they see in these globals;
    // the test body checks them after ARVMain has returned. The flags start out false, so a step
    // that was never reached fails its check.
    fs::path GShotFolder;
    std::vector<std::string> GFailures;
    // Set by the step that finds the viewer and cleared by the step that closes it. Child looks
    // controls up through it, so it is usable only by the steps in between.
    WxAnimSetViewer* GViewer = nullptr;
    wxSize GOpenedSize;
    bool GOnComponentPage = false;
    std::vector<FString> GListedSets;
    bool GComposed = false;
    bool GShot = false;
    bool GViewed = false;
    std::vector<FString> GSavedListed;
    std::vector<FString> GReopenedSets;
    wxSize GFromBrowserSize;
    // Starts at 1 because the test expects 0: if the step that reads it never ran, the check fails
    // instead of passing by accident.
    std::size_t GFromBrowserApplied = 1;
    // The stock pages before and after the composition.
    bool GStockSetUp = false;
    bool GStockRefreshed = false;
    FString GPreviewMeshName;
    FString GComposedMeshName;
    // The property window from the browser: the slot list, the change, the save.
    std::vector<wxString> GSlotChoices;
    bool GChangedAndMarked = false;
    bool GSavedClean = false;
    bool GBodySetShown = false;
    bool GShownKeptByCollector = false;

    // Builds a step that reports itself done on its aTicks-th call. The count lives in the mutable
    // lambda, so each Wait counts for itself: Wait(6) returns false five times and true on the
    // sixth call.
    FScript::FStep Wait(int aTicks)
    {
        return [aTicks, count = 0](WxEditorFrame&) mutable { return ++count >= aTicks; };
    }

    // Finds a control of the open viewer by id. The result is null without a viewer, for an
    // unknown id, or when the control is not a T; apart from Pick, the callers use it unchecked,
    // so id and type have to match.
    template <class T>
    T* Child(int aId)
    {
        return GViewer != nullptr ? dynamic_cast<T*>(GViewer->FindWindow(aId)) : nullptr;
    }

    // Sends the event a user's action would cause. ProcessEvent runs the handlers before it
    // returns, so a step can read the outcome on its next line. Buttons leave aSelection at -1.
    void Fire(wxWindow* aWindow, wxEventType aType, int aSelection = -1)
    {
        wxCommandEvent event(aType, aWindow->GetId());
        event.SetEventObject(aWindow);
        event.SetInt(aSelection);
        aWindow->GetEventHandler()->ProcessEvent(event);
    }

    // Selects aText in aList and fires aType as a choice there would; false
    // (noted) when the list lacks it.
    template <class T>
    bool Pick(T* aList, const wxString& aText, wxEventType aType, const char* aMissing)
    {
        // A missing control and a missing text both become wxNOT_FOUND, so one branch notes
        // either.
        const int at = aList != nullptr ? aList->FindString(aText) : wxNOT_FOUND;
        if (at == wxNOT_FOUND)
        {
            GFailures.push_back(aMissing);
            return false;
        }
        // SetSelection changes the control without sending an event, so the handler hears of the
        // choice only through Fire.
        aList->SetSelection(at);
        Fire(aList, aType, at);
        return true;
    }

    // Selects the browser's entry of the asset read from aPath; null (noted)
    // when the browser does not list it.
    template <class T>
    T* BrowseTo(WxContentBrowser& aBrowser, const wchar_t* aPath)
    {
        // Relisting comes first so that assets loaded since the last listing are found, and so
        // that the indexes below belong to the current entries.
        aBrowser.Relist();
        // The path alone does not settle the match: the component HeadA refers to a mesh of the
        // same path, Characters.HumanFemale.HeadA. The cast to T picks the entry of the wanted
        // class.
        for (std::size_t index = 0; index < aBrowser.GetEntries().size(); ++index)
            if (auto* asset = dynamic_cast<T*>(aBrowser.GetEntries()[index].Object); asset != nullptr && asset->SourcePath == aPath)
            {
                aBrowser.SelectEntry(index);
                return asset;
            }
        GFailures.push_back("the browser does not list " + appToUTF8(aPath));
        return nullptr;
    }

    // The command is posted, not processed, so its handler runs from the event loop after this
    // step has returned. The step that follows therefore asks for the viewer until it is shown.
    bool OpenFromToolbar(WxEditorFrame& aFrame)
    {
        wxCommandEvent command(wxEVT_MENU, IDM_OPEN_AVATAR_SET_EDITOR);
        wxPostEvent(&aFrame, command);
        return true;
    }

    // wxWidgets deletes closed top-level windows later, when the loop is idle, so a closed viewer
    // can still be in the list. The IsShown test passes over it, which matters when a second and
    // third viewer are opened.
    WxAnimSetViewer* ShownViewer()
    {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* viewer = dynamic_cast<WxAnimSetViewer*>(top); viewer != nullptr && viewer->IsShown())
                return viewer;
        return nullptr;
    }

    // Queues the whole session as steps that run in order, each returning true when it is done and
    // false to be asked again. The order matters: the stock pages are set up before composing so
    // that the reset can be seen, and the set is saved before a second viewer lists it.
    void Script(WxEditorFrame& aFrame)
    {
        std::vector<FScript::FStep> steps{
            [](WxEditorFrame& aCurrent) {
                // Nothing is clicked until the level viewport is attached and has drawn five
                // frames, so the toolbar command meets an editor that is already running.
                FViewport* viewport = FViewport::Get();
                return aCurrent.GetLevelViewport()->IsAttached() && viewport != nullptr &&
                       viewport->GetFramesDrawn() >= 5;
            },
            OpenFromToolbar,
            [](WxEditorFrame&) {
                GViewer = ShownViewer();
                if (GViewer == nullptr)
                    return false;
                GOpenedSize = GViewer->GetSize();
                wxNotebook* notebook = GViewer->GetBrowserNotebook();
                // The Component page is the last one of the notebook, so its index is the page
                // count less one.
                GOnComponentPage = notebook->GetSelection() == static_cast<int>(notebook->GetPageCount()) - 1;
                GListedSets = GViewer->GetPage().GetAvatarSets();
                return true;
            },
            // The stock pages first: an animation set playing a sequence,
            // an extra mesh and a forced level of detail.
            [](WxEditorFrame&) {
                UAnimSet* set = appLoadAnimSet(L"Characters.HumanFemale.Body");
                // Returning true after a failed pick moves on to the next step. Returning false
                // would repeat this step and note the same failure again; GStockSetUp stays false
                // and fails the test anyway.
                if (set == nullptr || !Pick(Child<wxChoice>(WxAnimSetViewer::ID_AnimSetChoice), set->GetPathName().c_str(),
                                            wxEVT_CHOICE, "the Anim page does not offer Characters.HumanFemale.Body"))
                    return true;
                auto* sequences = Child<wxListBox>(WxAnimSetViewer::ID_SequenceList);
                if (sequences->GetCount() > 0)
                {
                    sequences->SetSelection(0);
                    // Built by hand because Fire sets only the number, while this event carries
                    // the text of the chosen sequence as well.
                    wxCommandEvent pick(wxEVT_LISTBOX, sequences->GetId());
                    pick.SetEventObject(sequences);
                    pick.SetInt(0);
                    pick.SetString(sequences->GetString(0));
                    sequences->GetEventHandler()->ProcessEvent(pick);
                }
                auto* extra = Child<wxChoice>(WxAnimSetViewer::ID_ExtraMesh1);
                // Entry 0 means no extra mesh, as the check after composing shows, so a count
                // above 1 is needed before there is a mesh to choose at index 1.
                if (extra->GetCount() > 1)
                {
                    extra->SetSelection(1);
                    Fire(extra, wxEVT_CHOICE, 1);
                }
                Fire(Child<wxChoice>(WxAnimSetViewer::ID_LodChoice), wxEVT_CHOICE, 1);
                const FAnimSetPreview* stock = GViewer->GetStockPreview();
                // The single attachment on the preview component is the extra mesh just chosen.
                // The set is compared by pointer with the one loaded above.
                GStockSetUp = stock->GetAnimSet() == set && stock->GetSequence() != nullptr &&
                              stock->GetExtraMesh(0) != nullptr && GViewer->GetPreviewComponent()->Attachments.size() == 1;
                return true;
            },
            // The designer's choices, through the page's controls.
            [](WxEditorFrame&) {
                // The body set has to be chosen first, since the available components looked up
                // below depend on it.
                if (!Pick(Child<wxComboBox>(WxAnimSetViewer::ID_BodySetList), wxT("HumanFemale"), wxEVT_COMBOBOX,
                          "the body-set list has no HumanFemale"))
                    return true;
                auto* available = Child<wxListBox>(WxAnimSetViewer::ID_AvailableList);
                // Each SetSelection adds to the selection of this multiple-choice list, so one
                // press of Add applies all four. A name that is not listed is skipped here and
                // shows up below, because fewer than four components are then applied.
                for (const wxChar* name : {wxT("HeadA"), wxT("TorsoB"), wxT("LegsA"), wxT("HandsA")})
                    if (const int index = available->FindString(name); index != wxNOT_FOUND)
                        available->SetSelection(index);
                Fire(Child<wxButton>(WxAnimSetViewer::ID_AddComponent), wxEVT_BUTTON);
                GComposed = GViewer->GetPreviewComponent()->SkeletalMesh != nullptr &&
                            GViewer->GetPage().GetApplied().size() == 4;
                // The reset can be judged only if a mesh was composed and an animation set had
                // been picked. Otherwise GStockRefreshed stays false and the test fails.
                if (const FAnimSetPreview* stock = GViewer->GetStockPreview(); GComposed && stock->GetAnimSet() != nullptr)
                {
                    // A composed mesh counts as a new preview mesh, so the sequence, extra mesh
                    // and forced level chosen earlier must be gone, in the preview as well as in
                    // the controls. Only the animation set survives, as the sole entry of
                    // AnimSets.
                    GStockRefreshed = stock->GetSequence() == nullptr && stock->GetExtraMesh(0) == nullptr &&
                                      stock->GetForcedLod() == FAnimSetPreview::AutomaticLod &&
                                      Child<wxChoice>(WxAnimSetViewer::ID_LodChoice)->GetSelection() == 0 &&
                                      Child<wxChoice>(WxAnimSetViewer::ID_ExtraMesh1)->GetSelection() == 0 &&
                                      Child<wxListBox>(WxAnimSetViewer::ID_SequenceList)->GetSelection() == wxNOT_FOUND &&
                                      GViewer->GetPreviewComponent()->AnimSets ==
                                          std::vector<UAnimSet*>{stock->GetAnimSet()};
                    // Both names are copied as strings, since the objects they come from are not
                    // to be used after the editor has ended.
                    GPreviewMeshName = stock->GetAnimSet()->PreviewSkelMeshName;
                    GComposedMeshName = GViewer->GetPreviewComponent()->SkeletalMesh->GetPathName();
                }
                return true;
            },
            Wait(6),
            [](WxEditorFrame& aCurrent) {
                // Handles the events still pending, repaints among them, so the screenshot shows
                // the finished page. The true argument makes a nested call return quietly instead
                // of asserting.
                wxTheApp->Yield(true);
                std::string error;
                if (!aCurrent.SaveScreenshot(GShotFolder / "avatar_set_editor.png", error))
                    GFailures.push_back("screenshot: " + error);
                // Tells the test that this step was reached; a screenshot that could not be saved
                // is reported through GFailures.
                GShot = true;
                // View: the content browser selects the first selected available component.
                auto* available = Child<wxListBox>(WxAnimSetViewer::ID_AvailableList);
                // Drops what is still selected from composing, so that entry 0 is the only
                // selection and View must pick the same component as GetAvailable().front().
                available->DeselectAll();
                available->SetSelection(0);
                Fire(Child<wxButton>(WxAnimSetViewer::ID_ViewComponent), wxEVT_BUTTON);
                const std::vector<UObject*>& browsed = aCurrent.GetEditor().BrowserSelection;
                GViewed = browsed.size() == 1 && browsed[0] == GViewer->GetPage().GetAvailable().front();
                auto* name = Child<wxComboBox>(WxAnimSetViewer::ID_AvatarSetList);
                // ChangeValue sets the text without sending a text event, unlike SetValue. Save
                // then has to take the name from the control itself.
                name->ChangeValue(wxT("Dune_Strider"));
                Fire(Child<wxButton>(WxAnimSetViewer::ID_SaveMob), wxEVT_BUTTON);
                // Read from the same viewer straight after Save, to show that its own list takes
                // in the new name without being reopened.
                GSavedListed = GViewer->GetPage().GetAvatarSets();
                GViewer->Close();
                // The closed window will be deleted, so the pointer is cleared at once; Child then
                // returns null instead of reaching into a dead viewer.
                GViewer = nullptr;
                return true;
            },
            Wait(2),
            // A new viewer lists what the service stored.
            OpenFromToolbar,
            [](WxEditorFrame&) {
                WxAnimSetViewer* viewer = ShownViewer();
                if (viewer == nullptr)
                    return false;
                // This viewer was opened after the save, so a Dune_Strider in its list comes from
                // the service and not from the state of the first viewer.
                GReopenedSets = viewer->GetPage().GetAvatarSets();
                viewer->Close();
                return true;
            },
            Wait(2),
            // The content browser lists the loaded body assets; its open-editor
            // entry on a body component opens another empty viewer.
            // Regression: relisting the browser with its selection listed recursed without end.
            [](WxEditorFrame& aCurrent) {
                WxContentBrowser* browser = aCurrent.GetContentBrowser();
                if (BrowseTo<UBodyComponent>(*browser, L"Characters.HumanFemale.HeadA") != nullptr)
                {
                    wxCommandEvent open(wxEVT_MENU, IDM_BROWSER_OPEN_EDITOR);
                    browser->GetEventHandler()->ProcessEvent(open);
                }
                return true;
            },
            [](WxEditorFrame&) {
                WxAnimSetViewer* viewer = ShownViewer();
                if (viewer == nullptr)
                    return false;
                GFromBrowserSize = viewer->GetSize();
                // Stays 0 if the viewer opens empty, although HeadA was the selected entry in the
                // browser.
                GFromBrowserApplied = viewer->GetPage().GetApplied().size();
                viewer->Close();
                return true;
            },
            Wait(2),
            // The body component's Properties entry: its mesh's slot name is a
            // list of the body set's slots; choosing one stores it, and Save
            // writes the component's file.
            [](WxEditorFrame& aCurrent) {
                WxContentBrowser* browser = aCurrent.GetContentBrowser();
                UBodyComponent* component = BrowseTo<UBodyComponent>(*browser, L"Characters.HumanFemale.HeadA");
                if (component == nullptr)
                    return true;
                wxCommandEvent properties(wxEVT_MENU, IDM_BROWSER_PROPERTIES);
                browser->GetEventHandler()->ProcessEvent(properties);
                WxPropertyWindow* window = WxPropertyWindow::Find();
                // One selected component must give exactly one model; the row names built below
                // rely on that model having index 0.
                if (window == nullptr || window->GetModels().size() != 1)
                {
                    GFailures.push_back("Properties shows no property window of the component");
                    return true;
                }
                const auto& rows = window->GetModels().front()->GetRows();
                // The row is found by its property path, and its position in the model then gives
                // the grid's name for it through RowName.
                for (std::size_t index = 0; index < rows.size(); ++index)
                    if (rows[index].Row.Path == L"Visualizations[0].Meshes[0].UVs[0].SlotName")
                    {
                        wxPGProperty* property = window->GetGrid()->GetProperty(WxPropertyWindow::RowName(0, index));
                        if (property == nullptr)
                            break;
                        const wxPGChoices& choices = property->GetChoices();
                        for (unsigned choice = 0; choice < choices.GetCount(); ++choice)
                            GSlotChoices.push_back(choices.GetLabel(choice));
                        const int torso = choices.Index(wxT("Torso"));
                        // ChangePropertyValue acts like an edit by the user and sends the change
                        // event, which a plain SetPropertyValue would not. It takes the choice's
                        // value and not its position, hence the GetValue on the index found.
                        if (torso != wxNOT_FOUND)
                            window->GetGrid()->ChangePropertyValue(property, wxVariant(static_cast<long>(choices.GetValue(static_cast<unsigned>(torso)))));
                    }
                // Has to be read before Save, which clears the modified mark again. It covers the
                // stored value, the mark on the component and the dirty flag of its package.
                GChangedAndMarked = component->Visualizations[0].Meshes[0].UVs[0].SlotName == L"Torso" &&
                                    IsObjectModified(*component) && BodyAssetPackage(*component)->IsDirty();
                wxCommandEvent save(wxEVT_MENU, IDM_BROWSER_SAVE);
                browser->GetEventHandler()->ProcessEvent(save);
                GSavedClean = !IsObjectModified(*component);
                return true;
            },
            Wait(2),
            // A body set opens in the property window, the browser's default.
            [](WxEditorFrame& aCurrent) {
                WxContentBrowser* browser = aCurrent.GetContentBrowser();
                // The set pointer is kept so that the check can ask for this very object in the
                // window, not just for some body set.
                if (UBodySet* set = BrowseTo<UBodySet>(*browser, L"Characters.HumanFemale.HumanFemale"))
                {
                    wxCommandEvent open(wxEVT_MENU, IDM_BROWSER_OPEN_EDITOR);
                    browser->GetEventHandler()->ProcessEvent(open);
                    WxPropertyWindow* window = WxPropertyWindow::Find();
                    GBodySetShown = window != nullptr && window->IsShown() && window->GetModels().size() == 1 &&
                                    window->GetModels().front()->GetObject() == set;
                }
                // An object only the window holds outlives a collection while shown.
                const FName name(L"PropertyWindowOnly");
                // Nothing but the property window refers to this object: it sits in the transient
                // package and is held only by a local pointer, which the collector does not see.
                auto* shown = ConstructObject<UBodyComponent>(UBodyComponent::StaticClass(), UObject::GetTransientPackage(), name);
                WxPropertyWindow::ShowObjects(&aCurrent, {shown});
                UObject::CollectGarbage();
                // Looks the object up by name and compares addresses without reading through
                // shown, so the check also works if the object has been collected.
                GShownKeptByCollector =
                    UObject::StaticFindObject(UBodyComponent::StaticClass(), UObject::GetTransientPackage(), name) == shown;
                // Hands the window an empty list, so that the test object is no longer what it
                // shows during the remaining steps.
                WxPropertyWindow::ShowObjects(&aCurrent, {});
                return true;
            },
            Wait(2),
            [](WxEditorFrame& aCurrent) {
                // Closing the main frame ends the event loop, which lets ARVMain return to the
                // test.
                aCurrent.Close();
                return true;
            },
        };
        FScript::Start(aFrame, std::move(steps), [](const std::string& aWhat) { GFailures.push_back(aWhat); }, 150);
    }
}

// Runs the real editor in this process against a content service of its own. ARVMain blocks until
// the script closes the frame, so all checks on the recorded values come after it.
TEST(AvatarSetEditorProgram, TheToolbarOpensTheEditorWhichComposesAndSavesAnAvatarSet)
{
    // The process id keeps runs at the same time apart; a folder left behind by an earlier process
    // with the same id is removed first.
    const fs::path run = fs::temp_directory_path() / ("arv_avatar_editor_" + std::to_string(::getpid()));
    fs::remove_all(run);
    const fs::path content = run / "content";
    const fs::path user = run / "user";
    GShotFolder = run / "Shots";
    fs::create_directories(GShotFolder);
    // The editor works on a copy because the script saves HeadA, which would otherwise rewrite the
    // component file in the source content.
    fs::copy(ARV_CONTENT_DIR, content, fs::copy_options::recursive);
    ContentServiceProcess service;
    // The service has to be up before the editor starts, since the viewer asks it for the avatar
    // sets. Without it the later steps mean nothing, so the test stops here.
    ASSERT_TRUE(StartServiceForProgram(service, ARV_CONTENTSERVICE_PROGRAM, ARV_CONTENT_DIR, run.string(), user.string()));

    const std::string userArgument = "USERDIR=" + user.string();
    const std::string baseArgument = "BASEDIR=" + content.string();
    // The array keeps bare pointers into baseArgument and userArgument, so both strings must live
    // until ARVMain returns. The closing null is not counted: six arguments are passed.
    const char* arguments[] = {"ARVGame", "EDITOR", "Maps/Sample", baseArgument.c_str(), userArgument.c_str(),
                               "UNATTENDED", nullptr};
    ARVInstallEditor();
    // Installed before ARVMain, because that call does not return until the session is over and
    // the script could not be started afterwards.
    WxUnrealEdApp::SetFrameObserver(&Script);
    EXPECT_EQ(ARVMain(6, arguments), 0);

    // The steps' own notes come first, as they usually explain the failed checks that follow.
    for (const std::string& failure : GFailures)
        ADD_FAILURE() << failure;
    EXPECT_EQ(GOpenedSize, wxSize(1200, 800));
    EXPECT_TRUE(GOnComponentPage);
    EXPECT_EQ(GListedSets, (std::vector<FString>{L"Marsh_Hunter", L"Quarry_Sentry"}));
    EXPECT_TRUE(GComposed) << "the four components applied and composed";
    EXPECT_TRUE(GStockSetUp) << "set, sequence, extra mesh and level chosen on the stock pages";
    EXPECT_TRUE(GStockRefreshed) << "the composed mesh shown as a new mesh: no extra mesh, no sequence, automatic level";
    EXPECT_FALSE(GComposedMeshName.empty());
    EXPECT_EQ(GPreviewMeshName, GComposedMeshName) << "the animation set names the composed mesh";
    EXPECT_TRUE(GViewed) << "View selects the component in the content browser";
    // The new name sorts before the two sample sets, so the same list is expected from the viewer
    // that saved it and from the one opened later.
    const std::vector<FString> stored{L"Dune_Strider", L"Marsh_Hunter", L"Quarry_Sentry"};
    EXPECT_EQ(GSavedListed, stored);
    EXPECT_EQ(GReopenedSets, stored);
    EXPECT_EQ(GFromBrowserSize, wxSize(1200, 800)) << "opened from a body component in the browser";
    EXPECT_EQ(GFromBrowserApplied, 0u) << "the component is not passed to the viewer";
    EXPECT_EQ(GSlotChoices, (std::vector<wxString>{wxT("Hands"), wxT("Head"), wxT("Legs"), wxT("Torso")}));
    EXPECT_TRUE(GChangedAndMarked) << "the chosen slot stored, the component and its package marked";
    EXPECT_TRUE(GSavedClean);
    {
        // Reads the file back from the content copy, which shows that the chosen slot reached the
        // disk and not just the object in memory.
        std::ifstream saved(content / "Characters" / "HumanFemale" / "HeadA.bodycomponent");
        std::stringstream text;
        text << saved.rdbuf();
        EXPECT_NE(text.str().find("Mesh Characters.HumanFemale.HeadA Torso\n"), std::string::npos) << text.str();
    }
    EXPECT_TRUE(GBodySetShown) << "a body set opens in the property window";
    EXPECT_TRUE(GShownKeptByCollector) << "the property window reports what it shows to the collector";
    // Stops before the comparison if the screenshot step was never reached, as there would be no
    // picture to compare.
    ASSERT_TRUE(GShot);
    const ScreenshotDifference difference = CompareScreenshot(
        GShotFolder / "avatar_set_editor.png", fs::path(ARV_TEST_SOURCE_DIR) / "reference" / "avatar_set_editor.png");
    EXPECT_TRUE(difference.compared) << difference.why;
    EXPECT_LE(difference.differingShare, ScreenshotDifferingShare) << (GShotFolder / "avatar_set_editor.png").string();
    // After a failure the folder is kept, so the screenshot, the saved component and the user
    // files can be looked at.
    if (!HasFailure())
        fs::remove_all(run);
}
