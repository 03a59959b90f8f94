// The canvas: 2D drawing of the engine's simple elements (textured triangles
// and tiles) onto a render target, with a back end on the rendering thread.
//
// Game-thread code adds elements to an FCanvas: triangles copied into the
// frame, or ranges of an FCanvasVertexBuffer, whose vertices the back end
// keeps (in a buffer object) until they change. Consecutive elements that
// share their texture, blend mode and clip rectangle join one batch, so a
// run of quads on one texture becomes one draw call. Flush hands the batches
// to the rendering thread as one render command, where the installed back end
// draws them: the recording back end (the default, headless: tests read what
// was drawn) or the OpenGL one of an SDL2 window (UnOpenGL.h).
//
// Threads: an FCanvas belongs to the thread that draws on it; its batches,
// texture resources and render targets are read by the back end on the
// rendering thread only after Flush.
#pragma once

#include "platform/engine/UnMath.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct FTextureResource;

// 8-bit channels in memory order R, G, B, A.
std::uint32_t appToRGBA8(const FLinearColor& aColor);
inline constexpr FLinearColor FColorWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr FLinearColor FColorBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr FLinearColor FColorTransparent{0.0f, 0.0f, 0.0f, 0.0f};

// The engine's simple-element blend modes, by their blend equations.
enum ESimpleElementBlendMode : std::int32_t
{
    SE_BLEND_Opaque = 0,      // no blending
    SE_BLEND_Masked = 1,      // not used by the interface
    SE_BLEND_Translucent = 2, // colour by source alpha, destination alpha kept
    SE_BLEND_Additive = 3,
    SE_BLEND_Modulate = 4,
    // Colour by source alpha, destination alpha accumulated
    // (As + Ad x (1 - As)): a render target keeps a usable alpha channel.
    SE_BLEND_AlphaComposite = 5,
    // Source already multiplied by its alpha (a render target's contents
    // drawn onto its parent).
    SE_BLEND_Premultiplied = 6,
};

struct FCanvasVertex
{
    float X = 0.0f; // pixels of the target, y down
    float Y = 0.0f;
    float U = 0.0f; // texture coordinates 0..1, v down
    float V = 0.0f;
    std::uint32_t Color = 0xffffffffu; // RGBA8 in memory order
    bool operator==(const FCanvasVertex&) const = default;
};

struct FIntRect
{
    std::int32_t Min[2] = {0, 0};
    std::int32_t Max[2] = {0, 0};
    bool operator==(const FIntRect&) const = default;
};

// A render target: a window's back buffer (Texture null) or a texture.
// Its fields are the rendering thread's once a render command uses it.
struct FRenderTarget
{
    std::int32_t SizeX = 0;
    std::int32_t SizeY = 0;
    FTextureResource* Texture = nullptr;
    std::string Name;
    // A window's back buffer that a viewport presents: set by the viewport
    // before any command uses the target, so the game thread may read it.
    // Whatever draws into any other target changes a texture's pixels.
    bool bPresented = false;
};

// The rendering thread's state of a vertex buffer: where the back end keeps
// its vertices. Only the back end reads or writes these fields.
struct FCanvasVertexBufferResource
{
    std::uint64_t UploadedRevision = 0;
    std::uint32_t BackEndFirst = 0;
    std::uint32_t BackEndCapacity = 0; // 0: no place yet
    std::uint64_t BackEndGeneration = 0;
    std::uint64_t BackEndSegment = 0; // the last stretch of a frame that drew it
    // The runs of vertices whose texture unit was written, each as written
    // (a write drops the runs it overlaps).
    struct FUnitRun
    {
        std::uint32_t First = 0;
        std::uint32_t Count = 0;
        std::uint8_t Unit = 0;
    };
    std::vector<FUnitRun> BackEndUnits;
};

// One version of a vertex buffer's vertices; never changed once made, so a
// flushed frame may hold it while the game thread makes the next one.
struct FCanvasVertexData
{
    std::vector<FCanvasVertex> Vertices;
    std::uint64_t Revision = 0;
    std::shared_ptr<FCanvasVertexBufferResource> Resource;
};

