// The canvas back end that draws with OpenGL into an SDL2 window's context.
//
// Every call runs on the rendering thread, where the viewport made the
// window's context current. Textures upload on first use after a change;
// texture render targets are framebuffer objects whose row 0 is the top,
// so a target's texture samples the right way up.
//
// Drawing a frame: vertex buffers (FCanvasVertexBuffer) live in one buffer
// object, each version uploaded once into its own place and drawn from
// there frame after frame; the frame's own vertices go to a stream buffer
// once per frame. A small shader picks each vertex's texture from one of
// MaxUnits texture units (a byte per vertex, kept beside the vertices), so
// that runs of batches on different textures with the same blend mode and
// clip rectangle go to the driver as one multi-draw call. The GL state (the
// program, the arrays, the blend mode, the scissor, the bound textures) is
// set once a frame and then changed only where a draw needs another value;
// at the end of a frame the context is left with the program, the buffers
// and the scissor test off, for whatever else draws into it.
#pragma once

#include "platform/engine/UnCanvas.h"

#include <array>
#include <cstdint>
#include <vector>

struct SDL_Window;

class FOpenGLCanvasBackEnd final : public FCanvasBackEnd
{
public:
    // Texture units one multi-draw call can sample from.
    static constexpr int MaxUnits = 8;

    explicit FOpenGLCanvasBackEnd(SDL_Window* aWindow) : mWindow(aWindow) {}

    void Draw(const FCanvasFrame& aFrame) override;
    void Clear(FRenderTarget& aTarget, const FLinearColor& aColor) override;
    void Resolve(FRenderTarget& aTarget) override;
    void UpdateTexture(FTextureResource& aTexture) override;
    void ReleaseTexture(FTextureResource& aTexture) override;
    void ReleaseVertexBuffer(FCanvasVertexBufferResource& aBuffer) override;
    std::vector<std::uint8_t> ReadPixels(FRenderTarget& aTarget) override;
    void Present(FRenderTarget& aTarget) override;

    // Draw calls since the window opened (benchmarks read it).
    std::uint64_t GetDrawCalls() const { return mDrawCalls; }
    // Vertex buffer versions uploaded since the window opened.
    std::uint64_t GetVertexUploads() const { return mVertexUploads; }
    // Ranges of vertices the draw calls drew (a multi-draw call's ranges
    // each cost the driver a draw of its own).
    std::uint64_t GetDrawRanges() const { return mDrawRanges; }

private:
    // One multi-draw call: ranges of the arena or of the stream, one blend
    // mode and clip rectangle, the textures it samples by unit.
    struct FGroup
    {
        bool Arena = false;
        ESimpleElementBlendMode BlendMode = SE_BLEND_Translucent;
        bool Clipped = false;
        FIntRect Clip;
        std::array<const FTextureResource*, MaxUnits> Units{};
        std::uint32_t FirstRange = 0; // in mFirsts / mCounts
        std::uint32_t RangeCount = 0;
    };

    void BindTarget(const FRenderTarget& aTarget);
    void Upload(FTextureResource& aTexture);
    void SetBlendMode(ESimpleElementBlendMode aMode);
    bool MakeProgram();
    // The unit that holds aTexture (given one if needed, never one of
    // aTaken); -1 when every unit is taken.
    int UnitFor(const FTextureResource* aTexture, const std::array<const FTextureResource*, MaxUnits>& aTaken);
    // Gives the version a place in the arena and uploads it; false when
    // the arena must grow first.
    bool Place(const FCanvasVertexData& aData);
    void GrowArena(std::uint32_t aNeeded);
    void DrawGroups(const FRenderTarget& aTarget);

    SDL_Window* mWindow;
    std::uint64_t mDrawCalls = 0;
    std::uint64_t mVertexUploads = 0;
    std::uint64_t mDrawRanges = 0;

    // By unit count: 1, 2, 4, 8.
    std::array<std::uint32_t, 4> mPrograms{};
    std::array<std::int32_t, 4> mToClipLocations{};
    // The target pixels' scale and offset to clip space each program holds,
    // and the bound target's (BindTarget).
    std::array<std::array<float, 4>, 4> mProgramToClip{};
    std::array<float, 4> mToClip{};
    bool mProgramFailed = false;
    std::uint32_t mBoundProgram = 0;

    // The arena: vertices and their units. A version gets a place of its
    // own size at the top the first time, so buffers drawn one after the
    // other lie one after the other and their ranges join; freed places are
    // not reused but counted, and the arena starts over when its top runs
    // out.
    std::uint32_t mArena = 0;
    std::uint32_t mArenaUnits = 0;
    std::uint32_t mArenaSize = 0; // vertices
    std::uint32_t mArenaTop = 0;
    std::uint64_t mArenaGeneration = 0; // none yet: no buffer is placed
    std::uint32_t mArenaLive = 0; // vertices in places not freed
    std::uint32_t mStream = 0;
    std::uint32_t mStreamUnits = 0;
    std::vector<std::uint8_t> mStreamUnitBytes;

    // Which texture each unit holds, and when it was last asked for.
    std::array<const FTextureResource*, MaxUnits> mUnits{};
    std::array<std::uint64_t, MaxUnits> mUnitUse{};
    std::uint64_t mUseClock = 0;
    std::uint64_t mFrameClock = 0; // counts the stretches drawn (segments)

    // The state set in this frame (the frame's draw resets it).
    int mBlendMode = -1;
    int mScissor = -1;
    FIntRect mScissorRect;
    std::array<std::uint32_t, MaxUnits> mBoundTextures{};
    std::uint32_t mBoundArrays = 0;

    std::vector<FGroup> mGroups;
    std::vector<std::int32_t> mFirsts;
    std::vector<std::int32_t> mCounts;
};
