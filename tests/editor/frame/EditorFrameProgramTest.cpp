// ARVGame's editor under Xvfb on a copy of the content, Maps/Sample open:
// an edit marks the title and the status bar; New and the window's close
// ask "Save changes to ...?" and Cancel keeps the work; Exit's Save writes
// the edit and keeps the rest of the map; the open map's lock goes with the
// editor. Windows of the frame's own (the content browser's menu, the
// scene manager, the avatar-set editor's Component page) keep the states
// their own handlers give them. Each map gets back the camera and browser
// width it was left with. SIGTERM ends the editor, asking nothing and
// saving nothing. A damaged map named on the command line is said in a message box.
// An asset edited and not saved is named in the question at exit and saved
// with Save; a failed save keeps the editor open.
#include "editor/EditorCommandIds.h"
#include "editor/WxContentBrowser.h"
#include "editor/WxEditorDialogs.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxHeaders.h"
#include "editor/bodies/WxAnimSetViewer.h"
#include "editor/scene/WxSceneManager.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnEditableClass.h"
#include "platform/editor/UnPropertyWindow.h"
#include "platform/editor/UnMapLock.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnWorld.h"
#include "tests/editor/EditorProgramSupport.h"
#include "tests/editor/EditorScript.h"
#include "ui/fonts/ARVCacheFont.h"
#include "ui/fonts/ARVCacheFontFile.h"

#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/listctrl.h>
#include <wx/statusbr.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <csignal>
#include <fstream>
#include <sstream>

namespace
{
    namespace fs = std::filesystem;
    using FScript = EditorTest::FEditorScript;

    std::vector<std::string> GFailures;
    int GAsked = 0;

    void Fail(const std::string& aWhat)
    {
        GFailures.push_back(aWhat);
    }
    void Expect(bool aCondition, const std::string& aWhat)
    {
        if (!aCondition)
            Fail(aWhat);
    }

    std::string ReadAll(const fs::path& aFile)
    {
        std::ifstream in(aFile, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    template <class T>
    T* TopLevel(const wxString& aName = wxEmptyString)
    {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* window = dynamic_cast<T*>(top);
                window != nullptr && window->IsShown() && (aName.empty() || window->GetName() == aName))
                return window;
        return nullptr;
    }

    AActor* Named(const wchar_t* aName)
    {
        for (FActorIterator it(*GWorld); it; ++it)
            if (it->GetName() == aName)
                return *it;
        return nullptr;
    }

    // The question is answered with aAnswer once shown; false while it is not there yet.
    bool Answer(int aAnswer)
    {
        wxDialog* question = TopLevel<wxDialog>(wxT("SaveChangesDialog"));
        if (question == nullptr || !question->IsModal())
            return false;
        ++GAsked;
        question->EndModal(aAnswer);
        return true;
    }

    // aWindow and its children after an update-interface pass: none of those
    // in aIds greyed.
    void ExpectEnabledAfterUpdate(wxWindow& aWindow, const std::vector<int>& aIds, const std::string& aWhat)
    {
        aWindow.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        for (int id : aIds)
        {
            wxWindow* control = aWindow.FindWindow(id);
            Expect(control != nullptr && control->IsEnabled(), aWhat + ": control " + std::to_string(id) + " greyed or missing");
        }
    }

    // 1 when the X server's top-level window titled aTitle is transient for
    // another (the window manager then minimises it with that one), 0 when
    // not, -1 when there is no such window.
    int IsTransientWindow(const char* aTitle)
    {
        wxYield();
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return -1;
        XSync(display, False);
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        int result = -1;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0)
        {
            for (unsigned i = 0; i < count && result < 0; ++i)
            {
                char* name = nullptr;
                if (XFetchName(display, children[i], &name) != 0 && name != nullptr)
                {
                    if (std::string(name) == aTitle)
                    {
                        Window over = 0;
                        result = XGetTransientForHint(display, children[i], &over) != 0 && over != 0 ? 1 : 0;
                    }
                    XFree(name);
                }
            }
            XFree(children);
        }
        XCloseDisplay(display);
        return result;
    }

