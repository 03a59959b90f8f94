// Plain events of the frame and the rendering thread.
#pragma once

// Delivered at once at the end of each frame's timing step, before the world
// ticks. One static object serves every frame.
struct Event_Sys_FrameStart
{
    float mDeltaTime = 0.0f; // seconds
};

// Delivered at once around each stop of the rendering thread.
struct Event_RenderThread_Stopping
{
};

struct Event_RenderThread_Stopped
{
};
