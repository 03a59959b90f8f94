// Screenshots' PNG files written off the rendering thread.
//
// The rendering thread reads a frame back and hands the pixels over; one
// worker thread encodes and writes the files in the order handed and logs
// each result ("Screenshot written to <file>" only once the file is there).
// Encoding a frame takes a few hundred milliseconds on the software
// rasteriser's loaded machine, which the rendering thread would otherwise
// spend in the middle of a frame.
//
// Threads: Write from any thread; Flush from any thread but the worker's.
// The worker starts with the first shot and is joined by the destructor,
// which writes what is still waiting first; the viewport flushes when it
// closes, so a shot asked for before the window goes is on disk after.
#pragma once

#include "platform/engine/UnPNG.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

class FScreenshotWriter
{
public:
    // Shots waiting at most; the handing thread waits beyond (nothing is
    // dropped). Eight frames of 1280 x 720 are 30 MB.
    static constexpr std::size_t MaxWaiting = 8;

    // The program's writer.
    static FScreenshotWriter& Get();

    FScreenshotWriter() = default;
    ~FScreenshotWriter();
    FScreenshotWriter(const FScreenshotWriter&) = delete;
    FScreenshotWriter& operator=(const FScreenshotWriter&) = delete;

    // Writes aImage to aPath as a PNG file on the worker; an empty image is
    // logged as a shot with nothing to read back (headless).
    void Write(std::string aPath, FImageRGBA8 aImage);
    // Returns once every shot handed so far is written (or refused).
    void Flush();

private:
    void Run();

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<std::pair<std::string, FImageRGBA8>> mWaiting;
    // Shots handed and not yet written, the one being written included.
    std::size_t mPending = 0;
    bool mStopping = false;
    std::thread mWorker;
};
