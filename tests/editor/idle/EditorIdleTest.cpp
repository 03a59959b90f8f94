// The editor on Maps/Sample with nothing happening: its level viewport
// builds a frame each tick but presents none, and the frame after input
// (the wheel moves the camera, a key that changes nothing shown), a change
// (a selection's box), a request to redraw or a toolkit paint (the canvas
// uncovered) is presented at once.
#include "editor/WxEditorFrame.h"
#include "editor/WxLevelViewport.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnCallbackDevice.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnStaticMeshActor.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "tests/editor/EditorProgramSupport.h"
#include "tests/editor/EditorScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
    using FScript = EditorTest::FEditorScript;

    // The steps leave their results in these globals while the editor program runs, and the test
    // body reads them once RunEditorProgram has returned.
    std::vector<std::string> GFailures;
    std::uint64_t GIdleDrawn = 0;
    // Starts at a value no real count reaches, so a script that ends before it has measured fails
    // the check for zero instead of meeting it by default.
    std::uint64_t GIdlePresented = ~0ull;
    // Counts the changes that were carried through, whether or not their checks held, so a script
    // that stops half way shows up even without a recorded failure.
    int GChanges = 0;

    void Fail(const std::string& aWhat)
    {
        GFailures.push_back(aWhat);
    }

    // One frame of the editor's engine, as its idle tick runs it.
    void EngineFrame(WxEditorFrame& aFrame)
    {
        // Called straight from a step, so the step itself decides how many frames pass between two
        // readings of the counters.
        aFrame.GetEditor().Tick(1.0f / 60.0f);
    }

    // A change to the editor and the words that name it in a failure message.
    struct FChange
    {
        const char* What;
        std::function<void(WxEditorFrame&)> Make;
    };

    void Script(WxEditorFrame& aFrame)
    {
        // The steps are separate closures that are copied and moved about, so what one leaves for
        // another lives on the heap and is shared: the second step writes since and the fourth
        // reads it.
        auto since = std::make_shared<std::pair<std::uint64_t, std::uint64_t>>();
        auto still = std::make_shared<int>(0);
        const std::vector<FChange> changes{
            {"the wheel turned in the viewport",
             [](WxEditorFrame& aCurrent) { aCurrent.GetLevelViewport()->GetClient().MouseWheel(1); }},
            {"an actor selected",
             [](WxEditorFrame& aCurrent) {
                 // The break keeps the selection to one actor, the first static mesh actor the
                 // iterator meets.
                 USelection& selection = aCurrent.GetEditor().GetSelectedActors();
                 for (FActorIterator it(*GWorld); it; ++it)
                     if (it->IsA(AStaticMeshActor::StaticClass()))
                     {
                         selection.Select(*it);
                         break;
                     }
                 selection.NoteSelectionChange();
             }},
            {"a key in the viewport that changes nothing on the screen",
             [](WxEditorFrame& aCurrent) {
                 // Press and release are both handled before the one frame that is counted, so
                 // together they may cost a single present, not two.
                 for (const wxEventType type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP})
                 {
                     wxKeyEvent key(type);
                     key.m_keyCode = WXK_SHIFT;
                     // ProcessEvent handles the event before it returns; a queued event could
                     // arrive after the counted frame.
                     aCurrent.GetLevelViewport()->GetEventHandler()->ProcessEvent(key);
                 }
             }},
            {"a redraw of all viewports asked for",
             [](WxEditorFrame&) { GCallbackEvent->Send(CALLBACK_RedrawAllViewports); }},
            {"the canvas painted again",
             [](WxEditorFrame& aCurrent) {
                 // Refresh only marks the window as needing paint, and Update then paints it at
                 // once, so the paint has happened before the next engine frame.
                 aCurrent.GetLevelViewport()->Refresh();
                 aCurrent.GetLevelViewport()->Update();
             }},
        };
        std::vector<FScript::FStep> steps{
            // Drawn, then standing still: five ticks without a present.
            [still](WxEditorFrame& aCurrent) {
                // There may be no viewport yet in the first ticks, so null is tested before the
                // frame count is read. Returning false keeps the script at this step.
                const FViewport* viewport = FViewport::Get();
                if (!aCurrent.GetLevelViewport()->IsAttached() || viewport == nullptr || viewport->GetFramesDrawn() < 30)
                    return false;
                // No real count equals the starting value, so the first check sets still to 0.
                // With presented counts of 7, 7, 8, 8, 8, 8, 8, 8 it runs 0, 1, 0, 1, 2, 3, 4, 5,
                // and the step ends at the eighth check.
                static std::uint64_t last = ~0ull;
                *still = viewport->GetFramesPresented() == last ? *still + 1 : 0;
                last = viewport->GetFramesPresented();
                return *still >= 5;
            },
            [since](WxEditorFrame&) {
                *since = {FViewport::Get()->GetFramesDrawn(), FViewport::Get()->GetFramesPresented()};
                return true;
            },
            // A second.
            FScript::Wait(10),
            [since](WxEditorFrame&) {
                // Differences leave out the frames of the start-up: 42 drawn and 12 presented
                // before the wait, 102 and 12 after it, give 60 and 0.
                GIdleDrawn = FViewport::Get()->GetFramesDrawn() - since->first;
                GIdlePresented = FViewport::Get()->GetFramesPresented() - since->second;
                return true;
            },
        };
        // Each step captures its own copy of the change, because the list is a local of this
        // function while the steps are handed on to the runner.
        for (const FChange& change : changes)
            steps.push_back([change](WxEditorFrame& aCurrent) {
                const FViewport* viewport = FViewport::Get();
                // Read before the change is made, so a present during Make itself would be counted
                // along with the one in the frame.
                const std::uint64_t presented = viewport->GetFramesPresented();
                change.Make(aCurrent);
                EngineFrame(aCurrent);
                if (viewport->GetFramesPresented() != presented + 1)
                    Fail(std::string(change.What) + ": the next frame was not presented");
                // Ten more frames must add nothing: a count that was 12 before the change is 13
                // after the first frame and still 13 here. A change that kept the viewport
                // redrawing would end near 23.
                for (int frame = 0; frame < 10; ++frame)
                    EngineFrame(aCurrent);
                if (viewport->GetFramesPresented() != presented + 1)
                    Fail(std::string(change.What) + ": frames presented after it, with nothing changing");
                ++GChanges;
                return true;
            });
        steps.push_back([](WxEditorFrame& aCurrent) {
            aCurrent.Close();
            return true;
        });
        FScript::Start(aFrame, std::move(steps), &Fail, 100);
    }
}

TEST(EditorIdle, AStillViewportPresentsNothingAndAChangePresentsTheNextFrame)
{
    // On a copy: the map's lock would otherwise stand in the committed
    // content, where a test copying it meanwhile would find it.
    const EditorTest::FEditorRun run = EditorTest::MakeEditorRun("editor_idle");
    EXPECT_EQ(EditorTest::RunEditorProgram(run, &Script, {"Maps/Sample", "nosound"}), 0);
    for (const std::string& failure : GFailures)
        ADD_FAILURE() << failure;
    // This gives the next check its meaning, since a viewport that had stopped building frames
    // would present none either.
    EXPECT_GE(GIdleDrawn, 30u) << "the editor's frames are still built while it waits";
    EXPECT_EQ(GIdlePresented, 0u) << "a still viewport presents nothing for a second";
    EXPECT_EQ(GChanges, 5);
    // A failed run leaves its folder on disk.
    if (!HasFailure())
        std::filesystem::remove_all(run.Root);
}
