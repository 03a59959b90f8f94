/*
 * Draws the world from above into a square render target and hands the pixels of a requested
 * capture to its sink. Control lies in draw: each call queues a frame for the rendering thread,
 * counts down a pending capture and, at zero, reads the target back, starts the next queued
 * request and delivers. Nothing else advances a capture, so the owner must go on drawing until it
 * arrives.
 */
#include "editor/minimap/MinimapRenderViewport.h"

#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnCanvas.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnSceneView.h"
#include "platform/engine/UnTexture.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace
{
    // A side the texture limits allow and a designer still sees whole.
    constexpr float MinSide = 16.0f;
    constexpr float MaxSide = 2048.0f;
}

std::int32_t MinimapThumbnailSide()
{
    float side = 256.0f;
    if (GConfig != nullptr)
        GConfig->GetFloat(L"Minimap", L"ThumbnailDimension", side, GEngineIni);
    // Tested before the clamp because a NaN passes through std::clamp unchanged, and converting it
    // to an integer is undefined. A setting of 4000 gives 2048, one of 100.7 gives 100.
    if (!std::isfinite(side))
        side = 256.0f;
    return static_cast<std::int32_t>(std::clamp(side, MinSide, MaxSide));
}

void BuildMinimapDrawList(UWorld& aWorld, const FMinimapCamera& aCamera, std::int32_t aSize, FWorldDrawList& aList)
{
    // Culled by a view from above that holds the whole slice: a square
    // field of 90 degrees sees the level's corners from 0.71 of its side
    // up; the orthographic projection then cuts the slice.
    FSceneViewInit init;
    const float lift = FMinimapCamera::OrthoSize * 0.71f;
    init.ViewLocation = aCamera.ViewLocation + FVector(0.0f, 0.0f, lift);
    // Rotator units count 65536 to a full turn, so -16384 pitches the view a quarter turn,
    // straight down.
    init.ViewRotation = FRotator{-16384, 0, 0};
    init.FOV = 90.0f;
    init.SizeX = aSize;
    init.SizeY = aSize;
    init.NearPlane = 1.0f;
    // Measured from the lifted view: what lies FarPlane below the camera is lift + FarPlane away
    // from here, and the last unit is margin.
    init.FarPlane = lift + aCamera.FarPlane + 1.0f;
    BuildWorldDrawList(aWorld, FSceneView(init), aList);
    // Set after the list is built: the perspective view only chooses what goes into it, the
    // camera's own matrices draw it.
    aList.ViewMatrix = aCamera.View();
    aList.ProjectionMatrix = aCamera.Projection();
    aList.ViewLocation = aCamera.ViewLocation;
    aList.SkyColor = FLinearColor{aCamera.BackColor.R / 255.0f, aCamera.BackColor.G / 255.0f,
                                  aCamera.BackColor.B / 255.0f, 1.0f};
    // The editor's lines (bounds, selection) are no part of the picture.
    aList.Lines.clear();
}

MinimapRenderViewport::MinimapRenderViewport()
    : mTarget(ConstructObject<UTextureRenderTarget2D>(UTextureRenderTarget2D::StaticClass())), mSize(MinimapThumbnailSide())
{
    if (mTarget != nullptr)
    {
        // Rooted because this class is no UObject, so the collector would not see its pointer. The
        // destructor takes the target off the root again.
        mTarget->AddToRoot();
        mTarget->Init(mSize, mSize);
    }
}

MinimapRenderViewport::~MinimapRenderViewport()
{
    if (mTarget != nullptr)
        mTarget->RemoveFromRoot();
}

bool MinimapRenderViewport::requestCapture(MinimapRenderSink& aSink)
{
    if (mSink == nullptr)
    {
        start({&aSink, Camera});
        return true;
    }
    mQueue.push_back({&aSink, Camera});
    // The caller set Camera for its own request, so the pending capture's camera is put back for
    // the frames it still waits for.
    Camera = mPendingCamera;
    debugf("Editor", "A minimap capture waits behind the pending one (%zu waiting)", mQueue.size());
    return false;
}

void MinimapRenderViewport::start(const FRequest& aRequest)
{
    mSink = aRequest.Sink;
    Camera = aRequest.Camera;
    mPendingCamera = aRequest.Camera;
    mCountdown = CaptureDelayFrames;
}

void MinimapRenderViewport::restartWait()
{
    if (mSink != nullptr)
        mCountdown = CaptureDelayFrames;
}

void MinimapRenderViewport::draw()
{
    FTextureResource* resource = mTarget != nullptr ? mTarget->GameThread_GetRenderTargetResource() : nullptr;
    if (GWorld != nullptr && resource != nullptr)
    {
        // Shared with the command, which may run on the rendering thread after this function has
        // returned.
        auto list = std::make_shared<FWorldDrawList>();
        BuildMinimapDrawList(*GWorld, Camera, mSize, *list);
        EnqueueRenderCommand("DrawMinimapLayer", [list, resource] { RenderWorldDrawList(*list, resource->Target); });
    }
    if (mSink == nullptr)
        return;
    // With a delay of 2, the first draw after the request leaves 1, the second leaves 0, and the
    // third gets past this test and captures the frame queued above.
    if (mCountdown > 0)
    {
        --mCountdown;
        return;
    }
    // Cleared before delivery, so that a sink asking again from its capture does not find itself
    // still pending.
    MinimapRenderSink* sink = std::exchange(mSink, nullptr);
    mCountdown = -1;
    std::vector<std::uint8_t> pixels = readPixels();
    // The next waiting request goes first: a sink that asks again from its
    // capture queues behind it.
    if (!mQueue.empty())
    {
        // start copies the sink and camera out of the queue's front element, so it must come
        // before the pop.
        start(mQueue.front());
        mQueue.pop_front();
    }
    sink->capture(mSize, mSize, std::move(pixels));
}

std::vector<std::uint8_t> MinimapRenderViewport::readPixels()
{
    FTextureResource* resource = mTarget != nullptr ? mTarget->GameThread_GetRenderTargetResource() : nullptr;
    if (resource == nullptr)
        return {};
    std::vector<std::uint8_t> pixels;
    // The command writes to a local by reference, which holds only because the flush waits until
    // it has run. Commands run in order, so the frame queued by draw is finished first.
    EnqueueRenderCommand("ReadMinimapLayer", [&pixels, resource] { pixels = GetCanvasBackEnd().ReadPixels(resource->Target); });
    FlushRenderingCommands();
    // A side of 256 needs 256 * 256 * 4 = 262144 bytes; any other amount counts as unreadable and
    // is delivered as empty.
    if (pixels.size() != static_cast<std::size_t>(mSize) * static_cast<std::size_t>(mSize) * 4)
        pixels.clear();
    // The picture is opaque whatever the scene's alpha.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    return pixels;
}
