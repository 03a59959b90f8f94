#pragma once
// The window the world-render tests draw into and read their frames back
// from. Compiled into each such test, whose target defines ARV_CONTENT_DIR
// (the content read) and ARV_SCREENSHOT_DIR (where frames are written).
// The tests run under xvfb-run; without a display they skip.

#include <cstdint>
#include <filesystem>
#include <vector>

class FViewport;
class UWorld;
struct FSceneViewInit;
struct FWorldDrawList;

namespace ArvTest
{
    bool HasDisplay();

    // The run's folders and the content root set, the rendering thread
    // started when asked (else commands run on the caller), and a windowed
    // viewport of aWidth x aHeight opened. The caller asserts HasWindow.
    FViewport* OpenRenderWindow(std::int32_t aWidth, std::int32_t aHeight, bool aRenderingThread = false);
    // The assets let go, the viewport closed, the rendering thread stopped
    // (when it runs) and every object destroyed.
    void CloseRenderWindow();

    std::filesystem::path ScreenshotFile(const char* aName);

    // aList drawn into aViewport's target and the frame read back as RGBA
    // bytes, in the rows' order the back end reads them.
    std::vector<std::uint8_t> DrawAndReadBack(const FWorldDrawList& aList, FViewport& aViewport);
    // aWorld seen from aInit, drawn, read back and written as the PNG
    // ScreenshotFile(aName); the frame's size and the write are checked.
    std::vector<std::uint8_t> ShootWorld(UWorld& aWorld, FViewport& aViewport, const FSceneViewInit& aInit,
                                         const char* aName);
}