    void CheckOwnWindows(WxEditorFrame& aFrame)
    {
        // The content browser's menus (the type's editor, Properties, Save):
        // their entries' ids lie in the commands' range.
        for (const int id : {IDM_BROWSER_OPEN_EDITOR, IDM_BROWSER_PROPERTIES, IDM_BROWSER_SAVE})
        {
            wxMenu menu;
            menu.Append(id, wxT("Entry"));
            menu.SetInvokingWindow(aFrame.GetContentBrowser());
            wxUpdateUIEvent update(id);
            update.SetEventObject(&menu);
            aFrame.GetContentBrowser()->HandleWindowEvent(update);
            Expect(!update.GetSetEnabled() || update.GetEnabled(),
                   "the content browser's entry " + std::to_string(id) + " was greyed by the frame");
            menu.SetInvokingWindow(nullptr);
        }
        // The frame's own entries still follow their handlers: Export Selected without a selection is greyed.
        aFrame.GetEditor().GetSelectedActors().DeselectAll();
        wxUpdateUIEvent exportSelected(IDM_EXPORT_SELECTED);
        exportSelected.SetEventObject(aFrame.GetMenuBar()->GetMenu(0));
        aFrame.HandleWindowEvent(exportSelected);
        Expect(exportSelected.GetSetEnabled() && !exportSelected.GetEnabled(),
               "the frame's Export Selected is not ruled by its handler");
        Expect(DialogTitle(L"SaveAsE") == wxT("Save As..."), "the Save As dialog's title reads " +
                                                               DialogTitle(L"SaveAsE").utf8_string());

        // A designer's long name, wider than a column's width at its start.
        const wchar_t* longName = L"StaticMeshActor_NorthGateWatchtowerRoofBeam_0042";
        GWorld->GetPersistentLevel()->SpawnActor<AStaticMeshActor>(FName(longName));
        aFrame.RunCommand(IDM_SCENE_MANAGER);
        if (auto* scene = TopLevel<WxSceneManager>())
        {
            ExpectEnabledAfterUpdate(*scene, {WxSceneManager::IdPlacebenchIdBox, WxSceneManager::IdSystemIdBox,
                                              WxSceneManager::IdAnnotationBox}, "scene manager");
            bool labelled = false;
            for (wxWindow* child : scene->GetChildren())
                if (auto* text = dynamic_cast<wxStaticText*>(child))
                {
                    Expect(!text->GetLabel().StartsWith(wxT("SceneManager_")), "a raw key as a label");
                    labelled = labelled || text->GetLabel() == wxT("Placebench ID");
                }
            Expect(labelled, "no \"Placebench ID\" label");
            // Kept over the editor, it would be minimised with it.
            Expect(IsTransientWindow("Scene Manager") == 0, "the scene manager is kept over the editor");
            bool longListed = false;
            for (wxWindow* child : scene->GetChildren())
                if (auto* grid = dynamic_cast<wxListCtrl*>(child))
                    for (long row = 0; row < grid->GetItemCount(); ++row)
                    {
                        const wxString package = grid->GetItemText(row, 7);
                        if (grid->GetItemText(row, 0) == longName)
                        {
                            longListed = true;
                            Expect(package == wxT("Sample"), "the placed actor's Package reads " + package.utf8_string());
                        }
                        // Every actor is saved into a map of the world (its own or a streaming level's).
                        Expect(package.StartsWith(wxT("Sample")), "an actor's Package reads " + package.utf8_string());
                        Expect(grid->GetTextExtent(grid->GetItemText(row, 0)).GetWidth() <= grid->GetColumnWidth(0),
                               "an actor's name is cut off");
                    }
            Expect(longListed, "the long-named actor is not listed");
            scene->Close(true);
        }
        else
            Fail("View > Scene Manager showed nothing");

        aFrame.RunCommand(IDM_OPEN_AVATAR_SET_EDITOR);
        if (auto* viewer = TopLevel<WxAnimSetViewer>())
        {
            using V = WxAnimSetViewer;
            ExpectEnabledAfterUpdate(*viewer, {V::ID_BodySetList, V::ID_AvatarSetList, V::ID_AvailableList, V::ID_SlotFilter,
                                               V::ID_AppliedList, V::ID_NameFilter, V::ID_AddComponent, V::ID_RemoveComponent,
                                               V::ID_SaveMob, V::ID_ViewComponent, V::ID_PrimaryColor, V::ID_SecondaryColor,
                                               V::ID_SkinColor},
                                     "avatar-set Component page");
            viewer->Close(true);
        }
        else
            Fail("the avatar-set editor did not open");
    }

