// The editor as a designer meets it, under Xvfb: ARVGame's editor opens
// Maps/Sample in its window, the added menus, tools and the viewport's
// right-click menu open with the states their handlers give them
// (screenshots against references), a toolbar click changes what it says,
// and closing the window runs the shut-down once.
#include "editor/EditorCommandIds.h"
#include "editor/EditorContextMenu.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxHeaders.h"
#include "editor/WxLevelViewport.h"
#include "editor/WxUnrealEdApp.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "tests/editor/EditorProgramSupport.h"
#include "tests/editor/EditorScript.h"

#include <gtest/gtest.h>

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/timer.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // What the script saw, checked once the program has ended.
    struct FSeen
    {
        // Set by the script's first step, and true only if the world in memory carries the name
        // Maps/Sample.
        bool bOpened = false;
        std::size_t Actors = 0;
        // Picture names in the order they were taken. A name is recorded even when saving failed,
        // so the comparison at the end still asks for that picture.
        std::vector<std::string> Shots;
        std::vector<std::string> Failures;
        bool bRandomRotateToggled = false;
        bool bToolPressed = false;
        bool bWizardShown = false;
        bool bContextMenuHasCoverEntry = false;
    };
    // Global because the steps write it while the editor program runs and the test body reads it
    // once the program has returned, when the frame can no longer be asked.
    FSeen GSeen;
    // Must be set before the program starts, since the script is handed only the frame and Shot
    // builds its paths from this.
    fs::path GShotFolder;

    // Collects instead of asserting, so the script goes on to its last step and the window still
    // gets closed. The test body turns each entry into a gtest failure.
    void Fail(const std::string& aWhat)
    {
        GSeen.Failures.push_back(aWhat);
    }

    using FScript = EditorTest::FEditorScript;

    void Shot(WxEditorFrame& aFrame, const std::string& aName)
    {
        const fs::path file = GShotFolder / (aName + ".png");

        std::string error;
        if (!aFrame.SaveScreenshot(file, error))
            Fail("screenshot " + aName + ": " + error);
        GSeen.Shots.push_back(aName);
    }

    // Input through the X server, as a designer's keyboard and mouse give it.
    void Xdotool(const std::string& aArguments)
    {
        // The command goes through the shell, which splits aArguments into words. std::system
        // returns only when the tool has ended, so inputs sent one after another keep their order.
        const std::string command = std::string(ARV_XDOTOOL) + " " + aArguments;
        if (std::system(command.c_str()) != 0)
            Fail("xdotool " + aArguments);
    }

    void MoveTo(const wxPoint& aScreen)
    {
        Xdotool("mousemove " + std::to_string(aScreen.x) + " " + std::to_string(aScreen.y));
    }

    // Opens the n-th menu of the bar by the keyboard.
    FScript::FStep OpenMenu(int aIndex)
    {
        // aIndex is captured by value because the step runs long after OpenMenu has returned.
        return [aIndex](WxEditorFrame& aFrame) {
            MoveTo(aFrame.GetScreenPosition() + wxPoint(400, 300));
            std::string keys = "key --delay 60 F10";
            // F10 opens the first menu and each Right moves one further, so index 3 sends "F10
            // Right Right Right" and index 0 sends F10 alone.
            for (int step = 0; step < aIndex; ++step)
                keys += " Right";
            Xdotool(keys);
            return true;
        };
    }

    FScript::FStep Keys(const std::string& aKeys)
    {
        return [aKeys](WxEditorFrame&) {
            Xdotool("key --delay 60 " + aKeys);
            return true;
        };
    }

    // A pointer to the static function, so the list below can say Wait(3) beside the other step
    // makers.
    constexpr auto Wait = &FScript::Wait;

    FScript::FStep TakeShot(const std::string& aName)
    {
        return [aName](WxEditorFrame& aFrame) {
            Shot(aFrame, aName);
            return true;
        };
    }

    // A tool's click: the toolkit gives no tool's place on the toolbar, so
    // the frame gets the event a click sends.
    FScript::FStep ClickTool(int aId)
    {
        // A tool that is not on the bar is recorded as a failure, but the event is still sent.
        return [aId](WxEditorFrame& aFrame) {
            if (aFrame.GetToolBar()->FindById(aId) == nullptr)
                Fail("tool " + std::to_string(aId) + " is not on the toolbar");
            wxCommandEvent click(wxEVT_TOOL, aId);
            // Posting queues a copy of the event, so the handler runs after this step has
            // returned. The script therefore waits before it reads what the click changed.
            wxPostEvent(&aFrame, click);
            return true;
        };
    }

    void Script(WxEditorFrame& aFrame)
    {
        UUnrealEdEngine& editor = aFrame.GetEditor();
        std::vector<FScript::FStep> steps{
            // The map is open and drawn into the canvas.
            [&editor](WxEditorFrame& aCurrent) {
                // Returns false before anything is recorded until the viewport is attached and 30
                // frames have been drawn, so the first picture does not show an empty canvas.
                FViewport* viewport = FViewport::Get();
                if (!aCurrent.GetLevelViewport()->IsAttached() || viewport == nullptr || viewport->GetFramesDrawn() < 30)
                    return false;
                GSeen.bOpened = GWorld != nullptr && GWorld->MapName == L"Maps/Sample";
                for (FActorIterator it(*GWorld); it; ++it)
                    ++GSeen.Actors;
                static_cast<void>(editor);
                return true;
            },
            TakeShot("editor_open"),


            OpenMenu(0), Keys("Down Down Down Down Right"), Wait(3), TakeShot("menu_file_export"),
            Keys("Escape Escape Escape"), Wait(2),
            OpenMenu(3), Wait(3), TakeShot("menu_build"), Keys("Escape Escape"), Wait(2),
            OpenMenu(4), Wait(3), TakeShot("menu_tools"), Keys("Escape Escape"), Wait(2),
            ClickTool(IDM_RANDOM_ROTATE), Wait(3),
            [&editor](WxEditorFrame& aCurrent) {
                // The engine's flag and the button's pressed look are read separately: either
                // could change without the other.
                GSeen.bRandomRotateToggled = editor.HasFlag(EDITORFLAG_RandomRotation);
                GSeen.bToolPressed = aCurrent.GetToolBar()->GetToolState(IDM_RANDOM_ROTATE);
                return true;
            },
            TakeShot("toolbar_random_rotate"),
            ClickTool(IDM_RANDOM_SETTINGS), Wait(5),
            [](WxEditorFrame& aCurrent) {
                // Without a parent argument the search covers all top-level windows, so the dialog
                // is found by its name wherever it was opened. The Escape below closes it so that
                // it does not cover the later pictures.
                GSeen.bWizardShown = wxWindow::FindWindowByName(wxT("ID_DLG_RANDOMACTORSETTINGS")) != nullptr;
                Shot(aCurrent, "wizard_random_settings");
                Xdotool("key Escape");
                return true;
            },
            Wait(3),
            // A hut in the middle of the view, right-clicked.
            [&editor](WxEditorFrame&) {
                // The cast is sound because the lookup is given the class, and a null result stays
                // null for the check below.
                auto* hut = static_cast<AStaticMeshActor*>(
                    UObject::StaticFindObject(AStaticMeshActor::StaticClass(), GWorld->GetPersistentLevel(), FName(L"Hut_1")));
                if (hut == nullptr)
                {
                    Fail("no Hut_1 in Maps/Sample");
                    return true;
                }
                // The camera stands 900 units back along X and 300 up. A pitch of -2000, with
                // 16384 to a quarter turn, looks about 11 degrees down, which drops some 175 units
                // over the 900: the middle of the view passes about 125 units above the hut's
                // Location.
                editor.Camera.Location = hut->Location + FVector(-900.0f, 0.0f, 300.0f);
                editor.Camera.Rotation = FRotator{-2000, 0, 0};
                USelection& selection = editor.GetSelectedActors();
                // Emptied first, so that the facts gathered below describe the hut alone. The
                // change is announced once, after the selection is final.
                selection.DeselectAll();
                selection.Select(hut);
                selection.NoteSelectionChange();
                // The menu is also built directly, because an entry can be looked up by id here
                // while the popup opened below is judged only by its picture.
                const std::vector<FMenuEntry> menu = BuildContextMenu(GatherSelectionFacts(editor));
                GSeen.bContextMenuHasCoverEntry =
                    std::any_of(menu.begin(), menu.end(),
                                [](const FMenuEntry& aEntry) { return aEntry.Id == IDM_ADD_COVER_NODE_TO_MESH; });
                return true;
            },
            Wait(5),
            [](WxEditorFrame& aCurrent) {
                WxLevelViewport* viewport = aCurrent.GetLevelViewport();
                const wxSize size = viewport->GetClientSize();
                // The X server takes screen coordinates, so the middle of the client area is
                // converted first. Button 3 is the right button.
                MoveTo(viewport->ClientToScreen(wxPoint(size.x / 2, size.y / 2)));
                Xdotool("click 3");
                return true;
            },
            Wait(4), TakeShot("context_menu_mesh"), Keys("Escape"), Wait(2),
            [](WxEditorFrame& aCurrent) {
                // Has to be the last step, since the later steps would have no window to work on.
                aCurrent.Close();
                return true;
            },
        };
        // Fail is handed over too, so trouble in running the script lands in the same list as the
        // steps' own failures.
        FScript::Start(aFrame, std::move(steps), &Fail, 150);
    }

    // A file that cannot be opened gives an empty string, so the log counts below come out as 0
    // and fail rather than pass unnoticed.
    std::string ReadFile(const fs::path& aFile)
    {
        std::ifstream stream(aFile);
        std::stringstream text;
        text << stream.rdbuf();
        return text.str();
    }

    // The search resumes one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    std::size_t Count(const std::string& aText, const std::string& aWord)
    {
        std::size_t count = 0;
        for (std::size_t at = aText.find(aWord); at != std::string::npos; at = aText.find(aWord, at + 1))
            ++count;
        return count;
    }
}

