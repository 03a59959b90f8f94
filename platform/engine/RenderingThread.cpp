/*
 * Runs render commands on one worker thread through a mutex-guarded queue, or directly on the
 * caller while GIsThreadedRendering is false. Each queued command takes the next sequence number,
 * and the worker publishes the number of the last one it finished. Fences compare the two
 * counters, and a flush is a fence begun and waited on at once. Stopping flushes first, then lets
 * the worker drain what is left before it is joined.
 */
#include "platform/engine/RenderingThread.h"

#include "platform/engine/Core.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

FRenderThreadStopHooks GRenderThreadStopHooks;
FRenderCommandTrace GRenderCommandTrace = nullptr;

namespace
{
    struct RenderThread
    {
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable done;
        std::deque<std::pair<std::uint64_t, FRenderCommand>> commands;
        std::uint64_t enqueued = 0;
        std::uint64_t completed = 0;
        bool stop = false;
        std::thread thread;
        std::thread::id id;
    };

    RenderThread& TheThread()
    {
        static RenderThread state;
        return state;
    }

    void RenderThreadMain()
    {
        RenderThread& state = TheThread();
        std::unique_lock lock(state.mutex);
        for (;;)
        {
            state.wake.wait(lock, [&] { return state.stop || !state.commands.empty(); });
            // Stop ends the loop only once the queue is empty, so commands queued by the Stopping
            // hook still run.
            if (state.commands.empty() && state.stop)
                return;
            auto [sequence, command] = std::move(state.commands.front());
            state.commands.pop_front();
            // Commands run unlocked; otherwise enqueuing would block for their whole duration, and
            // a command that enqueues another would deadlock on the mutex.
            lock.unlock();
            if (command)
                command();
            // What the command holds goes before its completion is seen: a
            // fence waiter may rely on it being released.
            command = nullptr;
            lock.lock();
            // One worker takes the commands in order, so this number also stands for all earlier
            // ones.
            state.completed = sequence;
            state.done.notify_all();
        }
    }
}

void StartRenderingThread()
{
    RenderThread& state = TheThread();
    if (GIsThreadedRendering)
        return;
    state.stop = false;
    state.thread = std::thread(RenderThreadMain);
    state.id = state.thread.get_id();
    GIsThreadedRendering = true;
}

void StopRenderingThread()
{
    if (!GIsThreadedRendering)
        return;
    FlushRenderingCommands();
    if (GRenderThreadStopHooks.Stopping != nullptr)
        GRenderThreadStopHooks.Stopping();
    // Cleared before the join, so from here on commands enqueued by this thread run directly
    // instead of entering a queue nobody will serve.
    GIsThreadedRendering = false;
    RenderThread& state = TheThread();
    {
        // Setting stop under the mutex keeps the worker from missing the wake-up between testing
        // its condition and going to sleep.
        std::lock_guard lock(state.mutex);
        state.stop = true;
    }
    state.wake.notify_all();
    state.thread.join();
    state.id = {};
    if (GRenderThreadStopHooks.Stopped != nullptr)
        GRenderThreadStopHooks.Stopped();
}

void EnqueueRenderCommand(FRenderCommand aCommand)
{
    RenderThread& state = TheThread();
    if (!GIsThreadedRendering)
    {
        // Direct commands take no sequence number, so the counters still agree when a thread is
        // started later.
        if (aCommand)
            aCommand();
        return;
    }
    {
        std::lock_guard lock(state.mutex);
        state.commands.emplace_back(++state.enqueued, std::move(aCommand));
    }
    state.wake.notify_one();
}

void EnqueueRenderCommand(const char* aName, FRenderCommand aCommand)
{
    if (GRenderCommandTrace != nullptr)
        GRenderCommandTrace(aName);
    EnqueueRenderCommand(std::move(aCommand));
}

// Must not be called from inside a queued command: that command's number is completed only after
// it returns, so the wait would never end.
void FlushRenderingCommands()
{
    FRenderCommandFence fence;
    fence.BeginFence();
    fence.Wait();
}

bool IsInRenderingThread()
{
    return GIsThreadedRendering && std::this_thread::get_id() == TheThread().id;
}

void FRenderCommandFence::BeginFence()
{
    RenderThread& state = TheThread();
    std::lock_guard lock(state.mutex);
    // With three commands enqueued so far the fence stores 3 and is passed once completed reaches
    // 3; later commands do not delay it. A fence never begun holds 0 and counts as complete.
    mSequence = state.enqueued;
}

void FRenderCommandFence::Wait() const
{
    RenderThread& state = TheThread();
    std::unique_lock lock(state.mutex);
    if (!GIsThreadedRendering)
        return;
    state.done.wait(lock, [&] { return state.completed >= mSequence; });
}

bool FRenderCommandFence::IsComplete() const
{
    RenderThread& state = TheThread();
    std::lock_guard lock(state.mutex);
    return !GIsThreadedRendering || state.completed >= mSequence;
}
