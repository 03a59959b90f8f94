// Play in the editor as a designer does it, in ARVGame's editor window under
// Xvfb on a copy of the content: ChunkedSample opened, its level script
// selected, Build > Play in the editor, the play viewport's F5 and F7 (the
// sample test script on the dummy), "TestSequence Begin" in its console,
// then Escape; the edited world afterwards is what it was.
#include "editor/EditorCommandIds.h"
#include "editor/WxEditorFrame.h"
#include "editor/WxHeaders.h"
#include "editor/WxLevelViewport.h"
#include "editor/WxUnrealEdApp.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/editor/UnSelection.h"
#include "platform/engine/UnEmitter.h"
#include "platform/engine/UnLevel.h"
#include "platform/engine/UnPackage.h"
#include "platform/engine/UnSequence.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "player/AARVGameInfo.h"
#include "tests/editor/EditorProgramSupport.h"
#include "ui/ARVGUISystem.h"
#include "ui/ExternalWindowManager.h"

#include <gtest/gtest.h>

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/timer.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // Filled by the script while the editor runs and checked by the test once the program has
    // returned, so no assertion is made from inside a timer tick.
    struct FSeen
    {
        std::vector<FString> EditedBefore;
        std::vector<FString> EditedAfter;
        // The two flags start out unequal: a script that never gets to read either of them fails
        // their comparison instead of passing on equal defaults.
        bool bDirtyBefore = true;
        bool bDirtyAfter = false;
        bool bDummyPlayed = false;
        std::size_t ScriptSparks = 0;
        std::size_t TestSequenceSparks = 0;
        bool bShot = false;
        bool bEditedWorldBack = false;
        bool bGameClientInPlay = false;
        bool bWindowsStartedInPlay = false;
        bool bEditorClientBack = false;
        std::string Failure;
    };
    FSeen GSeen;
    // Set by the test before the program starts. StartScript receives only the frame, so the path
    // reaches step 2 through this global.
    fs::path GShot;

    // The names keep the iteration order, so comparing two lists also notices actors that changed
    // places.
    std::vector<FString> ActorNames(UWorld& aWorld)
    {
        std::vector<FString> names;
        for (FActorIterator it(aWorld); it; ++it)
            names.push_back(it->GetPathName());
        return names;
    }

    // The emitters seen so far (an impact's lives under a second).
    std::set<const AActor*> GEmitters;
    // Adds the emitters alive now and returns how many different ones were ever seen, so the
    // result never falls. Callers measure an effect as the difference of two results. The stored
    // pointers are only compared, never followed, since their actors may be gone.
    std::size_t Emitters()
    {
        if (GWorld != nullptr)
            for (FActorIterator it(*GWorld); it; ++it)
                if (it->IsA(AEmitter::StaticClass()))
                    GEmitters.insert(*it);
        return GEmitters.size();
    }

    // Hands key-down and then key-up straight to the viewport's handlers, whichever window has the
    // focus. ProcessEvent returns after the handlers have run, so two calls of Key are handled
    // strictly in turn.
    void Key(WxEditorFrame& aFrame, int aCode)
    {
        WxLevelViewport* viewport = aFrame.GetLevelViewport();
        for (const wxEventType type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP})
        {
            wxKeyEvent key(type);
            key.m_keyCode = aCode;
            key.SetEventObject(viewport);
            viewport->GetEventHandler()->ProcessEvent(key);
        }
    }

    // A state machine driven by the timer. In a step, a return means "not yet" and the same step
    // is tried at the next tick; a break goes on to the next step. No step blocks, because the
    // editor loads, draws and plays in the same event loop that delivers these ticks.
    class FPlayScript : public wxTimer
    {
    public:
        explicit FPlayScript(WxEditorFrame& aFrame) : mFrame(aFrame) {}
        void Notify() override
        {
            // Ticks of 100 ms: each step comes well within half a minute.
            constexpr int MaxTicks = 300;
            // A late tick after Finish must not run a step again on the closing frame.
            if (mDone)
                return;
            // The count goes back to 0 with each step, so the limit holds for one step and not for
            // the whole run.
            if (++mTicks > MaxTicks)
            {
                GSeen.Failure = "step " + std::to_string(mStep) + " waited too long";
                Finish();
                return;
            }
            UUnrealEdEngine& editor = mFrame.GetEditor();
            FViewport* viewport = FViewport::Get();
            // Sampled here whatever the step is, as a short-lived emitter could come and go while
            // a step is still waiting.
            Emitters();
            switch (mStep)
            {
            case 0:
                // Ten drawn frames show that the viewport really works before play is asked for.
                // The null check has to come before the frame count.
                if (!mFrame.GetLevelViewport()->IsAttached() || viewport == nullptr || viewport->GetFramesDrawn() < 10)
                    return;
                // What is compared at the end is taken before play is requested, while GWorld is
                // still the edited world.
                mEdited = GWorld;
                mClientBefore = viewport->GetClient();
                GSeen.EditedBefore = ActorNames(*GWorld);
                GSeen.bDirtyBefore = GWorld->GetPersistentLevel()->Package->IsDirty();
                // Selected before play starts; the F2 key of step 3 depends on this selection.
                SelectSequence(editor, L"DummySparks");
                // As the viewport client's Flash collection set-up can leave it.
                ARVExternalWindowManager::GetInstance().shutdown();
                // The event is queued, so play starts after this tick has returned, and step 1
                // waits for it.
                wxPostEvent(&mFrame, wxCommandEvent(wxEVT_MENU, IDM_PLAY_IN_EDITOR));
                break;
            case 1:
                if (!editor.IsPlaying())
                    return;
                // The base for step 2, which waits until 20 more frames have been drawn in play.
                mFrames = viewport->GetFramesDrawn();
                mFrame.GetLevelViewport()->SetFocus();
                // The game's interface draws over the played level.
                GSeen.bGameClientInPlay = ARVGUISystem::Get() == nullptr || viewport->GetClient() == ARVGUISystem::Get();
                break;
            case 2:
            {
                if (viewport->GetFramesDrawn() < mFrames + 20)
                    return;
                GSeen.bWindowsStartedInPlay = ARVExternalWindowManager::GetInstance().isInitialised();
                std::string error;
                GSeen.bShot = mFrame.SaveScreenshot(GShot, error);
                if (!GSeen.bShot)
                    GSeen.Failure = "screenshot: " + error;
                // Counted just before the keys, so that emitters the level brought along are not
                // taken for the script's.
                mSparks = Emitters();
                // The sample script: select slot 1 (compiles it), start it.
                Key(mFrame, WXK_F5);
                // Needs the slot that F5 selected; that key has been handled completely by now.
                Key(mFrame, WXK_F7);
                break;
            }
            case 3:
                // Its two steps land on the dummy, half a second apart.
                if (Emitters() < mSparks + 2)
                    return;
                // The test wants exactly 2 here, so a third emitter by this tick would fail it
                // too.
                GSeen.ScriptSparks = Emitters() - mSparks;
                // Searched while play is on, so the dummy found is the play world's and not the
                // edited world's.
                for (FActorIterator it(*GWorld); it; ++it)
                    if (auto* dummy = dynamic_cast<AARVSequenceTargetDummy*>(*it))
                        GSeen.bDummyPlayed = dummy->DummyName == L"Target";
                // A new base, so that the script's two emitters do not count for the level script
                // as well.
                mSparks = Emitters();
                // The play key of the selected level script's begin.
                Key(mFrame, WXK_F2);
                break;
            case 4:
                if (Emitters() <= mSparks)
                    return;
                GSeen.TestSequenceSparks = Emitters() - mSparks;
                Key(mFrame, WXK_ESCAPE);
                break;
            case 5:
                // Until IsPlaying turns false, GWorld may still be the play world and the
                // comparisons below would mean nothing.
                if (editor.IsPlaying())
                    return;
                // Compares addresses: the very same world object has to be back, not an equal copy
                // of it. The same goes for the viewport client.
                GSeen.bEditedWorldBack = GWorld == mEdited;
                GSeen.bEditorClientBack = viewport->GetClient() == mClientBefore;
                GSeen.EditedAfter = ActorNames(*GWorld);
                GSeen.bDirtyAfter = GWorld->GetPersistentLevel()->Package->IsDirty();
                Finish();
                return;
            }
            // Reached only through a break, that is, when the step has done its work.
            ++mStep;
            mTicks = 0;
        }

    private:
        // Goes through the whole object array, whose slots can be null, and selects the first
        // sequence of that name. If there is none, the run goes on and the recorded failure fails
        // the test at the end.
        static void SelectSequence(UUnrealEdEngine& aEditor, const wchar_t* aName)
        {
            for (std::int32_t i = 0; i < UObject::GetObjectArrayNum(); ++i)
                if (UObject* object = UObject::GetObjectAt(i);
                    object != nullptr && object->IsA(USequence::StaticClass()) && object->GetName() == aName)
                {
                    aEditor.GetSelectedActors().Select(object);
                    return;
                }
            GSeen.Failure = "the map has no level script " + appToUTF8(aName);
        }
        // Both the last step and the time limit end here. The timer is stopped before the frame is
        // closed, so no tick works on a frame that is going away.
        void Finish()
        {
            mDone = true;
            Stop();
            mFrame.Close();
        }
        WxEditorFrame& mFrame;
        UWorld* mEdited = nullptr;
        FViewportClient* mClientBefore = nullptr;
        std::uint64_t mFrames = 0;
        std::size_t mSparks = 0;
        int mTicks = 0;
        int mStep = 0;
        bool mDone = false;
    };
    FPlayScript* GScript = nullptr;

    void StartScript(WxEditorFrame& aFrame)
    {
        // Owned by GScript until the test deletes it after the program has returned.
        GScript = new FPlayScript(aFrame);
        GScript->Start(100);
    }

    std::string ReadFile(const fs::path& aFile)
    {
        std::ifstream in(aFile);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
}

