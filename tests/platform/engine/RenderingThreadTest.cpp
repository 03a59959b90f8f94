/*
 * Runs one rendering thread from start to stop, checking that queued commands keep their order and
 * run on that thread, that the stop hooks surround its end, and that commands run on the caller
 * afterwards.
 */
#include "platform/engine/RenderingThread.h"
#include "platform/engine/Core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace
{
    std::vector<int> GStopOrder;
    // The sign records the thread's state: 1 and 2 mean the hooks ran at the right time, a
    // negative number means too early or too late.
    void Stopping() { GStopOrder.push_back(GIsThreadedRendering ? 1 : -1); }
    void Stopped() { GStopOrder.push_back(GIsThreadedRendering ? -2 : 2); }
}

TEST(RenderingThread, RunsCommandsInOrderAndStopsWithHooks)
{
    GStopOrder.clear();
    GRenderThreadStopHooks = {&Stopping, &Stopped};
    StartRenderingThread();
    ASSERT_TRUE(GIsThreadedRendering);

    std::vector<int> order;
    std::atomic<bool> onRenderThread{true};
    for (int i = 0; i < 100; ++i)
        EnqueueRenderCommand([&, i] {
            order.push_back(i);
            onRenderThread = onRenderThread && IsInRenderingThread();
        });
    // The commands write to a plain vector, so it may be read here only once the wait is over.
    FRenderCommandFence fence;
    fence.BeginFence();
    fence.Wait();
    EXPECT_TRUE(fence.IsComplete());
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_TRUE(onRenderThread);

    StopRenderingThread();
    EXPECT_FALSE(GIsThreadedRendering);
    EXPECT_EQ(GStopOrder, (std::vector<int>{1, 2})) << "Stopping while the thread runs, Stopped after";

    // Without the thread, commands run at once on the caller.
    bool ran = false;
    EnqueueRenderCommand([&] { ran = true; });
    EXPECT_TRUE(ran);
    GRenderThreadStopHooks = {};
}
