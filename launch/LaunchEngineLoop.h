// The engine loop with the game's steps at their fixed points.
//
// PreInit -> Init -> Tick once a frame until GIsRequestingExit -> Exit. One
// frame, in order: the profiler's frame step (a profile report every 1000
// frames), events posted by other threads are delivered and queued events
// are broadcast (those queued in the previous frame),
// frame timing runs and delivers Event_Sys_FrameStart at once, the engine
// object ticks (world, net driver, viewport), the rendering fence of the
// previous frame is waited for, and pending messages are pumped. With
// "DRXPROFILE" each of these steps is a profiler scope. Main thread only.
#pragma once

#include "platform/engine/Core.h"
#include "platform/engine/RenderingThread.h"

class FEngineLoop
{
public:
    // 0 = go on. Reads the configuration, opens the log, points crash
    // reports at the user folder, opens the profiler's report file
    // ("Logs/perf.txt" in the user folder) with the system report, names
    // the game "ARV", runs ARVPreInit and starts the rendering thread unless
    // "ONETHREAD".
    int PreInit(const FString& aCommandLine);
    // Creates and initialises GEngine between ARVPreEngineInit and
    // ARVPostEngineInit; reads "SECONDS="; "DRXPROFILE" turns the profiler
    // on. Returns 0.
    int Init();
    void Tick();
    // Safe to call on every path out of the loop, also when Init never ran.
    void Exit();

    // True in the toolkit mode: the editor, "WXWINDOWS" or "REMOTECONTROL".
    // The toolkit then owns the message loop and Tick pumps no messages.
    bool IsToolkitMode() const { return mToolkitMode; }
    void SetToolkitMode(bool aToolkitMode) { mToolkitMode = aToolkitMode; }

    // Seconds of frames counted for "SECONDS=" (frames after the fifth).
    double TotalTickTime() const { return mTotalTickTime; }

private:
    bool mToolkitMode = false;
    bool mExited = false;
    double mMaxTickTime = 0.0; // "SECONDS=", 0 = no limit
    double mTotalTickTime = 0.0;
    FRenderCommandFence mPendingFrameFence;
};

extern FEngineLoop GEngineLoop;

// Frame timing: waits out the frame to the engine's maximum tick rate, sets
// GDeltaTime and delivers Event_Sys_FrameStart at once (not in benchmark
// mode, whose frames are exactly 1/30 s).
void appUpdateTimaAndHandleMaxTickRate();
// The frame limiter: with a maximum tick rate (frames a second, 0 = none)
// waits on GFrameClock until 1/rate seconds have passed since the frame
// began (aDelta seconds before aCurrentTime): one sleep to the deadline less
// FrameSpinMarginSeconds, then a spin on the clock for the rest; returns the
// time it stopped.
inline constexpr double FrameSpinMarginSeconds = 0.0002;
double appWaitForMaxTickRate(double aCurrentTime, float aDelta, float aMaxTickRate);
// Forgets the previous frame's time, so the next call starts afresh.
void appResetFrameTiming();