    fs::path GMap;

    void UnsavedWorkScript(WxEditorFrame& aStarted)
    {
        WxEditorFrame::SetSaveAnswerer(nullptr);
        std::vector<FScript::FStep> steps{
            FScript::Wait(3),
            [](WxEditorFrame& aFrame) {
                Expect(!aFrame.GetTitle().EndsWith(wxT("*")), "a map just opened is marked changed");
                Expect(aFrame.GetStatusBar()->GetStatusText(1) == wxT("Saved"), "the status bar does not say Saved");
                Expect(FMapLock::OwnerOf(GMap) == 0 && fs::exists(FMapLock::LockFileOf(GMap)), "the open map is not locked");
                USelection& selection = aFrame.GetEditor().GetSelectedActors();
                selection.DeselectAll();
                selection.Select(Named(L"Hut_1"));
                selection.NoteSelectionChange();
                aFrame.RunCommand(IDM_DELETE);
                return true;
            },
            FScript::Wait(2),
            [](WxEditorFrame& aFrame) {
                Expect(aFrame.GetTitle().EndsWith(wxT("Maps/Sample*")), "the title does not mark the change");
                Expect(aFrame.GetStatusBar()->GetStatusText(1) == wxT("Changed"), "the status bar does not say Changed");
                aFrame.CallAfter([&aFrame] { aFrame.RunCommand(IDM_NEW); });
                return true;
            },
            [](WxEditorFrame&) { return Answer(wxID_CANCEL); },
            FScript::Wait(2),
            [](WxEditorFrame& aFrame) {
                Expect(GWorld->MapName == L"Maps/Sample" && Named(L"Hut_2") != nullptr, "New with Cancel replaced the world");
                Expect(aFrame.GetEditor().IsWorldModified(), "New with Cancel lost the edit");
                aFrame.CallAfter([&aFrame] { aFrame.Close(); });
                return true;
            },
            [](WxEditorFrame&) { return Answer(wxID_CANCEL); },
            FScript::Wait(2),
            [](WxEditorFrame& aFrame) {
                Expect(aFrame.IsShown() && !GIsRequestingExit, "the close went on after Cancel");
                CheckOwnWindows(aFrame);
                aFrame.CallAfter([&aFrame] { aFrame.RunCommand(IDM_EXIT); });
                return true;
            },
            [](WxEditorFrame&) { return Answer(wxID_SAVE); },
        };
        FScript::Start(aStarted, std::move(steps), &Fail, 150);
    }

    void SigtermScript(WxEditorFrame& aStarted)
    {
        WxEditorFrame::SetSaveAnswerer([](const FString&) {
            ++GAsked;
            return WxEditorFrame::ESaveAnswer::Save;
        });
        std::vector<FScript::FStep> steps{
            FScript::Wait(3),
            [](WxEditorFrame& aFrame) {
                aFrame.GetEditor().GetSelectedActors().Select(Named(L"Hut_1"));
                aFrame.RunCommand(IDM_DELETE);
                Expect(aFrame.GetEditor().IsWorldModified(), "the delete is not an edit");
                std::raise(SIGTERM);
                return true;
            },
        };
        FScript::Start(aStarted, std::move(steps), &Fail, 150);
    }