TEST(EditorSmoke, OpensTheSampleMapItsMenusToolsAndContextMenuAndShutsDownOnce)
{
    // The folders come first: the script writes into run.Shots, and the log is later read from
    // run.User.
    const EditorTest::FEditorRun run = EditorTest::MakeEditorRun("editor_smoke");
    GShotFolder = run.Shots;
    const int result = EditorTest::RunEditorProgram(run, &Script, {"Maps/Sample"});
    EXPECT_EQ(result, 0);

    for (const std::string& failure : GSeen.Failures)
        ADD_FAILURE() << failure;
    EXPECT_TRUE(GSeen.bOpened) << "the editor opened Maps/Sample";
    EXPECT_GT(GSeen.Actors, 10u);
    EXPECT_TRUE(GSeen.bRandomRotateToggled) << "the random-rotation tool set its flag";
    EXPECT_TRUE(GSeen.bToolPressed) << "and shows pressed";
    EXPECT_TRUE(GSeen.bWizardShown) << "the random settings wizard opened";
    EXPECT_TRUE(GSeen.bContextMenuHasCoverEntry);

    EditorTest::ExpectShotsMatch(run, GSeen.Shots, fs::path(ARV_TEST_SOURCE_DIR) / "reference");

    const std::string log = ReadFile(run.User / "Logs" / "Launch.log");
    // Exactly one, not at least one: a second count would mean the shut-down ran twice. The whole
    // log is printed on failure.
    EXPECT_EQ(Count(log, "Exit: ARVEngineExit"), 1u) << log;
    EXPECT_EQ(Count(log, "Exit complete"), 1u);
    // After a failure the folder stays, so the pictures and the log can be looked at.
    if (!HasFailure())
        fs::remove_all(run.Root);
}
