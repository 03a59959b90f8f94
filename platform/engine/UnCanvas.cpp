/*
 * Collects triangles into batches on the drawing thread and passes them to the back end as whole
 * frames. The Draw calls of FCanvas end in AddRange, which extends the last batch or opens a new
 * one; Flush swaps the collected vectors into a pooled frame that a render command owns until it
 * is drawn. Vertex buffers take part through immutable versions, which the frame's Sources keep
 * alive. The recording back end stands in while no other is installed and writes down what it is
 * asked to draw.
 */
#include "platform/engine/UnCanvas.h"

#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnTexture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>


namespace
{
    // Clamps first, so a value outside 0..1 cannot spill into a neighbouring channel when the
    // bytes are packed. 0.5 becomes 127.5 and rounds to 128.
    std::uint32_t ToByte(float aValue)
    {
        return static_cast<std::uint32_t>(std::lround(std::clamp(aValue, 0.0f, 1.0f) * 255.0f));
    }

    FCanvasBackEnd* GBackEnd = nullptr;

    // Frames drawn go back here with their vectors' capacity, so a canvas
    // flushing frame after frame allocates nothing in the steady state
    // (the rendering thread frees what the game thread made otherwise).
    std::mutex GFramePoolMutex;
    std::vector<std::unique_ptr<FCanvasFrame>> GFramePool;
    // Enough for a few frames in flight on a few canvases.
    constexpr std::size_t MaxPooledFrames = 8;

    // Takes a frame from the pool or makes one, and wraps it so that dropping the last reference
    // returns it. That can happen on another thread than the one that took it, which is why the
    // pool has a lock.
    std::shared_ptr<FCanvasFrame> TakeFrame()
    {
        std::unique_ptr<FCanvasFrame> frame;
        {
            std::lock_guard lock(GFramePoolMutex);
            if (!GFramePool.empty())
            {
                frame = std::move(GFramePool.back());
                GFramePool.pop_back();
            }
        }
        if (frame == nullptr)
            frame = std::make_unique<FCanvasFrame>();
        return std::shared_ptr<FCanvasFrame>(frame.release(), [](FCanvasFrame* aFrame) {
            std::unique_ptr<FCanvasFrame> owned(aFrame);
            // Emptied before it is pooled, since Flush swaps these vectors into the canvas and
            // expects them empty. Clearing Sources also lets go of vertex versions that would
            // otherwise live as long as the pooled frame.
            owned->Target = nullptr;
            owned->Vertices.clear();
            owned->Ranges.clear();
            owned->Batches.clear();
            owned->Sources.clear();
            std::lock_guard lock(GFramePoolMutex);
            // With the pool full, the frame stays in owned and is freed at the end of the deleter,
            // after the lock is released.
            if (GFramePool.size() < MaxPooledFrames)
                GFramePool.push_back(std::move(owned));
        });
    }

    // Revisions are unique in the process, so a back end never mistakes one
    // buffer's version for another's.
    std::atomic<std::uint64_t> GVertexRevision{0};

    std::atomic<std::uint64_t> GTextureContentGeneration{0};
}