// Vertices drawn frame after frame (a GUI geometry buffer's): the back end
// uploads a version once and draws it from there until SetVertices gives a
// new one. Game thread; the destructor hands the back end's place back
// through a render command, after every frame already flushed.
class FCanvasVertexBuffer
{
public:
    FCanvasVertexBuffer();
    ~FCanvasVertexBuffer();
    FCanvasVertexBuffer(const FCanvasVertexBuffer&) = delete;
    FCanvasVertexBuffer& operator=(const FCanvasVertexBuffer&) = delete;

    void SetVertices(std::vector<FCanvasVertex> aVertices);
    const std::shared_ptr<const FCanvasVertexData>& GetData() const { return mData; }

private:
    std::shared_ptr<FCanvasVertexBufferResource> mResource;
    std::shared_ptr<const FCanvasVertexData> mData;
};

// Count vertices from First: of the frame's own vertices (Source null) or of
// a vertex buffer's version.
struct FCanvasRange
{
    const FCanvasVertexData* Source = nullptr;
    std::uint32_t First = 0;
    std::uint32_t Count = 0;
    bool operator==(const FCanvasRange&) const = default;
};

// One draw call: the triangles of RangeCount ranges from FirstRange, Count
// vertices in all.
struct FCanvasBatch
{
    std::uint32_t FirstRange = 0;
    std::uint32_t RangeCount = 0;
    std::uint32_t Count = 0;
    const FTextureResource* Texture = nullptr; // null: untextured
    ESimpleElementBlendMode BlendMode = SE_BLEND_Translucent;
    bool Clipped = false;
    FIntRect Clip;
    bool operator==(const FCanvasBatch&) const = default;
};

struct FCanvasFrame
{
    FRenderTarget* Target = nullptr;
    std::vector<FCanvasVertex> Vertices;
    std::vector<FCanvasRange> Ranges;
    std::vector<FCanvasBatch> Batches;
    // Keeps every vertex buffer version a range names until the frame is drawn.
    std::vector<std::shared_ptr<const FCanvasVertexData>> Sources;

    const FCanvasVertex* RangeVertices(const FCanvasRange& aRange) const
    {
        return (aRange.Source != nullptr ? aRange.Source->Vertices.data() : Vertices.data()) + aRange.First;
    }
};

// Draws on the rendering thread. Exactly one is installed (GetCanvasBackEnd);
// every call runs on the rendering thread (or the caller when rendering is
// not threaded).
class FCanvasBackEnd
{
public:
    virtual ~FCanvasBackEnd() = default;
    virtual void Draw(const FCanvasFrame& aFrame) = 0;
    virtual void Clear(FRenderTarget& aTarget, const FLinearColor& aColor) = 0;
    // Makes what was drawn into a texture target readable as a texture.
    virtual void Resolve(FRenderTarget& aTarget) = 0;
    // The texture's pixels changed (or it is new): upload before next use.
    virtual void UpdateTexture(FTextureResource& aTexture) = 0;
    // The texture goes away after this call.
    virtual void ReleaseTexture(FTextureResource& aTexture) = 0;
    // The vertex buffer goes away: what the back end keeps for it is free.
    virtual void ReleaseVertexBuffer(FCanvasVertexBufferResource&) {}
    // RGBA8 rows, top row first; empty when the target cannot be read.
    virtual std::vector<std::uint8_t> ReadPixels(FRenderTarget& aTarget) = 0;
    virtual void Present(FRenderTarget& aTarget) = 0;
};

// What the recording back end saw, in order.
struct FRecordedDraw
{
    enum EKind
    {
        Batch,
        Clear,
        Resolve,
        Present,
    };
    EKind Kind = Batch;
    std::string Target;
    std::string Texture; // the texture's name; empty when untextured
    ESimpleElementBlendMode BlendMode = SE_BLEND_Translucent;
    bool Clipped = false;
    FIntRect Clip;
    std::uint32_t VertexCount = 0;
    // Bounds of the batch's vertices (pixels) and the first vertex.
    float Left = 0.0f, Top = 0.0f, Right = 0.0f, Bottom = 0.0f;
    FCanvasVertex FirstVertex;
    FLinearColor ClearColor;
};

