// What the benchmarks of the editor's view share: an editor engine on the
// content folder, its viewport's frames drawn on the rendering thread and
// finished there, and a main that keeps the GL library loaded while the
// rendering thread lives.
#pragma once

#include "bench/BenchSummary.h"
#include "platform/editor/UnEdEngine.h"
#include "platform/engine/RenderingThread.h"
#include "platform/engine/UnAssetLoader.h"
#include "platform/engine/UnObjectPath.h"
#include "platform/engine/UnViewport.h"
#include "platform/engine/UnWorld.h"
#include "platform/engine/UnWorldRenderer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

namespace ArvBench
{
    // The editor's view at the size the game opens its window.
    constexpr int ViewWidth = 1280;
    constexpr int ViewHeight = 720;

    // The editor engine made the global engine on the content folder, torn
    // down with its world, assets and objects, so that the next benchmark
    // starts from nothing.
    struct FEditorBenchEngine
    {
        UUnrealEdEngine Editor;

        FEditorBenchEngine()
        {
            FObjectPath::SetContentRoot(ARV_CONTENT_DIR);
            GEngine = &Editor;
            Editor.Init();
        }
        ~FEditorBenchEngine()
        {
            Editor.PreExit();
            GEngine = nullptr;
            GWorldViewportDraw = nullptr;
            appResetAssets();
            GWorld = nullptr;
            UObject::StaticExit();
        }
        FEditorBenchEngine(const FEditorBenchEngine&) = delete;
        FEditorBenchEngine& operator=(const FEditorBenchEngine&) = delete;
    };

    // The timed loop: one frame of aViewport each iteration, drawn and
    // finished on the rendering thread; the last frame's draw calls and the
    // share of frames presented as counters. With aPresentEach each frame
    // is presented, as one that changes would be; without, the view stands
    // still and the frames after the first are built but not presented.
    inline void drawFrames(benchmark::State& aState, FViewport& aViewport, bool aPresentEach = true)
    {
        const std::uint64_t presented = aViewport.GetFramesPresented();
        for (auto _ : aState)
        {
            if (aPresentEach)
                aViewport.RequestRedraw();
            aViewport.Draw();
            FlushRenderingCommands();
        }
        aState.counters["draw_calls"] = GetWorldRenderStats().DrawCalls;
        aState.counters["presented"] = benchmark::Counter(static_cast<double>(aViewport.GetFramesPresented() - presented),
                                                          benchmark::Counter::kAvgIterations);
    }

    // runWithSummary on the rendering thread's frames. Closing the last SDL
    // window unloads the GL library, and the driver's per-thread data of the
    // rendering thread then ends in code no longer mapped when that thread
    // exits; a reference held here keeps the library until the thread is
    // gone.
    inline int runDrawnWithSummary(int aArgc, char** aArgv, const std::function<void(const SummaryReporter&)>& aSummary)
    {
        const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        const bool library = video && SDL_GL_LoadLibrary(nullptr) == 0;
        StartRenderingThread();
        const int result = runWithSummary(aArgc, aArgv, aSummary);
        StopRenderingThread();
        if (library)
            SDL_GL_UnloadLibrary();
        if (video)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return result;
    }
}
