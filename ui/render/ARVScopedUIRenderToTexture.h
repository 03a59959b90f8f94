// While a scope state exists, everything the GUI renderer draws goes at
// once into an engine render target (cleared to the caller's colour; once
// when that is transparent black, the canvas's own clear), with the
// alpha-accumulating blend mode, unscaled (the target holds GUI pixels);
// deleting it puts the renderer back as it found it (canvas, blend mode,
// display area, target origin, scaling) and releases the target's canvas,
// which then is flushed and resolved into the target's texture on the
// rendering thread. Scope states nest and are deleted in reverse order of creation.
// Game thread only.
#pragma once

#include "platform/engine/UnCanvas.h"
#include "ui/render/ARVDeferredRTCanvas.h"

#include <CEGUI/Rect.h>
#include <CEGUI/Vector.h>

#include <memory>

class UTextureRenderTarget2D;

namespace CEGUI
{
    class UE3Renderer;
}

class ARVScopedUIRenderToTexture
{
public:
    virtual ~ARVScopedUIRenderToTexture() = default;

    // Draws the GUI into aTarget (cleared to aClearColor) through the GUI
    // system's renderer, with the target's size as the display area. Null
    // target or no such renderer: a failed check, and null.
    static std::unique_ptr<ARVScopedUIRenderToTexture> create(UTextureRenderTarget2D* aTarget,
                                                              const FLinearColor& aClearColor);
};

namespace CEGUI
{
    class UE3ScopedRenderToTextureState final : public ARVScopedUIRenderToTexture
    {
    public:
        // aOrigin null: the display area becomes the target's size (a text
        // drawn into a texture). Otherwise the display area stays and GUI
        // point *aOrigin lands on the target's pixel (0, 0) (a texture
        // target of the library).
        UE3ScopedRenderToTextureState(UE3Renderer& aRenderer, UTextureRenderTarget2D* aTarget,
                                      const FLinearColor& aClearColor, const Vector2f* aOrigin = nullptr);
        ~UE3ScopedRenderToTextureState() override;

        // Clears the target now, in the order of what is drawn.
        void clear(const FLinearColor& aColor);

    private:
        UE3Renderer& d_renderer;
        FCanvas* d_savedCanvas;
        ESimpleElementBlendMode d_savedBlendMode;
        Rectf d_savedArea;
        ARVDeferredRTCanvas::Handle d_canvas;
        Vector2f d_savedOrigin;
        bool d_savedUnscaled;
        bool d_setsArea;
    };
}
