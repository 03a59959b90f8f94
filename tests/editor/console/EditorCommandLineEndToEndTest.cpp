// Regression: the running editor had no place to type an editor command.
// In ARVGame's editor window, as a designer types them into the status
// bar's command line: "create spawnpointset" places a spawn set (one undo
// step, as the context menu places), "STAT FPS" switches the frame time,
// an unknown command says so, and the line keeps what was typed for Up.
#include "commands/ARVGameCommands.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxHeaders.h"
#include "editor/WxLevelViewport.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "tests/editor/EditorProgramSupport.h"
#include "world/ARVSpecActors.h"

#include <gtest/gtest.h>

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <string>
#include <vector>

namespace
{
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
    std::filesystem::path GShot;

    std::size_t SpawnSets()
    {
        std::size_t count = 0;
        for (FActorIterator it(*GWorld); it; ++it)
            count += it->IsA(AARVSpecSpawnSet::StaticClass()) && !it->IsPendingKill() ? 1 : 0;
        return count;
    }

    class FTypist : public wxTimer
    {
    public:
        explicit FTypist(WxEditorFrame& aFrame) : mFrame(aFrame) {}
        void Notify() override
        {
            constexpr int MaxTicks = 300;
            if (mDone)
                return;
            if (++mTicks > MaxTicks)
            {
                GSeen.Failure = "step " + std::to_string(mStep) + " waited too long";
                return Finish();
            }
            FViewport* viewport = FViewport::Get();
            auto* entry = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName(wxT("EditorCommandEntry"), &mFrame));
            if (entry == nullptr)
            {
                GSeen.Failure = "the frame has no command line";
                return Finish();
            }
            switch (mStep)
            {
            case 0:
                if (!mFrame.GetLevelViewport()->IsAttached() || viewport == nullptr || viewport->GetFramesDrawn() < 10)
                    return;
                GSeen.SpawnSetsBefore = SpawnSets();
                ARVGameCommands::setFrameTimeDisplay(false);
                mInput.MouseMove(entry->GetScreenRect().GetLeftTop() + wxPoint(10, entry->GetSize().y / 2));
                mInput.MouseClick();
                break;
            case 1:
                if (mTicks < 3)
                    return;
                Type("create spawnpointset");
                break;
            case 2:
                if (SpawnSets() == GSeen.SpawnSetsBefore)
                    return;
                GSeen.SpawnSetsAfter = SpawnSets();
                GSeen.UndoName = mFrame.GetEditor().Trans.GetUndoDescription();
                Type("STAT FPS");
                break;
            case 3:
                if (!ARVGameCommands::isFrameTimeDisplayOn())
                    return;
                GSeen.bFrameTimeOn = true;
                Type("NOSUCHCOMMAND 1");
                break;
            case 4:
            {
                if (mTicks < 3)
                    return;
                for (wxWindow* child : entry->GetParent()->GetChildren())
                    if (auto* text = dynamic_cast<wxStaticText*>(child))
                        GSeen.UnknownOutput = text->GetLabel().ToStdString();
                std::string error;
                mFrame.SaveScreenshot(GShot, error);
                mInput.Char(WXK_UP);
                break;
            }
            case 5:
                if (mTicks < 3)
                    return;
                GSeen.Recalled = entry->GetValue().ToStdString();
                return Finish();
            }
            ++mStep;
            mTicks = 0;
        }

    private:
        void Type(const char* aText)
        {
            mInput.Text(aText);
            mInput.Char(WXK_RETURN);
        }
        void Finish()
        {
            mDone = true;
            Stop();
            mFrame.Close(true);
        }
        WxEditorFrame& mFrame;
        wxUIActionSimulator mInput;
        int mTicks = 0;
        int mStep = 0;
        bool mDone = false;
    };
    FTypist* GTypist = nullptr;

    void StartTyping(WxEditorFrame& aFrame)
    {
        GTypist = new FTypist(aFrame);
        GTypist->Start(100);
    }
}

TEST(EditorCommandLineEndToEnd, TypedCommandsRunThroughTheEditorsExec)
{
    const EditorTest::FEditorRun run = EditorTest::MakeEditorRun("command_line", true);
    GShot = run.Shots / "command_line.png";
    EXPECT_EQ(EditorTest::RunEditorProgram(run, &StartTyping, {"Maps/ChunkedSample/ChunkedSample"}), 0);
    delete GTypist;
    EXPECT_TRUE(GSeen.Failure.empty()) << GSeen.Failure;
    EXPECT_EQ(GSeen.SpawnSetsAfter, GSeen.SpawnSetsBefore + 1);
    EXPECT_EQ(GSeen.UndoName, L"Create Actor");
    EXPECT_TRUE(GSeen.bFrameTimeOn);
    EXPECT_EQ(GSeen.UnknownOutput, "Unknown command: NOSUCHCOMMAND 1");
    EXPECT_EQ(GSeen.Recalled, "NOSUCHCOMMAND 1");
    if (!HasFailure())
        std::filesystem::remove_all(run.Root);
}