    void SigtermInQuestionScript(WxEditorFrame& aStarted)
    {
        WxEditorFrame::SetSaveAnswerer(nullptr);
        std::vector<FScript::FStep> steps{
            FScript::Wait(3),
            [](WxEditorFrame& aFrame) {
                aFrame.GetEditor().GetSelectedActors().Select(Named(L"Hut_1"));
                aFrame.RunCommand(IDM_DELETE);
                aFrame.CallAfter([&aFrame] { aFrame.RunCommand(IDM_EXIT); });
                return true;
            },
            [](WxEditorFrame&) {
                wxDialog* question = TopLevel<wxDialog>(wxT("SaveChangesDialog"));
                if (question == nullptr || !question->IsModal())
                    return false;
                ++GAsked;
                std::raise(SIGTERM);
                return true;
            },
        };
        FScript::Start(aStarted, std::move(steps), &Fail, 150);
    }

    // Sample's and Entry's views, set in turn: each comes back with its map.
    const FVector GSampleCamera(123, 456, 789);
    const FVector GEntryCamera(-50, 60, 700);
    constexpr std::int32_t GSampleBrowser = 350;
    constexpr std::int32_t GEntryBrowser = 300;

    std::int32_t BrowserWidth(const WxEditorFrame& aFrame)
    {
        for (const auto& [pane, size] : aFrame.GetPaneSizes())
            if (pane == L"ContentBrowser")
                return size;
        return -1;
    }

    // The open map's view set, then aNext opened.
    FScript::FStep SetViewAndOpen(const FVector& aCamera, std::int32_t aWidth, const wchar_t* aNext)
    {
        return [=](WxEditorFrame& aFrame) {
            aFrame.GetEditor().Camera.Location = aCamera;
            aFrame.SetPaneSize(L"ContentBrowser", aWidth);
            std::string error;
            Expect(aFrame.GetEditor().LoadMap(aNext, error), "the map was not opened: " + error);
            return true;
        };
    }

    // The open map's view as it was left, then aNext opened (none: the frame closes).
    FScript::FStep ExpectViewAndOpen(const std::string& aMap, const FVector& aCamera, std::int32_t aWidth,
                                     const wchar_t* aNext)
    {
        return [=](WxEditorFrame& aFrame) {
            Expect(aFrame.GetEditor().Camera.Location == aCamera, aMap + "'s camera did not come back");
            Expect(BrowserWidth(aFrame) == aWidth, aMap + "'s browser is " + std::to_string(BrowserWidth(aFrame)) + " wide");
            std::string error;
            if (aNext == nullptr)
                aFrame.Close();
            else
                Expect(aFrame.GetEditor().LoadMap(aNext, error), "the map was not opened: " + error);
            return true;
        };
    }

    void MapViewsScript(WxEditorFrame& aStarted)
    {
        std::vector<FScript::FStep> steps{
            FScript::Wait(3),
            SetViewAndOpen(GSampleCamera, GSampleBrowser, L"Maps/Entry"),
            FScript::Wait(2),
            SetViewAndOpen(GEntryCamera, GEntryBrowser, L"Maps/Sample"),
            FScript::Wait(2),
            ExpectViewAndOpen("Sample", GSampleCamera, GSampleBrowser, L"Maps/Entry"),
            FScript::Wait(2),
            ExpectViewAndOpen("Entry", GEntryCamera, GEntryBrowser, nullptr),
        };
        FScript::Start(aStarted, std::move(steps), &Fail, 150);
    }

    // An asset edited in the property window and not saved: a cached font
    // written to its file, then its height changed.
    UARVCacheFont* GFont = nullptr;
    fs::path GFontFile;
    int GLastAnswer = wxID_CANCEL;
    // The font's file made a folder after the edit, so its save fails.
    bool GBreakFontFile = false;

