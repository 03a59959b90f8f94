/*
 * Drives the engine loop through PreInit, Init, Tick and Exit inside the test process and checks
 * the order of events within frames, the time limit, the stop of the render thread and benchmark
 * mode. A recording engine and a listener write into one shared log, and the order of its entries
 * is what the frame tests compare. The recording engine takes part only where a test names it in
 * the configuration between PreInit and Init. Listeners register with the global event manager and
 * are taken off it again before they go out of scope.
 */
#include "events/ARVEventManager.h"
#include "events/ARVEventQueue.h"
#include "events/SystemEvents.h"
#include "launch/LaunchEngineLoop.h"
#include "platform/engine/UnConfig.h"
#include "platform/engine/UnEngine.h"
#include "platform/engine/UnWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{
    std::vector<std::string> GFrameLog;

    // mFrame is a tag that ends up in the log. mRequeue makes the handler emit one follow-up,
    // which carries false, so the chain stops after a single step.
    struct Event_Test_Queued
    {
        int mFrame = 0;
        bool mRequeue = false;
    };

    // An engine whose tick records itself and, in frame 1, queues an event
    // whose handler queues another.
    class RecordingEngine : public UGameEngine
    {
    public:
        void Tick(float) override
        {
            // Counts from 1, so the first tick logs "tick1" and is the one that emits the event.
            GFrameLog.push_back("tick" + std::to_string(++mFrame));
            if (mFrame == 1)
                ARVEventManager::GetInstance().Emit(new Event_Test_Queued{mFrame, true});
        }
        // Zero means no limit, so the frames run without waiting.
        float GetMaxTickRate(float, bool) override { return 0.0f; }

    private:
        int mFrame = 0;
    };

    struct FrameListener
    {
        void OnFrameStart(const Event_Sys_FrameStart* aEvent, void*)
        {
            EXPECT_GE(aEvent->mDeltaTime, 0.0f);
            GFrameLog.push_back("framestart");
        }
        // An event {1, true} logs "queued-from-1" and emits {1, false}, which later logs
        // "queued-from-1-handler". The suffix depends on mRequeue alone, not on who sent the
        // event.
        void OnQueued(const Event_Test_Queued* aEvent, void*)
        {
            GFrameLog.push_back("queued-from-" + std::to_string(aEvent->mFrame) + (aEvent->mRequeue ? "" : "-handler"));
            if (aEvent->mRequeue)
                ARVEventManager::GetInstance().Emit(new Event_Test_Queued{aEvent->mFrame, false});
        }
    };

    class EngineLoopTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            mUserDir = std::filesystem::temp_directory_path() / ("arv_loop_" + std::to_string(::getpid()));
            GFrameLog.clear();
            GIsRequestingExit = false;
            // Registering only makes the class available by name; the tests that want it also set
            // it in the configuration.
            RegisterEngineClass("Test.RecordingEngine", [] { return new RecordingEngine; });
        }
        void TearDown() override { std::filesystem::remove_all(mUserDir); }

        // Runs PreInit alone and returns its result, 0 for success, so that a test can still
        // change the configuration before Init.
        int Start(const std::wstring& aExtra)
        {
            const FString line = L"BASEDIR=" + appFromUTF8(ARV_CONTENT_DIR) + L" USERDIR=" +
                                 appFromUTF8(mUserDir.string()) + L" " + aExtra;
            return mLoop.PreInit(line);
        }

        std::filesystem::path mUserDir;
        FEngineLoop mLoop;
    };
}

TEST_F(EngineLoopTest, FrameOrderAndTheNextFrameRule)
{
    ASSERT_EQ(Start(L"ONETHREAD"), 0);
    // Has to come after PreInit and before Init, which creates the engine by this name.
    GConfig->SetString(L"Engine.Engine", L"GameEngine", L"Test.RecordingEngine", GEngineIni);
    ASSERT_EQ(mLoop.Init(), 0);

    FrameListener listener;
    auto& hub = ARVEventManager::GetInstance();
    hub.Connect(&listener, &FrameListener::OnFrameStart);
    hub.Connect(&listener, &FrameListener::OnQueued);
    for (int frame = 0; frame < 3; ++frame)
        mLoop.Tick();
    // The listener is a local object, so the manager must drop its address before the test
    // returns. As this happens before Exit, nothing broadcast during the exit reaches the log.
    hub.Disconnect(&listener, &FrameListener::OnFrameStart);
    hub.Disconnect(&listener, &FrameListener::OnQueued);
    mLoop.Exit();

    // Queued in frame 1 -> broadcast at the start of frame 2, before its
    // frame-start; queued by that handler -> frame 3.
    EXPECT_EQ(GFrameLog, (std::vector<std::string>{"framestart", "tick1", "queued-from-1", "framestart", "tick2",
                                                   "queued-from-1-handler", "framestart", "tick3"}));
    EXPECT_EQ(GEngine, nullptr);
}

