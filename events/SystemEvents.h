// Plain events of the frame, the rendering thread and the options.
//
// Plain events are structures without base or virtual operations, delivered
// by their type like every event (EventSignal's typed Emit and EmitImmediate).
// Empty ones carry nothing; subscribers never read them.
#pragma once

// Delivered at once, no subject, once per frame at the end of frame timing,
// before the world ticks; not on benchmark frames. One static object serves
// every frame.
struct Event_Sys_FrameStart
{
    float mDeltaTime = 0.0f; // seconds since the previous frame
};

// Delivered at once, no subject, after the world has ticked and before the
// viewports draw.
struct Event_Sys_PreRender
{
};

// Delivered at once around each stop of the rendering thread: Stopping after
// the pending commands are flushed, Stopped once the thread is gone.
struct Event_RenderThread_Stopping
{
};

struct Event_RenderThread_Stopped
{
};

// Queued owned, no subject, after the graphics device was reset and its
// resources re-created: drawn content is to be refreshed.
struct Event_Render_Reset
{
};

// Queued owned, no subject, once the option manager has handed every saved
// value of "SavedSystemOptions.xml" to its option.
struct Event_Options_Loaded
{
};

// Queued owned, no subject, after pending option changes were applied and
// saved, or one option was accepted by script.
struct Event_Options_Applied_Changes
{
};
