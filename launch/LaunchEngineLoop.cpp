/*
 * Runs the process from start-up to shutdown and paces its frames. PreInit prepares paths, log,
 * configuration and the rendering thread, Init builds the engine, Tick advances one frame and Exit
 * takes things down in a fixed order. The frame clock's globals tie them together: the timing step
 * writes GDeltaTime, which the engine tick and the run-time limit then read. Rendering hooks pass
 * on to the event manager at once instead of queueing.
 */
#include "launch/LaunchEngineLoop.h"

#include "common/DRXCrashReporter.h"
#include "common/DRXProfiler.h"
#include "common/DRXSystemInfo.h"
#include "common/ErrorHistory.h"
#include "common/FMallocDRX.h"
#include "events/ARVEventManager.h"
#include "events/ARVEventQueue.h"
#include "events/SystemEvents.h"
#include "launch/ARVGameExplorer.h"
#include "launch/ARVGameHooks.h"
#include "platform/engine/UnObject.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/FMalloc.h"
#include "platform/engine/UnCommandLine.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnFrameClock.h"
#include "platform/engine/UnLog.h"
#include "platform/engine/UnMessages.h"
#include "platform/engine/UnPawn.h"
#include "platform/engine/UnPlayer.h"
#include "platform/engine/UnViewport.h"
#include "world/sound/ARVAudioDevice.h"
#include "world/sound/UARVAudioComponent.h"

#include <cstdlib>
#include <filesystem>
#include <new>

FEngineLoop GEngineLoop;
FMalloc* GMalloc = nullptr;

void GCreateMalloc()
{
    // A second call keeps the first allocator, since memory already handed out belongs to it.
    if (GMalloc != nullptr)
        return;
    // The object itself comes from the run-time heap, not from itself.
    void* memory = std::malloc(sizeof(FMallocDRX));
    if (memory == nullptr)
        throw std::bad_alloc();
    FMalloc* allocator = new (memory) FMallocDRX;
    // FMallocDRX is thread-safe, so it never needs the engine's locking proxy.
    check(allocator->IsInternallyThreadSafe());
    allocator->Init();
    // Published only after Init, so nobody can reach a half-prepared allocator through GMalloc.
    GMalloc = allocator;
}

namespace
{
    // These event objects are reused for every emission; the frame-start one is rewritten with the
    // new delta each frame.
    Event_Sys_FrameStart GFrameStartEvent;
    Event_RenderThread_Stopping GRenderThreadStoppingEvent;
    Event_RenderThread_Stopped GRenderThreadStoppedEvent;
    const Event_Sys_PreRender GPreRenderEvent;
    bool GFrameTimingStarted = false;

    // The engine's pre-render hook: what waits for the frame's last word
    // before drawing (world text labels) hears it at once.
    void PreRender()
    {
        ARVEventManager::GetInstance().EmitImmediate(&GPreRenderEvent);
    }

    void RenderThreadStopping()
    {
        ARVEventManager::GetInstance().EmitImmediate(&GRenderThreadStoppingEvent);
    }

    void RenderThreadStopped()
    {
        ARVEventManager::GetInstance().EmitImmediate(&GRenderThreadStoppedEvent);
    }

    std::string WidePathSwitch(const FString& aCommandLine, const wchar_t* aSwitch, const std::string& aDefault)
    {
        FString value;
        // A switch given with an empty value counts as not given, so a path is never blanked by
        // the command line.
        return Parse(aCommandLine, aSwitch, value) && !value.empty() ? appToUTF8(value) : aDefault;
    }
}

void appResetFrameTiming()
{
    GFrameTimingStarted = false;
}

double appWaitForMaxTickRate(double aCurrentTime, float aDelta, float aMaxTickRate)
{
    if (aMaxTickRate <= 0.0f)
        return aCurrentTime;
    // With a limit of 100 frames a second and a delta of 0.004 s, the wait is 0.010 - 0.004 =
    // 0.006 s. The thread sleeps for about 0.0058 s and spins through the last 0.0002 s.
    const float waitTime = 1.0f / aMaxTickRate - aDelta;
    if (waitTime <= 0.0f)
        return aCurrentTime;
    DRX::ProfileScope waitScope("if( WaitTime > 0 )");
    // Sleep to the absolute deadline less a margin for the wake-up's lateness,
    // then spin the rest on the clock: a sleep of the whole wait would end
    // late by the scheduler's latency, a spin of it would burn the core.
    const double deadline = aCurrentTime + waitTime;
    // A wait no longer than the margin skips the sleep, because its target would lie at or before
    // the current time.
    if (waitTime > FrameSpinMarginSeconds)
        GFrameClock.SleepUntil(deadline - FrameSpinMarginSeconds);
    double now = GFrameClock.Seconds();
    while (now < deadline)
    {
        GFrameClock.Relax();
        now = GFrameClock.Seconds();
    }
    return now;
}

