#pragma once
// A script of steps run inside the editor program, one per timer tick, for
// the tests that drive its window under Xvfb. A step returns false to be
// asked again on the next tick (waiting for a window); waiting is bounded,
// so a window that never comes fails the run and closes the frame.
#include "editor/WxEditorFrame.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/timer.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <functional>
#include <string>
#include <vector>

namespace EditorTest
{
    class FEditorScript : public wxTimer
    {
    public:
        using FStep = std::function<bool(WxEditorFrame&)>;
        using FFail = std::function<void(const std::string&)>;
        // Ticks a step may wait before the run fails.
        static constexpr int MaxWaits = 200;

        FEditorScript(WxEditorFrame& aFrame, std::vector<FStep> aSteps, FFail aFail)
            : mFrame(aFrame), mSteps(std::move(aSteps)), mFail(std::move(aFail))
        {
        }

        // Runs aSteps every aMilliseconds on aFrame until the frame goes
        // (a child window's destruction reaches the frame too, and is not its end).
        static void Start(WxEditorFrame& aFrame, std::vector<FStep> aSteps, FFail aFail, int aMilliseconds)
        {
            auto* script = new FEditorScript(aFrame, std::move(aSteps), std::move(aFail));
            aFrame.Bind(wxEVT_DESTROY, [script, &aFrame](wxWindowDestroyEvent& aEvent) {
                if (aEvent.GetEventObject() == &aFrame)
                    script->Stop();
                aEvent.Skip();
            });
            script->wxTimer::Start(aMilliseconds);
        }

        // A step that lets aTicks ticks pass (windows drawn, events handled).
        static FStep Wait(int aTicks)
        {
            return [aTicks, count = 0](WxEditorFrame&) mutable { return ++count >= aTicks; };
        }

        void Notify() override
        {
            if (mStep >= mSteps.size())
                return;
            if (mSteps[mStep](mFrame))
            {
                ++mStep;
                mWaits = 0;
            }
            else if (++mWaits > MaxWaits)
            {
                mFail("step " + std::to_string(mStep) + " waited too long");
                mStep = mSteps.size();
                mFrame.Close();
            }
        }

    private:
        WxEditorFrame& mFrame;
        std::vector<FStep> mSteps;
        FFail mFail;
        std::size_t mStep = 0;
        int mWaits = 0;
    };
}
