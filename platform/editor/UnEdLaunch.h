// What the launch hands the toolkit's loop (GToolkitLoop's argument): the
// engine loop's steps, so that a toolkit application initialises the
// engine from its start-up and ticks it while idle. Main thread only.
#pragma once

struct FToolkitLaunch
{
    // FEngineLoop::Init: 0 when the engine started.
    int (*InitEngine)() = nullptr;
    // One engine frame.
    void (*TickEngine)() = nullptr;
};
