// The minimap batch's dialog (XRC "ID_DIALOG_MINIMAP_BATCH"): the render
// viewport showing each picture as it lands, a label naming the level and
// layer being rendered and a progress gauge, shown modally while a 16 ms
// timer (id 7000) draws the render viewport, so that each capture lands
// and starts the next render. The first step runs from the first timer tick, inside
// the modal loop, so a batch that finishes at once still ends the loop.
// Without the editor's window (batch switches, tests) the same batch runs
// at once, frame after frame, without a dialog. Main thread only.
#pragma once

#include "editor/WxHeaders.h"
#include "editor/minimap/MinimapBatch.h"
#include "editor/minimap/WxMinimapViewport.h"

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/gauge.h>
#include <wx/timer.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

#include <deque>

class WxMinimapBatchDialog final : public wxDialog, public MinimapRenderSink, public MinimapBatchView
{
public:
    static constexpr int TimerId = 7000;
    // About sixty frames a second: the editor stays responsive while it waits.
    static constexpr int TimerMilliseconds = 16;

    WxMinimapBatchDialog(wxWindow* aParent, std::deque<const MinimapLevel*> aLevels);
    // Runs the batch modally; returns when it has finished.
    void run();

    void render(const MinimapLevel& aLevel, std::int32_t aLayer, const FMinimapCamera& aCamera,
                std::int32_t aProgress, std::int32_t aRange) override;
    void finish() override;
    void capture(std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint8_t> aPixels) override;

private:
    void onTimer(wxTimerEvent& aEvent);

    MinimapBatch mBatch;
    wxTimer mTimer;
    WxMinimapViewport* mVptRender = nullptr;
    wxStaticText* mLblChunkName = nullptr;
    wxGauge* mPbProgress = nullptr;
    bool mStarted = false;
    bool mFinished = false;
};

// The program's batch runner: the dialog over the editor's frame, or the
// batch at once when there is no window.
void RunMinimapBatchInEditor(std::deque<const MinimapLevel*> aLevels);
