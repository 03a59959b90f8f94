// What the benchmarks that draw need: an X server (they run under
// xvfb-run), and the engine's viewport in a window of its own.
#pragma once

#include "platform/engine/UnViewport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace ArvBench
{
    // False, the benchmark skipped, without a display.
    inline bool hasDisplay(benchmark::State& aState)
    {
        const char* display = std::getenv("DISPLAY");
        if (display != nullptr && *display != '\0')
            return true;
        aState.SkipWithError("no display: run under xvfb-run");
        return false;
    }

    // The viewport in a window of aWidth x aHeight (FViewport::Close ends
    // it); null, the benchmark skipped, when none can be made.
    inline FViewport* openWindow(benchmark::State& aState, int aWidth, int aHeight)
    {
        if (!hasDisplay(aState))
            return nullptr;
        FViewportSettings settings;
        settings.SizeX = aWidth;
        settings.SizeY = aHeight;
        settings.Windowed = true;
        FViewport* viewport = FViewport::Open(settings);
        if (viewport->HasWindow())
            return viewport;
        aState.SkipWithError("no window");
        FViewport::Close();
        return nullptr;
    }
}