class FRecordingCanvasBackEnd final : public FCanvasBackEnd
{
public:
    void Draw(const FCanvasFrame& aFrame) override;
    void Clear(FRenderTarget& aTarget, const FLinearColor& aColor) override;
    void Resolve(FRenderTarget& aTarget) override;
    void UpdateTexture(FTextureResource& aTexture) override;
    void ReleaseTexture(FTextureResource& aTexture) override;
    std::vector<std::uint8_t> ReadPixels(FRenderTarget& aTarget) override;
    void Present(FRenderTarget& aTarget) override;

    // Safe from any thread; call FlushRenderingCommands first.
    std::vector<FRecordedDraw> Take();
    std::vector<FRecordedDraw> Peek() const;

    // A headless program draws every frame: past this many records the
    // older half is dropped, so memory stays bounded.
    static constexpr std::size_t MaxRecordedDraws = 1u << 16;

private:
    void Add(FRecordedDraw aDraw);

    mutable std::mutex mMutex;
    std::vector<FRecordedDraw> mDraws;
};

// What textures hold changes (an upload, a region, a draw or a clear into a
// texture target) as the game thread queues it: a frame that names the
// same textures as the one before may still show other pixels, so a
// viewport that sees this count move presents again. Any thread.
void appNoteTextureContentChanged();
std::uint64_t appTextureContentGeneration();

// Whether two frames draw the same: the same batches over the same
// vertices (a vertex buffer's by its version) into the same target.
bool appSameCanvasFrame(const FCanvasFrame& aA, const FCanvasFrame& aB);

// The installed back end; the recording one until another is installed.
FCanvasBackEnd& GetCanvasBackEnd();
FRecordingCanvasBackEnd& GetRecordingCanvasBackEnd();
// Installs aBackEnd (null: the recording one again). Flushes the rendering
// commands first, so no command in flight sees the change.
void SetCanvasBackEnd(FCanvasBackEnd* aBackEnd);

class FCanvas
{
public:
    explicit FCanvas(FRenderTarget* aTarget);
    virtual ~FCanvas();
    FCanvas(const FCanvas&) = delete;
    FCanvas& operator=(const FCanvas&) = delete;

    FRenderTarget* GetRenderTarget() const { return mFrame.Target; }
    void SetRenderTarget(FRenderTarget* aTarget);

    // Triangles (a multiple of 3 vertices) as one element.
    void DrawTriangles(const FCanvasVertex* aVertices, std::uint32_t aCount, const FTextureResource* aTexture,
                       ESimpleElementBlendMode aBlendMode, const FIntRect* aClip);
    // aCount vertices (triangles) from aFirst of aBuffer's current version,
    // not copied: the back end draws them from where it keeps them.
    void DrawVertexBuffer(const FCanvasVertexBuffer& aBuffer, std::uint32_t aFirst, std::uint32_t aCount,
                          const FTextureResource* aTexture, ESimpleElementBlendMode aBlendMode, const FIntRect* aClip);
    // A textured tile: position and size in pixels, texture origin and size 0..1.
    void DrawTile(float aX, float aY, float aSizeX, float aSizeY, float aU, float aV, float aSizeU, float aSizeV,
                  const FLinearColor& aColor, const FTextureResource* aTexture,
                  ESimpleElementBlendMode aBlendMode = SE_BLEND_Translucent, const FIntRect* aClip = nullptr);

    std::size_t GetNumBatches() const { return mFrame.Batches.size(); }
    bool IsEmpty() const { return mFrame.Batches.empty(); }
    // What is drawn so far, not yet flushed.
    const FCanvasFrame& GetFrame() const { return mFrame; }
    // Sends the batches to the rendering thread; the canvas starts empty.
    void Flush();
    // Drops what was drawn since the last flush (a frame that is not shown).
    void Discard();

private:
    void AddRange(const FCanvasRange& aRange, const FTextureResource* aTexture, ESimpleElementBlendMode aBlendMode,
                  const FIntRect* aClip);

    FCanvasFrame mFrame;
};
