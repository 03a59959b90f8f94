// The rendering thread: a worker that runs render commands in the order the
// main thread enqueues them, with fences the main thread waits on.
//
// Without a rendering thread ("ONETHREAD", or before StartRenderingThread)
// commands run at once on the caller. StopRenderingThread flushes, then calls
// the stop hooks around the thread's end: the launch code turns them into
// Event_RenderThread_Stopping / Event_RenderThread_Stopped.
#pragma once

#include <cstdint>
#include <functional>

using FRenderCommand = std::function<void()>;

void StartRenderingThread();
void StopRenderingThread();
void EnqueueRenderCommand(FRenderCommand aCommand);
// The same, with the command's name (a literal) for the trace below.
void EnqueueRenderCommand(const char* aName, FRenderCommand aCommand);
// Called on the enqueuing thread with each named command's name, before it
// is queued (or run at once); null when unused. Tests set it.
using FRenderCommandTrace = void (*)(const char* aName);
extern FRenderCommandTrace GRenderCommandTrace;
// Blocks until every command enqueued so far has run.
void FlushRenderingCommands();
bool IsInRenderingThread();

struct FRenderThreadStopHooks
{
    void (*Stopping)() = nullptr; // after the flush, while the thread still runs
    void (*Stopped)() = nullptr;  // after the thread is gone
};
extern FRenderThreadStopHooks GRenderThreadStopHooks;

// A point in the command stream; Wait returns once the thread has reached it.
class FRenderCommandFence
{
public:
    void BeginFence();
    void Wait() const;
    bool IsComplete() const;

private:
    std::uint64_t mSequence = 0;
};