void appNoteTextureContentChanged()
{
    // Relaxed order is enough: readers only watch whether the number moved and take no other data
    // on the strength of it.
    GTextureContentGeneration.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t appTextureContentGeneration()
{
    return GTextureContentGeneration.load(std::memory_order_relaxed);
}

bool appSameCanvasFrame(const FCanvasFrame& aA, const FCanvasFrame& aB)
{
    // A range names its version by address, which both frames keep alive
    // (Sources): equal addresses are the same vertices.
    return aA.Target == aB.Target && aA.Batches == aB.Batches && aA.Ranges == aB.Ranges &&
           aA.Vertices == aB.Vertices;
}

FCanvasVertexBuffer::FCanvasVertexBuffer() : mResource(std::make_shared<FCanvasVertexBufferResource>())
{
}

FCanvasVertexBuffer::~FCanvasVertexBuffer()
{
    // Never given vertices: never drawn, so the back end holds nothing.
    if (mData == nullptr)
        return;
    // The command holds its own reference, so the resource outlives this object until the back end
    // has released its place.
    std::shared_ptr<FCanvasVertexBufferResource> resource = std::move(mResource);
    EnqueueRenderCommand("ReleaseVertexBuffer", [resource] { GetCanvasBackEnd().ReleaseVertexBuffer(*resource); });
}

void FCanvasVertexBuffer::SetVertices(std::vector<FCanvasVertex> aVertices)
{
    // Builds a new version instead of editing the current one, which a flushed frame may still be
    // reading. All versions of a buffer share one resource, so the back end finds the same place
    // for each.
    auto data = std::make_shared<FCanvasVertexData>();
    data->Vertices = std::move(aVertices);
    // The first revision is 1, so a resource whose UploadedRevision is still 0 matches no version.
    data->Revision = ++GVertexRevision;
    data->Resource = mResource;
    mData = std::move(data);
}

std::uint32_t appToRGBA8(const FLinearColor& aColor)
{
    // Red goes in the lowest byte: opaque red packs to 0xff0000ff.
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
    // Commands already queued look up the back end when they run, so they have to finish before
    // the pointer changes.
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
        bool first = true;
        for (std::uint32_t r = batch.FirstRange; r < batch.FirstRange + batch.RangeCount; ++r)
        {
            const FCanvasRange& range = aFrame.Ranges[r];
            const FCanvasVertex* vertices = aFrame.RangeVertices(range);
            for (std::uint32_t i = 0; i < range.Count; ++i)
            {
                // The bounds start from the first vertex and not from zero; otherwise a batch
                // spanning X 50 to 80 would report Left as 0.
                if (first)
                {
                    draw.FirstVertex = vertices[i];
                    draw.Left = draw.Right = vertices[i].X;
                    draw.Top = draw.Bottom = vertices[i].Y;
                    first = false;
                }
                draw.Left = std::min(draw.Left, vertices[i].X);
                draw.Right = std::max(draw.Right, vertices[i].X);
                draw.Top = std::min(draw.Top, vertices[i].Y);
                draw.Bottom = std::max(draw.Bottom, vertices[i].Y);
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
    // No pixels are kept here, so each target counts as unreadable.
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

// Expects the caller to hold mMutex, which is not recursive and so must not be locked again here.
// At 65536 records the oldest 32768 go at once, so the cost of shifting the rest is paid rarely
// and not on each record.
void FRecordingCanvasBackEnd::Add(FRecordedDraw aDraw)
{
    if (mDraws.size() >= MaxRecordedDraws)
        mDraws.erase(mDraws.begin(), mDraws.begin() + static_cast<std::ptrdiff_t>(MaxRecordedDraws / 2));
    mDraws.push_back(std::move(aDraw));
}

std::vector<FRecordedDraw> FRecordingCanvasBackEnd::Take()
{
    std::lock_guard lock(mMutex);
    // Leaves the list empty, so the next Take returns only what was recorded since; Peek copies
    // and removes nothing.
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
    // Whatever is still collected is sent, so the target has to outlive both the canvas and the
    // command that draws the frame.
    Flush();
}

void FCanvas::SetRenderTarget(FRenderTarget* aTarget)
{
    if (aTarget == mFrame.Target)
        return;
    // A frame has a single target, so what was collected for the old one must leave before the
    // switch. Setting the same target again returns above and keeps the batch open.
    Flush();
    mFrame.Target = aTarget;
}

void FCanvas::DrawTriangles(const FCanvasVertex* aVertices, std::uint32_t aCount, const FTextureResource* aTexture,
                            ESimpleElementBlendMode aBlendMode, const FIntRect* aClip)
{
    // An incomplete last triangle is dropped: 7 vertices become 6, and 2 become none.
    aCount -= aCount % 3;
    if (aCount == 0)
        return;
    // The start index is taken before the copy is appended. Ranges use indexes and not pointers,
    // so they stay valid when the vector reallocates.
    const auto first = static_cast<std::uint32_t>(mFrame.Vertices.size());
    mFrame.Vertices.insert(mFrame.Vertices.end(), aVertices, aVertices + aCount);
    AddRange({nullptr, first, aCount}, aTexture, aBlendMode, aClip);
}

void FCanvas::DrawVertexBuffer(const FCanvasVertexBuffer& aBuffer, std::uint32_t aFirst, std::uint32_t aCount,
                               const FTextureResource* aTexture, ESimpleElementBlendMode aBlendMode,
                               const FIntRect* aClip)
{
    const std::shared_ptr<const FCanvasVertexData>& data = aBuffer.GetData();
    if (data == nullptr || aFirst >= data->Vertices.size())
        return;
    // The test above keeps aFirst below the size, so the subtraction cannot wrap. With 10
    // vertices, aFirst 4 and aCount 100, 6 vertices remain.
    aCount = std::min<std::uint32_t>(aCount, static_cast<std::uint32_t>(data->Vertices.size()) - aFirst);
    aCount -= aCount % 3;
    if (aCount == 0)
        return;
    // Only the latest source is compared, so buffers drawn in turn may be listed more than once;
    // that costs a further reference and does not alter the drawing.
    if (mFrame.Sources.empty() || mFrame.Sources.back() != data)
        mFrame.Sources.push_back(data);
    AddRange({data.get(), aFirst, aCount}, aTexture, aBlendMode, aClip);
}

void FCanvas::AddRange(const FCanvasRange& aRange, const FTextureResource* aTexture,
                       ESimpleElementBlendMode aBlendMode, const FIntRect* aClip)
{
    // Only the last batch may be extended: joining an earlier one would move the element beneath
    // what was drawn in between.
    if (!mFrame.Batches.empty())
    {
        FCanvasBatch& last = mFrame.Batches.back();
        const bool sameClip = last.Clipped == (aClip != nullptr) && (aClip == nullptr || last.Clip == *aClip);
        if (last.Texture == aTexture && last.BlendMode == aBlendMode && sameClip)
        {
            last.Count += aRange.Count;
            FCanvasRange& previous = mFrame.Ranges.back();
            // Adjoining stretches of one source merge: vertices 0 to 5 followed by 6 to 11 become
            // a single range of 12. A gap or another source adds a range to the same batch. The
            // last range belongs to the last batch, because ranges are added nowhere else.
            if (previous.Source == aRange.Source && previous.First + previous.Count == aRange.First)
                previous.Count += aRange.Count;
            else
            {
                mFrame.Ranges.push_back(aRange);
                ++last.RangeCount;
            }
            return;
        }
    }
    FCanvasBatch batch;
    batch.FirstRange = static_cast<std::uint32_t>(mFrame.Ranges.size());
    batch.RangeCount = 1;
    batch.Count = aRange.Count;
    batch.Texture = aTexture;
    batch.BlendMode = aBlendMode;
    batch.Clipped = aClip != nullptr;
    if (aClip != nullptr)
        batch.Clip = *aClip;
    mFrame.Ranges.push_back(aRange);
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
    // Two triangles that share the diagonal from top left to bottom right and wind the same way.
    const FCanvasVertex quad[6] = {tl, bl, br, br, tr, tl};
    DrawTriangles(quad, 6, aTexture, aBlendMode, aClip);
}

void FCanvas::Discard()
{
    // The target stays set and the vectors keep their capacity for the next frame.
    mFrame.Vertices.clear();
    mFrame.Ranges.clear();
    mFrame.Batches.clear();
    mFrame.Sources.clear();
}

void FCanvas::Flush()
{
    if (mFrame.Batches.empty())
    {
        Discard();
        return;
    }
    // Counted when the draw is queued, not when it runs. A presented back buffer is left out,
    // since drawing to it changes no texture.
    if (mFrame.Target == nullptr || !mFrame.Target->bPresented)
        appNoteTextureContentChanged();
    // The command owns the frame; the canvas keeps the target and starts over.
    // The swap hands the canvas the pooled frame's (empty) vectors.
    std::shared_ptr<FCanvasFrame> frame = TakeFrame();
    frame->Target = mFrame.Target;
    frame->Vertices.swap(mFrame.Vertices);
    frame->Ranges.swap(mFrame.Ranges);
    frame->Batches.swap(mFrame.Batches);
    frame->Sources.swap(mFrame.Sources);
    // On the rendering thread (a canvas deleted by its last command) the
    // batches are drawn at once, before whatever that thread does next.
    if (IsInRenderingThread())
        GetCanvasBackEnd().Draw(*frame);
    else
        EnqueueRenderCommand("FlushCanvas", [frame] { GetCanvasBackEnd().Draw(*frame); });
}
