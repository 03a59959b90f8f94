// The chunk tools as the world browser drives ARVGame's editor, under Xvfb,
// on a copy of the chunked sample world: -LOADPARTIALMAP with a request
// opens the two chunks it names in the window (screenshot against its
// reference) and deletes the request; Tools > New Terrain's wizard makes a
// chunked world of the chunks it is asked for. Each case is a run of its own
// (the program starts once a process).
#include "editor/EditorCommandIds.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxHeaders.h"
#include "editor/WxLevelViewport.h"
#include "editor/WxUnrealEdApp.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "tests/editor/EditorProgramSupport.h"

#include <gtest/gtest.h>

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/timer.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // What a script timer notes while the editor runs, for the test body to check once
    // RunEditorProgram has returned. Nothing resets it, so a second case in the same process would
    // find the first one's entries.
    struct FSeen
    {
        // Package names in the order of GWorld's StreamingLevels, which the tests compare exactly.
        // FPartialScript adds only levels that are loaded; FWizardScript adds each one listed.
        std::vector<FString> Loaded;
        bool bShot = false;
        std::string Failure;
    };
    FSeen GSeen;
    fs::path GShot;

    // Waits for the drawn world, records it, takes the picture and closes.
    class FPartialScript : public wxTimer
    {
    public:
        explicit FPartialScript(WxEditorFrame& aFrame) : mFrame(aFrame) {}
        void Notify() override
        {
            // Ticks of 100 ms: the window is drawn well within a minute.
            constexpr int MaxTicks = 600;
            FViewport* viewport = FViewport::Get();
            // A tick may still arrive after Finish; it must not record the levels twice.
            if (mDone)
                return;
            if (++mTicks > MaxTicks)
            {
                GSeen.Failure = "the world was never drawn";
                Finish();
                return;
            }
            // Returning leaves the timer running, so the next tick looks again.
            if (!mFrame.GetLevelViewport()->IsAttached() || viewport == nullptr || viewport->GetFramesDrawn() < 30)
                return;
            for (const ULevelStreaming* streaming : GWorld->StreamingLevels)
                if (streaming->LoadedLevel != nullptr)
                    GSeen.Loaded.push_back(streaming->PackageName);
            std::string error;
            GSeen.bShot = mFrame.SaveScreenshot(GShot, error);
            if (!GSeen.bShot)
                GSeen.Failure = "screenshot: " + error;
            // Also reached when the screenshot failed: the program has to end before the test can
            // report the failure.
            Finish();
        }

    private:
        void Finish()
        {
            // Set before Close, so that a tick delivered while the window closes returns at once.
            mDone = true;
            Stop();
            mFrame.Close();
        }
        WxEditorFrame& mFrame;
        int mTicks = 0;
        bool mDone = false;
    };
    // The timer must outlive StartScript, so it is kept here and the test deletes it after the
    // run.
    FPartialScript* GScript = nullptr;

    // Opens the wizard, fills its first page, pages to the end and closes.
    class FWizardScript : public wxTimer
    {
    public:
        explicit FWizardScript(WxEditorFrame& aFrame) : mFrame(aFrame) {}
        // Each tick tries the step in mStep: a return inside the switch keeps the step for the
        // next tick, a break goes on to the increment at the end. Steps 0 to 3 do the work and 4
        // means finished.
        void Notify() override
        {
            // Ticks of 100 ms: each step comes well within half a minute.
            constexpr int MaxTicks = 300;
            if (mStep > 3)
                return;
            // mTicks is not reset between steps, so 300 ticks of 100 ms, 30 seconds, bound the
            // whole script.
            if (++mTicks > MaxTicks)
            {
                GSeen.Failure = "the wizard step " + std::to_string(mStep) + " waited too long";
                mStep = 4;
                mFrame.Close();
                return;
            }
            // Looked up anew on each tick, since the wizard opens and closes between ticks; null
            // when there is none.
            wxWizard* wizard = nullptr;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* found = dynamic_cast<wxWizard*>(window))
                    wizard = found;
            switch (mStep)
            {
            case 0:
                if (FViewport* viewport = FViewport::Get(); viewport == nullptr || viewport->GetFramesDrawn() < 10)
                    return;
                // Queued, not handled here: Notify returns and mStep becomes 1 before the menu
                // command runs, so a handler that blocks while the wizard is open doesn't hold the
                // script at step 0.
                wxPostEvent(&mFrame, wxCommandEvent(wxEVT_MENU, IDM_NEW_TERRAIN));
                break;
            case 1:
            {
                if (wizard == nullptr || !wizard->IsShown())
                    return;
                auto* prefix = dynamic_cast<wxTextCtrl*>(wizard->FindWindow(XRCID("IDEC_MAP_FILE_PREFIX")));
                auto* chunks = dynamic_cast<wxTextCtrl*>(wizard->FindWindow(XRCID("IDEC_X_TERRAIN_CHUNKS")));
                if (prefix == nullptr || chunks == nullptr)
                {
                    GSeen.Failure = "the first page has no name or chunk field";
                    return;
                }
                prefix->SetValue(wxT("Dunes"));
                // Two chunks along X give Dunes-00000000 and Dunes-00010000, the names the test
                // expects; apart from the prefix no other field is touched.
                chunks->SetValue(wxT("2"));
                Forward(*wizard);
                break;
            }
            case 2:
                if (wizard == nullptr)
                    return;
                if (wizard->FindWindow(XRCID("IDCB_LAYER_SETUP")) == nullptr)
                    GSeen.Failure = "the second page has no layer setup";
                Forward(*wizard);
                break;
            case 3:
                // The wizard being gone or hidden is the sign that it has finished; only then is
                // the world read.
                if (wizard != nullptr && wizard->IsShown())
                    return;
                for (const ULevelStreaming* streaming : GWorld->StreamingLevels)
                    GSeen.Loaded.push_back(streaming->PackageName);
                mFrame.Close();
                break;
            }
            ++mStep;
        }

    private:
        static void Forward(wxWizard& aWizard)
        {
            if (wxWindow* button = aWizard.FindWindow(wxID_FORWARD))
            {
                wxCommandEvent click(wxEVT_BUTTON, wxID_FORWARD);
                // wxWizard tells Next from Back by the event's object, so the button has to be set
                // on a click made by hand.
                click.SetEventObject(button);
                wxPostEvent(button, click);
            }
        }
        WxEditorFrame& mFrame;
        int mTicks = 0;
        int mStep = 0;
    };
    FWizardScript* GWizardScript = nullptr;

    void StartWizardScript(WxEditorFrame& aFrame)
    {
        GWizardScript = new FWizardScript(aFrame);
        GWizardScript->Start(100);
    }

    void StartScript(WxEditorFrame& aFrame)
    {
        GScript = new FPartialScript(aFrame);
        GScript->Start(100);
    }

    void WriteRequest(const fs::path& aUser, const std::string& aLine)
    {
        fs::create_directories(aUser / "Temp");
        // Replaces the mode with 0700, so group and others have no access whatever the umask left.
        fs::permissions(aUser / "Temp", fs::perms::owner_all);
        // The temporary stream closes at the end of this statement, so the line is in the file
        // before the editor starts.
        std::ofstream(aUser / "Temp" / "worldbrowser.txt") << aLine << "\n";
    }
}

