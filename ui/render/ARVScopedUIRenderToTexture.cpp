/*
 * Swaps the GUI renderer's drawing state for the lifetime of one object. The factory checks its
 * inputs, finds the renderer through the GUI system and builds the state object; the constructor
 * reads the renderer's settings, then replaces them, and the destructor writes them back. The
 * state object holds a handle on the canvas it creates, while the renderer is given only the bare
 * pointer, so the order of the last steps matters.
 */
#include "ui/render/ARVScopedUIRenderToTexture.h"

#include "platform/engine/UnTexture.h"
#include "ui/render/UE3Renderer.h"

#include <CEGUI/System.h>

std::unique_ptr<ARVScopedUIRenderToTexture> ARVScopedUIRenderToTexture::create(UTextureRenderTarget2D* aTarget,
                                                                               const FLinearColor& aClearColor)
{
    checkMsg(aTarget != nullptr, "NULL != renderTarget");
    if (aTarget == nullptr)
        return nullptr;
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    // A missing GUI system and a renderer of another type both end as null here, so the one check
    // below covers both.
    auto* renderer = system != nullptr ? dynamic_cast<CEGUI::UE3Renderer*>(system->getRenderer()) : nullptr;
    checkMsg(renderer != nullptr, "NULL != renderer");
    if (renderer == nullptr)
        return nullptr;
    return std::make_unique<CEGUI::UE3ScopedRenderToTextureState>(*renderer, aTarget, aClearColor);
}

namespace CEGUI
{
    // The initialisers save the settings before the body changes them. The previous canvas is
    // saved as a bare pointer, so its owner must keep it alive until this state is gone; nested
    // states do so by ending innermost first.
    UE3ScopedRenderToTextureState::UE3ScopedRenderToTextureState(UE3Renderer& aRenderer,
                                                                 UTextureRenderTarget2D* aTarget,
                                                                 const FLinearColor& aClearColor,
                                                                 const Vector2f* aOrigin)
        : d_renderer(aRenderer), d_savedCanvas(aRenderer.getCanvas()), d_savedBlendMode(aRenderer.getBlendMode()),
          d_savedArea(aRenderer.getRect()), d_savedOrigin(aRenderer.getTargetOrigin()),
          d_savedUnscaled(aRenderer.isUnscaledDrawing()), d_setsArea(aOrigin == nullptr)
    {
        checkMsg(aTarget != nullptr, "NULL != renderTarget");
        d_canvas = ARVDeferredRTCanvas::create(aTarget);
        // The canvas's creation cleared to transparent black: a second clear
        // to the same colour would only cost the target's pixels again.
        if (!(aClearColor == FColorTransparent))
            d_canvas->clear(aClearColor);
        d_renderer.setBlendMode(SE_BLEND_AlphaComposite);
        d_renderer.setCanvas(d_canvas.get());
        if (d_setsArea && aTarget != nullptr)
            d_renderer.setRect(Rectf(0.0f, 0.0f, static_cast<float>(aTarget->GetSizeX()),
                                     static_cast<float>(aTarget->GetSizeY())));
        d_renderer.setTargetOrigin(aOrigin != nullptr ? *aOrigin : Vector2f(0.0f, 0.0f));
        // The target holds GUI pixels; the interface's scale applies where
        // it is drawn onto the viewport.
        d_renderer.setUnscaledDrawing(true);
    }

    void UE3ScopedRenderToTextureState::clear(const FLinearColor& aColor)
    {
        d_canvas->clear(aColor);
    }

    UE3ScopedRenderToTextureState::~UE3ScopedRenderToTextureState()
    {
        d_renderer.setBlendMode(d_savedBlendMode);
        d_renderer.setCanvas(d_savedCanvas);
        if (d_setsArea)
            d_renderer.setRect(d_savedArea);
        d_renderer.setTargetOrigin(d_savedOrigin);
        d_renderer.setUnscaledDrawing(d_savedUnscaled);
        // Dropped last, once the renderer points at its previous canvas again, so it is not left
        // holding a canvas that this release may delete.
        d_canvas = ARVDeferredRTCanvas::Handle();
    }
}
