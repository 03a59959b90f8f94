// The canvas back end that draws with OpenGL (the compatibility profile's
// client arrays: one glDrawArrays per batch) into an SDL2 window's context.
//
// Every call runs on the rendering thread, where the viewport made the
// window's context current. Textures upload on first use after a change;
// texture render targets are framebuffer objects whose row 0 is the top,
// so a target's texture samples the right way up.
#pragma once

#include "platform/engine/UnCanvas.h"

struct SDL_Window;

class FOpenGLCanvasBackEnd final : public FCanvasBackEnd
{
public:
    explicit FOpenGLCanvasBackEnd(SDL_Window* aWindow) : mWindow(aWindow) {}

    void Draw(const FCanvasFrame& aFrame) override;
    void Clear(FRenderTarget& aTarget, const FLinearColor& aColor) override;
    void Resolve(FRenderTarget& aTarget) override;
    void UpdateTexture(FTextureResource& aTexture) override;
    void ReleaseTexture(FTextureResource& aTexture) override;
    std::vector<std::uint8_t> ReadPixels(FRenderTarget& aTarget) override;
    void Present(FRenderTarget& aTarget) override;

    // Draw calls since the window opened (benchmarks read it).
    std::uint64_t GetDrawCalls() const { return mDrawCalls; }

private:
    void BindTarget(const FRenderTarget& aTarget);
    void Upload(FTextureResource& aTexture);
    void SetBlendMode(ESimpleElementBlendMode aMode);

    SDL_Window* mWindow;
    std::uint64_t mDrawCalls = 0;
};
