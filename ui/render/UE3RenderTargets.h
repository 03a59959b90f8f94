// The GUI library's render targets on the engine: the viewport (the canvas
// the renderer was lent) and texture targets (an engine render target drawn
// into through a scope state while the library has it active). A texture
// target redrawn is cleared once (by the scope's canvas) and flushed and
// resolved once (when the scope ends).
#pragma once

#include <CEGUI/RenderTarget.h>
#include <CEGUI/TextureTarget.h>

#include <memory>

class UTextureRenderTarget2D;

namespace CEGUI
{
    class UE3Renderer;
    class UE3ScopedRenderToTextureState;
    class UE3Texture;

    class UE3ViewportTarget final : public RenderTarget
    {
    public:
        explicit UE3ViewportTarget(UE3Renderer& aRenderer);

        void draw(const GeometryBuffer& aBuffer) override;
        void draw(const RenderQueue& aQueue) override;
        void setArea(const Rectf& aArea) override;
        const Rectf& getArea() const override { return d_area; }
        bool isImageryCache() const override { return false; }
        void activate() override {}
        void deactivate() override {}
        void unprojectPoint(const GeometryBuffer& aBuffer, const Vector2f& aIn, Vector2f& aOut) const override;

    private:
        UE3Renderer& d_renderer;
        Rectf d_area;
    };

    class UE3TextureTarget final : public TextureTarget
    {
    public:
        UE3TextureTarget(UE3Renderer& aRenderer, UE3Texture& aTexture);
        ~UE3TextureTarget() override;

        void draw(const GeometryBuffer& aBuffer) override;
        void draw(const RenderQueue& aQueue) override;
        void setArea(const Rectf& aArea) override;
        const Rectf& getArea() const override { return d_area; }
        bool isImageryCache() const override { return true; }
        void activate() override;
        void deactivate() override;
        void unprojectPoint(const GeometryBuffer& aBuffer, const Vector2f& aIn, Vector2f& aOut) const override;
        void clear() override;
        Texture& getTexture() const override;
        void declareRenderSize(const Sizef& aSize) override;
        bool isRenderingInverted() const override { return false; }

        UE3Texture& getEngineTexture() const { return d_texture; }

    private:
        UE3Renderer& d_renderer;
        UE3Texture& d_texture;
        UTextureRenderTarget2D* d_target;
        Rectf d_area;
        std::unique_ptr<UE3ScopedRenderToTextureState> d_state;
    };
}
