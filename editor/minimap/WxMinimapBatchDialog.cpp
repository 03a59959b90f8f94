/*
 * Runs a minimap batch either behind a modal dialog, whose timer draws the render viewport, or in
 * a plain loop when there is no top window. In both, the batch calls render(), which sets the
 * camera and requests a capture; draw calls then carry the request on until the viewport calls
 * capture(), and the pixels go back to the batch through captured(). Nothing moves without those
 * draw calls.
 */
#include "editor/minimap/WxMinimapBatchDialog.h"

#include "editor/minimap/MinimapControls.h"
#include "editor/minimap/MinimapLevelCollection.h"

#include <algorithm>

#pragma push_macro("DECLARE_CLASS")
#undef DECLARE_CLASS
#include <wx/utils.h>
#undef DECLARE_CLASS
#pragma pop_macro("DECLARE_CLASS")

namespace
{
    // Renders without a window: each capture takes its frames at once.
    class FHeadlessBatch final : public MinimapRenderSink, public MinimapBatchView
    {
    public:
        explicit FHeadlessBatch(std::deque<const MinimapLevel*> aLevels) : mBatch(std::move(aLevels), *this) {}

        void run()
        {
            // Makes the batch ask for its first picture; until a capture is requested the draws
            // below have nothing to deliver.
            mBatch.step();
            // Every layer takes its three frames, for up to 64 layers a
            // level (more than any floor plan needs); a view that never
            // captures cannot hold the editor.
            const std::int64_t frames = (static_cast<std::int64_t>(mBatch.range()) + 1) * 64 *
                                        (MinimapRenderViewport::CaptureDelayFrames + 1);
            // With a range of 9 and three frames a capture, the limit is 10 * 64 * 3 = 1920 draws.
            // The range is widened to 64 bits before the sum, so a large one cannot overflow.
            for (std::int64_t frame = 0; !mBatch.isFinished() && frame < frames; ++frame)
                mViewport.draw();
        }
        void render(const MinimapLevel&, std::int32_t, const FMinimapCamera& aCamera, std::int32_t,
                    std::int32_t) override
        {
            mViewport.Camera = aCamera;
            mViewport.requestCapture(*this);
        }
        // Nothing to close here: run() polls isFinished().
        void finish() override {}
        void capture(std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint8_t> aPixels) override
        {
            mBatch.captured(aSizeX, aSizeY, std::move(aPixels));
        }

    private:
        MinimapRenderViewport mViewport;
        // Declared after the viewport, so it is destroyed first.
        MinimapBatch mBatch;
    };
}

WxMinimapBatchDialog::WxMinimapBatchDialog(wxWindow* aParent, std::deque<const MinimapLevel*> aLevels)
    : mBatch(std::move(aLevels), *this), mTimer(this, TimerId)
{
    wxXmlResource* resources = wxXmlResource::Get();
    if (!resources->LoadDialog(this, aParent, wxT("ID_DIALOG_MINIMAP_BATCH")))
        appErrorf("%s", "xmlResource->LoadDialog( this, GApp->EditorFrame, wxT(\"ID_DIALOG_MINIMAP_BATCH\") )");
    mVptRender = new WxMinimapViewport;
    if (!mVptRender->Create(this, wxID_ANY, wxPoint(0, 0), wxSize(256, 256)))
        appErrorf("%s", "mVptRender->Create( this, wxID_ANY, wxPoint(0, 0), wxSize(256, 256) )");
    if (!resources->AttachUnknownControl(wxT("IDVPT_RENDER"), mVptRender, this))
        appErrorf("%s", "xmlResource->AttachUnknownControl( wxT(\"IDVPT_RENDER\"), mVptRender, this )");
    mLblChunkName = RequireMinimapControl<wxStaticText>(*this, "IDLBL_CHUNKNAME", "mLblChunkName", "wxStaticText");
    mPbProgress = RequireMinimapControl<wxGauge>(*this, "ID_PROGRESS", "mPbProgress", "wxGauge");
    // An empty batch still gives the gauge a range of at least 1.
    mPbProgress->SetRange(std::max(1, mBatch.range()));
    const int side = mVptRender->viewport().size();
    mVptRender->SetMinClientSize(wxSize(side, side));
    Fit();
    Bind(wxEVT_TIMER, &WxMinimapBatchDialog::onTimer, this, TimerId);
}

void WxMinimapBatchDialog::run()
{
    wxBusyCursor busy;
    // Started before ShowModal(), which blocks until onTimer() ends the loop.
    mTimer.Start(TimerMilliseconds);
    ShowModal();
    mTimer.Stop();
}

void WxMinimapBatchDialog::render(const MinimapLevel& aLevel, std::int32_t aLayer, const FMinimapCamera& aCamera,
                                  std::int32_t aProgress, std::int32_t aRange)
{
    // The gauge got its range in the constructor.
    static_cast<void>(aRange);
    mPbProgress->SetValue(aProgress);
    mLblChunkName->SetLabel(wxString(aLevel.packageName().c_str()) + wxString::Format(wxT(" Layer: %d"), aLayer));
    mVptRender->viewport().Camera = aCamera;
    mVptRender->viewport().requestCapture(*this);
}

void WxMinimapBatchDialog::finish()
{
    // Only a mark, since this can be reached from inside a viewport draw; onTimer() ends the modal
    // loop afterwards.
    mFinished = true;
}

void WxMinimapBatchDialog::capture(std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint8_t> aPixels)
{
    // Shown before the move below, which gives the pixels away.
    mVptRender->showPicture(aSizeX, aSizeY, aPixels);
    mBatch.captured(aSizeX, aSizeY, std::move(aPixels));
}

void WxMinimapBatchDialog::onTimer(wxTimerEvent&)
{
    // The first tick steps the batch and draws nothing; each later tick draws one frame.
    if (!mStarted)
    {
        mStarted = true;
        mBatch.step();
    }
    else if (!mFinished)
        mVptRender->viewport().draw();
    // Ended here, inside the loop, whenever the last capture landed.
    if (mFinished && IsModal())
        EndModal(wxID_OK);
}

void RunMinimapBatchInEditor(std::deque<const MinimapLevel*> aLevels)
{
    // Without an application object there is no window to ask for.
    wxWindow* frame = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    if (frame == nullptr)
    {
        FHeadlessBatch batch(std::move(aLevels));
        batch.run();
        return;
    }
    WxMinimapBatchDialog dialog(frame, std::move(aLevels));
    dialog.run();
}
