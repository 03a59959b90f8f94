// The GUI library's renderer on the engine canvas.
//
// The library builds its geometry into UE3GeometryBuffer objects and draws
// them, in its own back-to-front order, onto render targets: the viewport
// (UE3ViewportTarget) or texture targets (UE3TextureTarget, the cached
// imagery of frame windows). Each buffer keeps one batch per run of quads on
// one texture; drawing a buffer adds its batches, in order, to the canvas
// the renderer holds, so the canvas sees the quads in the order the library
// drew them, and consecutive batches with the same texture and state join
// one draw call there.
//
// What a quad is drawn with follows its texture: a material instance draws
// its texture white (the quad's colour is not used); an engine texture
// flagged as having no alpha draws opaque unless a vertex colour (which
// carries the window's alpha) is translucent; any other texture draws with the
// renderer's blend mode (translucent, or alpha-accumulating while a render
// target is drawn into). A buffer marked with an external window id draws
// nothing: the area of the whole window, rebuilt from the part that clipping
// left, goes to the installed external-window host.
//
// The interface's scale enlarges (or shrinks) the whole GUI: the library
// lays out against the viewport's size divided by it, and what is drawn
// onto the viewport, external windows' areas included, is multiplied by it.
// Drawing into a texture (a render-to-texture state) is not scaled: the
// cached imagery is scaled where it is drawn onto the viewport.
//
// The renderer owns its textures, buffers and targets. The canvas is lent
// by its user around each GUI render and is null otherwise; nothing is
// drawn without one. Game thread only.
#pragma once

#include <CEGUI/Rect.h>
#include <CEGUI/Renderer.h>
#include <CEGUI/Size.h>
#include <CEGUI/Vector.h>

#include "platform/engine/UnCanvas.h"

#include <memory>
#include <vector>

class FViewport;

namespace CEGUI
{
    class UE3GeometryBuffer;
    class UE3Texture;
    class UE3TextureTarget;
    class UE3ViewportTarget;

    // Receives the areas of external windows (the Flash windows' module).
    class UE3ExternalWindowHost
    {
    public:
        virtual ~UE3ExternalWindowHost() = default;
        // False when no module has the id; nothing is drawn either way.
        virtual bool renderExternalWindow(int aId, float aX, float aY, float aWidth, float aHeight) = 0;
    };

    class UE3Renderer : public Renderer
    {
    public:
        // The display area before any viewport is attached.
        static constexpr float DefaultWidth = 800.0f;
        static constexpr float DefaultHeight = 600.0f;
        // Bounds the glyph pages the library builds for fonts.
        static constexpr uint MaxTextureSize = 512;

        UE3Renderer();
        ~UE3Renderer() override;

        RenderTarget& getDefaultRenderTarget() override;
        GeometryBuffer& createGeometryBuffer() override;
        void destroyGeometryBuffer(const GeometryBuffer& aBuffer) override;
        void destroyAllGeometryBuffers() override;
        TextureTarget* createTextureTarget() override;
        void destroyTextureTarget(TextureTarget* aTarget) override;
        void destroyAllTextureTargets() override;
        Texture& createTexture(const String& aName) override;
        Texture& createTexture(const String& aName, const String& aFileName, const String& aResourceGroup) override;
        // The library asks for sized textures only to load pixels into them
        // next: an empty texture, sized by that load.
        Texture& createTexture(const String& aName, const Sizef& aSize) override;
        void destroyTexture(Texture& aTexture) override;
        void destroyTexture(const String& aName) override;
        void destroyAllTextures() override;
        Texture& getTexture(const String& aName) const override;
        bool isTextureDefined(const String& aName) const override;
        void beginRendering() override;
        void endRendering() override;
        void setDisplaySize(const Sizef& aSize) override;
        const Sizef& getDisplaySize() const override { return d_displaySize; }
        const Vector2f& getDisplayDPI() const override { return d_dpi; }
        uint getMaxTextureSize() const override { return MaxTextureSize; }
        const String& getIdentifierString() const override;

        // The viewport's size, divided by the interface's scale (to whole
        // pixels), becomes the display area (null: nothing changes). The caller tells the library
        // (System::notifyDisplaySizeChanged).
        void setDisplaySize(const FViewport* aViewport);
        // The viewport's size in pixels, as last given (the default display
        // before any).
        const Sizef& getViewportSize() const { return d_viewportSize; }
        // Sets the interface's scale (both factors above 0) and the display
        // area it gives the last viewport size; the caller tells the library.
        void setInterfaceScale(const Vector2f& aScale);
        const Vector2f& getInterfaceScale() const { return d_scale; }
        // The factor from GUI coordinates to the active target's pixels: the
        // interface's scale, or 1 while unscaled drawing is on.
        Vector2f getDrawScale() const { return d_unscaledDrawing ? Vector2f(1.0f, 1.0f) : d_scale; }
        bool isUnscaledDrawing() const { return d_unscaledDrawing; }
        void setUnscaledDrawing(bool aUnscaled) { d_unscaledDrawing = aUnscaled; }
        // The interface's scale of the running GUI system's renderer; (1, 1)
        // without a GUI system or with another renderer. Viewport pixels
        // divided by it are GUI coordinates.
        static Vector2f currentInterfaceScale();
        const Rectf& getRect() const { return d_displayArea; }
        void setRect(const Rectf& aArea);

        FCanvas* getCanvas() const { return d_canvas; }
        void setCanvas(FCanvas* aCanvas) { d_canvas = aCanvas; }
        ESimpleElementBlendMode getBlendMode() const { return d_blendMode; }
        void setBlendMode(ESimpleElementBlendMode aMode) { d_blendMode = aMode; }
        // Where the active target's pixel (0, 0) lies in GUI coordinates.
        const Vector2f& getTargetOrigin() const { return d_targetOrigin; }
        void setTargetOrigin(const Vector2f& aOrigin) { d_targetOrigin = aOrigin; }

        void setExternalWindowHost(UE3ExternalWindowHost* aHost) { d_externalWindows = aHost; }
        // Rebuilds the whole area of an external window from the visible part
        // aArea and its texture rectangle aTexture (0..1, what clipping left).
        static Rectf externalWindowArea(const Rectf& aArea, const Rectf& aTexture);
        void renderExternalWindow(int aId, const Rectf& aArea, const Rectf& aTexture);

        std::size_t getTextureCount() const { return d_textures.size(); }

    private:
        Sizef scaledDisplaySize() const;

        Sizef d_displaySize;
        Sizef d_viewportSize;
        Rectf d_displayArea;
        Vector2f d_scale;
        bool d_unscaledDrawing = false;
        Vector2f d_dpi;
        ESimpleElementBlendMode d_blendMode = SE_BLEND_Translucent;
        Vector2f d_targetOrigin;
        FCanvas* d_canvas = nullptr;
        UE3ExternalWindowHost* d_externalWindows = nullptr;
        std::vector<std::unique_ptr<UE3Texture>> d_textures;
        std::vector<std::unique_ptr<UE3GeometryBuffer>> d_buffers;
        std::vector<std::unique_ptr<UE3TextureTarget>> d_targets;
        std::unique_ptr<UE3ViewportTarget> d_defaultTarget;
        uint d_targetCounter = 0;
    };
}
