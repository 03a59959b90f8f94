#include "ui/render/ARVDeferredRTCanvas.h"

#include "common/MainGameThread.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnTexture.h"

#include <utility>

namespace
{
    std::atomic<int> GLiveCanvases{0};

    // The rule of every step: true when the work runs at once on the caller.
    bool RunsAtOnce()
    {
        if (!GIsThreadedRendering || IsInRenderingThread())
            return true;
        return false;
    }
}

int ARVDeferredRTCanvas::liveCount()
{
    return GLiveCanvases.load();
}

ARVDeferredRTCanvas::ARVDeferredRTCanvas() : FCanvas(nullptr)
{
    ++GLiveCanvases;
}

ARVDeferredRTCanvas::~ARVDeferredRTCanvas()
{
    --GLiveCanvases;
}

void ARVDeferredRTCanvas::release() const
{
    if (mCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        const_cast<ARVDeferredRTCanvas*>(this)->deferDelete();
}

void ARVDeferredRTCanvas::bind(FTextureResource* aResource)
{
    checkMsg(aResource != nullptr, "NULL != aRenderTargetResource");
    if (aResource == nullptr)
        return;
    checkMsg(aResource->Initialized, "aRenderTargetResource->IsInitialized()");
    // The canvas draws in the target's pixels: its 2D projection is the
    // target's size, which the back end takes from the target itself.
}

ARVDeferredRTCanvas::Handle ARVDeferredRTCanvas::create(UTextureRenderTarget2D* aTarget, void*)
{
    Handle canvas(new ARVDeferredRTCanvas);
    canvas->mAlphaModulateFollow = 1;
    FTextureResource* resource = aTarget != nullptr ? aTarget->GameThread_GetRenderTargetResource() : nullptr;
    // Only the address is taken here; the target's fields are the rendering
    // thread's.
    canvas->SetRenderTarget(resource != nullptr ? &resource->Target : nullptr);
    if (RunsAtOnce())
    {
        checkMsg(resource != nullptr, "NULL != renderTargetResource");
        if (resource != nullptr)
            canvas->bind(resource);
    }
    else
    {
        checkMsg(!IsInRenderingThread(), "IsInGameThread()");
        Handle holder = canvas;
        EnqueueRenderCommand("DeferredRTChange", [holder, resource] { holder->bind(resource); });
    }
    canvas->clear(FColorTransparent);
    return canvas;
}

void ARVDeferredRTCanvas::clear(const FLinearColor& aColor)
{
    auto work = [](ARVDeferredRTCanvas& aCanvas, const FLinearColor& aClearColor) {
        if (FRenderTarget* target = aCanvas.GetRenderTarget())
            GetCanvasBackEnd().Clear(*target, aClearColor);
    };
    appNoteTextureContentChanged();
    if (RunsAtOnce())
    {
        // What was drawn before the clear goes first.
        Flush();
        work(*this, aColor);
        return;
    }
    Flush();
    Handle holder(this);
    EnqueueRenderCommand("ClearCommand", [holder, aColor, work] { work(*holder, aColor); });
}

void ARVDeferredRTCanvas::deferDelete()
{
    Flush();
    auto work = [](ARVDeferredRTCanvas* aCanvas) {
        if (FRenderTarget* target = aCanvas->GetRenderTarget())
            GetCanvasBackEnd().Resolve(*target);
        // Nothing is left to flush: the batches went before.
        delete aCanvas;
    };
    if (RunsAtOnce())
    {
        work(this);
        return;
    }
    EnqueueRenderCommand("DefferedDelete", [this, work] { work(this); });
}