    // The question, once shown, names the font and is answered with aAnswer.
    bool AnswerNamingFont(int aAnswer)
    {
        wxDialog* question = TopLevel<wxDialog>(wxT("SaveChangesDialog"));
        if (question == nullptr || !question->IsModal())
            return false;
        bool named = false;
        for (const wxWindow* child : question->GetChildren())
            if (const auto* text = dynamic_cast<const wxStaticText*>(child))
                named = named || text->GetLabel() == wxT("Save changes to DesignerFonts.Title?");
        Expect(named, "the question does not name the edited font alone");
        return Answer(aAnswer);
    }

    void UnsavedAssetScript(WxEditorFrame& aStarted)
    {
        WxEditorFrame::SetSaveAnswerer(nullptr);
        std::vector<FScript::FStep> steps{
            FScript::Wait(3),
            [](WxEditorFrame&) {
                auto* factory = ConstructObject<UARVTrueTypeCacheFontFactory>(UARVTrueTypeCacheFontFactory::StaticClass());
                factory->Height = 12.0f;
                factory->USize = factory->VSize = 64;
                factory->TexturePages = 1;
                GFont = static_cast<UARVCacheFont*>(factory->FactoryCreateNew(
                    factory->SupportedClass, UPackage::FindOrCreate(L"DesignerFonts"), FName(L"Title"), 0));
                std::string error;
                Expect(GFont != nullptr && appSaveCacheFont(*GFont, error), "the font was not written: " + error);
                GFontFile = FObjectPath::GetContentRoot() / "DesignerFonts" / "Title.font";
                FPropertyWindowModel window({});
                window.SetObject(GFont);
                const auto& rows = window.GetRows();
                std::size_t height = 0;
                while (height < rows.size() && rows[height].Row.Path != L"Height")
                    ++height;
                std::wstring editError;
                Expect(height < rows.size() && window.SetValue(height, L"24", editError), "the height was not edited");
                if (GBreakFontFile)
                {
                    fs::remove(GFontFile);
                    fs::create_directory(GFontFile);
                }
                return true;
            },
            FScript::Wait(2),
            [](WxEditorFrame& aFrame) {
                Expect(!aFrame.GetEditor().IsWorldModified(), "the font edit changed the map");
                Expect(aFrame.GetStatusBar()->GetStatusText(1) == wxT("Saved, 1 asset not saved"),
                       "the status bar reads " + aFrame.GetStatusBar()->GetStatusText(1).utf8_string());
                aFrame.CallAfter([&aFrame] { aFrame.RunCommand(IDM_EXIT); });
                return true;
            },
            [](WxEditorFrame&) { return AnswerNamingFont(wxID_CANCEL); },
            FScript::Wait(2),
            [](WxEditorFrame& aFrame) {
                Expect(aFrame.IsShown() && !GIsRequestingExit, "Exit went on after Cancel");
                Expect(IsObjectModified(*GFont), "Cancel lost the font's edit");
                aFrame.CallAfter([&aFrame] { aFrame.Close(); });
                return true;
            },
            [](WxEditorFrame&) { return AnswerNamingFont(GLastAnswer); },
        };
        if (GBreakFontFile)
        {
            // The failed save keeps the editor and the edit; Discard then ends it.
            steps.push_back(FScript::Wait(2));
            steps.push_back([](WxEditorFrame& aFrame) {
                Expect(aFrame.IsShown() && !GIsRequestingExit, "the editor ended though the font was not saved");
                Expect(IsObjectModified(*GFont), "the failed save lost the font's edit");
                aFrame.CallAfter([&aFrame] { aFrame.Close(); });
                return true;
            });
            steps.push_back([](WxEditorFrame&) { return AnswerNamingFont(wxID_NO); });
        }
        FScript::Start(aStarted, std::move(steps), &Fail, 150);
    }

    void CloseAtOnce(WxEditorFrame& aStarted)
    {
        FScript::Start(aStarted, {FScript::Wait(2), [](WxEditorFrame& aFrame) {
                                      Expect(aFrame.GetTitle().EndsWith(wxT("Untitled")), "a damaged map is not Untitled");
                                      aFrame.Close();
                                      return true;
                                  }},
                       &Fail, 150);
    }
}

