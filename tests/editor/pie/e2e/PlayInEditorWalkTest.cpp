// Regression: in play the player turned but never walked (no gait speeds,
// no walking physics), and the frame-time and screenshot keys did nothing.
// Keys from the X server, as a person types them into the level viewport:
// W held walks the player forward (the camera with it), D held turns it, F1 shows the frame time
// and F12 writes a screenshot.
#include "commands/ARVGameCommands.h"
#include "editor/EditorCommandIds.h"
#include "editor/WxLevelViewport.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnViewport.h"
#include "tests/editor/EditorProgramSupport.h"
#include "tests/editor/EditorScript.h"

#include <gtest/gtest.h>

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/uiaction.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <filesystem>
#include <string>

namespace
{
    using EditorTest::FEditorScript;
    // Ticks of 100 ms a key is held.
    constexpr int HoldTicks = 15;

    // Carries what the steps measured over to the checks made after the program has returned.
    struct FSeen
    {
        FVector Start;
        FVector Walked;
        FVector ViewStart;
        FVector ViewWalked;
        std::int32_t YawBefore = 0;
        std::int32_t YawAfter = 0;
        bool bFrameTimeShown = false;
        bool bShotWritten = false;
        std::string Failure;
    };
    FSeen GSeen;
    std::filesystem::path GShots;

    // Made at the first call, which comes from a script step with the program already running; a
    // global object would be constructed before wxWidgets has started.
    wxUIActionSimulator& Input()
    {
        static wxUIActionSimulator input;
        return input;
    }

    // Where the play camera stands.
    FVector PlayView()
    {
        FVector location;
        FRotator rotation;
        float fov = 0.0f;
        // Asks the controller and not the pawn, so the camera is measured apart from the player's
        // own position.
        if (ULocalPlayer* local = GEngine != nullptr ? GEngine->GetFirstLocalPlayer() : nullptr; local != nullptr && local->Actor != nullptr)
            local->Actor->GetPlayerViewPoint(location, rotation, fov);
        return location;
    }

    // Null until the local player, its controller and the pawn exist. The second step waits for
    // that, and the later steps use the result without asking again.
    APawn* PlayPawn()
    {
        const ULocalPlayer* local = GEngine != nullptr ? GEngine->GetFirstLocalPlayer() : nullptr;
        return local != nullptr && local->Actor != nullptr ? local->Actor->Pawn : nullptr;
    }

