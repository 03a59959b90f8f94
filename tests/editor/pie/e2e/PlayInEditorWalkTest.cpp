// Regression: in play the player turned but never walked (no gait speeds,
// no walking physics), and the frame-time and screenshot keys did nothing.
// Keys from the X server, as a person types them into the level viewport:
// W held walks the player forward, D held turns it, F1 shows the frame time
// and F12 writes a screenshot.
#include "editor/EditorCommandIds.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxHeaders.h"
#include "editor/WxLevelViewport.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnViewport.h"
#include "commands/ARVGameCommands.h"
#include "tests/editor/EditorProgramSupport.h"

#include <gtest/gtest.h>

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/timer.h>
#include <wx/uiaction.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <filesystem>
#include <string>

namespace
{
    struct FSeen
    {
        FVector Start;
        FVector Walked;
        std::int32_t YawBefore = 0;
        std::int32_t YawAfter = 0;
        bool bFrameTimeShown = false;
        bool bShotWritten = false;
        std::string Failure;
    };
    FSeen GSeen;
    std::filesystem::path GShots;

    APawn* PlayPawn()
    {
        const ULocalPlayer* local = GEngine != nullptr ? GEngine->GetFirstLocalPlayer() : nullptr;
        return local != nullptr && local->Actor != nullptr ? local->Actor->Pawn : nullptr;
    }

    class FWalkScript : public wxTimer
    {
    public:
        explicit FWalkScript(WxEditorFrame& aFrame) : mFrame(aFrame) {}
        void Notify() override
        {
            // Ticks of 100 ms; a key is held for HoldTicks.
            constexpr int MaxTicks = 300;
            constexpr int HoldTicks = 15;
            if (mDone)
                return;
            if (++mTicks > MaxTicks)
            {
                GSeen.Failure = "step " + std::to_string(mStep) + " waited too long";
                return Finish();
            }
            UUnrealEdEngine& editor = mFrame.GetEditor();
            FViewport* viewport = FViewport::Get();
            WxLevelViewport* level = mFrame.GetLevelViewport();
            switch (mStep)
            {
            case 0:
                if (!level->IsAttached() || viewport == nullptr || viewport->GetFramesDrawn() < 10)
                    return;
                wxPostEvent(&mFrame, wxCommandEvent(wxEVT_MENU, IDM_PLAY_IN_EDITOR));
                break;
            case 1:
                if (!editor.IsPlaying() || PlayPawn() == nullptr || viewport->GetFramesDrawn() < 20)
                    return;
                level->SetFocus();
                // Clicked as a person would, so the window has the X focus.
                mInput.MouseMove(level->ClientToScreen(wxPoint(level->GetClientSize().x / 2, 40)));
                break;
            case 2:
                if (mTicks < 5)
                    return;
                GSeen.Start = PlayPawn()->Location;
                mInput.KeyDown('W');
                break;
            case 3:
                if (mTicks < HoldTicks)
                    return;
                mInput.KeyUp('W');
                break;
            case 4:
                if (mTicks < 5)
                    return;
                GSeen.Walked = PlayPawn()->Location;
                GSeen.YawBefore = PlayPawn()->Rotation.Yaw;
                mInput.KeyDown('D');
                break;
            case 5:
                if (mTicks < HoldTicks)
                    return;
                mInput.KeyUp('D');
                break;
            case 6:
                if (mTicks < 5)
                    return;
                GSeen.YawAfter = PlayPawn()->Rotation.Yaw;
                mInput.Char(WXK_F1);
                mInput.Char(WXK_F12);
                break;
            case 7:
                GSeen.bFrameTimeShown = ARVGameCommands::isFrameTimeDisplayOn();
                GSeen.bShotWritten = std::filesystem::exists(GShots / "ScreenShot00000.png");
                if (!GSeen.bShotWritten || !GSeen.bFrameTimeShown)
                    return;
                mInput.Char(WXK_ESCAPE);
                break;
            case 8:
                if (editor.IsPlaying())
                    return;
                return Finish();
            }
            ++mStep;
            mTicks = 0;
        }

    private:
        void Finish()
        {
            mDone = true;
            Stop();
            mFrame.Close();
        }
        WxEditorFrame& mFrame;
        wxUIActionSimulator mInput;
        int mTicks = 0;
        int mStep = 0;
        bool mDone = false;
    };
    FWalkScript* GScript = nullptr;

    void StartScript(WxEditorFrame& aFrame)
    {
        GScript = new FWalkScript(aFrame);
        GScript->Start(100);
    }
}

TEST(PlayInEditorEndToEnd, KeysWalkAndTurnThePlayer)
{
    const EditorTest::FEditorRun run = EditorTest::MakeEditorRun("pie_walk", true);
    GShots = run.User / "Screenshots";
    EXPECT_EQ(EditorTest::RunEditorProgram(run, &StartScript, {"Maps/ChunkedSample/ChunkedSample"}), 0);
    delete GScript;
    EXPECT_TRUE(GSeen.Failure.empty()) << GSeen.Failure;
    const FVector walked = GSeen.Walked - GSeen.Start;
    EXPECT_GT(walked.X * walked.X + walked.Y * walked.Y, 100.0f * 100.0f)
        << "from " << GSeen.Start.X << "," << GSeen.Start.Y << " to " << GSeen.Walked.X << "," << GSeen.Walked.Y;
    EXPECT_NE(GSeen.YawAfter, GSeen.YawBefore) << "D turns the player";
    EXPECT_TRUE(GSeen.bFrameTimeShown) << "F1: STAT FPS";
    EXPECT_TRUE(GSeen.bShotWritten) << "F12: shot";
    if (!HasFailure())
        std::filesystem::remove_all(run.Root);
}