// Regression: a damaged map named on the command line opened as an empty
// world with its reason only in the log; the message box shows it (the
// unattended run writes the box's text to the log as "Message").
TEST(EditorFrameProgram, ADamagedMapOnTheCommandLineIsSaidInAMessageBox)
{
    const EditorTest::FEditorRun run = EditorTest::MakeEditorRun("editor_frame_damaged");
    GFailures.clear();
    std::ofstream(run.Content / "Maps" / "Broken.umap", std::ios::binary) << "\x01 not a map {{\n";
    ASSERT_EQ(EditorTest::RunEditorProgram(run, &CloseAtOnce, {"Maps/Broken"}), 0);
    for (const std::string& failure : GFailures)
        ADD_FAILURE() << failure;
    const std::string log = ReadAll(run.User / "Logs" / "Launch.log");
    const std::size_t shown = log.find("The map Maps/Broken was not opened: ");
    ASSERT_NE(shown, std::string::npos) << log;
    EXPECT_NE(log.rfind("Message", shown), std::string::npos);
}

TEST(EditorFrameProgram, EachMapGetsBackTheCameraAndBrowserWidthItWasLeftWith)
{
    const EditorTest::FEditorRun run = EditorTest::MakeEditorRun("editor_frame_map_views");
    GFailures.clear();
    ASSERT_EQ(EditorTest::RunEditorProgram(run, &MapViewsScript, {"Maps/Sample"}), 0);
    for (const std::string& failure : GFailures)
        ADD_FAILURE() << failure;
    // The close left Entry: its view is in the user's file for the next session.
    const std::string views = ReadAll(run.User / "Config" / "ARVEditorMaps.ini");
    EXPECT_NE(views.find("[Maps/Entry]\nCameraLocation=(X=-50,Y=60,Z=700)"), std::string::npos) << views;
    EXPECT_NE(views.find("Pane.ContentBrowser=" + std::to_string(GEntryBrowser)), std::string::npos) << views;
}

TEST(EditorFrameProgram, UnsavedWorkIsAskedAboutAndTheFramesOwnWindowsKeepTheirStates)
{
    const EditorTest::FEditorRun run = EditorTest::MakeEditorRun("editor_frame_unsaved");
    GMap = run.Content / "Maps" / "Sample.umap";
    GAsked = 0;
    GFailures.clear();
    const std::string before = ReadAll(GMap);
    ASSERT_EQ(EditorTest::RunEditorProgram(run, &UnsavedWorkScript, {"Maps/Sample"}), 0);
    for (const std::string& failure : GFailures)
        ADD_FAILURE() << failure;
    EXPECT_EQ(GAsked, 3) << "New, the close and Exit each asked once";
    const std::string after = ReadAll(GMap);
    EXPECT_EQ(after.find("Name=Hut_1\n"), std::string::npos) << "Exit's Save did not write the delete";
    for (const char* kept : {"Name=Hut_2\n", "Name=Tree_1\n", "Name=Terrain_0\n"})
        EXPECT_NE(after.find(kept), std::string::npos) << kept << " was lost by the save";
    EXPECT_NE(before, after);
    EXPECT_FALSE(fs::exists(FMapLock::LockFileOf(GMap))) << "the lock outlived the editor";
}

// Regression: SIGTERM did not end the editor through its exit.
TEST(EditorFrameProgram, SigtermEndsTheEditorWithoutAskingOrSaving)
{
    const EditorTest::FEditorRun run = EditorTest::MakeEditorRun("editor_frame_sigterm");
    GMap = run.Content / "Maps" / "Sample.umap";
    GAsked = 0;
    GFailures.clear();
    const std::string before = ReadAll(GMap);
    ASSERT_EQ(EditorTest::RunEditorProgram(run, &SigtermScript, {"Maps/Sample"}), 0);
    for (const std::string& failure : GFailures)
        ADD_FAILURE() << failure;
    EXPECT_EQ(GAsked, 0);
    EXPECT_EQ(ReadAll(GMap), before) << "SIGTERM saved the map";
    EXPECT_FALSE(fs::exists(FMapLock::LockFileOf(GMap))) << "the lock outlived the editor";
}

