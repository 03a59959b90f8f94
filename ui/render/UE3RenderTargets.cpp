/*
 * Draws the GUI library's geometry onto the canvas lent to the renderer or into an engine render
 * target. The viewport target only keeps an area and announces its changes. The texture target
 * shares one engine render target with its texture: the texture keeps it in the root set, while
 * the target sizes it and holds a drawing scope on it between activate and deactivate.
 */
#include "ui/render/UE3RenderTargets.h"

#include "platform/engine/UnTexture.h"
#include "ui/render/ARVScopedUIRenderToTexture.h"
#include "ui/render/UE3Renderer.h"
#include "ui/render/UE3Texture.h"

#include <CEGUI/GeometryBuffer.h>
#include <CEGUI/RenderQueue.h>

#include <cmath>

namespace CEGUI
{
    UE3ViewportTarget::UE3ViewportTarget(UE3Renderer& aRenderer) : d_renderer(aRenderer), d_area(0, 0, 0, 0)
    {
    }

    void UE3ViewportTarget::draw(const GeometryBuffer& aBuffer)
    {
        aBuffer.draw();
    }

    void UE3ViewportTarget::draw(const RenderQueue& aQueue)
    {
        aQueue.draw();
    }

    void UE3ViewportTarget::setArea(const Rectf& aArea)
    {
        // Stored before the event fires, so that a handler that asks for getArea gets the new
        // area.
        d_area = aArea;
        RenderTargetEventArgs args(this);
        fireEvent(RenderTarget::EventAreaChanged, args);
    }

    void UE3ViewportTarget::unprojectPoint(const GeometryBuffer&, const Vector2f& aIn, Vector2f& aOut) const
    {
        // Flat 2D drawing: GUI points are the target's points.
        aOut = aIn;
    }

    UE3TextureTarget::UE3TextureTarget(UE3Renderer& aRenderer, UE3Texture& aTexture)
        : d_renderer(aRenderer), d_texture(aTexture),
          d_target(ConstructObject<UTextureRenderTarget2D>(UTextureRenderTarget2D::StaticClass())),
          d_area(0, 0, 0, 0)
    {
        // Starts at 1 x 1; declareRenderSize grows it. If the engine gave no object, the texture
        // is handed null, and activate, clear and declareRenderSize do nothing.
        if (d_target != nullptr)
            d_target->Init(1, 1);
        d_texture.setRenderTarget(d_target);
    }

    UE3TextureTarget::~UE3TextureTarget()
    {
        // A target destroyed while active ends its scope here. The header only declares the
        // scope's type, so the destructor has to stay where the type is complete.
        d_state.reset();
    }

    void UE3TextureTarget::draw(const GeometryBuffer& aBuffer)
    {
        aBuffer.draw();
    }

    void UE3TextureTarget::draw(const RenderQueue& aQueue)
    {
        aQueue.draw();
    }

    void UE3TextureTarget::setArea(const Rectf& aArea)
    {
        d_area = aArea;
        RenderTargetEventArgs args(this);
        fireEvent(RenderTarget::EventAreaChanged, args);
    }

    void UE3TextureTarget::activate()
    {
        // A second activate without a deactivate keeps the running scope, and with it what was
        // drawn so far.
        if (d_target == nullptr || d_state != nullptr)
            return;
        const Vector2f origin(d_area.left(), d_area.top());
        d_state = std::make_unique<UE3ScopedRenderToTextureState>(d_renderer, d_target, FColorTransparent,
                                                                  &origin);
    }

    void UE3TextureTarget::deactivate()
    {
        d_state.reset();
    }

    void UE3TextureTarget::unprojectPoint(const GeometryBuffer&, const Vector2f& aIn, Vector2f& aOut) const
    {
        aOut = aIn;
    }

    void UE3TextureTarget::clear()
    {
        if (d_target == nullptr)
            return;
        // The library clears a target just before it draws into it again,
        // and every activation starts with a canvas cleared on creation: a
        // canvas of its own here would clear, flush and resolve the target
        // once more for nothing. While active, the clear goes in line.
        if (d_state != nullptr)
            d_state->clear(FColorTransparent);
    }

    Texture& UE3TextureTarget::getTexture() const
    {
        return d_texture;
    }

    void UE3TextureTarget::declareRenderSize(const Sizef& aSize)
    {
        if (d_target == nullptr)
            return;
        const auto width = static_cast<std::int32_t>(std::ceil(aSize.d_width));
        const auto height = static_cast<std::int32_t>(std::ceil(aSize.d_height));
        if (width <= d_target->GetSizeX() && height <= d_target->GetSizeY())
            return;
        // Each side only grows: at 256 x 64, a request for 128 x 128 gives 256 x 128. The same
        // target is then handed to the texture again to make it recompute its size and texel
        // scaling, which would otherwise stay those of the old size.
        d_target->Init(std::max(width, d_target->GetSizeX()), std::max(height, d_target->GetSizeY()));
        d_texture.setRenderTarget(d_target);
    }
}