void appUpdateTimaAndHandleMaxTickRate()
{
    DRX::ProfileScope scope("appUpdateTimaAndHandleMaxTickRate()");
    // The first call after a reset takes the present as the previous frame's time, so loading time
    // does not turn into one huge delta.
    if (!GFrameTimingStarted)
    {
        GLastTime = GFrameClock.Seconds();
        GFrameTimingStarted = true;
    }
    if (GIsBenchmarking)
    {
        // Benchmark time is counted, not measured: 30 frames advance GCurrentTime by one second
        // however long they really took. The limiter is skipped too.
        GLastTime = GCurrentTime;
        GDeltaTime = 1.0 / 30.0;
        GCurrentTime += 1.0 / 30.0;
        return;
    }

    GCurrentTime = GFrameClock.Seconds();
    const float delta = static_cast<float>(GCurrentTime - GLastTime);
    // Without an engine the rate is 0, which the limiter treats as no limit.
    const float maxTickRate = GEngine != nullptr ? GEngine->GetMaxTickRate(delta, true) : 0.0f;
    GCurrentTime = appWaitForMaxTickRate(GCurrentTime, delta, maxTickRate);

    // Taken again after the wait, so the delta covers the whole frame. With GLastTime at 10.000,
    // work done at 10.004 and a limit of 100, the limiter returns about 10.010 and the delta is
    // 0.010, not 0.004.
    GDeltaTime = GCurrentTime - GLastTime;
    GLastTime = GCurrentTime;
    GFrameStartEvent.mDeltaTime = static_cast<float>(GDeltaTime);
    DRX::ProfileScope emitScope("ARVEventManager::GetInstance().EmitImmediate(&frameEvent)");
    ARVEventManager::GetInstance().EmitImmediate(&GFrameStartEvent);
}

int FEngineLoop::PreInit(const FString& aCommandLine)
{
    mExited = false;
    mTotalTickTime = 0.0;
    appSetCmdLine(aCommandLine);
    // The paths come first because the default log file lies under the user folder, and the log
    // must be open before the messages below.
    appInitPaths(WidePathSwitch(aCommandLine, L"BASEDIR=", ARV_DEFAULT_BASEDIR),
                 WidePathSwitch(aCommandLine, L"USERDIR=", "ARVUser"));
    appOpenLog(WidePathSwitch(aCommandLine, L"ABSLOG=", appUserDir() + "/Logs/Launch.log"));
    debugf("Init", "Content folder: %s", appBaseDir().c_str());
    debugf("Init", "User folder: %s", appUserDir().c_str());

    // Crash packages go under the user folder (the content may be read-only),
    // beside the logs they carry.
    std::error_code error;
    // The error_code overloads keep file system failures from throwing. A folder that cannot be
    // created shows up as a failed OpenReportFile below and costs only the report.
    const std::filesystem::path userDir = std::filesystem::absolute(appUserDir(), error);
    if (!DRX::CrashReporter::SetFolders((userDir / "CrashDumps").wstring(), (userDir / "Logs").wstring()))
        debugf("Warning", "User folder path too long for crash reports; they go to the previous folder");
    // The profiler's report file: the system report now, a profile every
    // 1000 frames.
    const std::filesystem::path profileReport = userDir / "Logs" / "perf.txt";
    std::filesystem::create_directories(profileReport.parent_path(), error);
    if (DRX::Profiler::OpenReportFile(profileReport.string()))
        SystemInfo::WriteReport();
    else
        debugf("Warning", "Cannot create the profile report %s", profileReport.string().c_str());

    appInitConfig(aCommandLine);
    GameExplorerCheck();
    GGameName = L"ARV";
    GIsBenchmarking = ParseParam(aCommandLine, L"BENCHMARK");
    ARVPreInit();

    if (!ParseParam(aCommandLine, L"ONETHREAD"))
    {
        // The hooks are in place before the thread starts, so even its earliest stop is announced.
        GRenderThreadStopHooks.Stopping = &RenderThreadStopping;
        GRenderThreadStopHooks.Stopped = &RenderThreadStopped;
        StartRenderingThread();
    }
    return 0;
}

