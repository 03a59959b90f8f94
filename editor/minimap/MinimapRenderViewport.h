// The render viewport of minimap layers: the world drawn from a minimap
// camera (FMinimapCamera: top orthographic view, its own near and far
// planes, its background colour, no editor decorations) into a square
// texture target of ThumbnailDimension pixels (section Minimap of the
// engine ini, default 256). A capture is taken from the third frame drawn
// after the request (the scene's streaming and uploads settle first) and
// handed to its sink. One capture is pending at a time; a request made
// while one is pending waits its turn, with the camera it was made with,
// and is never dropped. A queued sink must outlive its capture (the
// dialogs own both). Main thread only.
#pragma once

#include "editor/minimap/MinimapCamera.h"

#include <cstdint>
#include <deque>
#include <vector>

struct FWorldDrawList;
class UTextureRenderTarget2D;
class UWorld;

class MinimapRenderSink
{
public:
    virtual ~MinimapRenderSink() = default;
    // The drawn view as RGBA8, top row first; empty when it could not be read.
    virtual void capture(std::int32_t aSizeX, std::int32_t aSizeY, std::vector<std::uint8_t> aPixels) = 0;
};

// The side of minimap pictures: ThumbnailDimension of section Minimap of
// the engine ini (default 256), kept within 16 .. 2048.
std::int32_t MinimapThumbnailSide();

// What aCamera sees of aWorld on a square of aSize pixels.
void BuildMinimapDrawList(UWorld& aWorld, const FMinimapCamera& aCamera, std::int32_t aSize, FWorldDrawList& aList);

class MinimapRenderViewport
{
public:
    // Frames drawn after a request before the capture.
    static constexpr std::int32_t CaptureDelayFrames = 2;

    MinimapRenderViewport();
    ~MinimapRenderViewport();
    MinimapRenderViewport(const MinimapRenderViewport&) = delete;
    MinimapRenderViewport& operator=(const MinimapRenderViewport&) = delete;

    FMinimapCamera Camera;

    std::int32_t size() const { return mSize; }
    UTextureRenderTarget2D* target() const { return mTarget; }
    bool isPending() const { return mSink != nullptr; }
    // Requests waiting behind the pending capture.
    std::size_t queued() const { return mQueue.size(); }
    // True when the capture starts at once; false when it waits behind the
    // pending one (Camera then stays the pending capture's).
    bool requestCapture(MinimapRenderSink& aSink);
    // A resize or a show restarts the wait.
    void restartWait();
    // Draws one frame; delivers the capture when its frame has come.
    void draw();

private:
    std::vector<std::uint8_t> readPixels();

    UTextureRenderTarget2D* mTarget = nullptr;
    std::int32_t mSize = 256;
    struct FRequest
    {
        MinimapRenderSink* Sink = nullptr;
        FMinimapCamera Camera;
    };
    void start(const FRequest& aRequest);

    MinimapRenderSink* mSink = nullptr;
    // The pending capture's camera, given back to Camera when a request queues.
    FMinimapCamera mPendingCamera;
    std::deque<FRequest> mQueue;
    std::int32_t mCountdown = -1;
};