TEST(PlayInEditorEndToEnd, ChunkedSamplePlaysItsTestScriptAndComesBackUnchanged)
{
    // The run saves its play copies into the content: a copy of it.
    const EditorTest::FEditorRun run = EditorTest::MakeEditorRun("pie_play");
    GShot = run.Shots / "play_viewport.png";
    EXPECT_EQ(EditorTest::RunEditorProgram(run, &StartScript, {"Maps/ChunkedSample/ChunkedSample"}), 0);
    // Still null if the program ended before StartScript was called, which delete accepts.
    delete GScript;

    EXPECT_TRUE(GSeen.Failure.empty()) << GSeen.Failure;
    EXPECT_TRUE(GSeen.bShot);
    EXPECT_TRUE(GSeen.bDummyPlayed) << "the dummy named Target stood in the play world";
    EXPECT_EQ(GSeen.ScriptSparks, 2u) << "the script's two steps";
    EXPECT_GE(GSeen.TestSequenceSparks, 1u) << "the selected level script's begin";
    EXPECT_TRUE(GSeen.bEditedWorldBack);
    EXPECT_TRUE(GSeen.bGameClientInPlay);
    EXPECT_TRUE(GSeen.bWindowsStartedInPlay) << "play starts the external-window manager shut down before it";
    EXPECT_TRUE(GSeen.bEditorClientBack);
    EXPECT_EQ(GSeen.EditedAfter, GSeen.EditedBefore);
    EXPECT_EQ(GSeen.bDirtyAfter, GSeen.bDirtyBefore);
    // The play copy of the map must be gone from the content once play has ended.
    EXPECT_FALSE(fs::exists(run.Content / "Maps" / "PlayInEditor" / "UEDPIE_ChunkedSample.umap"));
    std::string log;
    // Joins the logs found at any depth, so the checks do not depend on a log's name. The order of
    // the files is not fixed, so each search stays within one line of text.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(run.User))
        if (entry.path().extension() == ".log")
            log += ReadFile(entry.path());
    EXPECT_NE(log.find(" --- PIE Script:"), std::string::npos) << "the scripter's step lines";
    EXPECT_NE(log.find("OBJ REFS: nothing refers to UEDPIE_ChunkedSample.TheWorld"), std::string::npos)
        << "nothing holds the play world after its end";
    // A holder's line names its class: "<path> (<class>) refers to ...".
    EXPECT_EQ(log.find(") refers to "), std::string::npos);
    EXPECT_EQ(log.find("is in the root set"), std::string::npos);
    // After a failure the run's folder stays for looking into.
    if (!HasFailure())
        fs::remove_all(run.Root);
}