int FEngineLoop::Init()
{
    GEngine = CreateConfiguredEngine();
    // Sound is switched off before GEngine->Init runs, so that initialisation already sees the
    // setting.
    if (GEngine != nullptr && (ParseParam(appCmdLine(), L"nosound") || GIsBenchmarking))
        GEngine->bUseSound = false;
    check(GEngine);
    GPreRenderHook = &PreRender;

    ARVPreEngineInit();
    if (GEngine != nullptr)
        GEngine->Init();
    ARVPostEngineInit();

    double seconds = 0.0;
    // A missing, unreadable, zero or negative value leaves mMaxTickTime as it is.
    if (Parse(appCmdLine(), L"SECONDS=", seconds) && seconds > 0.0)
        mMaxTickTime = seconds;
    // The time spent initialising must not count towards the first frame.
    appResetFrameTiming();
    if (ParseParam(appCmdLine(), L"DRXPROFILE"))
        DRX::Profiler::TurnOn();
    GIsStarted = true;
    debugf("Init", "Engine initialized%s", mMaxTickTime > 0 ? "; running for a fixed time" : "");
    return 0;
}

void FEngineLoop::Tick()
{
    DRX::Profiler::FrameStep();
    DRX::ProfileScope frameScope("FEngineLoop::Tick()");

    // The exit is only requested here; the rest of this frame still runs. With a limit of 2 s,
    // frames of 0.5 s and a counter starting at 0, frames 6 to 9 add up to exactly 2.0, frame 10
    // makes 2.5, and frame 11 requests the exit.
    if (mMaxTickTime > 0.0 && mTotalTickTime > mMaxTickTime)
    {
        GIsRequestingExit = true;
        appPostQuitMessage();
    }

    {
        // What other threads posted is delivered first, then what was queued
        // since the last broadcast.
        DRX::ProfileScope scope("ARVEventManager::GetInstance().BroadCastEvents()");
        ARVEventQueue::DispatchEvents(ARVEventQueue::GetQueue());
        ARVEventManager::GetInstance().BroadCastEvents();
    }

    appUpdateTimaAndHandleMaxTickRate();

    if (GEngine != nullptr)
    {
        DRX::ProfileScope scope("GEngine->Tick( GDeltaTime )");
        GEngine->Tick(static_cast<float>(GDeltaTime));
    }
    // Runs after the engine's tick, so the listener gets the pawn's position for this frame, not
    // the last one.
    if (ARVAudioDevice* audio = ARVAudioDevice::Find(); audio != nullptr)
    {
        // The listener is where the local player's pawn is, facing its view.
        ULocalPlayer* player = GEngine != nullptr ? GEngine->GetFirstLocalPlayer() : nullptr;
        if (player != nullptr && player->Actor != nullptr && player->Actor->Pawn != nullptr)
        {
            const APawn* pawn = player->Actor->Pawn;
            const FRotator view = player->Actor->Rotation;
            // Forward and up are the unit X and Z axes turned by the controller's rotation, not
            // the pawn's own.
            audio->setListener(pawn->Location, pawn->Velocity, TransformByRotation({}, view, {1.0f, 0.0f, 0.0f}),
                               TransformByRotation({}, view, {0.0f, 0.0f, 1.0f}));
        }
        // Outside the pawn check, so the device keeps being updated while no pawn exists, as
        // between maps.
        audio->update();
    }

    ++GFrameCounter;
    // The first five frames are left out, so slow start-up frames do not use up the run time.
    if (GFrameCounter > 5)
        mTotalTickTime += GDeltaTime;

    {
        DRX::ProfileScope scope("PendingFrameFence.Wait");
        // Wait comes before BeginFence: it waits for the fence set in the previous Tick, which
        // lets the rendering thread trail by a frame. In the other order each frame would wait for
        // its own commands.
        mPendingFrameFence.Wait();
        mPendingFrameFence.BeginFence();
    }

    if (!mToolkitMode)
    {
        DRX::ProfileScope scope("Messages");
        appPumpMessages();
    }
}

void FEngineLoop::Exit()
{
    if (mExited)
        return;
    // Set before any teardown, so a nested or repeated call returns at once. PreInit clears it
    // again.
    mExited = true;
    const FViewport* viewport = FViewport::Get();
    debugf("Exit", "Shutting down after %llu frames (%llu presented)", static_cast<unsigned long long>(GFrameCounter),
           static_cast<unsigned long long>(viewport != nullptr ? viewport->GetFramesPresented() : 0));

    // The game's own shutdown runs while the engine, its objects and the audio device still exist.
    ARVEngineExit();
    ARVAudioDevice::DestroyInstance();

    if (GEngine != nullptr)
    {
        GEngine->PreExit();
        delete GEngine;
        GEngine = nullptr;
    }
    GPreRenderHook = nullptr;
    UObject::StaticExit();
    // The world went with every other object.
    GWorld = nullptr;
    // The stop hooks stay installed at this point, so whatever listens to their events must cope
    // with GEngine and GWorld already being null.
    StopRenderingThread();
    GIsStarted = false;
    debugf("Exit", "Exit complete");
}