    void StartScript(WxEditorFrame& aFrame)
    {
        // A step that returns false is run again at the next tick, and true hands over to the next
        // step. That is why each step tests its conditions before it does anything: its effects
        // then happen once.
        FEditorScript::Start(
            aFrame,
            {[](WxEditorFrame& aEditor) {
                 FViewport* viewport = FViewport::Get();
                 if (!aEditor.GetLevelViewport()->IsAttached() || viewport == nullptr || viewport->GetFramesDrawn() < 10)
                     return false;
                 wxPostEvent(&aEditor, wxCommandEvent(wxEVT_MENU, IDM_PLAY_IN_EDITOR));
                 return true;
             },
             [](WxEditorFrame& aEditor) {
                 // Playing alone is not enough, because the following steps read the pawn's
                 // position.
                 if (!aEditor.GetEditor().IsPlaying() || PlayPawn() == nullptr)
                     return false;
                 WxLevelViewport* level = aEditor.GetLevelViewport();
                 level->SetFocus();
                 // Over the viewport, so the X server gives it the keys.
                 Input().MouseMove(level->ClientToScreen(wxPoint(level->GetClientSize().x / 2, 40)));
                 return true;
             },
             FEditorScript::Wait(5),
             [](WxEditorFrame&) {
                 // Position and view are read before the key goes down, so the whole walk lies
                 // between the two readings.
                 GSeen.Start = PlayPawn()->Location;
                 GSeen.ViewStart = PlayView();
                 Input().KeyDown('W');
                 return true;
             },
             FEditorScript::Wait(HoldTicks),
             [](WxEditorFrame&) { return Input().KeyUp('W'); },
             FEditorScript::Wait(5),
             [](WxEditorFrame&) {
                 // Read half a second after the key was released (5 ticks of 100 ms), not in the
                 // middle of the walk.
                 GSeen.Walked = PlayPawn()->Location;
                 GSeen.ViewWalked = PlayView();
                 // Taken only after the walk, so a turn made while walking is not put down to the
                 // D key.
                 GSeen.YawBefore = PlayPawn()->Rotation.Yaw;
                 Input().KeyDown('D');
                 return true;
             },
             FEditorScript::Wait(HoldTicks),
             [](WxEditorFrame&) { return Input().KeyUp('D'); },
             FEditorScript::Wait(5),
             [](WxEditorFrame&) {
                 GSeen.YawAfter = PlayPawn()->Rotation.Yaw;
                 // Only sends the keys; the next step polls for what they do, since neither effect
                 // need be there at once.
                 Input().Char(WXK_F1);
                 Input().Char(WXK_F12);
                 return true;
             },
             [](WxEditorFrame&) {
                 // Both results are read anew at each tick until they hold together. The && below
                 // keeps Escape back until then, so play does not end before the screenshot is on
                 // disk.
                 GSeen.bFrameTimeShown = ARVGameCommands::isFrameTimeDisplayOn();
                 GSeen.bShotWritten = std::filesystem::exists(GShots / "ScreenShot00000.png");
                 return GSeen.bFrameTimeShown && GSeen.bShotWritten && Input().Char(WXK_ESCAPE);
             },
             [](WxEditorFrame& aEditor) {
                 if (aEditor.GetEditor().IsPlaying())
                     return false;
                 // Forced, so that no close handler can veto it and keep the program running.
                 aEditor.Close(true);
                 return true;
             }},
            [](const std::string& aWhy) { GSeen.Failure = aWhy; }, 100);
    }
}

// One map a process: the program runs once in it.
class PlayInEditorWalk : public ::testing::TestWithParam<const char*>
{
};

TEST_P(PlayInEditorWalk, KeysWalkAndTurnThePlayer)
{
    const EditorTest::FEditorRun run = EditorTest::MakeEditorRun("pie_walk");
    // Has to be set before the run, as the script looks for the screenshot in this folder.
    GShots = run.User / "Screenshots";
    EXPECT_EQ(EditorTest::RunEditorProgram(run, &StartScript, {GetParam()}), 0);
    EXPECT_TRUE(GSeen.Failure.empty()) << GSeen.Failure;
    // Height is left out, so falling does not pass for walking. Squares are compared to save the
    // root: a walk of 80 by 70 gives 6400 + 4900 = 11300, more than 10000, and so counts as over
    // 100 units.
    const FVector walked = GSeen.Walked - GSeen.Start;
    EXPECT_GT(walked.X * walked.X + walked.Y * walked.Y, 100.0f * 100.0f)
        << "from " << GSeen.Start.X << "," << GSeen.Start.Y << " to " << GSeen.Walked.X << "," << GSeen.Walked.Y;
    const FVector followed = GSeen.ViewWalked - GSeen.ViewStart;
    EXPECT_GT(followed.X * followed.X + followed.Y * followed.Y, 100.0f * 100.0f) << "the camera goes with the player";
    // Any change of yaw will do; the direction and the amount are not checked.
    EXPECT_NE(GSeen.YawAfter, GSeen.YawBefore) << "D turns the player";
    EXPECT_TRUE(GSeen.bFrameTimeShown) << "F1: STAT FPS";
    EXPECT_TRUE(GSeen.bShotWritten) << "F12: shot";
    if (!HasFailure())
        std::filesystem::remove_all(run.Root);
}

// GSeen is not reset between the two maps, which is one more reason for each to have its own
// process.
INSTANTIATE_TEST_SUITE_P(Maps, PlayInEditorWalk, ::testing::Values("Maps/ChunkedSample/ChunkedSample", "Maps/Sample"));