TEST_F(EngineLoopTest, SecondsLimitRequestsExitAndExitRunsOnce)
{
    ASSERT_EQ(Start(L"SECONDS=0.05 nosound"), 0);
    ASSERT_EQ(mLoop.Init(), 0);
    ASSERT_NE(GEngine, nullptr);
    EXPECT_FALSE(GEngine->bUseSound);
    int frames = 0;
    // The frame count is a stop for the case that the time limit never asks for the exit; the test
    // then fails instead of hanging.
    while (!GIsRequestingExit && frames < 10000)
    {
        mLoop.Tick();
        ++frames;
    }
    EXPECT_TRUE(GIsRequestingExit);
    // Not at the first frame; how many fit in the time depends on the
    // machine's load (a loaded one ran four).
    EXPECT_GT(frames, 1);
    EXPECT_GT(mLoop.TotalTickTime(), 0.05);
    mLoop.Exit();
    // A second exit must find nothing left to do and must not touch what the first one freed.
    mLoop.Exit();
    GIsRequestingExit = false;
    // Regression: the world pointer outlived the objects, and the next start
    // in the process ticked a freed net driver.
    EXPECT_EQ(GWorld, nullptr);
}

TEST_F(EngineLoopTest, RenderThreadStopDeliversBothEventsAtExit)
{
    // Each handler also checks the flag at the moment of delivery: "stopping" has to arrive while
    // threaded rendering is still on, "stopped" after it has been turned off. The wrong order of
    // flag and event logs "bad".
    struct StopListener
    {
        std::vector<std::string> log;
        void OnStopping(const Event_RenderThread_Stopping*, void*) { log.push_back(GIsThreadedRendering ? "stopping" : "bad"); }
        void OnStopped(const Event_RenderThread_Stopped*, void*) { log.push_back(GIsThreadedRendering ? "bad" : "stopped"); }
    } listener;
    auto& hub = ARVEventManager::GetInstance();
    hub.Connect(&listener, &StopListener::OnStopping);
    hub.Connect(&listener, &StopListener::OnStopped);
    // Without ONETHREAD on the line, PreInit by itself turns threaded rendering on, which is
    // checked before Init. The listeners are connected already, so they see the whole life of the
    // render thread.
    ASSERT_EQ(Start(L""), 0);
    EXPECT_TRUE(GIsThreadedRendering);
    ASSERT_EQ(mLoop.Init(), 0);
    mLoop.Tick();
    mLoop.Exit();
    hub.Disconnect(&listener, &StopListener::OnStopping);
    hub.Disconnect(&listener, &StopListener::OnStopped);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"stopping", "stopped"}));
}

TEST_F(EngineLoopTest, BenchmarkFramesAreFixedAndSilent)
{
    ASSERT_EQ(Start(L"ONETHREAD BENCHMARK"), 0);
    ASSERT_EQ(mLoop.Init(), 0);
    EXPECT_FALSE(GEngine->bUseSound);
    FrameListener listener;
    auto& hub = ARVEventManager::GetInstance();
    hub.Connect(&listener, &FrameListener::OnFrameStart);
    mLoop.Tick();
    mLoop.Tick();
    hub.Disconnect(&listener, &FrameListener::OnFrameStart);
    // The step is a fixed thirtieth of a second, however long the two ticks really took.
    EXPECT_DOUBLE_EQ(GDeltaTime, 1.0 / 30.0);
    EXPECT_TRUE(GFrameLog.empty()) << "no frame-start event in benchmark mode";
    mLoop.Exit();
    // The flag is global and would put later tests of this process into benchmark mode.
    GIsBenchmarking = false;
}

TEST_F(EngineLoopTest, EventsPostedByOtherThreadsAreDeliveredFirstInTheNextFrame)
{
    ASSERT_EQ(Start(L"ONETHREAD"), 0);
    GConfig->SetString(L"Engine.Engine", L"GameEngine", L"Test.RecordingEngine", GEngineIni);
    ASSERT_EQ(mLoop.Init(), 0);
    FrameListener listener;
    auto& hub = ARVEventManager::GetInstance();
    hub.Connect(&listener, &FrameListener::OnFrameStart);
    hub.Connect(&listener, &FrameListener::OnQueued);
    mLoop.Tick();
    // Joining before the next tick makes sure that the event is in the queue by then. The tag 7
    // tells it from the engine's own event, and with mRequeue false it logs
    // "queued-from-7-handler" and sends no follow-up.
    std::thread([] { ARVEventQueue::Post(new Event_Test_Queued{7, false}, ARVEventQueue::GetQueue()); }).join();
    // Delivers the worker's event and the one from tick 1. The latter's handler emits a follow-up,
    // which would be due in a third frame and so does not appear in the log.
    mLoop.Tick();
    hub.Disconnect(&listener, &FrameListener::OnFrameStart);
    hub.Disconnect(&listener, &FrameListener::OnQueued);
    mLoop.Exit();

    // Frame 1 queued its own event too; the worker's post comes before it.
    EXPECT_EQ(GFrameLog, (std::vector<std::string>{"framestart", "tick1", "queued-from-7-handler", "queued-from-1",
                                                   "framestart", "tick2"}));
}