TEST(ChunkedWorldEndToEnd, APartialLoadOpensTheTwoRequestedChunksInTheWindow)
{
    const EditorTest::FEditorRun run = EditorTest::MakeEditorRun("chunked_partial");
    const fs::path& user = run.User;
    WriteRequest(user, "WB-UNREAL|edit|ChunkedSample|x|ChunkedSample|ChunkedSample-ffff0000.umap|-w|x|x|x|"
                       "ChunkedSample-00000000.umap|x|x|-e|x|");
    GShot = run.Shots / "partial_load.png";
    EXPECT_EQ(EditorTest::RunEditorProgram(run, &StartScript, {"-LOADPARTIALMAP"}), 0);
    delete GScript;

    EXPECT_TRUE(GSeen.Failure.empty()) << GSeen.Failure;
    EXPECT_EQ(GSeen.Loaded, (std::vector<FString>{L"Maps/ChunkedSample/ChunkedSample-ffff0000",
                                                  L"Maps/ChunkedSample/ChunkedSample-00000000"}));
    EXPECT_FALSE(fs::exists(user / "Temp" / "worldbrowser.txt")) << "the run deleted its request";
    ASSERT_TRUE(GSeen.bShot);
    EditorTest::ExpectShotsMatch(run, {"partial_load"}, fs::path(ARV_TEST_SOURCE_DIR) / "reference");
    // After a failure the run's folder stays, with its screenshot, for a look at what went wrong.
    if (!HasFailure())
        fs::remove_all(run.Root);
}

TEST(ChunkedWorldEndToEnd, TheNewTerrainWizardMakesTheChunkedWorldItIsAskedFor)
{
    const EditorTest::FEditorRun run = EditorTest::MakeEditorRun("chunked_wizard");
    const fs::path& content = run.Content;
    EXPECT_EQ(EditorTest::RunEditorProgram(run, &StartWizardScript, {}), 0);
    delete GWizardScript;

    EXPECT_TRUE(GSeen.Failure.empty()) << GSeen.Failure;
    EXPECT_EQ(GSeen.Loaded, (std::vector<FString>{L"Maps/Dunes/Dunes-00000000", L"Maps/Dunes/Dunes-00010000"}));
    for (const char* file : {"Dunes.umap", "Dunes-00000000.umap", "Dunes-00010000.umap"})
        EXPECT_TRUE(fs::exists(content / "Maps" / "Dunes" / file)) << file;
    if (!HasFailure())
        fs::remove_all(run.Root);
}
