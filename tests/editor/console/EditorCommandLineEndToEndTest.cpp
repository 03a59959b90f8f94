// Regression: the running editor had no place to type an editor command.
// In ARVGame's editor window, as a designer types them into the status
// bar's command line: "create spawnpointset" places a spawn set (one undo
// step, as the context menu places), "STAT FPS" switches the frame time,
// an unknown command says so, and Up brings back what was typed.
#include "commands/ARVGameCommands.h"
#include "editor/WxLevelViewport.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "tests/editor/EditorProgramSupport.h"
#include "tests/editor/EditorScript.h"
#include "world/ARVSpecActors.h"

#include <gtest/gtest.h>

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <string>

namespace
{
    using EditorTest::FEditorScript;

    // Filled in by the steps while the editor runs and read by the test after the program has
    // returned. The spawn sets are counted before and after because only the difference matters,
    // not how many the sample holds.
    struct FSeen
    {
        std::size_t SpawnSetsBefore = 0;
        std::size_t SpawnSetsAfter = 0;
        FString UndoName;
        bool bFrameTimeOn = false;
        std::string UnknownOutput;
        std::string Recalled;
        std::string Failure;
    };
    FSeen GSeen;

    // Made on first use, by a step of the running editor, rather than before main when the toolkit
    // isn't up.
    wxUIActionSimulator& Input()
    {
        static wxUIActionSimulator input;
        return input;
    }

    std::size_t SpawnSets()
    {
        std::size_t count = 0;
        // Actors pending kill are left out, so a deleted or undone set doesn't count.
        for (FActorIterator it(*GWorld); it; ++it)
            count += it->IsA(AARVSpecSpawnSet::StaticClass()) && !it->IsPendingKill() ? 1 : 0;
        return count;
    }

    // Null until a window of that name exists below the frame. The first step waits for it and the
    // later ones rely on that.
    wxTextCtrl* Entry(WxEditorFrame& aFrame)
    {
        return dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName(wxT("EditorCommandEntry"), &aFrame));
    }

    // The step keeps only the pointer, so the text must outlive the script, as a string literal
    // does. Return is pressed only if the text went in.
    FEditorScript::FStep Type(const char* aText)
    {
        return [aText](WxEditorFrame&) { return Input().Text(aText) && Input().Char(WXK_RETURN); };
    }

    void StartTyping(WxEditorFrame& aFrame)
    {
        FEditorScript::Start(
            aFrame,
            {[](WxEditorFrame& aEditor) {
                 FViewport* viewport = FViewport::Get();
                 wxTextCtrl* entry = Entry(aEditor);
                 if (!aEditor.GetLevelViewport()->IsAttached() || viewport == nullptr ||
                     viewport->GetFramesDrawn() < 10 || entry == nullptr)
                     return false;
                 GSeen.SpawnSetsBefore = SpawnSets();
                 // Off from the start, so that finding it on later shows the typed STAT FPS at
                 // work.
                 ARVGameCommands::setFrameTimeDisplay(false);
                 // The click gives the entry the keyboard focus, which the simulated keys go to;
                 // it lands 10 pixels in from the left, at half height.
                 Input().MouseMove(entry->GetScreenRect().GetLeftTop() + wxPoint(10, entry->GetSize().y / 2));
                 return Input().MouseClick();
             },
             FEditorScript::Wait(3), Type("create spawnpointset"),
             [](WxEditorFrame& aEditor) {
                 // The typed command takes effect some time after the keys are sent, so the step
                 // holds until the count changes.
                 if (SpawnSets() == GSeen.SpawnSetsBefore)
                     return false;
                 GSeen.SpawnSetsAfter = SpawnSets();
                 GSeen.UndoName = aEditor.GetEditor().Trans.GetUndoDescription();
                 return true;
             },
             Type("STAT FPS"),
             [](WxEditorFrame&) { return GSeen.bFrameTimeOn = ARVGameCommands::isFrameTimeDisplayOn(); },
             Type("NOSUCHCOMMAND 1"), FEditorScript::Wait(3),
             [](WxEditorFrame& aEditor) {
                 // The answer is looked for among the entry's siblings; with several static texts
                 // the last one's label would be kept.
                 for (wxWindow* child : Entry(aEditor)->GetParent()->GetChildren())
                     if (auto* text = dynamic_cast<wxStaticText*>(child))
                         GSeen.UnknownOutput = text->GetLabel().ToStdString();
                 return Input().Char(WXK_UP);
             },
             FEditorScript::Wait(3),
             [](WxEditorFrame& aEditor) {
                 GSeen.Recalled = Entry(aEditor)->GetValue().ToStdString();
                 // Forced, since the new spawn set has changed the world and a close that can be
                 // vetoed might be held up.
                 aEditor.Close(true);
                 return true;
             }},
            [](const std::string& aWhy) { GSeen.Failure = aWhy; }, 100);
    }
}

TEST(EditorCommandLineEndToEnd, TypedCommandsRunThroughTheEditorsExec)
{
    const EditorTest::FEditorRun run = EditorTest::MakeEditorRun("command_line");
    EXPECT_EQ(EditorTest::RunEditorProgram(run, &StartTyping, {"Maps/ChunkedSample/ChunkedSample"}), 0);
    EXPECT_TRUE(GSeen.Failure.empty()) << GSeen.Failure;
    EXPECT_EQ(GSeen.SpawnSetsAfter, GSeen.SpawnSetsBefore + 1);
    EXPECT_EQ(GSeen.UndoName, L"Create Actor");
    EXPECT_TRUE(GSeen.bFrameTimeOn);
    EXPECT_EQ(GSeen.UnknownOutput, "Unknown command: NOSUCHCOMMAND 1");
    EXPECT_EQ(GSeen.Recalled, "NOSUCHCOMMAND 1");
    if (!HasFailure())
        std::filesystem::remove_all(run.Root);
}
