#include "platform/engine/UnCanvas.h"

#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnTexture.h"

#include <algorithm>
#include <cmath>
#include <utility>


namespace
{
    std::uint32_t ToByte(float aValue)
    {
        return static_cast<std::uint32_t>(std::lround(std::clamp(aValue, 0.0f, 1.0f) * 255.0f));
    }

    FCanvasBackEnd* GBackEnd = nullptr;
}

std::uint32_t appToRGBA8(const FLinearColor& aColor)
{
    return ToByte(aColor.R) | (ToByte(aColor.G) << 8) | (ToByte(aColor.B) << 16) | (ToByte(aColor.A) << 24);
}

FRecordingCanvasBackEnd& GetRecordingCanvasBackEnd()
{
    static FRecordingCanvasBackEnd backEnd;
    return backEnd;
}

FCanvasBackEnd& GetCanvasBackEnd()
{
    return GBackEnd != nullptr ? *GBackEnd : GetRecordingCanvasBackEnd();
}

void SetCanvasBackEnd(FCanvasBackEnd* aBackEnd)
{
    FlushRenderingCommands();
    GBackEnd = aBackEnd;
}

void FRecordingCanvasBackEnd::Draw(const FCanvasFrame& aFrame)
{
    std::lock_guard lock(mMutex);
    for (const FCanvasBatch& batch : aFrame.Batches)
    {
        FRecordedDraw draw;
        draw.Target = aFrame.Target != nullptr ? aFrame.Target->Name : std::string();
        draw.Texture = batch.Texture != nullptr ? batch.Texture->Name : std::string();
        draw.BlendMode = batch.BlendMode;
        draw.Clipped = batch.Clipped;
        draw.Clip = batch.Clip;
        draw.VertexCount = batch.Count;
        if (batch.Count > 0)
        {
            const FCanvasVertex* first = &aFrame.Vertices[batch.First];
            draw.FirstVertex = *first;
            draw.Left = draw.Right = first->X;
            draw.Top = draw.Bottom = first->Y;
            for (std::uint32_t i = 0; i < batch.Count; ++i)
            {
                draw.Left = std::min(draw.Left, first[i].X);
                draw.Right = std::max(draw.Right, first[i].X);
                draw.Top = std::min(draw.Top, first[i].Y);
                draw.Bottom = std::max(draw.Bottom, first[i].Y);
            }
        }
        Add(std::move(draw));
    }
}

void FRecordingCanvasBackEnd::Clear(FRenderTarget& aTarget, const FLinearColor& aColor)
{
    std::lock_guard lock(mMutex);
    FRecordedDraw draw;
    draw.Kind = FRecordedDraw::Clear;
    draw.Target = aTarget.Name;
    draw.ClearColor = aColor;
    Add(std::move(draw));
}

void FRecordingCanvasBackEnd::Resolve(FRenderTarget& aTarget)
{
    std::lock_guard lock(mMutex);
    FRecordedDraw draw;
    draw.Kind = FRecordedDraw::Resolve;
    draw.Target = aTarget.Name;
    Add(std::move(draw));
}

void FRecordingCanvasBackEnd::UpdateTexture(FTextureResource&)
{
}

void FRecordingCanvasBackEnd::ReleaseTexture(FTextureResource&)
{
}

std::vector<std::uint8_t> FRecordingCanvasBackEnd::ReadPixels(FRenderTarget&)
{
    return {};
}

void FRecordingCanvasBackEnd::Present(FRenderTarget& aTarget)
{
    std::lock_guard lock(mMutex);
    FRecordedDraw draw;
    draw.Kind = FRecordedDraw::Present;
    draw.Target = aTarget.Name;
    Add(std::move(draw));
}

void FRecordingCanvasBackEnd::Add(FRecordedDraw aDraw)
{
    if (mDraws.size() >= MaxRecordedDraws)
        mDraws.erase(mDraws.begin(), mDraws.begin() + static_cast<std::ptrdiff_t>(MaxRecordedDraws / 2));
    mDraws.push_back(std::move(aDraw));
}

std::vector<FRecordedDraw> FRecordingCanvasBackEnd::Take()
{
    std::lock_guard lock(mMutex);
    return std::exchange(mDraws, {});
}

std::vector<FRecordedDraw> FRecordingCanvasBackEnd::Peek() const
{
    std::lock_guard lock(mMutex);
    return mDraws;
}

FCanvas::FCanvas(FRenderTarget* aTarget)
{
    mFrame.Target = aTarget;
}

FCanvas::~FCanvas()
{
    Flush();
}

void FCanvas::SetRenderTarget(FRenderTarget* aTarget)
{
    if (aTarget == mFrame.Target)
        return;
    Flush();
    mFrame.Target = aTarget;
}

void FCanvas::DrawTriangles(const FCanvasVertex* aVertices, std::uint32_t aCount, const FTextureResource* aTexture,
                            ESimpleElementBlendMode aBlendMode, const FIntRect* aClip)
{
    aCount -= aCount % 3;
    if (aCount == 0)
        return;
    const auto first = static_cast<std::uint32_t>(mFrame.Vertices.size());
    mFrame.Vertices.insert(mFrame.Vertices.end(), aVertices, aVertices + aCount);
    if (!mFrame.Batches.empty())
    {
        FCanvasBatch& last = mFrame.Batches.back();
        const bool sameClip = last.Clipped == (aClip != nullptr) && (aClip == nullptr || last.Clip == *aClip);
        if (last.Texture == aTexture && last.BlendMode == aBlendMode && sameClip)
        {
            last.Count += aCount;
            return;
        }
    }
    FCanvasBatch batch;
    batch.First = first;
    batch.Count = aCount;
    batch.Texture = aTexture;
    batch.BlendMode = aBlendMode;
    batch.Clipped = aClip != nullptr;
    if (aClip != nullptr)
        batch.Clip = *aClip;
    mFrame.Batches.push_back(batch);
}

void FCanvas::DrawTile(float aX, float aY, float aSizeX, float aSizeY, float aU, float aV, float aSizeU, float aSizeV,
                       const FLinearColor& aColor, const FTextureResource* aTexture,
                       ESimpleElementBlendMode aBlendMode, const FIntRect* aClip)
{
    const std::uint32_t color = appToRGBA8(aColor);
    const FCanvasVertex tl{aX, aY, aU, aV, color};
    const FCanvasVertex tr{aX + aSizeX, aY, aU + aSizeU, aV, color};
    const FCanvasVertex bl{aX, aY + aSizeY, aU, aV + aSizeV, color};
    const FCanvasVertex br{aX + aSizeX, aY + aSizeY, aU + aSizeU, aV + aSizeV, color};
    const FCanvasVertex quad[6] = {tl, bl, br, br, tr, tl};
    DrawTriangles(quad, 6, aTexture, aBlendMode, aClip);
}

void FCanvas::Flush()
{
    if (mFrame.Batches.empty())
    {
        mFrame.Vertices.clear();
        return;
    }
    // The command owns the frame; the canvas keeps the target and starts over.
    auto frame = std::make_shared<FCanvasFrame>();
    frame->Target = mFrame.Target;
    frame->Vertices = std::move(mFrame.Vertices);
    frame->Batches = std::move(mFrame.Batches);
    mFrame.Vertices.clear();
    mFrame.Batches.clear();
    // On the rendering thread (a canvas deleted by its last command) the
    // batches are drawn at once, before whatever that thread does next.
    if (IsInRenderingThread())
        GetCanvasBackEnd().Draw(*frame);
    else
        EnqueueRenderCommand("FlushCanvas", [frame] { GetCanvasBackEnd().Draw(*frame); });
}
