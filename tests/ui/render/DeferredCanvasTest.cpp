/*
 * Checks how long a deferred canvas lives compared with the render commands queued for it, with
 * and without a rendering thread. The outcome is read from the live count, the command trace and
 * the recording back end, whose Take hands over what was recorded since the last call. The hooks
 * and the rendering thread are global, so a test that sets or starts one undoes it before it ends;
 * the unthreaded test depends on that.
 */
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnTexture.h"
#include "ui/render/ARVDeferredRTCanvas.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace
{
    std::vector<std::string> GTrace;
    void Trace(const char* aName) { GTrace.emplace_back(aName); }

    std::vector<std::string> Failed;
    // Keeps the text of the failed expression and drops the other two arguments, so expectations
    // don't depend on where the check stands.
    void RecordFailure(const char* aExpression, const char*, int) { Failed.emplace_back(aExpression); }

    UTextureRenderTarget2D* MakeTarget()
    {
        auto* target = ConstructObject<UTextureRenderTarget2D>(UTextureRenderTarget2D::StaticClass());
        target->Init(16, 16);
        return target;
    }
}

TEST(DeferredRTCanvas, ThreadedCommandsRunInOrderAndTheCanvasGoesAfterTheLast)
{
    StartRenderingThread();
    UTextureRenderTarget2D* target = MakeTarget();
    GTrace.clear();
    GRenderCommandTrace = &Trace;
    // Counts are compared with this starting value, so canvases alive before the test don't
    // matter.
    const int before = ARVDeferredRTCanvas::liveCount();
    {
        ARVDeferredRTCanvas::Handle canvas = ARVDeferredRTCanvas::create(target);
        canvas->DrawTile(0, 0, 4, 4, 0, 0, 1, 1, FColorWhite, nullptr);
        // The commands queued so far have run after this, yet the canvas must still count as live,
        // because the handle is in scope.
        FlushRenderingCommands();
        EXPECT_EQ(ARVDeferredRTCanvas::liveCount(), before + 1);
    }
    GRenderCommandTrace = nullptr;
    FlushRenderingCommands();
    EXPECT_EQ(ARVDeferredRTCanvas::liveCount(), before);
    // The drawing is flushed with the last release, before the delete.
    EXPECT_EQ(GTrace, (std::vector<std::string>{"DeferredRTChange", "ClearCommand", "FlushCanvas", "DefferedDelete"}));
    StopRenderingThread();
}

TEST(DeferredRTCanvas, ACanvasReleasedWhileItsCommandsWaitLivesUntilTheyRan)
{
    StartRenderingThread();
    UTextureRenderTarget2D* target = MakeTarget();
    GetRecordingCanvasBackEnd().Take();
    // Hold the rendering thread so the commands are still queued when the
    // game thread lets go of its handle.
    std::mutex mutex;
    // The predicate on gate covers both a spurious wakeup and a notify that comes before the wait
    // has begun. The command captures these locals by reference, so the test must not return
    // before it has run; the flush below sees to that.
    std::condition_variable open;
    bool gate = false;
    EnqueueRenderCommand([&] {
        std::unique_lock lock(mutex);
        open.wait(lock, [&] { return gate; });
    });
    const int before = ARVDeferredRTCanvas::liveCount();
    {
        ARVDeferredRTCanvas::Handle canvas = ARVDeferredRTCanvas::create(target);
        canvas->DrawTile(0, 0, 4, 4, 0, 0, 1, 1, FColorWhite, nullptr);
    }
    EXPECT_EQ(ARVDeferredRTCanvas::liveCount(), before + 1) << "its commands still hold it";
    {
        // Setting gate under the mutex keeps the change from falling between the waiter's test of
        // the predicate and its sleep, where the notify would be lost.
        std::lock_guard lock(mutex);
        gate = true;
    }
    open.notify_all();
    // Only after the gate is open: a flush before that would wait for a command that is itself
    // waiting for this thread.
    FlushRenderingCommands();
    EXPECT_EQ(ARVDeferredRTCanvas::liveCount(), before);
    const std::vector<FRecordedDraw> draws = GetRecordingCanvasBackEnd().Take();
    // Guards the unsigned subtraction below. The checks count from the end, so extra records
    // before the last three are tolerated.
    ASSERT_GE(draws.size(), 3u);
    EXPECT_EQ(draws[draws.size() - 3].Kind, FRecordedDraw::Clear);
    EXPECT_EQ(draws[draws.size() - 2].Kind, FRecordedDraw::Batch) << "what was drawn reaches the target";
    EXPECT_EQ(draws[draws.size() - 1].Kind, FRecordedDraw::Resolve) << "then the resolve";
    StopRenderingThread();
}

TEST(DeferredRTCanvas, WithoutARenderingThreadEverythingRunsAtOnce)
{
    ASSERT_FALSE(GIsThreadedRendering);
    UTextureRenderTarget2D* target = MakeTarget();
    GetRecordingCanvasBackEnd().Take();
    GTrace.clear();
    GRenderCommandTrace = &Trace;
    const int before = ARVDeferredRTCanvas::liveCount();
    {
        ARVDeferredRTCanvas::Handle canvas = ARVDeferredRTCanvas::create(target);
        // Two handles on one canvas. The live count must return to its start once both are gone.
        ARVDeferredRTCanvas::Handle copy = canvas;
        copy->clear(FColorBlack);
    }
    GRenderCommandTrace = nullptr;
    EXPECT_EQ(ARVDeferredRTCanvas::liveCount(), before);
    for (const std::string& name : GTrace)
        EXPECT_NE(name, "DeferredRTChange") << "no render command for the canvas";
    const std::vector<FRecordedDraw> draws = GetRecordingCanvasBackEnd().Take();
    ASSERT_EQ(draws.size(), 3u);
    // Creating the canvas clears to transparent, the call through the copy clears to black, and
    // the single resolve comes last.
    EXPECT_EQ(draws[0].ClearColor, FColorTransparent);
    EXPECT_EQ(draws[1].ClearColor, FColorBlack);
    EXPECT_EQ(draws[2].Kind, FRecordedDraw::Resolve);
}

TEST(DeferredRTCanvas, ATargetWithoutAResourceIsAFailedCheck)
{
    Failed.clear();
    GFailAssertHandler = &RecordFailure;
    // Made without the Init that MakeTarget does, so there is no resource to find.
    auto* target = ConstructObject<UTextureRenderTarget2D>(UTextureRenderTarget2D::StaticClass());
    {
        ARVDeferredRTCanvas::Handle canvas = ARVDeferredRTCanvas::create(target);
        EXPECT_EQ(canvas->GetRenderTarget(), nullptr);
    }
    // Taken off after the block, so a check failing during the canvas's release would also be
    // listed; exactly one failure is expected.
    GFailAssertHandler = nullptr;
    EXPECT_EQ(Failed, (std::vector<std::string>{"NULL != renderTargetResource"}));
}