// Regression: SIGTERM under a modal dialog of the frame's handler would
// destroy the frame beneath that handler.
TEST(EditorFrameProgram, SigtermDuringTheQuestionEndsTheEditorWithoutSaving)
{
    const EditorTest::FEditorRun run = EditorTest::MakeEditorRun("editor_frame_sigterm_question");
    GMap = run.Content / "Maps" / "Sample.umap";
    GAsked = 0;
    GFailures.clear();
    const std::string before = ReadAll(GMap);
    ASSERT_EQ(EditorTest::RunEditorProgram(run, &SigtermInQuestionScript, {"Maps/Sample"}), 0);
    for (const std::string& failure : GFailures)
        ADD_FAILURE() << failure;
    EXPECT_EQ(GAsked, 1) << "the question was not shown";
    EXPECT_EQ(ReadAll(GMap), before) << "SIGTERM saved the map";
    EXPECT_FALSE(fs::exists(FMapLock::LockFileOf(GMap))) << "the lock outlived the editor";
}

// Regression: an asset edited in the property window and not saved was lost
// at exit without a question. Exit and the window's close name it; Cancel
// stays, Save writes it as the content browser does, Discard leaves its file.
// (One program run per process: a case for each answer.)
namespace
{
    EditorTest::FEditorRun RunUnsavedAsset(const char* aName, int aAnswer, bool aBreakFile)
    {
        const EditorTest::FEditorRun run = EditorTest::MakeEditorRun(std::string("editor_frame_asset_") + aName);
        GAsked = 0;
        GFailures.clear();
        GLastAnswer = aAnswer;
        GBreakFontFile = aBreakFile;
        EXPECT_EQ(EditorTest::RunEditorProgram(run, &UnsavedAssetScript, {"Maps/Sample"}), 0);
        for (const std::string& failure : GFailures)
            ADD_FAILURE() << failure;
        return run;
    }

    void ExpectFontAfterAnswer(const char* aName, int aAnswer, float aHeight)
    {
        const std::string mapBefore = ReadAll(fs::path(ARV_CONTENT_DIR) / "Maps" / "Sample.umap");
        const EditorTest::FEditorRun run = RunUnsavedAsset(aName, aAnswer, false);
        const fs::path map = run.Content / "Maps" / "Sample.umap";
        EXPECT_EQ(GAsked, 2) << "Exit and the close each asked once";
        FCacheFontRecord record;
        std::string error;
        ASSERT_TRUE(appReadCacheFontText(ReadAll(GFontFile), record, error)) << error;
        EXPECT_EQ(record.Height, aHeight);
        EXPECT_EQ(ReadAll(map), mapBefore) << "the unchanged map was written";
    }
}

TEST(EditorFrameProgram, AnEditedAssetIsNamedInTheQuestionAndSavedWithSave)
{
    ExpectFontAfterAnswer("save", wxID_SAVE, 24.0f);
}

TEST(EditorFrameProgram, AnEditedAssetIsNamedInTheQuestionAndLeftAsItWasWithDiscard)
{
    ExpectFontAfterAnswer("discard", wxID_NO, 12.0f);
}

TEST(EditorFrameProgram, AnEditedAssetWhoseSaveFailsKeepsTheEditorOpenAndSaysWhy)
{
    const EditorTest::FEditorRun run = RunUnsavedAsset("failed", wxID_SAVE, true);
    EXPECT_EQ(GAsked, 3) << "Exit, the close with Save and the close with Discard";
    const std::string log = ReadAll(run.User / "Logs" / "Launch.log");
    const std::size_t shown = log.find("Not saved:");
    ASSERT_NE(shown, std::string::npos) << log;
    EXPECT_NE(log.rfind("Message", shown), std::string::npos);
    EXPECT_TRUE(fs::is_directory(GFontFile)) << "nothing was written in its place";
}
